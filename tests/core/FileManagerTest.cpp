/*
 * Runs the file manager against real files in a temporary folder: how the base and install
 * directories are chosen, how a name is matched to a file on disk, and which names, modes, sizes
 * and counts are turned down. The fixture supplies both directories through the command line and
 * the settings store, and the manager works out its search paths from them on first use. Files are
 * opened by relative name and read back, often with contents that tell which folder won. Refusals
 * are checked by the null or zero result together with the text logged to stderr.
 */
#include "core/FileManager.h"

#include "app/AppTestSupport.h"
#include "core/Memory.h"
#include "platform/Files.h"
#include "platform/Settings.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using apptest::ExitCalled;

const std::string kInstallKey = "SOFTWARE\\Morvane Worlds Online\\Vantor Online\\1.0\\";

// Reads from the current position, not from the start, so after a Seek it returns just the
// remainder. The loop ends when Read returns 0.
std::string ReadAll(FILE* file)
{
    std::string text;
    char chunk[256];
    size_t got = 0;
    while ((got = FileManager::Read(chunk, 1, sizeof chunk, file)) > 0)
        text.append(chunk, got);
    return text;
}

std::string CurrentDirWithSlash()
{
    return platform::CurrentDirectory() + "/";
}

// The pointer array dies when this function returns, and the strings may die with the caller's
// statement, as they do in SetUp. SetCommandLine therefore must not hold on to either pointer.
void SetArguments(const std::vector<std::string>& arguments)
{
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    FileManager::SetCommandLine(static_cast<int>(argv.size()), argv.data());
}

// A data directory and an installation directory (through the settings store) under one temporary folder.
class FileManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Drops paths and file records left by an earlier test. Nothing below starts the manager
        // again; the first query in a test does, so settings and arguments must be in place before
        // it.
        FileManager::Shutdown();
        std::filesystem::create_directories(m_root.Path() / "base");
        std::filesystem::create_directories(m_root.Path() / "inst" / "client");
        m_base = m_root.Str() + "/base/";
        // Longer than the stored setting, which stops at "inst": the manager appends "client/"
        // itself.
        m_install = m_root.Str() + "/inst/client/";
        platform::SetSettingsFileForTests(m_root.Str() + "/settings.txt");
        // The stored value is a directory without a trailing separator, in the other slash.
        std::string installSetting = m_root.Str() + "\\inst";
        ASSERT_TRUE(platform::WriteSetting(kInstallKey, "InstCDPath", installSetting));
        SetArguments({"client", "-r", m_root.Str() + "\\base"});
        // Capture runs for the whole test. GoogleTest allows one stderr capture at a time, so
        // tests here must use TakeStderr instead of starting their own, and TearDown has to end
        // it.
        testing::internal::CaptureStderr();
    }
    void TearDown() override
    {
        m_stderr += testing::internal::GetCapturedStderr();
        FileManager::Shutdown();
        FileManager::SetCommandLine(0, nullptr);
        platform::SetSettingsFileForTests("");
    }

    // What was written to stderr since the last call.
    std::string TakeStderr()
    {
        m_stderr += testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        // The swap hands the text over and empties m_stderr in one step, so the next call cannot
        // return the same lines again.
        std::string taken;
        taken.swap(m_stderr);
        return taken;
    }

    // The "<null>" marker keeps a failed open apart from an empty file, which gives "".
    std::string OpenAndRead(const char* name)
    {
        FILE* file = FileManager::Open(name, "rb");
        if (file == nullptr)
            return "<null>";
        std::string text = ReadAll(file);
        FileManager::Close(file);
        return text;
    }

    // Turns a fatal exit into an ExitCalled exception, so the test process survives and the
    // message boxes can be inspected.
    apptest::ExitTrap m_trap;
    apptest::TempDir m_root;
    std::string m_base;
    std::string m_install;
    std::string m_stderr;
};

TEST_F(FileManagerTest, BuildsTheSearchPathsInOrder)
{
    EXPECT_STREQ(FileManager::GetBaseDir(), m_base.c_str());
    EXPECT_STREQ(FileManager::GetInstallDir(), m_install.c_str());
    // Both root directories come before either tutorial folder, so a tutorial file is used only
    // when neither root has that name. Indices just outside 0 to 3 give null.
    ASSERT_EQ(FileManager::GetSearchPathCount(), 4);
    EXPECT_EQ(FileManager::GetSearchPath(0)->directory, m_base);
    EXPECT_EQ(FileManager::GetSearchPath(1)->directory, m_install);
    EXPECT_EQ(FileManager::GetSearchPath(2)->directory, m_base + "tutorial/");
    EXPECT_EQ(FileManager::GetSearchPath(3)->directory, m_install + "tutorial/");
    EXPECT_EQ(FileManager::GetSearchPath(-1), nullptr);
    EXPECT_EQ(FileManager::GetSearchPath(4), nullptr);
}

TEST_F(FileManagerTest, InstallDirFallsBackToTheCurrentDirectory)
{
    // The named file does not exist, so no install path is stored. The current directory takes its
    // place, and "client/" is still appended.
    platform::SetSettingsFileForTests(m_root.Str() + "/no-settings.txt");
    EXPECT_EQ(FileManager::GetInstallDir(), CurrentDirWithSlash() + "client/");
}

TEST_F(FileManagerTest, FindsNamesWhateverTheirCaseAndSlashes)
{
    m_root.Write("base/DATA/Art.MUL", "art");
    EXPECT_EQ(OpenAndRead("data\\art.mul"), "art");
    EXPECT_EQ(OpenAndRead("Data/ART.mul"), "art");
    // Added without a trailing slash, this path makes the bare name "art.mul" resolve, which the
    // built-in paths could not do for a file inside DATA.
    FileManager::AddSearchPath((m_base + "DATA").c_str());
    EXPECT_EQ(OpenAndRead("art.mul"), "art");
    EXPECT_EQ(OpenAndRead("missing.mul"), "<null>");

    // FindInPath looks in the one path it is given and returns the spelling found on disk,
    // "DATA/Art.MUL", rather than the spelling asked for.
    const auto found = FileManager::FindInPath(FileManager::GetSearchPath(0), "data\\ART.MUL");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, m_base + "DATA/Art.MUL");
    EXPECT_FALSE(FileManager::FindInPath(FileManager::GetSearchPath(0), "nothing.mul").has_value());
}

TEST_F(FileManagerTest, SearchesBaseBeforeInstallAndTutorialFolders)
{
    m_root.Write("base/hues.mul", "base");
    m_root.Write("inst/client/hues.mul", "install");
    m_root.Write("inst/client/only.mul", "install");
    m_root.Write("base/tutorial/tut.mul", "tutorial");
    EXPECT_EQ(OpenAndRead("hues.mul"), "base");
    EXPECT_EQ(OpenAndRead("only.mul"), "install");
    EXPECT_EQ(OpenAndRead("tut.mul"), "tutorial");
}

TEST_F(FileManagerTest, AFoundFileStaysWhereItWasFound)
{
    m_root.Write("inst/client/speech.mul", "install");
    EXPECT_EQ(OpenAndRead("speech.mul"), "install");
    // Base is searched before install, so a fresh search would now pick this copy. The earlier
    // open recorded the install path, and the record is matched without regard to case, so
    // "SPEECH.MUL" still reads "install".
    m_root.Write("base/speech.mul", "base");
    EXPECT_EQ(OpenAndRead("SPEECH.MUL"), "install");
}

TEST_F(FileManagerTest, ANameNeverFoundIsSearchedAgain)
{
    // Only successful lookups are remembered. A miss leaves no record that would hide a file
    // created later.
    EXPECT_EQ(OpenAndRead("late.mul"), "<null>");
    m_root.Write("base/Late.mul", "late");
    EXPECT_EQ(OpenAndRead("late.mul"), "late");
}

TEST_F(FileManagerTest, EveryOpenHasItsOwnHandle)
{
    m_root.Write("base/tiledata.mul", "0123456789");
    FILE* first = FileManager::Open("tiledata.mul", "rb");
    ASSERT_NE(first, nullptr);
    char byte = 0;
    // Moves the first handle to offset 1, so a shared position would show up when the second
    // handle is read from the start.
    ASSERT_EQ(FileManager::Read(&byte, 1, 1, first), 1u);
    FILE* second = FileManager::Open("tiledata.mul", "rb");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // Asking for the size must leave the position alone: the read that follows still returns all
    // ten bytes.
    EXPECT_EQ(FileManager::GetFileSize(second), 10);

    // The first holder keeps reading where it was, after the second is gone.
    EXPECT_EQ(ReadAll(second), "0123456789");
    FileManager::Close(second);
    EXPECT_EQ(FileManager::Seek(first, 5, SEEK_SET), 0);
    EXPECT_EQ(ReadAll(first), "56789");
    FileManager::Close(first);
}

TEST_F(FileManagerTest, ADeletedRegisteredFileGivesNullAndALogLine)
{
    m_root.Write("base/chardata.mul", "x");
    EXPECT_EQ(OpenAndRead("chardata.mul"), "x");
    std::filesystem::remove(m_root.Path() / "base" / "chardata.mul");
    // Discards earlier output, so the file name found below can come only from the failing open.
    TakeStderr();
    EXPECT_EQ(FileManager::Open("chardata.mul", "rb"), nullptr);
    EXPECT_NE(TakeStderr().find("chardata.mul"), std::string::npos);
    // Written again, it is found at its remembered path.
    m_root.Write("base/chardata.mul", "y");
    EXPECT_EQ(OpenAndRead("chardata.mul"), "y");
}

TEST_F(FileManagerTest, LoadFileReadsWholeFilesAndLeavesThePointerOnFailure)
{
    m_root.Write("base/empty.bin", "");
    m_root.Write("base/data.bin", "abcdef");

    void* buffer = nullptr;
    // An empty file and a missing one look the same to the caller: both return 0 and leave the
    // pointer null.
    EXPECT_EQ(FileManager::LoadFile("empty.bin", &buffer), 0);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(FileManager::LoadFile("missing.bin", &buffer), 0);
    EXPECT_EQ(buffer, nullptr);

    // With a null pointer passed in, LoadFile allocates the buffer and the caller owns it,
    // releasing it with MemFree. The contents are compared by length, since no terminator is
    // promised.
    ASSERT_EQ(FileManager::LoadFile("data.bin", &buffer), 6);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(buffer), 6), "abcdef");
    MemFree(buffer);

    char small[4] = {'-', '-', '-', '-'};
    void* smallBuffer = small;
    TakeStderr();
    // Six bytes do not fit in four. The load is refused as a whole rather than cut short: the
    // pointer and all four dashes stay as they were, and the log names the file.
    EXPECT_EQ(FileManager::LoadFile("data.bin", &smallBuffer, sizeof small), 0);
    EXPECT_EQ(smallBuffer, small);
    EXPECT_EQ(std::string(small, 4), "----");
    EXPECT_NE(TakeStderr().find("data.bin"), std::string::npos);

    char room[8] = {};
    void* roomBuffer = room;
    EXPECT_EQ(FileManager::LoadFile("data.bin", &roomBuffer, sizeof room), 6);
    EXPECT_EQ(std::string(room, 6), "abcdef");
}

TEST_F(FileManagerTest, ReadsTheDataDirectoryFromTheArguments)
{
    const std::string cwd = CurrentDirWithSlash();
    // The value may follow "-r" or be joined to it, as in "-rdata", and the first "-r" wins, so
    // "a\b" beats "c". A missing or empty value falls back to the current directory. The first
    // argument is the program name and is skipped, which is why {"-r", "x"} has no effect.
    // "my-reports" and "--r" do not count, because the option must start the argument.
    const struct
    {
        std::vector<std::string> arguments;
        std::string baseDir;
    } cases[] = {
        {{"client", "-r", "D:\\data"}, "D:/data/"},
        {{"client", "-rdata"}, "data/"},
        {{"client", "-r", "x"}, "x/"},
        {{"client", "-r", "dir/"}, "dir/"},
        {{"client", "other", "-r", "a\\b", "-r", "c"}, "a/b/"},
        {{"client", "-r"}, cwd},
        {{"client", "-r", ""}, cwd},
        {{"client"}, cwd},
        {{"client", "my-reports", "--r", "x"}, cwd},
        {{"-r", "x"}, cwd},
        {{}, cwd},
    };
    for (const auto& test : cases)
    {
        // Without this, the directory worked out for the previous case could still be in use.
        FileManager::Shutdown();
        SetArguments(test.arguments);
        std::string joined;
        for (const std::string& argument : test.arguments)
            joined += "[" + argument + "]";
        EXPECT_EQ(FileManager::GetBaseDir(), test.baseDir) << joined;
        EXPECT_EQ(FileManager::GetSearchPath(0)->directory, test.baseDir) << joined;
    }
}

TEST_F(FileManagerTest, RefusesNamesThatLeaveTheSearchPaths)
{
    // This file really exists one level above base, so a null result for it means the name was
    // rejected, not that the file was absent.
    m_root.Write("secret.txt", "secret");
    m_root.Write("base/sub/ok.txt", "ok");
    // A ".." part is enough for refusal, even in "sub\..\ok.txt", which would not leave base.
    // Absolute paths, a leading slash, drive letters and the empty name are refused too.
    const std::string refused[] = {"../secret.txt",
                                   "..\\secret.txt",
                                   "sub/../../secret.txt",
                                   "sub\\..\\ok.txt",
                                   m_root.Str() + "/secret.txt",
                                   "\\secret.txt",
                                   "C:\\secret.txt",
                                   ""};
    for (const std::string& name : refused)
    {
        TakeStderr();
        EXPECT_EQ(FileManager::Open(name.c_str(), "rb"), nullptr) << name;
        EXPECT_NE(TakeStderr().find("refused"), std::string::npos) << name;
    }
    // A "." part and a doubled slash are harmless and still resolve.
    EXPECT_EQ(OpenAndRead("./sub//ok.txt"), "ok");

    // OpenPath takes a path as it stands.
    const std::string journal = m_root.Str() + "/journal.txt";
    FILE* file = FileManager::OpenPath(journal.c_str(), "a+");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(FileManager::Write("line\n", 1, 5, file), 5u);
    FileManager::Close(file);
    EXPECT_EQ(std::filesystem::file_size(journal), 5u);
}

TEST_F(FileManagerTest, OverlongNamesAndModesAreRefusedWithALogLine)
{
    const std::string longName(FileManager::kMaxNameLength + 1, 'n');
    EXPECT_EQ(FileManager::Open(longName.c_str(), "rb"), nullptr);
    EXPECT_NE(TakeStderr().find("longer than 1023"), std::string::npos);
    // The file exists, so only the overlong mode string can make the next open fail.
    m_root.Write("base/a.txt", "a");
    EXPECT_EQ(FileManager::Open("a.txt", "rb+++++++"), nullptr);
    EXPECT_NE(TakeStderr().find("longer than 7"), std::string::npos);
}

TEST_F(FileManagerTest, TheThousandthDistinctNameIsRefused)
{
    // Creates one file more than the record limit of 999. The last one, f999, is on disk, so its
    // refusal comes from the limit and not from a failed search.
    for (size_t i = 0; i < FileManager::kMaxRecords + 1; ++i)
        m_root.Write("base/f" + std::to_string(i), "");
    for (size_t i = 0; i < FileManager::kMaxRecords; ++i)
    {
        FILE* file = FileManager::Open(("f" + std::to_string(i)).c_str(), "rb");
        ASSERT_NE(file, nullptr) << i;
        // Every handle is closed at once, which shows that the limit counts distinct names ever
        // opened, not files open together.
        FileManager::Close(file);
    }
    TakeStderr();
    EXPECT_EQ(FileManager::Open(("f" + std::to_string(FileManager::kMaxRecords)).c_str(), "rb"), nullptr);
    EXPECT_NE(TakeStderr().find("999 distinct files"), std::string::npos);
    // Names already known still open.
    EXPECT_EQ(OpenAndRead("f0"), "");
}

TEST_F(FileManagerTest, RepeatedSearchPathsAreAddedOnceAndExtraOnesIgnored)
{
    const int builtIn = FileManager::GetSearchPathCount();
    for (int reload = 0; reload < 20; ++reload)
        FileManager::AddSearchPath((m_root.Str() + "\\extra").c_str());
    EXPECT_EQ(FileManager::GetSearchPathCount(), builtIn + 1);
    EXPECT_EQ(FileManager::GetSearchPath(builtIn)->directory, m_root.Str() + "/extra/");

    // Four built-in paths plus "extra" make five, so with a limit of nine only the first four of
    // these ten are added. The rest are ignored with a log line.
    for (int i = 0; i < 10; ++i)
        FileManager::AddSearchPath((m_root.Str() + "/more" + std::to_string(i)).c_str());
    EXPECT_EQ(FileManager::GetSearchPathCount(), FileManager::kMaxSearchPaths);
    EXPECT_NE(TakeStderr().find("at most 9 search paths"), std::string::npos);

    FileManager::AddSearchPath("");
    FileManager::AddSearchPath(std::string(600, 'p').c_str());
    EXPECT_EQ(FileManager::GetSearchPathCount(), FileManager::kMaxSearchPaths);
}

TEST_F(FileManagerTest, CloseLeavesForeignFilesAlone)
{
    const std::string path = m_root.Str() + "/foreign.txt";
    FILE* foreign = std::fopen(path.c_str(), "wb");
    ASSERT_NE(foreign, nullptr);
    FileManager::Close(foreign);
    FileManager::Close(nullptr);
    // The write succeeds only if Close left the stream open. A stream that the manager did not
    // open stays with its owner, who closes it below.
    EXPECT_EQ(std::fwrite("ok", 1, 2, foreign), 2u);
    EXPECT_EQ(std::fclose(foreign), 0);
}

TEST_F(FileManagerTest, SeekAndSizeOfAForeignFileAreFatalWithAMessage)
{
    const std::string path = m_root.Str() + "/foreign.txt";
    FILE* foreign = std::fopen(path.c_str(), "wb");
    ASSERT_NE(foreign, nullptr);
    // Unlike Close, Seek and GetFileSize treat an unknown stream as a fatal error. The trap throws
    // instead of exiting, which lets both calls be tried in one test.
    EXPECT_THROW(FileManager::Seek(foreign, 0, SEEK_SET), ExitCalled);
    EXPECT_THROW((void)FileManager::GetFileSize(foreign), ExitCalled);
    std::fclose(foreign);
    const auto boxes = m_trap.Backend().MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes)
    {
        EXPECT_EQ(box.caption, "fatal: ");
        EXPECT_NE(box.text.find("not one opened through the file manager"), std::string::npos);
    }
}

TEST_F(FileManagerTest, CurrentDirectoryIntoABuffer)
{
    const std::string cwd = CurrentDirWithSlash();
    EXPECT_EQ(FileManager::getCurrentDirAlloc().value_or(""), cwd);
    // One extra byte for the terminator is the smallest size that works. One byte less gives null
    // and an empty string in the buffer, never a shortened path.
    std::vector<char> room(cwd.size() + 1, 'z');
    EXPECT_EQ(FileManager::GetCurrentDir(room.data(), room.size()), room.data());
    EXPECT_EQ(std::string(room.data()), cwd);
    std::vector<char> tooSmall(cwd.size(), 'z');
    EXPECT_EQ(FileManager::GetCurrentDir(tooSmall.data(), tooSmall.size()), nullptr);
    EXPECT_EQ(tooSmall[0], '\0');
}

TEST_F(FileManagerTest, ResolvesPathsOnDisk)
{
    m_root.Write("base/Music/Digital/Config.TXT", "c");
    // Each part is matched without regard to case and takes its spelling from disk. Below, "music"
    // becomes "Music", but from "None" on nothing matches, so only the slashes change.
    EXPECT_EQ(FileManager::ResolvePath(m_base + "MUSIC\\DIGITAL\\CONFIG.TXT"),
              m_base + "Music/Digital/Config.TXT");
    // What does not exist is kept as given.
    EXPECT_EQ(FileManager::ResolvePath(m_base + "music\\None\\x.txt"), m_base + "Music/None/x.txt");
}

} // namespace
