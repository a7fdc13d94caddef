/*
 * Checks how numbered texts are looked up and their tokens filled, how the language is chosen from
 * configuration, system locale and language list, and how string tables are read. The sources are
 * small files built in memory or written to a temporary data directory, which InitLanguage then
 * loads. The text table, the language records, the hooks and the configuration reader are global,
 * so the two fixtures reset them around each test. Captured stderr keeps the expected complaints
 * out of the test output, and some tests search it for a message.
 */
#include "data/Cliloc.h"

#include "app/ConfigFile.h"
#include "data/Language.h"
#include "data/StringTables.h"
#include "data/TextTestSupport.h"
#include "windows/character/CharacterServices.h"

#include <gtest/gtest.h>

using namespace texttest;

namespace
{

// Fills a copy and returns it, so each case starts from fresh text. The number only identifies the
// text: it shows up in error messages and selects the special lists, and nothing is looked up
// under it here.
std::u16string Filled(const std::string& text, const std::u16string& arguments, int32_t number = 1000001,
                      bool literal = false, bool filter = false)
{
    CWideString s(text.c_str());
    ApplyClilocArguments(s, arguments.c_str(), number, literal, filter);
    return Text(s);
}

// Starts each test with a table of just two texts. GoogleTest allows one stderr capture at a time,
// so a test that reads the capture itself must start another before TearDown ends it.
class ClilocTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_clilocTable.Clear();
        g_clilocTable.Set(1000010, "Osvarne Vale");
        g_clilocTable.Set(1000011, "the ~1_PLACE~"); // not filled again when nested
        testing::internal::CaptureStderr();
    }
    void TearDown() override
    {
        testing::internal::GetCapturedStderr();
        g_clilocTable.Clear();
        // An obscenity filter left in the hooks would change the texts of later tests.
        SetLanguageHooks({});
    }
};

TEST_F(ClilocTest, TokensAreFilledFromTabSeparatedArguments)
{
    struct Case
    {
        const char* text;
        std::u16string arguments;
        int32_t number;
        std::u16string expected;
    };
    // Arguments count from 1, and only the number at the start of a token matters, not the name
    // after it. A bad token replaces the whole text with the error, so "Alice meets" is lost in
    // the second case. Two tabs in a row enclose an empty argument, but a tab at the very end
    // opens none: "a\t" has one argument and token 2 fails. The reference 400000 is reported as
    // out of range, whereas 1000099 is an acceptable number without a text.
    const Case cases[] = {
        {"~1_NAME~ meets ~2_NAME~", u"Alice\tBob", 1000001, u"Alice meets Bob"},
        {"~1_NAME~ meets ~3_NAME~", u"Alice\tBob", 1000001, u"Error (TID): Token Out of Range : 3 : 1000001"},
        {"[~2~]", u"a\t\tc", 1000001, u"[]"}, // two tabs: empty argument
        {"~2~", u"a\t", 1000001, u"Error (TID): Token Out of Range : 2 : 1000001"}, // a final tab adds none
        {"~0~", u"a", 1000001, u"Error (TID): Token Out of Range : 0 : 1000001"},
        {"in ~1_TOWN~", u"#1000010", 1000001, u"in Osvarne Vale"}, // argument names a text
        {"in ~1_TOWN~", u"#1000010", 1041473, u"in #1000010"},     // literal list
        {"in ~1_TOWN~", u"#12", 1000001, u"Error (TID): Provided Token Out of Range : 12 : 1000001"},
        {"go to ~#1000011~!", u"x", 1000001, u"go to the ~1_PLACE~!"}, // nested reference
        {"~#1000099~", u"x", 1000001, u"Error (DazaVuviva) : StringId Not Found : 1000099"},
        {"~#400000~", u"x", 1000001, u"Error (TID): Token Out of Range : 400000 : 1000001"},
        {"a\\~b", u"x", 1000001, u"a\\~b"},
        {"open ~1", u"end", 1000001, u"open end"}, // token cut by the end
        {"no tokens", u"", 1000001, u"no tokens"}, // no arguments
        {"~1~", u"", 1000001, u"~1~"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Filled(c.text, c.arguments, c.number), c.expected);
    }
    // A null argument list must behave like the empty one above: the tokens stay as they are.
    CWideString untouched("~1~");
    ApplyClilocArguments(untouched, nullptr, 1000001, false, false);
    EXPECT_EQ(Text(untouched), u"~1~");
}

TEST_F(ClilocTest, FilterSwitchPassesTokenTextsThroughTheObscenityFilter)
{
    LanguageHooks hooks;
    // The hook rewrites the text in place and must keep its length. As it stars every character it
    // is given, the untouched "say " shows that only the token's text is passed to it.
    hooks.filterObscenity = [](char16_t* text)
    {
        for (; *text != 0; ++text)
            *text = u'*';
    };
    SetLanguageHooks(hooks);
    EXPECT_EQ(Filled("say ~1~", u"darn", 1000001, false, true), u"say ****");
    EXPECT_EQ(Filled("say ~1~", u"darn", 1000001, false, false), u"say darn");
    EXPECT_EQ(Filled("say ~1~", u"darn", 1072305, false, false), u"say ****"); // forced for this text
}

TEST_F(ClilocTest, LookupsGiveErrorTextsUnlessQuiet)
{
    CWideString out;
    // The table holds UTF-8 bytes and the lookup gives UTF-16: C3 BC becomes ü and C3 9F becomes
    // ß.
    g_clilocTable.Set(1000012, "gr\xC3\xBC\xC3\x9F");
    GetClilocString(out, 1000012, false);
    EXPECT_EQ(Text(out), u"grüß");
    // The string still holds the text of the lookup before, so this also checks that a quiet
    // failure empties it.
    GetClilocString(out, 5, true);
    EXPECT_EQ(Text(out), u"");
    GetClilocString(out, 5, false);
    EXPECT_EQ(Text(out), u"Error (DazaVuviva) : StringId Not Found : 5");
}

TEST_F(ClilocTest, LongTextsAreCutAndRecordsPastTheEndAreDropped)
{
    // The first text is longer than the limit. It is stored cut, but the reader must still step
    // over all 5000 bytes, or the record after it would be read from the middle of the x's.
    Bytes file = Cliloc({{1000020, std::string(5000, 'x')}, {1000021, "after"}});
    // A third record claiming more bytes than the file holds.
    Bytes bad = Cliloc({{1000022, "abcdef"}});
    // The record still claims six bytes of text, but only four are left.
    bad.resize(bad.size() - 2);
    // Skips the six bytes in front of the first record, so that the broken record follows the good
    // ones directly instead of bringing a second file header.
    file.insert(file.end(), bad.begin() + 6, bad.end());
    g_clilocTable.LoadBytes(file, "cliloc.test");
    ASSERT_NE(g_clilocTable.Find(1000020), nullptr);
    EXPECT_EQ(g_clilocTable.Find(1000020)->size(), kMaxClilocTextBytes);
    ASSERT_NE(g_clilocTable.Find(1000021), nullptr);
    EXPECT_EQ(*g_clilocTable.Find(1000021), "after");
    EXPECT_EQ(g_clilocTable.Find(1000022), nullptr);
    // Reading the capture ends it, so a new one is started below for TearDown to end.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cliloc.test: text 1000022"), std::string::npos);
    testing::internal::CaptureStderr();
}

TEST(SystemLanguageTest, LocaleVariablesMapToTheClientsCodes)
{
    // The first argument that is neither null nor empty decides, and the later ones are not
    // consulted. Region, encoding and modifier are ignored: "es_ES@euro" gives ESP, and
    // "en_GB.UTF-8" gives the same ENU as any English. "C" and "POSIX" name no language and give
    // an empty code, while a language without a mapping gives its own letters in capitals, as "IT"
    // does.
    EXPECT_EQ(SystemLanguageFromLocale(nullptr, nullptr, "de_DE.UTF-8"), "DEU");
    EXPECT_EQ(SystemLanguageFromLocale("ja_JP", "fr_FR", "de_DE"), "JPN");
    EXPECT_EQ(SystemLanguageFromLocale("", "fr_FR.UTF-8", "de_DE"), "FRA");
    EXPECT_EQ(SystemLanguageFromLocale(nullptr, nullptr, "ko"), "KOR");
    EXPECT_EQ(SystemLanguageFromLocale(nullptr, nullptr, "es_ES@euro"), "ESP");
    EXPECT_EQ(SystemLanguageFromLocale(nullptr, nullptr, "en_GB.UTF-8"), "ENU");
    EXPECT_EQ(SystemLanguageFromLocale(nullptr, nullptr, "C"), "");
    EXPECT_EQ(SystemLanguageFromLocale(nullptr, nullptr, "it_IT"), "IT");
    EXPECT_EQ(SystemLanguageFromLocale(nullptr, nullptr, "POSIX"), "");
    EXPECT_EQ(SystemLanguageFromLocale(nullptr, nullptr, nullptr), "");
}

// A data directory with a language list, English and German texts and string tables.
class LanguageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        testing::internal::CaptureStderr();
        // Language data from an earlier test would make InitLanguage return at once, and a
        // configuration already read would hide a zq.cfg written by the test.
        FreeLanguageData();
        ResetConfigReaderState();
        // The list holds two usable languages, an unknown chunk that must be stepped over, and a
        // code with path characters, which must be refused because codes become part of file
        // names.
        m_dir.Write(
            "language/langcode.iff",
            Form("DATA", Form("LANG", Form("WIN3", Concat({CodeChunk("deu", 3, "German", "Germany"),
                                                           Chunk("JUNK", {1, 2, 3}),
                                                           CodeChunk("../x", 9, "Bad", "Bad"),
                                                           CodeChunk("KOR", '?', "Korean", "Korea")})))));
        m_dir.Write("cliloc.enu",
                    Cliloc({{1000001, "Hello"}, {1000002, "English only"}, {1044060, "Alchemy"}}));
        // Text 1000002 is left out here, so a German session must show the English one for it.
        m_dir.Write("cliloc.deu", Cliloc({{1000001, "Hallo"}, {1044060, "Alchemie"}}));
        m_dir.Write("chat.enu", StringTableFile({"chat english"}));
        // This table lies in the language directory while the English one lies at the top, so
        // loading both shows that both places are searched.
        m_dir.Write("language/chat.deu", StringTableFile({"chat deutsch"}));
        m_dir.Write("intro.enu", StringTableFile({"intro english"}));
    }
    void TearDown() override
    {
        // The chosen language, the system override and the hooks outlive the fixture, so they are
        // put back here for the tests that follow.
        FreeLanguageData();
        SetSystemLanguageForTests(std::nullopt);
        SetLanguageHooks({});
        ResetConfigReaderState();
        m_log += testing::internal::GetCapturedStderr();
    }
    // Looks texts up with errors switched on, so a text that was not loaded shows as an error
    // message and not as an empty string.
    static std::u16string TextOf(int32_t number)
    {
        CWideString out;
        GetClilocString(out, number, false);
        return Text(out);
    }

    DataDir m_dir;
    std::string m_log;
};

TEST_F(LanguageTest, SystemLanguageWithARecordLoadsItsTextsOverEnglish)
{
    SetSystemLanguageForTests("DEU");
    InitLanguage();
    // The code is kept as it was given, in capitals, while the record found for it has "deu":
    // matching ignores case.
    EXPECT_STREQ(GetLanguageCode(), "DEU");
    EXPECT_EQ(GetLanguageIndex(), 3);
    ASSERT_NE(GetCurrentLanguage(), nullptr);
    EXPECT_STREQ(GetCurrentLanguage()->code, "deu");
    EXPECT_STREQ(GetLanguageName(), "German");
    // A null code asks for the current language, and a code without a record gives 101.
    EXPECT_EQ(GetLanguageId(nullptr), 3);
    EXPECT_EQ(GetLanguageId("KOR"), 0); // a stored '?' reads as 0
    EXPECT_EQ(GetLanguageId("xyz"), 101);
    EXPECT_EQ(TextOf(1000001), u"Hallo");
    EXPECT_EQ(TextOf(1000002), u"English only");
    // The skill table's names come from the chosen language.
    EXPECT_EQ(GetSkillName(0), u"Alchemie");
    // Skill 0 is text 1044060 and skill 1 is the next number, which neither file has. The error
    // text shows which number was asked for.
    EXPECT_EQ(GetSkillName(1), u"Error (DazaVuviva) : StringId Not Found : 1044061");
    // The list: KOR, deu, then the default; the bad code was skipped.
    ASSERT_EQ(GetLanguageRecordCount(), 3);
    EXPECT_STREQ(GetLanguageRecord(0)->code, "kor");
    EXPECT_STREQ(GetLanguageRecord(2)->code, "enu");
    // The start-up tables of the current language.
    CStringTable* chat = FindStringTable("chat", "deu", "chat", true);
    // The lookup only searches tables that are already loaded, so a hit means that InitLanguage
    // loaded this one.
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(Text(*chat->GetString(0)), u"chat deutsch");
    InitLanguage(); // a second call does nothing
    EXPECT_EQ(GetLanguageRecordCount(), 3);
}

TEST_F(LanguageTest, UnknownConfiguredCodeFallsBackToEnglish)
{
    SetSystemLanguageForTests("DEU");
    // The configured code replaces the system's even though no record matches it. The fallback is
    // then English and not the German that the system asks for.
    m_dir.WriteText("zq.cfg", "UserLanguageCodeString=xyz\r\n");
    InitLanguage();
    EXPECT_STREQ(GetLanguageCode(), "enu");
    EXPECT_EQ(GetLanguageIndex(), 0);
    EXPECT_EQ(TextOf(1000001), u"Hello");
    EXPECT_STREQ(GetLanguageName(), "English");
}

TEST_F(LanguageTest, ConfiguredCodeWinsOverTheSystemsAndNoListLeavesTheDefault)
{
    SetSystemLanguageForTests("");
    m_dir.WriteText("zq.cfg", "UserLanguageCodeString=deu\r\n");
    InitLanguage();
    EXPECT_EQ(GetLanguageIndex(), 3);
    // Without this reset the next InitLanguage would do nothing and the first result would stand.
    FreeLanguageData();
    ResetConfigReaderState();
    // Both files have to go: with the configuration left in place, "deu" would be asked for again
    // instead of the system's code.
    std::filesystem::remove(m_dir.Path() / "language" / "langcode.iff");
    std::filesystem::remove(m_dir.Path() / "zq.cfg");
    SetSystemLanguageForTests("DEU");
    InitLanguage();
    // Only the built-in default record is left, so the system's DEU matches nothing and English is
    // used.
    EXPECT_EQ(GetLanguageRecordCount(), 1);
    EXPECT_STREQ(GetLanguageCode(), "enu");
}

TEST_F(LanguageTest, StringTablesFallBackToTheCurrentThenTheDefaultLanguage)
{
    SetSystemLanguageForTests("");
    InitLanguage(); // English
    // There is no Korean file, so the table of the current language is served instead. The last
    // argument switches that fallback off, which is why the same request with true gives null.
    CStringTable* korean = GetStringTable("chat", "kor", "chat", false, false, false);
    ASSERT_NE(korean, nullptr);
    EXPECT_EQ(Text(*korean->GetString(0)), u"chat english");
    EXPECT_EQ(GetStringTable("chat", "kor", "chat", false, false, true), nullptr);
    // With the fallback off this must be the German file itself, although the current language is
    // English.
    CStringTable* german = GetStringTable("chat", "deu", "chat", false, false, true);
    ASSERT_NE(german, nullptr);
    EXPECT_EQ(Text(*german->GetString(0)), u"chat deutsch");
    EXPECT_EQ(GetStringTable("missing", "enu", "missing", false, false, false), nullptr);

    m_dir.Write("chat.enu", StringTableFile({"chat again", "second"}));
    // The fourth argument forces the file to be read again. With false, the copy already loaded
    // would be served and the new contents on disk would not be seen.
    CStringTable* reloaded = GetStringTable("chat", "enu", "chat", true, false, false);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->GetCount(), 2);
    // The reloaded table takes the place of the old one in the list, so later lookups find the new
    // texts.
    EXPECT_EQ(FindStringTable("chat", "enu", "chat", true), reloaded);
    EXPECT_EQ(Text(*FindStringTable("chat", "enu", "chat", true)->GetString(0)), u"chat again");
}

TEST(StringTableTest, KeyListsTimesColoursAndAStrayForm)
{
    testing::internal::CaptureStderr();
    // Each entry is a string index, the number of its keys and then the keys. Key 11 is listed
    // twice, first for string 3 and then for string 0, and the first listing wins.
    Bytes tkey;
    for (const uint32_t v : {3u, 2u, 10u, 11u, 0u, 1u, 11u, 7u, 1u, 12u})
        PutLittle32(tkey, v); // {string 3: 10, 11}, {string 0: 11}, {string 7 (none): 12}
    // One pair of first and last time for each string, in string order. Time 25 falls into the
    // pair 20 to 29 and so gives string 2.
    Bytes time;
    for (const uint32_t v : {0u, 9u, 10u, 19u, 20u, 29u, 30u, 39u})
        PutLittle32(time, v);
    // Each component takes a whole 32-bit value, with the first ending up highest: 1, 2, 3 become
    // 0x010203. This is data for one string out of four.
    Bytes colours;
    for (const uint32_t v : {1u, 2u, 3u})
        PutLittle32(colours, v);
    const Bytes file =
        StringTableFile({"zero", "one", "two", "three"},
                        Concat({Chunk("TKEY", tkey), Chunk("TIME", time), Chunk("COLR", colours)}),
                        Form("STRY", Bytes(6, 1)));
    CStringTable table;
    ASSERT_TRUE(table.LoadBytes(file, "keys.enu"));
    EXPECT_EQ(table.GetCount(), 4);
    ASSERT_NE(table.GetString(11), nullptr);
    EXPECT_EQ(Text(*table.GetString(11)), u"three");
    EXPECT_EQ(Text(*table.GetString(10)), u"three");
    // Key 12 belongs to string 7 of a table with four strings, so it is dropped and reported in
    // the log checked at the end.
    EXPECT_EQ(table.GetString(12), nullptr);
    // Once a key list is loaded, the argument is a key and no longer an index: string 3 exists,
    // but no key 3 does.
    EXPECT_EQ(table.GetString(3), nullptr);
    int32_t index = 0;
    ASSERT_NE(table.FindByTime(25, index), nullptr);
    EXPECT_EQ(index, 2);
    // A failed search also sets the index to -1, so the 2 from the search before does not linger.
    EXPECT_EQ(table.FindByTime(40, index), nullptr);
    EXPECT_EQ(index, -1);
    ASSERT_EQ(table.GetColours().size(), 4u);
    EXPECT_EQ(table.GetColours()[0], 0x010203u);
    EXPECT_EQ(table.GetColours()[1], 0u); // missing data is tolerated

    CStringTable plain;
    ASSERT_TRUE(plain.LoadBytes(StringTableFile({"a", "b"}), "plain.enu"));
    // Without a key list the argument is the index, and values outside 0 to count - 1 give null.
    EXPECT_EQ(plain.GetString(2), nullptr);
    EXPECT_EQ(plain.GetString(-1), nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("keys.enu: a key list names string 7 of 4"), std::string::npos);
}

TEST(StringTableTest, WideTextsAndMalformedInfo)
{
    Bytes info;
    PutString(info, "i");
    PutLittle32(info, 2);
    PutLittle32(info, 0);
    PutString(info, "");
    PutLittle32(info, 0);
    // The last field is the string count. It claims three although the text chunk below holds two,
    // and it is the field enlarged further down.
    PutLittle32(info, 3);
    // Little-endian 16-bit units: 'h', U+00FC, a terminator, U+4E00 and a terminator. The zero
    // high byte of 'h' must not be taken for the end of the string.
    const Bytes text = {'h', 0, 0xFC, 0, 0, 0, 0x00, 0x4E, 0, 0};
    CStringTable wide;
    ASSERT_TRUE(wide.LoadBytes(Form("DATA", Form("LANG", Concat({Chunk("INFO", info), Chunk("TEXT", text)}))),
                               "wide.enu"));
    EXPECT_EQ(Text(*wide.GetString(0)), u"h\u00FC");
    EXPECT_EQ(Text(*wide.GetString(1)), u"\u4E00");
    EXPECT_EQ(Text(*wide.GetString(2)), u""); // fewer strings than the count

    testing::internal::CaptureStderr();
    Bytes huge = info;
    // Changes the lowest and highest byte of the count, making it 0x7F0000FF. The load must still
    // succeed, but with a count limited by the data and not by the claim.
    huge[huge.size() - 4] = 0xFF;
    huge[huge.size() - 1] = 0x7F; // two billion strings claimed
    CStringTable bounded;
    ASSERT_TRUE(bounded.LoadBytes(Form("DATA", Form("LANG", Chunk("INFO", huge))), "huge.enu"));
    EXPECT_LT(bounded.GetCount(), 100);
    CStringTable noInfo;
    // A table without its INFO chunk is refused, although the text itself is there.
    EXPECT_FALSE(noInfo.LoadBytes(Form("DATA", Form("LANG", Chunk("TEXT", text))), "noinfo.enu"));
    testing::internal::GetCapturedStderr();
}

} // namespace
