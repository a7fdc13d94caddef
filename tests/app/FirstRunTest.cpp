// What a person meets on a first run of the real client binary: no display, no data directory, missing,
// empty, cut or scrambled data files, a configuration file of random bytes. Each case runs `client` with an
// environment of its own and checks the exit status and the message. The cases with a display run under
// Xvfb and write a screenshot beside the build.

#include "platform/Text.h"
#include "sampledata/SampleData.h"
#include "support/OwnDisplay.h"
#include "support/ProgramRun.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <stdlib.h>

namespace
{

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::ProgramResult;

// Starts the built client as a child process on a private copy of generated game data and judges
// it by its exit status and the text it leaves on standard error. One shared sample is made per
// build; a case copies it into its own temporary tree, damages the copy, and only then runs the
// client, with an environment that points the configuration and runtime folders into the same
// tree. Tables of cases feed the parameterised suites, which differ in what they damage and how
// strict they are about the outcome. The suites with a display wrap the same command in a shell
// script and read back the files it wrote.
constexpr const char* kNoDisplayLine =
    "no display: run it under a desktop, or under xvfb-run, or with ZQ_PLATFORM=headless";

// Returns the new directory's path, or an empty path when mkdtemp fails, so a caller can test the
// result with empty().
fs::path MakeTempDirectory(const char* stem, const fs::path& parent = fs::temp_directory_path())
{
    // mkdtemp overwrites the six X characters in this string's own buffer, so it must be a
    // writable string; afterwards it holds the final name and is what the function returns.
    std::string pattern = (parent / (std::string(stem) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr)
        return {};
    return pattern;
}

// The sample data, written once beside the build for every test process of this test binary (each ctest test
// is one): named after the binary's own time stamp, so that a rebuilt generator writes it anew. Parallel
// processes each write their own copy and the first rename wins.
const fs::path& SampleData()
{
    // The lambda runs at the first call in a process; later calls return the stored path without
    // looking at the disk again.
    static const fs::path directory = []
    {
        // On Linux /proc/self/exe links to the running test binary, so this is that binary's write
        // time, and relinking the tests gives a new folder name.
        const auto stamp = fs::last_write_time("/proc/self/exe").time_since_epoch().count();
        const fs::path shared = fs::path(ZQ_BUILD_DIR) / ("first-run-sample-" + std::to_string(stamp));
        // The folder gets this name through the rename below, after writing has ended, so a
        // process that finds it here does not meet a copy still being filled.
        if (fs::exists(shared))
            return shared;
        // Copies made for an earlier build go.
        std::error_code ignored;
        // The prefix leaves out the "first-run-writing-" folders, so copies that parallel
        // processes are still filling are not deleted.
        for (const auto& entry : fs::directory_iterator(ZQ_BUILD_DIR, ignored))
            if (entry.path().filename().string().rfind("first-run-sample-", 0) == 0)
                fs::remove_all(entry.path(), ignored);
        // Made inside the build directory rather than the system's temporary one, because a rename
        // works only within one file system.
        const fs::path path = MakeTempDirectory("first-run-writing", ZQ_BUILD_DIR);
        std::string error;
        if (!sampledata::WriteSampleData(path.string(), sampledata::BuildSampleData(), error))
            ADD_FAILURE() << error;
        std::error_code failed;
        // Renaming onto a directory that already has content fails. The process that loses the
        // race gets an error code instead of an exception, deletes its own copy and uses the
        // winner's.
        fs::rename(path, shared, failed);
        if (failed)
            fs::remove_all(path, failed);
        return shared;
    }();
    return directory;
}

// Creates the file or replaces all of its content. The string's length counts, so zero bytes are
// written too, and the temporary stream closes at the end of the statement, before a client can
// open the file.
void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The same count and seed give the same bytes in every run, since the standard fixes the output of
// mt19937; a failing case can therefore be repeated. One draw is used per byte, its low 8 bits.
std::string RandomBytes(size_t count, uint32_t seed)
{
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random() & 0xFF);
    return bytes;
}

// One run's own directories: a copy of the data, the user's configuration and runtime directories (so that
// the single-instance locks of other runs never meet), and a scratch folder for the output.
class FirstRunTest : public testing::Test
{
protected:
    // Builds the tree that Environment, Run and Data rely on. The game data is not copied here, so
    // a test that needs none does not pay for it.
    void SetUp() override
    {
        m_root = MakeTempDirectory("zq-first-run");
        ASSERT_FALSE(m_root.empty());
        // "empty" serves the {empty} argument and must stay without files. "cwd" is the client's
        // working directory; it holds no game data, which the cases without a usable -r depend on.
        for (const char* name : {"config", "runtime", "scratch", "empty", "cwd"})
            fs::create_directories(m_root / name);
        // A runtime directory is expected to be open to its owner alone, whatever the umask gave
        // it.
        fs::permissions(m_root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        // The sanitizer build's leak check reports what libdbus keeps for the process's life.
        WriteBytes(m_root / "lsan.supp", "leak:libdbus-1.so\n");
    }

    // googletest also calls this after a failed or skipped SetUp. m_root is then still empty, and
    // remove_all on an empty path removes nothing. The error code keeps a failed clean-up from
    // throwing.
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    // A fresh copy of the sample data, for a case to damage.
    fs::path Data()
    {
        // The first call in a test makes the copy; later calls return the same folder with any
        // damage already done to it. The shared sample itself must not be changed, as other tests
        // copy from it.
        const fs::path data = m_root / "data";
        if (!fs::exists(data))
            fs::copy(SampleData(), data);
        return data;
    }

    // Builds the variable list from nothing, so the tester's own DISPLAY and configuration folder
    // are not in it. With headless false and no display, neither ZQ_PLATFORM nor DISPLAY is set,
    // which is the case the no-display test needs.
    std::vector<std::string> Environment(bool headless, const char* display = nullptr) const
    {
        std::vector<std::string> environment = {"PATH=/usr/local/bin:/usr/bin:/bin",
                                                "HOME=" + m_root.string(),
                                                "XDG_CONFIG_HOME=" + (m_root / "config").string(),
                                                "XDG_RUNTIME_DIR=" + (m_root / "runtime").string()};
        if (headless)
            environment.emplace_back("ZQ_PLATFORM=headless");
        if (display != nullptr)
            environment.emplace_back(std::string("DISPLAY=") + display);
        environment.push_back("LSAN_OPTIONS=suppressions=" + (m_root / "lsan.supp").string());
        // Sanitizer options are handed on when the test process has them, so the client runs under
        // the same settings; an unset variable is left out rather than passed empty.
        for (const char* pass : {"ASAN_OPTIONS", "UBSAN_OPTIONS"})
            if (const char* value = std::getenv(pass))
                environment.emplace_back(std::string(pass) + "=" + value);
        return environment;
    }

    // Arguments are passed as they stand, so placeholders must have gone through Expand first. The
    // client works in "cwd" and the output files go to "scratch", both made by SetUp.
    ProgramResult Run(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                      std::chrono::milliseconds limit = 20s)
    {
        return testsupport::RunProgram(ZQ_CLIENT_BINARY, arguments, environment, m_root / "cwd",
                                       m_root / "scratch", limit);
    }

    // Root of everything one test writes, apart from the shared sample and the screenshots;
    // TearDown deletes it whole.
    fs::path m_root;
};

// One row of the start-up tables, shared by StartFailureTest and DamagedFileTest.
struct FailureCase
{
    const char* id;
    std::vector<std::string> arguments; // "{data}", "{empty}", "{file}", "{missing}" are replaced
    // May be null in kStartFailures, where the test checks for it. DamagedFileTest calls it
    // unchecked, so a row of kDamages must have a function here.
    void (*damage)(const fs::path& data);
    int exitCode;
    // Each text is searched for on its own from the start of the output, so their order in the row
    // does not matter.
    std::vector<const char*> expected; // texts that standard error must hold
};

// The tables are fixed at start-up while the directories exist only once a test runs, so the paths
// are filled in here. An argument is replaced only when it equals a placeholder as a whole:
// "{data}" becomes the copy's path, but "{data}/x" would pass through unchanged.
std::vector<std::string> Expand(const std::vector<std::string>& arguments, const fs::path& root,
                                const fs::path& data)
{
    std::vector<std::string> out;
    for (const std::string& argument : arguments)
    {
        if (argument == "{data}")
            out.push_back(data.string());
        else if (argument == "{empty}")
            out.push_back((root / "empty").string());
        else if (argument == "{file}")
            out.push_back((data / "hues.mul").string());
        else if (argument == "{missing}")
            out.push_back((root / "no-such-directory").string());
        else
            out.push_back(argument);
    }
    return out;
}

void RemoveMap(const fs::path& data)
{
    fs::remove(data / "map0.mul");
}
void EmptyMap(const fs::path& data)
{
    fs::resize_file(data / "map0.mul", 0);
}
// The file stays in place with zero bytes, so the client has to tell a file it can open from one
// it can use.
void EmptyFonts(const fs::path& data)
{
    fs::resize_file(data / "fonts.mul", 0);
}

// The rows without a usable folder stop at fonts.mul. The two map0.mul rows keep fonts.mul whole,
// so they get past that point and fail on the map instead. "BareDashR" gives -r without a value
// and ends up in the empty working directory, like "NoArguments".
const FailureCase kStartFailures[] = {
    {"NoArguments",
     {},
     nullptr,
     1,
     {"Cannot open 'fonts.mul'.", "No data directory was given, so the current directory '",
      "client -r DIR"}},
    {"MissingDirectory",
     {"-r", "{missing}"},
     nullptr,
     1,
     {"Cannot open 'fonts.mul'.", "no-such-directory/': it does not exist.", "client -r DIR"}},
    {"FileInsteadOfDirectory",
     {"-r", "{file}"},
     nullptr,
     1,
     {"Cannot open 'fonts.mul'.", "hues.mul/': it is not a directory."}},
    {"EmptyDirectory", {"-r", "{empty}"}, nullptr, 1, {"Cannot open 'fonts.mul'.", "it is empty."}},
    {"BareDashR", {"-r"}, nullptr, 1, {"Cannot open 'fonts.mul'.", "-r names no directory, so the current"}},
    {"EmptyFonts", {"-r", "{data}"}, EmptyFonts, 1, {"Cannot open 'fonts.mul'.", "no usable 'fonts.mul'"}},
    {"RequiredFileMissing",
     {"-r", "{data}"},
     RemoveMap,
     1,
     {"Failed to open 'map0.mul' from HD using a maximum install.", "has no usable 'map0.mul'",
      "client -r DIR"}},
    {"RequiredFileEmpty",
     {"-r", "{data}"},
     EmptyMap,
     1,
     {"Failed to open 'map0.mul' from HD using a maximum install.", "has no usable 'map0.mul'"}},
};

// googletest finds this by the argument's type and prints the row's id in its messages instead of
// the struct's raw bytes. It must stay in the namespace of FailureCase.
void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.id;
}

class StartFailureTest : public FirstRunTest, public testing::WithParamInterface<FailureCase>
{
};

// The damage is done after the copy and before the run. Every row expects status 1, so the texts
// are what tell one cause from another.
TEST_P(StartFailureTest, NamesTheDataDirectoryAndHowToGiveAnother)
{
    const FailureCase& c = GetParam();
    const fs::path data = Data();
    if (c.damage != nullptr)
        c.damage(data);
    const ProgramResult result = Run(Expand(c.arguments, m_root, data), Environment(true));
    // Without a started process the status and output mean nothing, so the test stops here.
    ASSERT_TRUE(result.started);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    for (const char* text : c.expected)
        EXPECT_NE(result.err.find(text), std::string::npos) << "missing: " << text << "\n" << result.err;
    // The box's caption and text are told apart.
    EXPECT_NE(result.err.find("[message box] caption \"fatal: \", text \""), std::string::npos) << result.err;
}

// The id becomes part of the test's name, so it may hold only letters, digits and underscores and
// must be unique within the table.
INSTANTIATE_TEST_SUITE_P(Cases, StartFailureTest, testing::ValuesIn(kStartFailures),
                         [](const testing::TestParamInfo<FailureCase>& info)
                         { return std::string(info.param.id); });

// Both streams are compared whole. No data is copied and the working directory is empty, so a
// client that looked for its files first would print an error and fail here.
TEST_F(FirstRunTest, HelpPrintsTheUsageLine)
{
    const ProgramResult result = Run({"--help"}, Environment(true));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out,
              "usage: client [-r DIR]   (DIR holds the game data; without -r the current directory is "
              "searched)\n");
    EXPECT_EQ(result.err, "");
}

// The client still comes up (the headless run ends once it is idle); the damage is told at once.
const FailureCase kDamages[] = {
    {"MapCutInsideABlock",
     {"-r", "{data}"},
     [](const fs::path& data)
     { fs::resize_file(data / "map0.mul", fs::file_size(data / "map0.mul") / 2 + 98); },
     0,
     {"map0.mul: 802914 bytes, not a whole number of 196-byte records; the last 98 bytes are not read",
      "[message box] caption \"File Error\""}},
    {"MapOfRandomBytes",
     {"-r", "{data}"},
     [](const fs::path& data) { WriteBytes(data / "map0.mul", RandomBytes(8192 * 196, 1)); },
     0,
     {"map0.mul: ", " of its 8192 blocks name land graphics past 0x3FFF"}},
    {"ArtCutInHalf",
     {"-r", "{data}"},
     [](const fs::path& data) { fs::resize_file(data / "art.mul", fs::file_size(data / "art.mul") / 2); },
     0,
     {"artidx.mul: ", " entries point past the end of art.mul (91177 bytes); they serve no record"}},
    {"ArtOfRandomBytes",
     {"-r", "{data}"},
     [](const fs::path& data)
     { WriteBytes(data / "art.mul", RandomBytes(fs::file_size(data / "art.mul"), 2)); },
     0,
     {"art.mul: ", " of the records its entries point at cannot be read; they are not drawn"}},
};

class DamagedFileTest : public FirstRunTest, public testing::WithParamInterface<FailureCase>
{
};

// Unlike StartFailureTest, the rows expect status 0: the client reports the damage and still comes
// up.
TEST_P(DamagedFileTest, IsReportedAtStartUp)
{
    const FailureCase& c = GetParam();
    const fs::path data = Data();
    // Example of the cut map: 8192 blocks of 196 bytes are 1605632 bytes; half is 802816, exactly
    // 4096 blocks, and the added 98 bytes make 802914, leaving half a block at the end.
    c.damage(data);
    const ProgramResult result = Run(Expand(c.arguments, m_root, data), Environment(true));
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    for (const char* text : c.expected)
        EXPECT_NE(result.err.find(text), std::string::npos) << "missing: " << text << "\n" << result.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFileTest, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<FailureCase>& info)
                         { return std::string(info.param.id); });

// One optional file, one way of spoiling it, and the line the client must print. For "short",
// map2.mul goes from 313600 bytes, 1600 records of 196, to 313599: 1599 whole records and 195
// bytes over.
struct OptionalCase
{
    const char* id;
    const char* file;
    const char* how; // "missing", "empty" or "short" (one byte less than a whole file or record)
    const char* expected;
};

// clang-format off
const OptionalCase kOptionalFiles[] = {
    {"TileDataMissing", "tiledata.mul", "missing", "tiledata.mul: not found; every tile has no flags, height or texture"},
    {"TileDataEmpty", "tiledata.mul", "empty", "tiledata.mul: empty; every tile has no flags, height or texture"},
    {"TileDataShort", "tiledata.mul", "short", "tiledata.mul: 1036287 bytes where a complete file has 1036288"},
    {"HuesMissing", "hues.mul", "missing", "hues.mul: not found; every hue colours pictures black"},
    {"HuesEmpty", "hues.mul", "empty", "hues.mul: empty; every hue colours pictures black"},
    {"HuesShort", "hues.mul", "short", "hues.mul: 265499 bytes where a complete file has 265500"},
    {"PaletteMissing", "palette.mul", "missing", "palette.mul: not found; the 256-colour palette stays black"},
    {"PaletteShort", "palette.mul", "short", "palette.mul: 767 bytes where a complete file has 768"},
    {"AnimDataMissing", "animdata.mul", "missing", "animdata.mul: not found; animated tiles and effects stand still"},
    {"AnimDataShort", "animdata.mul", "short", "animdata.mul: 1122303 bytes where a complete file has 1122304"},
    {"LangCodeMissing", "langcode.iff", "missing", "langcode.iff: not found; only the default language is offered"},
    {"LangCodeEmpty", "langcode.iff", "empty", "langcode.iff: empty; only the default language is offered"},
    {"MobTypesMissing", "mobtypes.txt", "missing", "mobtypes.txt: not found; every body counts as equipment"},
    {"MobTypesEmpty", "mobtypes.txt", "empty", "mobtypes.txt: empty; every body counts as equipment"},
    {"BodyDefMissing", "body.def", "missing", "body.def: not found; nothing is remapped through it"},
    {"BodyDefEmpty", "body.def", "empty", "body.def: empty; nothing is remapped through it"},
    {"BodyConvMissing", "bodyconv.def", "missing", "bodyconv.def: not found; bodies are drawn only from the first animation files"},
    {"BodyConvEmpty", "bodyconv.def", "empty", "bodyconv.def: empty; bodies are drawn only from the first animation files"},
    {"Map2Missing", "map2.mul", "missing", "map2.mul: not found; facet 2 has no land"},
    {"Map2Empty", "map2.mul", "empty", "map2.mul: empty or unreadable; facet 2 has no land"},
    {"Map2Short", "map2.mul", "short", "map2.mul: 313599 bytes, not a whole number of 196-byte records; the last 195 bytes are not read"},
};
// clang-format on

void PrintTo(const OptionalCase& c, std::ostream* out)
{
    *out << c.id;
}

class OptionalFileTest : public FirstRunTest, public testing::WithParamInterface<OptionalCase>
{
};

TEST_P(OptionalFileTest, GetsOneLineThatSaysWhatTheClientDoesInstead)
{
    const OptionalCase& c = GetParam();
    const fs::path data = Data();
    const fs::path file = data / c.file;
    // A string_view makes the comparisons below compare text; two const char pointers would
    // compare addresses.
    const std::string_view how = c.how;
    if (how == "missing")
        fs::remove(file);
    else if (how == "empty")
        fs::resize_file(file, 0);
    else
        fs::resize_file(file, fs::file_size(file) - 1);
    const ProgramResult result = Run({"-r", data.string()}, Environment(true));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const size_t at = result.err.find(c.expected);
    // Must stop the test on failure, because the position is used below.
    ASSERT_NE(at, std::string::npos) << c.expected << "\n" << result.err;
    // One line: the file is not named again.
    EXPECT_EQ(result.err.find(std::string(c.file) + ":", at + 1), std::string::npos) << result.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, OptionalFileTest, testing::ValuesIn(kOptionalFiles),
                         [](const testing::TestParamInfo<OptionalCase>& info)
                         { return std::string(info.param.id); });

TEST_F(FirstRunTest, AConfigurationFileOfRandomBytesIsLoggedEscaped)
{
    const fs::path data = Data();
    // The line end after the random bytes puts "=ChatFontNumber" on a line of its own, with an
    // empty key and a real key's name as the value.
    WriteBytes(data / "zq.cfg", RandomBytes(4096, 3) + "\n=ChatFontNumber\n");
    const ProgramResult result = Run({"-r", data.string()}, Environment(true));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("zq.cfg line "), std::string::npos);
    // Looks for a backslash followed by x as two printed characters, the escaped form of a raw
    // byte.
    EXPECT_NE(result.err.find("\\x"), std::string::npos);
    EXPECT_NE(result.err.find(": no key before the '='; ignored"), std::string::npos) << result.err;
    // The word after the '=' is a value; this fails if the client took it for a key.
    EXPECT_EQ(result.err.find("'ChatFontNumber' is no key"), std::string::npos) << result.err;
    // Nothing reaches the terminal but valid UTF-8 without control characters, and line ends.
    const bool control = std::any_of(result.err.begin(), result.err.end(),
                                     [](char c)
                                     {
                                         const auto byte = static_cast<unsigned char>(c);
                                         // The cast comes first because char may be signed: a
                                         // UTF-8 byte such as 0xC3 would otherwise be negative and
                                         // count as below 0x20. Tabs and carriage returns are
                                         // refused as well; 0x7F is the delete character.
                                         return (byte < 0x20 && byte != '\n') || byte == 0x7F;
                                     });
    EXPECT_FALSE(control);
    // The text has to come back unchanged from UTF-16; bytes the conversion had to replace would
    // make the two differ.
    EXPECT_EQ(platform::Utf16ToUtf8(platform::Utf8ToUtf16(result.err)), result.err);
}

// Every required file cut to half, emptied, overwritten with random bytes of its own size, or removed, and
// the optional ones cut or scrambled: the client either ends with its fatal message naming the file
// (status 1) or comes up and ends by itself, within the limit, and no sanitizer reports anything.
enum class Damage
{
    // The order of these values counts: CaseName uses them as indexes into its name table, Half
    // being 0 and Removed 3.
    Half,
    Empty,
    Random,
    Removed,
};

struct DamagedDataFile
{
    std::string file;
    Damage damage;
    // Decides whether an empty or removed file must be fatal. It defaults to true, so the required
    // rows leave it out.
    bool required = true;
};

// The optional files are cut and scrambled too (OptionalFileTest has them missing and empty).
std::vector<DamagedDataFile> AllDamagedDataFiles()
{
    // Required files get four cases each, the 25 optional ones two each, 50 in all. A listed file
    // must be in the sample data, as its size is read before the damage, and must not also be
    // among the required ones, because equal case names are rejected by googletest.
    std::vector<DamagedDataFile> cases;
    for (const std::string& file : sampledata::RequiredSampleFiles())
        for (const Damage damage : {Damage::Half, Damage::Empty, Damage::Random, Damage::Removed})
            cases.push_back({file, damage});
    for (const char* file : {"tiledata.mul", "hues.mul",     "palette.mul",  "animdata.mul", "animinfo.mul",
                             "langcode.iff", "mobtypes.txt", "body.def",     "bodyconv.def", "Equipconv.def",
                             "art.def",      "sound.def",    "unifont.mul",  "cliloc.enu",   "intro.enu",
                             "map2.mul",     "staidx2.mul",  "statics2.mul", "anim2.idx",    "anim2.mul",
                             "mapdifl0.mul", "mapdif0.mul",  "stadifl0.mul", "stadifi0.mul", "stadif0.mul"})
        for (const Damage damage : {Damage::Half, Damage::Random})
            cases.push_back({file, damage, false});
    return cases;
}

// Example: "map0.mul" with Half gives "map0_mul_Half". The dots go because test names may hold
// only letters, digits and underscores.
std::string CaseName(const DamagedDataFile& c)
{
    static const char* const kNames[] = {"Half", "Empty", "Random", "Removed"};
    std::string name = c.file + "_" + kNames[static_cast<int>(c.damage)];
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
}

void PrintTo(const DamagedDataFile& c, std::ostream* out)
{
    *out << CaseName(c);
}

// No crash, no sanitizer report, no hang.
void ExpectAnOrderlyEnd(const ProgramResult& result)
{
    // Statuses 0 and 1 both pass here; a caller that needs one of them checks it afterwards.
    EXPECT_TRUE(result.started);
    EXPECT_FALSE(result.timedOut) << result.err;
    EXPECT_TRUE(result.exitCode == 0 || result.exitCode == 1) << result.exitCode << "\n" << result.err;
    // The status alone would not show these: AddressSanitizer ends with 1 by default, the same as
    // a fatal message, and the undefined-behaviour sanitizer normally prints its report and goes
    // on.
    for (const char* report : {"Sanitizer", "runtime error:", "SUMMARY:"})
        EXPECT_EQ(result.err.find(report), std::string::npos) << result.err;
}

class DamagedDataFileTest : public FirstRunTest, public testing::WithParamInterface<DamagedDataFile>
{
};

TEST_P(DamagedDataFileTest, EndsWithItsMessageOrGoesOn)
{
    const DamagedDataFile& c = GetParam();
    const fs::path data = Data();
    const fs::path path = data / c.file;
    // Read before the damage, which needs the original size; the call throws, and so fails the
    // test, if the sample has no such file.
    const auto size = fs::file_size(path);
    switch (c.damage)
    {
    case Damage::Half:
        fs::resize_file(path, size / 2);
        break;
    case Damage::Empty:
        fs::resize_file(path, 0);
        break;
    case Damage::Random:
        // Keeping the original size means the length gives nothing away and the client has to cope
        // with the content. Seeding from the name gives different files different bytes.
        WriteBytes(path, RandomBytes(size, static_cast<uint32_t>(std::hash<std::string>{}(c.file))));
        break;
    case Damage::Removed:
        fs::remove(path);
        break;
    }
    const ProgramResult result = Run({"-r", data.string()}, Environment(true), 60s);
    ExpectAnOrderlyEnd(result);
    if (result.exitCode == 1)
    {
        // A fatal end names the file in its box.
        EXPECT_NE(result.err.find("[message box] caption \"fatal: \""), std::string::npos) << result.err;
        // The quotes belong to the search, so a bare mention of the file in a path or another
        // message is not enough.
        EXPECT_NE(result.err.find("'" + c.file + "'"), std::string::npos) << result.err;
    }
    // A required file that is not there, or is empty, is fatal.
    if (c.required && (c.damage == Damage::Empty || c.damage == Damage::Removed))
    {
        // A halved or scrambled required file may go either way, so those cases rest on the checks
        // above.
        EXPECT_EQ(result.exitCode, 1) << result.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedDataFileTest, testing::ValuesIn(AllDamagedDataFiles()),
                         [](const testing::TestParamInfo<DamagedDataFile>& info)
                         { return CaseName(info.param); });

// Garbage and overlong lines in the configuration files: every line is refused or taken, the client comes
// up as without them.
struct ConfigDamage
{
    const char* id;
    const char* file;
    // A function rather than a ready string, so the large texts are built only when their case
    // runs.
    std::string (*bytes)();
};

// Long values, long keys, empty keys, stray carriage returns and a last line without an end. The
// lengths run from 3000 to 200000 characters, to go beyond any modest line buffer.
std::string OverlongLines()
{
    std::string text = "ChatFontNumber=" + std::string(70000, '7') + "\r\n";
    text += std::string(100000, 'K') + "=1\n";
    text += "LoginServer=" + std::string(5000, '1') + "," + std::string(5000, '9') + "\n";
    text += "=\n==\n\n\r\r\n" + std::string(3000, '=') + "\n";
    text += std::string(200000, 'x'); // no line end at all
    return text;
}

std::string GarbageLines()
{
    std::string text = RandomBytes(20000, 11);
    // Values just or far out of range: 300 is more than an address byte holds, 99999999999 more
    // than a port or 32 bits, and -2147483649 is one below the smallest 32-bit integer. The paths
    // climb out of the data folder or name a system directory.
    for (const char* line : {"LoginServer=\xFF\xFE,\x01\n", "LoginServer=300.1.2.3,99999999999\n",
                             "LoginServer=,\n", "ChatFontNumber=-2147483649\n", "UseWideScreen=\x00\x00\n",
                             "CdRomDataPath=../../../../..\n", "CdRomDataPath=/proc/self\n"})
        text += line;
    return text + RandomBytes(4000, 12);
}

// Both configuration files get the same two generated texts; the purely random rows use seeds of
// their own, so their bytes differ.
const ConfigDamage kConfigDamages[] = {
    {"ZqCfgOverlongLines", "zq.cfg", OverlongLines},
    {"ZqCfgGarbage", "zq.cfg", GarbageLines},
    {"ZqCfgRandomBytes", "zq.cfg", [] { return RandomBytes(65536, 13); }},
    {"LoginCfgOverlongLines", "login.cfg", OverlongLines},
    {"LoginCfgGarbage", "login.cfg", GarbageLines},
    {"LoginCfgRandomBytes", "login.cfg", [] { return RandomBytes(65536, 14); }},
};

void PrintTo(const ConfigDamage& c, std::ostream* out)
{
    *out << c.id;
}

class DamagedConfigTest : public FirstRunTest, public testing::WithParamInterface<ConfigDamage>
{
};

// Stricter than the data file cases: bad configuration must not be fatal, so status 0 is the only
// one accepted.
TEST_P(DamagedConfigTest, TheClientComesUpAsWithout)
{
    const ConfigDamage& c = GetParam();
    const fs::path data = Data();
    WriteBytes(data / c.file, c.bytes());
    const ProgramResult result = Run({"-r", data.string()}, Environment(true), 60s);
    ExpectAnOrderlyEnd(result);
    EXPECT_EQ(result.exitCode, 0) << result.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedConfigTest, testing::ValuesIn(kConfigDamages),
                         [](const testing::TestParamInfo<ConfigDamage>& info)
                         { return std::string(info.param.id); });

TEST_F(FirstRunTest, WithoutADisplayItSaysSoAndEndsAtOnce)
{
    const fs::path data = Data();
    // A null entry leaves DISPLAY unset, the other names a display number that no server is
    // expected to use. The cast gives both entries one type, which the braced list needs.
    for (const char* display : {static_cast<const char*>(nullptr), ":4711"})
    {
        SCOPED_TRACE(display != nullptr ? display : "no DISPLAY");
        // It ends by itself (before, it ran unseen for ever); how fast depends on the machine's load.
        const ProgramResult result = Run({"-r", data.string()}, Environment(false, display), 30s);
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find(kNoDisplayLine), std::string::npos) << result.err;
        // Before any data file is read.
        EXPECT_EQ(result.err.find("fonts.mul"), std::string::npos) << result.err;
    }
}

// Under a virtual X server: the script starts the client, waits for the window named `window`, writes the
// window list and a screenshot, and then either presses Return in that window (a message box) or ends the
// client; its exit status is the client's.
class FirstRunXvfbTest : public FirstRunTest
{
protected:
    void SetUp() override
    {
        // A skip returns from SetUp at once, before the base class makes any directory, and the
        // test body does not run.
        for (const char* tool : {"Xvfb", "xwininfo", "xdotool", "import"})
            if (!testsupport::FindInPath(tool))
                GTEST_SKIP() << tool << " is not installed (scripts/deps installs it)";
        FirstRunTest::SetUp();
    }

    // Runs the client through the script and gathers its files. Window title, picture path and key
    // choice travel as environment variables, so none of them has to be quoted into the shell
    // text.
    ProgramResult RunUnderXvfb(const std::vector<std::string>& arguments, const std::string& window,
                               bool pressReturn, const std::string& shotName)
    {
        // The first loop waits up to 100 x 0.1 seconds for the window and ends early if the client
        // dies; the second takes up to 30 pictures 0.2 seconds apart until one is not black. If no
        // window was found, the client is killed even when Return was asked for, so the script
        // does not wait on it. The last command is wait, which makes the client's status the
        // script's.
        const std::string script = R"(
"$@" 2>"$ZQ_SCRATCH/client-stderr.txt" &
pid=$!
i=0
while [ $i -lt 100 ] && kill -0 "$pid" 2>/dev/null && ! xwininfo -root -tree | grep -q "\"$ZQ_WINDOW\""; do
  sleep 0.1; i=$((i + 1))
done
xwininfo -root -tree > "$ZQ_SCRATCH/windows.txt"
# The first frame comes a moment after the window: wait until the screen is not all black.
i=0
while [ $i -lt 30 ]; do
  # An image the X server refused counts as black.
  mean=0
  import -window root "$ZQ_SHOT" && mean=$(convert "$ZQ_SHOT" -format '%[fx:mean]' info:)
  [ "$mean" != 0 ] && break
  sleep 0.2; i=$((i + 1))
done
echo "$mean" > "$ZQ_SCRATCH/mean.txt"
id=$(grep "\"$ZQ_WINDOW\"" "$ZQ_SCRATCH/windows.txt" | head -n 1 | awk '{print $1}')
if [ "$ZQ_PRESS_RETURN" = 1 ] && [ -n "$id" ]; then
  xdotool windowfocus --sync "$id" key Return
else
  kill "$pid"
fi
wait "$pid"
)";
        std::vector<std::string> environment = Environment(false);
        environment.push_back("ZQ_SCRATCH=" + (m_root / "scratch").string());
        environment.push_back("ZQ_WINDOW=" + window);
        // Saved in the build directory because TearDown deletes the scratch folder.
        environment.push_back("ZQ_SHOT=" + (fs::path(ZQ_BUILD_DIR) / shotName).string());
        environment.push_back(std::string("ZQ_PRESS_RETURN=") + (pressReturn ? "1" : "0"));
        std::vector<std::string> command = {ZQ_CLIENT_BINARY};
        // Binary and arguments together form the command that the script starts as its own
        // parameters.
        command.insert(command.end(), arguments.begin(), arguments.end());
        ProgramResult result = testsupport::RunUnderOwnDisplay(script, command, environment, m_root / "cwd",
                                                               m_root / "scratch", 60s);
        // The script sends the client's standard error to a file, so it is put into the result
        // here; the tests then read err as they do after Run.
        result.err = testsupport::ReadTextFile(m_root / "scratch" / "client-stderr.txt");
        m_windows = testsupport::ReadTextFile(m_root / "scratch" / "windows.txt");
        // echo ends the number with a line feed, hence "0\n": the last picture was black or could
        // not be taken.
        m_shownSomething = testsupport::ReadTextFile(m_root / "scratch" / "mean.txt") != "0\n";
        return result;
    }

    std::string m_windows;
    bool m_shownSomething = false;
};

// Return closes the box, after which the client must end by itself with status 1. The last check
// makes sure the box was really shown rather than replaced by a note on standard error.
TEST_F(FirstRunXvfbTest, AFatalErrorShowsItsBoxOnTheDesktop)
{
    const ProgramResult result = RunUnderXvfb({"-r", (m_root / "no-such-directory").string()},
                                              "fatal: ", true, "first-run-fatal-box.png");
    EXPECT_FALSE(result.timedOut);
    // The box was on screen with its caption as its title, and the client ended when it was closed.
    EXPECT_NE(m_windows.find("\"fatal: \""), std::string::npos) << m_windows;
    EXPECT_TRUE(m_shownSomething) << "the screen stayed black";
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.err.find("Cannot open 'fonts.mul'."), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("the message box could not be shown"), std::string::npos) << result.err;
}

// The script ends the client with a signal here, so the exit status is not checked.
TEST_F(FirstRunXvfbTest, WithADisplayTheWindowOpensOnTheSplash)
{
    const fs::path data = Data();
    const ProgramResult result =
        RunUnderXvfb({"-r", data.string()}, "Vantor Online", false, "first-run-window.png");
    EXPECT_FALSE(result.timedOut);
    // The splash and the login screens hold the window at 640 x 480.
    const size_t at = m_windows.find("\"Vantor Online\"");
    ASSERT_NE(at, std::string::npos) << m_windows << result.err;
    // The search starts at the title because xwininfo prints a window's size after its name; sizes
    // of windows listed earlier do not count.
    EXPECT_NE(m_windows.find("640x480", at), std::string::npos) << m_windows;
    EXPECT_TRUE(m_shownSomething) << "the screen stayed black";
    EXPECT_EQ(result.err.find(kNoDisplayLine), std::string::npos) << result.err;
}

} // namespace
