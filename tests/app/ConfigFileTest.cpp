/*
 * Tests the path of a configuration file from text to option state and back. The first group
 * checks the helpers alone: key table, line and value splitting, number, colour and address forms,
 * stored text and folder names. The load tests write a file, call LoadConfigFile and read the
 * options, covering which keys each kind of file may set. The rewrite and write tests change one
 * key and compare the whole file byte by byte. Which file is used depends on the selected
 * character and the server-stored switch, so tests set these before they load or write.
 */
#include "ConfigTestSupport.h"
#include "core/ConfigKeys.h"
#include "core/ConfigText.h"
#include "core/StoredText.h"
#include "core/TextFilters.h"
#include "core/UserWordLists.h"

#include <csignal>
#include <functional>
#include <set>
#include <sys/resource.h>

namespace
{

// Strictly rising ids exclude duplicates. With 162 different ids, the highest being 162 and 22
// absent, the table must hold exactly 0 to 162 without 22. NoKey is 163, one past the last id, so
// a new key at the end moves it and these numbers.
TEST(ConfigKeyTableTest, HoldsEveryKeyOnceInIdOrderWithoutId22)
{
    std::set<int> ids;
    // Starts below 0 so that id 0 passes the first comparison.
    int previous = -1;
    for (const ConfigKeyRow& row : kConfigKeyTable)
    {
        const int id = static_cast<int>(row.id);
        EXPECT_GT(id, previous) << row.key;
        previous = id;
        ids.insert(id);
        EXPECT_EQ(FindConfigKey(row.key), row.id) << row.key;
    }
    EXPECT_EQ(ids.size(), 162u);
    EXPECT_EQ(ids.count(22), 0u);
    EXPECT_EQ(*ids.rbegin(), 162);
    EXPECT_EQ(FindConfigKey("AUTOLOGIN"), ConfigKeyId::AutoLogIn);
    EXPECT_EQ(GetConfigKeyText(ConfigKeyId::AutoLogIn), "autoLogIn");
    EXPECT_EQ(GetConfigKeyText(ConfigKeyId::Use565), "use565");
    // A comment line is not a special case in the lookup: its text is simply not in the table,
    // just like an unlisted key.
    EXPECT_EQ(FindConfigKey(";------------------------------"), ConfigKeyId::NoKey);
    EXPECT_EQ(FindConfigKey("Sound8"), ConfigKeyId::NoKey);
    EXPECT_EQ(static_cast<int>(ConfigKeyId::NoKey), 163);
}

// CR LF and LF CR count as one line end each, but two CRs are two, which gives the empty line
// between "e" and "f". A line's end offset includes its line end: "a" with CR LF covers bytes 0 to
// 2, so its end is 3.
TEST(ConfigTextTest, SplitsLinesAtEveryLineEndAndKeepsTheirOffsets)
{
    const std::string bytes = "a\r\nb\nc\rd\n\re\r\rf";
    const std::vector<ConfigLine> lines = SplitConfigLines(bytes);
    std::vector<std::string> texts;
    for (const ConfigLine& line : lines)
        texts.emplace_back(line.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "b", "c", "d", "e", "", "f"}));
    EXPECT_EQ(lines[0].end, 3u);
    EXPECT_EQ(lines[3].start, 7u);
    EXPECT_EQ(lines[3].end, 10u); // LF CR is one line end
    EXPECT_EQ(lines.back().end, bytes.size());

    const std::string longLine = std::string(300, 'x') + "\nnext";
    // Text past the limit is dropped from the line's text but kept in its full form. It does not
    // become a line of its own, so two lines come out and not three.
    const std::vector<ConfigLine> cut = SplitConfigLines(longLine);
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_EQ(cut[0].text.size(), kConfigLineLimit);
    EXPECT_EQ(cut[0].full.size(), 300u);
    EXPECT_EQ(cut[1].text, "next");
}

// Blanks before the key are skipped, and the first blank or '=' after it ends it. In "Sound = on"
// the blank does that, so the '=' becomes part of the value. A tab ends a value but a space does
// not, which lets names contain spaces; the blank delimiters also stop at a space.
TEST(ConfigTextTest, SplitsKeyAndValueLikeTheReader)
{
    struct Case
    {
        std::string line;
        std::string key;
        std::string value;
    };
    const Case cases[] = {
        {"Sound=on", "Sound", "on"},     {"Sound = on", "Sound", "= on"},
        {"  Sound=on", "Sound", "on"},   {"PlayerName=Iron Hand", "PlayerName", "Iron Hand"},
        {"Sound", "Sound", ""},          {"Sound=", "Sound", ""},
        {"Key=a\tb", "Key", "a"},        {"", "", ""},
        {";comment=1", ";comment", "1"},
    };
    for (const Case& c : cases)
    {
        const ConfigKeyValue pair = SplitConfigLine(c.line);
        EXPECT_EQ(pair.key, c.key) << c.line;
        EXPECT_EQ(pair.value, c.value) << c.line;
    }
    EXPECT_EQ(SplitConfigLine("UserLanguageCodeString=DEU extra", kBlankValueDelimiters).value, "DEU");
}

// The word tests are not interchangeable. "1" is true but not on, and "00" is neither true nor
// false, because the false test wants exactly "0" while the true test takes a leading nonzero
// number such as "7abc". Integers skip leading blanks, stop at the first non-digit and are held to
// the 32-bit range on overflow.
TEST(ConfigTextTest, ValueForms)
{
    EXPECT_TRUE(IsOnWord("ON"));
    EXPECT_TRUE(IsOnWord("yes"));
    EXPECT_FALSE(IsOnWord("true"));
    EXPECT_FALSE(IsOnWord("1"));
    EXPECT_TRUE(IsTrueWord("True"));
    EXPECT_TRUE(IsTrueWord("7abc"));
    EXPECT_FALSE(IsTrueWord("0"));
    EXPECT_FALSE(IsTrueWord("maybe"));
    EXPECT_TRUE(IsFalseWord("OFF"));
    EXPECT_TRUE(IsFalseWord("0"));
    EXPECT_FALSE(IsFalseWord("00"));
    EXPECT_EQ(ParseConfigInteger("  -42xyz"), -42);
    EXPECT_EQ(ParseConfigInteger("abc"), 0);
    EXPECT_EQ(ParseConfigInteger("99999999999999"), 2147483647);
    EXPECT_EQ(ParseConfigInteger("-99999999999999"), -2147483647 - 1);
}

// Colours shrink from 8 to 5 bits per channel, red on top. "#080808" gives 8 >> 3 = 1 in each
// channel, so 0x0400 + 0x0020 + 0x0001 = 0x0421. Decimal text is the same 24-bit number: 16711680
// is 0xFF0000. A lone digit counts as the high digit of red: "#f" is 0xF0, 0xF0 >> 3 = 30, and 30
// << 10 = 0x7800. Negative numbers pass through unchanged, and unreadable text gives 0.
TEST(ConfigTextTest, ParseColorText)
{
    struct Case
    {
        const char* text;
        int32_t color;
    };
    const Case cases[] = {
        {"#ff0000", 0x7C00},
        {"#00FF00", 0x03E0},
        {"#0000ff", 0x001F},
        {"#ffffff", 0x7FFF},
        {"16711680", 0x7C00},
        {"65280", 0x03E0},
        {"255", 0x001F},
        {"-1", -1},
        {"-300", -300},
        {"#zz0000", 0},
        {"#f", 0x7800},
        {"#", 0},
        {"", 0},
        {"text", 0},
        {"#080808", 0x0421},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseColorText(c.text), c.color) << c.text;
}

// The dotted form is strict: four parts of at most 255, then a port that fits 16 bits, with
// nothing after it. A two-digit port is refused there, while ResolveServerAddress takes it. For a
// name, the resolver leaves the address 0 and fills in the host; a port that is absent or above
// 65535 becomes 0.
TEST(ConfigTextTest, AddressForms)
{
    const std::optional<ServerAddress> dotted = ParseDottedAddress("10.0.0.1,7775");
    ASSERT_TRUE(dotted);
    EXPECT_EQ(dotted->address, PackAddress(10, 0, 0, 1));
    EXPECT_EQ(dotted->port, 7775);
    for (const char* text : {"10.0.0.1,80", "10.0.0.1,123456", "10.0.0.1", "10.0.0,7775", "1000.0.0.1,7775",
                             "256.0.0.1,7775", "10.0.0.1,7775x", "host,7775", "10.0.0.1,99999", ""})
        EXPECT_FALSE(ParseDottedAddress(text)) << text;

    const ServerAddress numeric = ResolveServerAddress("10.0.0.1,80");
    EXPECT_EQ(numeric.address, PackAddress(10, 0, 0, 1));
    EXPECT_EQ(numeric.port, 80);
    EXPECT_TRUE(numeric.host.empty());
    const ServerAddress named = ResolveServerAddress("login.example.net,2593");
    EXPECT_EQ(named.address, 0u);
    EXPECT_EQ(named.port, 2593);
    EXPECT_EQ(named.host, "login.example.net");
    const ServerAddress noPort = ResolveServerAddress("login.example.net");
    EXPECT_EQ(noPort.port, 0);
    EXPECT_EQ(ResolveServerAddress("h,70000").port, 0);
}

// The encoded form has to stay within 0x20 to 0x7E, because it is written as the value of one
// line, where a control character could end the value or the line.
TEST(ConfigTextTest, StoredTextRoundTripsAndStaysPrintable)
{
    std::string text = "Secret ~pass 123!";
    EncodeStoredText(text);
    EXPECT_NE(text, "Secret ~pass 123!");
    for (const char c : text)
        EXPECT_TRUE(c >= 0x20 && c < 0x7F);
    DecodeStoredText(text);
    EXPECT_EQ(text, "Secret ~pass 123!");
}

// A dot or slash within a name becomes '_', and such a name gets one more '_' at its end: "a/b"
// turns into "a_b_". A name made of dots alone comes out empty, which callers must treat as no
// folder. Long names are cut to 27 characters.
TEST(ConfigTextTest, MakeFolderName)
{
    EXPECT_EQ(MakeFolderName("Iron Hand"), "Iron Hand");
    EXPECT_EQ(MakeFolderName("Iron Hand "), "Iron Hand_");
    EXPECT_EQ(MakeFolderName("a/b"), "a_b_");
    EXPECT_EQ(MakeFolderName("Mr. Smith"), "Mr_ Smith_");
    EXPECT_EQ(MakeFolderName("..."), "");
    EXPECT_EQ(MakeFolderName(std::string(40, 'n')).size(), 27u);
}

TEST(ConfigTextTest, TheEightBitObscenityFilterOverwritesListedWordsOnly)
{
    // Each byte of a listed word becomes "!@#$%&*"[byte % 7]: h 104 -> '*', e 101 -> '$', c 99 -> '@',
    // k 107 -> '#'; H 72 -> '#', E 69 -> '*', C 67 -> '%', K 75 -> '&'. The case does not matter.
    std::vector<std::u16string>& words = GetUserWordLists().obsceneWords;
    // The word list is shared by the whole process, so the test keeps a copy and puts it back at
    // the end.
    const std::vector<std::u16string> kept = words;
    words.clear();
    std::string none = "heck, HECK";
    // The filter works in place through the pointer. Each byte is replaced by one byte, so the
    // string keeps its length.
    FilterObscenity(none.data());
    EXPECT_EQ(none, "heck, HECK"); // no words: nothing changes
    words.push_back(u"heck");
    std::string text = "oh heck, HECK!";
    FilterObscenity(text.data());
    EXPECT_EQ(text, "oh *$@#, #*%&!");
    // Only the first 8191 bytes are looked at: the second word starts at byte 8191.
    std::string longText = std::string(8187, ' ') + "heckheck";
    // The first word takes bytes 8187 to 8190, the last ones inside the limit, so it is still
    // replaced while the second stays readable.
    FilterObscenity(longText.data());
    EXPECT_EQ(longText.substr(8187), "*$@#heck");
    words = kept;
}

// ---- File text to option state ----

class ConfigLoadTest : public ConfigFixture
{
};

TEST_F(ConfigLoadTest, FileTextGivesOptionState)
{
    struct Case
    {
        std::string text;
        std::function<void()> check;
    };
    // Sound is on by default, so a row that expects 0 proves that its line was applied. "Sound =
    // on" ends at 0 because its value is "= on", which is not an on word. A key without a value
    // changes nothing, and of two lines with the same key the later one usually counts.
    const Case cases[] = {
        {"Sound=off\r\n", [] { EXPECT_EQ(GetToggleOption(u"Sound"), 0); }},
        {"Sound=no\n", [] { EXPECT_EQ(GetToggleOption(u"Sound"), 0); }},
        {"Sound = on\n", [] { EXPECT_EQ(GetToggleOption(u"Sound"), 0); }},
        {"sOUND=YES\n", [] { EXPECT_EQ(GetToggleOption(u"Sound"), 1); }},
        {";Sound=off\n", [] { EXPECT_EQ(GetToggleOption(u"Sound"), 1); }},
        {"Sound\nSound=\nFoo=off\n", [] { EXPECT_EQ(GetToggleOption(u"Sound"), 1); }},
        {"SoundVol=10\r\nSoundVol=20\r\n", [] { EXPECT_EQ(GetNumberOption(u"SoundVol"), 20); }},
        {"Sound=off\rMusic=off",
         []
         {
             // A lone CR separates the two lines, and the last line is read although it has no
             // line end.
             EXPECT_EQ(GetToggleOption(u"Sound"), 0);
             EXPECT_EQ(GetToggleOption(u"Music"), 0);
         }},
        {"Sound=off\n\rMusic=off\n\r",
         []
         {
             EXPECT_EQ(GetToggleOption(u"Sound"), 0);
             EXPECT_EQ(GetToggleOption(u"Music"), 0);
         }},
        {";" + std::string(300, 'x') + "Sound=off\nMusic=off\n",
         []
         {
             // The comment runs past the line limit. Its cut-off tail contains "Sound=off", which
             // must not be taken for a line, while the following line is read normally.
             EXPECT_EQ(GetToggleOption(u"Sound"), 1);
             EXPECT_EQ(GetToggleOption(u"Music"), 0);
         }},
        {"JournalSaveFile=" + std::string(300, 'j') + "\n",
         []
         {
             // "JournalSaveFile=" uses 16 characters of the limited line, and the value gets the
             // rest. Naming a file also switches journal saving on.
             EXPECT_EQ(g_clientConfig.journalSaveFile.size(), kConfigLineLimit - 16);
             EXPECT_EQ(GetToggleOption(u"SaveJournal"), 1);
         }},
        {"PlayerName=" + std::string(60, 'p') + "\n",
         [] { EXPECT_EQ(g_clientConfig.playerName.size(), 31u); }},
        {"PopupHelpEnabled=on\n",
         []
         {
             // The line does not switch the option on. It only records that the file named the
             // key.
             EXPECT_EQ(GetToggleOption(u"PopupHelpEnabled"), 0);
             EXPECT_EQ(GetToggleOptionDefault(u"PopupHelpEnabled"), 0);
             EXPECT_TRUE(g_clientConfig.popupHelpNamed);
         }},
        {"ItemPropsMode=always up please\n",
         []
         {
             // The mode number is derived from the text, while the string option keeps the text
             // exactly as written. Text that names no mode gives 2, as the next row shows.
             EXPECT_EQ(g_clientConfig.itemPropsMode, 1);
             EXPECT_EQ(GetStringOption(u"ItemPropsMode"), "always up please");
         }},
        {"ItemPropsMode=sideways\n", [] { EXPECT_EQ(g_clientConfig.itemPropsMode, 2); }},
        {"IgnoreAllianceChat=on\n",
         []
         {
             EXPECT_EQ(GetToggleOption(u"IgnoreAllianceChat"), 1);
             EXPECT_EQ(GetToggleOption(u"IgnoreGuildChat"), 0);
         }},
        {"TranslationServerAutomatic=0\n",
         []
         {
             // One key drives two flags: switching automatic translation off leaves the manual one
             // on.
             EXPECT_FALSE(g_clientConfig.automaticTranslation);
             EXPECT_TRUE(g_clientConfig.manualTranslation);
         }},
        {"TranslationServerIPAddress=localhost,1\n",
         []
         {
             // The port in the text is not taken over: the result is the loopback address with
             // port 28888.
             EXPECT_EQ(g_clientConfig.translationServerAddress, PackAddress(127, 0, 0, 1));
             EXPECT_EQ(g_clientConfig.translationServerPort, 28888);
         }},
        {"PageFlip=gdi\n",
         []
         {
             // "gdi" turns page flipping off and the GDI full screen on, but only if the file has
             // not already set GDIFullScreen itself, as the next row shows.
             EXPECT_EQ(GetToggleOption(u"PageFlip$"), 0);
             EXPECT_EQ(GetToggleOption(u"GDIFullScreen$"), 1);
         }},
        {"GDIFullScreen=off\nPageFlip=gdi\n", [] { EXPECT_EQ(GetToggleOption(u"GDIFullScreen$"), 0); }},
        {"Mouse=slow\n", [] { EXPECT_EQ(GetToggleOption(u"MouseThread$"), 0); }},
        {"MouseThread=off\nMouse=fast\n", [] { EXPECT_EQ(GetToggleOption(u"MouseThread$"), 1); }},
        {"OrderCache=foo,StartUp\n", [] { EXPECT_EQ(GetToggleOption(u"OrderCacheOnStartup"), 1); }},
        {"ToolTipFont=9\nPopupHelpTextFont=-3\n",
         []
         {
             // Font numbers are held to 0 to 6, so 9 becomes 6 and -3 becomes 0. The copy in the
             // configuration gets the limited value too.
             EXPECT_EQ(GetFontOption(u"ToolTipFont"), 6);
             EXPECT_EQ(g_clientConfig.toolTipFont, 6);
             EXPECT_EQ(GetFontOption(u"PopupHelpTextFont"), 0);
         }},
        {"ToolTipPreDelay=5\nPopupHelpPreDelay=50\nSkillReportDiff=500\n",
         []
         {
             // The two delays are raised to their minimum of 100, while the skill difference is
             // lowered to its maximum of 100.
             EXPECT_EQ(GetNumberOption(u"ToolTipPreDelay"), 100);
             EXPECT_EQ(g_clientConfig.popupHelpDelay, 100);
             EXPECT_EQ(GetNumberOption(u"SkillReportDiff"), 100);
         }},
        {"BuffIconsGumpOrientation=7\nBuffIconsGumpMinMinorAxisSize=1\nShowBuffIconsGumpAtStartup=0\n",
         []
         {
             // Values outside the range move to the nearest limit: orientation 7 becomes 1, and an
             // axis size of 1 becomes 2.
             EXPECT_EQ(GetBuffIconOption(u"BuffIconsGumpOrientation"), 1);
             EXPECT_EQ(GetBuffIconOption(u"BuffIconsGumpMinMinorAxisSize"), 2);
             EXPECT_EQ(GetBuffIconOption(u"ShowBuffIconsGumpAtStartup"), 0);
         }},
        {"ChatColorText=#ff0000\nPopupHelpTextColor=255\n",
         []
         {
             EXPECT_EQ(GetColorOption(u"ChatColorText"), 0x7C00);
             EXPECT_EQ(g_clientConfig.popupHelpColor, 0x1F);
         }},
        {"HighlightColorEnemy=16711680\n",
         []
         {
             // The option keeps the number as written. The live colour is the 15-bit form plus
             // one: 0xFF0000 becomes 0x7C00, stored as 0x7C01.
             EXPECT_EQ(GetColorOption(u"HighlightColorEnemy"), 16711680);
             EXPECT_EQ(g_clientConfig.highlightColors[4], 0x7C01);
         }},
        {"PartyMessageColor=70000\n",
         []
         {
             // The live hue has only 16 bits: 70000 - 65536 = 4464, while the option still holds
             // 70000.
             EXPECT_EQ(GetColorOption(u"PartyMessageColor"), 70000);
             EXPECT_EQ(g_clientConfig.partyMessageHue, 70000 & 0xFFFF);
         }},
        {"DefaultChar=5\n", [] { EXPECT_EQ(g_clientConfig.defaultChar, 0); }},
        {"DefaultChar=3\n", [] { EXPECT_EQ(g_clientConfig.defaultChar, 3); }},
        {"LastServerID=-4\n", [] { EXPECT_EQ(g_clientConfig.lastServerId, 0); }},
        {"GlobalQueue=on\nGlobalQueue=off\nReduceFramerate=off\n",
         []
         {
             // A later "off" does not take GlobalQueue back once it is on, unlike ordinary
             // options, where the last line counts.
             EXPECT_EQ(GetToggleOption(u"GlobalQueue"), 1);
             EXPECT_EQ(GetToggleOption(u"ReduceFramerate"), 0);
         }},
        {"NextLoginKey=258\n", [] { EXPECT_EQ(g_clientConfig.nextLoginKey, 2); }},
        {"RuntimeDebugMsg=yes\n", [] { EXPECT_FALSE(g_clientConfig.runtimeDebugMsg); }},
        {"RuntimeDebugMsg=ON\n", [] { EXPECT_TRUE(g_clientConfig.runtimeDebugMsg); }},
        {"AllowWindowResize=maybe\n", [] { EXPECT_TRUE(g_clientConfig.allowWindowResize); }},
        {"AllowWindowResize=no\n", [] { EXPECT_FALSE(g_clientConfig.allowWindowResize); }},
        {"CircleTransPos=12,-7\n",
         []
         {
             EXPECT_EQ(g_clientConfig.circleTransOffsetX, 12);
             EXPECT_EQ(g_clientConfig.circleTransOffsetY, -7);
         }},
        {"EnableMessenger=0\nZQMessengerPing=false\nuse565=on\n",
         []
         {
             EXPECT_EQ(GetToggleOption(u"EnableMessenger$"), 0);
             EXPECT_EQ(GetToggleOption(u"ZQMessengerPing$"), 0);
             EXPECT_EQ(GetToggleOption(u"Use565$"), 1);
         }},
        {"PopupHelpPersistant=no\nPopupHelpSticky=1\n",
         []
         {
             // Both options also have a live flag that must change with them. "1" is accepted here
             // although it is not an on word, so these keys are read with the true and false
             // words.
             EXPECT_EQ(GetToggleOption(u"PopupHelpPersistant"), 0);
             EXPECT_FALSE(g_clientConfig.popupHelpPersistentLive);
             EXPECT_EQ(GetToggleOption(u"PopupHelpSticky"), 1);
             EXPECT_TRUE(g_clientConfig.popupHelpStickyLive);
         }},
        {"Password=" +
             []
             {
                 // The file holds the encoded form and the reader decodes it, so the row encodes
                 // the password while the table is built.
                 std::string encoded = "hunter2";
                 EncodeStoredText(encoded);
                 return encoded;
             }() +
             "\n",
         [] { EXPECT_EQ(g_clientConfig.characterPassword, "hunter2"); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text.substr(0, 80));
        // Every case starts from fresh defaults. Otherwise a value left by an earlier row could
        // satisfy a later check.
        ResetConfigReaderState();
        // Marks the once-per-run first-login rule as already applied, so that it cannot change the
        // obscenity filter or the file under a case.
        g_clientConfig.obscenityRuleApplied = true;
        WriteFile("zq.cfg", c.text);
        ASSERT_TRUE(LoadConfigFile("zq.cfg", true));
        c.check();
    }
}

TEST_F(ConfigLoadTest, MissingFileChangesNothing)
{
    EXPECT_FALSE(LoadConfigFile("zq.cfg", true));
    EXPECT_FALSE(LoadConfigFile("login.cfg", false));
    EXPECT_EQ(GetToggleOption(u"Sound"), 1);
}

TEST_F(ConfigLoadTest, LoginServersComeOnlyFromTheLoginFileAndAtMostEight)
{
    // The same LoginServer line is ignored in zq.cfg and accepted in login.cfg, where the second
    // argument is false.
    WriteFile("zq.cfg", "LoginServer=10.0.0.9,7775\r\n");
    ASSERT_TRUE(LoadConfigFile("zq.cfg", true));
    EXPECT_TRUE(g_clientConfig.loginServers.empty());

    std::string login =
        "LoginServer=10.0.0.1,7775\r\nLoginServer=10.0.0.1,80\r\nBackupLoginServer=play.example.net,2593\r\n";
    for (int i = 0; i < 10; ++i)
        login += "LoginServer=10.0.1." + std::to_string(i) + ",7775\r\n";
    WriteFile("login.cfg", login);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(LoadConfigFile("login.cfg", false));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("LoginServer '10.0.1.9,7775' ignored: at most 8 are kept"), std::string::npos) << log;
    ASSERT_EQ(g_clientConfig.loginServers.size(), 8u);
    EXPECT_EQ(g_clientConfig.loginServers[0].address, PackAddress(10, 0, 0, 1));
    EXPECT_EQ(g_clientConfig.loginServers[0].port, 7775);
    // A two-digit port is not the dotted form: kept as host text for the network code.
    EXPECT_EQ(g_clientConfig.loginServers[1].address, 0u);
    EXPECT_EQ(g_clientConfig.loginServers[1].port, 0);
    EXPECT_EQ(g_clientConfig.loginServers[1].host, "10.0.0.1,80");
    EXPECT_EQ(g_clientConfig.loginServers[7].address, PackAddress(10, 0, 1, 5));
    ASSERT_EQ(g_clientConfig.backupLoginServers.size(), 1u);
    // The backup list is separate and does not use up any of the eight places. A named server
    // keeps its port inside the host text here.
    EXPECT_EQ(g_clientConfig.backupLoginServers[0].host, "play.example.net,2593");
}

// Unlike LoginServer, this key takes a two-digit port with a numeric address, and it splits a name
// into host and port. The second load also has to replace the address from the first one with 0.
TEST_F(ConfigLoadTest, EditServerTakesBothAddressForms)
{
    WriteFile("zq.cfg", "EditServer=10.0.0.1,80\r\n");
    ASSERT_TRUE(LoadConfigFile("zq.cfg", true));
    EXPECT_EQ(g_clientConfig.editServer.address, PackAddress(10, 0, 0, 1));
    EXPECT_EQ(g_clientConfig.editServer.port, 80);
    WriteFile("zq.cfg", "EditServer=edit.example.net,9000\r\n");
    ASSERT_TRUE(LoadConfigFile("zq.cfg", true));
    EXPECT_EQ(g_clientConfig.editServer.address, 0u);
    EXPECT_EQ(g_clientConfig.editServer.host, "edit.example.net");
    EXPECT_EQ(g_clientConfig.editServer.port, 9000);
}

// Mixes keys that a per-character file may not set with Sound, which it may, and FullScreen, which
// depends on where the file came from. A new key holding a secret, a path or an address belongs
// here and in the check below.
const std::string kPerCharacterLines = "AcctPassword=abc\r\nRememberAcctPW=on\r\nNumPassTries=3\r\n"
                                       "FileManagerAddSearchPath=/etc\r\nJournalSaveFile=../../evil.txt\r\n"
                                       "LoginServerFile=/etc/passwd\r\nEditServer=10.6.6.6,6666\r\n"
                                       "CdRomDataPath=/mnt\r\nNextLoginKey=9\r\nGlobalQueue=on\r\n"
                                       "TranslationServer=on\r\nTranslationServerIPAddress=10.6.6.6,6666\r\n"
                                       "FullScreen=on\r\nSound=off\r\nLoginServer=10.6.6.6,6666\r\n";

// Expects the start value for the excluded keys, whichever file the lines were read from. Sound
// and FullScreen are left to the callers, because their result differs by mode.
void ExpectNothingExcludedApplied()
{
    EXPECT_EQ(g_clientConfig.accountPassword, "");
    EXPECT_EQ(GetToggleOption(u"RememberAcctPW"), 0);
    EXPECT_EQ(g_clientConfig.journalSaveFile, "");
    EXPECT_EQ(GetToggleOption(u"SaveJournal"), 0);
    EXPECT_EQ(g_clientConfig.loginServerFile, "");
    EXPECT_EQ(g_clientConfig.editServer.address, 0u);
    EXPECT_EQ(g_clientConfig.cdRomDataPath, "");
    EXPECT_EQ(g_clientConfig.nextLoginKey, 0);
    EXPECT_EQ(GetToggleOption(u"GlobalQueue"), 0);
    EXPECT_FALSE(g_clientConfig.translationLinkEnabled);
    EXPECT_EQ(g_clientConfig.translationServerAddress, PackAddress(127, 0, 0, 1));
    EXPECT_TRUE(g_clientConfig.loginServers.empty());
}

TEST_F(ConfigLoadTest, PerCharacterFileCannotSetSecretsPathsOrAddresses)
{
    SelectCharacter("acct", "Shard One", "Iron Hand");
    WriteFile("zq.cfg", "Music=off\r\n");
    // Taken before the load, since the excluded search path line would raise the count.
    const int searchPaths = FileManager::GetSearchPathCount();
    WriteFile("Desktop/acct/Shard One/Iron Hand/zq.cfg", kPerCharacterLines);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(LoadConfigFile("zq.cfg", true));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("FileManagerAddSearchPath is not taken from a per-character file"), std::string::npos)
        << log;
    ExpectNothingExcludedApplied();
    EXPECT_EQ(GetToggleOption(u"FullScreen"), 0);
    EXPECT_EQ(GetToggleOption(u"Sound"), 0);
    EXPECT_EQ(GetToggleOption(u"Music"), 1); // the main file was not read
    // No excluded line may reach another subsystem either, so the recorder must have stayed empty.
    EXPECT_TRUE(m_effects.calls.empty());
    EXPECT_EQ(FileManager::GetSearchPathCount(), searchPaths);
}

TEST_F(ConfigLoadTest, ServerStoredPerCharacterFileMayOnlySetFullScreenOfThese)
{
    SelectCharacter("acct", "Shard One", "Iron Hand");
    // With this switch on, the shared file under Desktop/common is read in place of the folder of
    // the selected character.
    SetServerStoredSettings(true);
    WriteFile("Desktop/common/zq.cfg", kPerCharacterLines + "ChatColorText=#0000ff\r\n");
    // Both values are changed beforehand to tell two things apart: the colour must be overwritten
    // by the file, while PageFlip is not in the file and must keep its stored value.
    StoreColorOption("ChatColorText", 5);
    StoreSecondToggleOption("PageFlip", false);
    ASSERT_TRUE(LoadConfigFile("zq.cfg", true));
    ExpectNothingExcludedApplied();
    EXPECT_EQ(GetToggleOption(u"FullScreen"), 1);
    EXPECT_EQ(GetColorOption(u"ChatColorText"), 0x1F);
    // The desktop defaults were set first; the second on/off table was not reset.
    EXPECT_EQ(GetToggleOption(u"PageFlip$"), 0);
}

// No file exists for the character, so zq.cfg is read instead. The exclusions still hold, because
// they follow from a character being selected and not from which file supplied the lines.
TEST_F(ConfigLoadTest, MainFileStandsInInPerCharacterMode)
{
    SelectCharacter("acct", "Shard One", "Iron Hand");
    WriteFile("zq.cfg", kPerCharacterLines);
    ASSERT_TRUE(LoadConfigFile("zq.cfg", true));
    ExpectNothingExcludedApplied();
    EXPECT_EQ(GetToggleOption(u"Sound"), 0);
}

// The first file has the password without the switch, so the value is dropped. In the second, the
// switch stands on the line before the password and the decoded text is kept.
TEST_F(ConfigLoadTest, RememberedAccountPasswordIsReadFromTheMainFileOnlyWhenRemembered)
{
    std::string encoded = "opensesame";
    EncodeStoredText(encoded);
    WriteFile("zq.cfg", "AcctPassword=" + encoded + "\r\n");
    ASSERT_TRUE(LoadConfigFile("zq.cfg", true));
    EXPECT_EQ(g_clientConfig.accountPassword, "");
    WriteFile("zq.cfg", "RememberAcctPW=on\r\nAcctPassword=" + encoded + "\r\n");
    ASSERT_TRUE(LoadConfigFile("zq.cfg", true));
    EXPECT_EQ(g_clientConfig.accountPassword, "opensesame");
}

TEST_F(ConfigLoadTest, FirstLoginsSwitchTheObscenityFilterOffOncePerRun)
{
    // Allows the rule to run. It acts on a client login count of 1 and changes both the option and
    // the file, overriding the "on" that the file contains.
    g_clientConfig.obscenityRuleApplied = false;
    WriteFile("zq.cfg", "ClientLogin=1\r\nObscenityFilter=on\r\n");
    ASSERT_TRUE(LoadConfigFile("zq.cfg", true));
    EXPECT_EQ(GetToggleOption(u"ObscenityFilter"), 0);
    EXPECT_EQ(ReadFile("zq.cfg"), "ClientLogin=1\r\nObscenityFilter=off\r\n");

    // The same text is loaded again in the same run. The rule is used up by then, so the "on" from
    // the file stays.
    WriteFile("zq.cfg", "ClientLogin=1\r\nObscenityFilter=on\r\n");
    ASSERT_TRUE(LoadConfigFile("zq.cfg", true));
    EXPECT_EQ(GetToggleOption(u"ObscenityFilter"), 1);

    // Starts over from the defaults. With a login count of 2 the filter stays on and the file is
    // not rewritten.
    ResetConfigReaderState();
    WriteFile("zq.cfg", "ClientLogin=2\r\n");
    ASSERT_TRUE(LoadConfigFile("zq.cfg", true));
    EXPECT_EQ(GetToggleOption(u"ObscenityFilter"), 1);
    EXPECT_EQ(ReadFile("zq.cfg"), "ClientLogin=2\r\n");
}

TEST_F(ConfigLoadTest, AppliedValuesReachTheirSubsystems)
{
    WriteFile("zq.cfg", "CircleTransRadius=80\r\nHouseCacheSize=50\r\nGamePlayWindowSize=800x600\r\n"
                        "ItemPropsMode=Single Click\r\nFileManagerAddSearchPath=extra\r\nuse565=off\r\n"
                        "ColorOutOfRange=on\r\nColorOutOfRange=off\r\n");
    ASSERT_TRUE(LoadConfigFile("zq.cfg", true));
    // The recorder lists the calls in the order they were made, so the comparison fixes their
    // order as well as their arguments. The two ColorOutOfRange lines lead to a single call.
    EXPECT_EQ(m_effects.calls, (std::vector<std::string>{"SetCircleTransRadius(80)", "TrimMultiCache(50)",
                                                         "SetGameAreaSize(800x600)", "SetItemPropsMode(3)",
                                                         "ResetPixelConstants", "OnColorOutOfRangeChanged"}));
    const int count = FileManager::GetSearchPathCount();
    ASSERT_GT(count, 0);
    // The stored directory has a slash added, so the check against adding it twice has to see
    // "extra" and "extra/" as the same path.
    EXPECT_EQ(FileManager::GetSearchPath(count - 1)->directory, "extra/");
    // Read again, the search path is not added twice.
    ASSERT_TRUE(LoadConfigFile("zq.cfg", true));
    EXPECT_EQ(FileManager::GetSearchPathCount(), count);
}

// ---- Per-character paths ----

TEST_F(ConfigLoadTest, PerCharacterPathKeepsEveryNameInsideOneFolder)
{
    struct Case
    {
        std::string account;
        std::string shard;
        std::string character;
        std::optional<std::string> path;
    };
    // Account and character names are converted into folder names, so "a/b" becomes "a_b_", but a
    // shard name with a separator or colon is refused. A part that is empty or made of dots alone
    // gives no path, because the file would otherwise land in another folder. Lengths are limited
    // too: 27 characters for account and character, 64 for the shard.
    const Case cases[] = {
        {"acct", "Shard One", "Iron Hand", "Desktop/acct/Shard One/Iron Hand/zq.cfg"},
        {"acct", "Shard", "Iron Hand ", "Desktop/acct/Shard/Iron Hand_/zq.cfg"},
        {"..", "Shard", "Hero", std::nullopt},
        {"acct", "..", "Hero", std::nullopt},
        {"acct", ".", "Hero", std::nullopt},
        {"acct", "Shard", "..", std::nullopt},
        {"a/b", "Shard", "Hero", "Desktop/a_b_/Shard/Hero/zq.cfg"},
        {"acct", "a/b", "Hero", std::nullopt},
        {"acct", "a\\b", "Hero", std::nullopt},
        {"acct", "c:", "Hero", std::nullopt},
        {"acct", "Shard", "c:", "Desktop/acct/Shard/c_/zq.cfg"},
        {"acct", "Sh\nard\x01", "He\tro", "Desktop/acct/Sh_ard_/He_ro/zq.cfg"},
        {"", "Shard", "Hero", std::nullopt},
        {"acct", "", "Hero", std::nullopt},
        {"acct", "Shard", "", std::nullopt},
        {std::string(300, 'a'), std::string(300, 's'), std::string(300, 'c'),
         "Desktop/" + std::string(27, 'a') + "/" + std::string(64, 's') + "/" + std::string(27, 'c') +
             "/zq.cfg"},
        {"../../etc", "Shard", "Hero", "Desktop/etc_/Shard/Hero/zq.cfg"},
    };
    for (const Case& c : cases)
    {
        SelectCharacter(c.account, c.shard, c.character);
        EXPECT_EQ(GetPerCharacterFileName("zq.cfg"), c.path)
            << c.account << " | " << c.shard << " | " << c.character;
    }
    // With server-stored settings the names do not enter the path, so even unusable ones give the
    // common file.
    SelectCharacter("..", "..", "Hero");
    SetServerStoredSettings(true);
    EXPECT_EQ(GetPerCharacterFileName("zq.cfg"), "Desktop/common/zq.cfg");
}

// ---- Rewriting one key ----

TEST(ConfigRewriteTest, ReplacesExactlyTheKeysLineAndKeepsEveryOtherByte)
{
    struct Case
    {
        const char* name;
        std::string before;
        ConfigKeyId id;
        std::optional<std::string_view> value;
        bool newline;
        std::string after;
    };
    const std::string crlf = "; my settings\r\nFoo=bar\r\nSound=on\r\n\r\nmusic=off\r\n";
    const std::string lf = "; my settings\nFoo=bar\nSound=on\n\nmusic=off";
    // A written line ends in CR LF and uses the key's spelling from the table, whatever the file
    // had before; other lines keep their bytes. The newline flag adds an empty line only when the
    // key is appended. Of duplicates only the last is replaced, since that one counts when read,
    // but a removal takes them all. A value is cut at its first line break, so it cannot bring in
    // another key.
    const Case cases[] = {
        {"CR LF, present", crlf, ConfigKeyId::Sound, "off", false,
         "; my settings\r\nFoo=bar\r\nSound=off\r\n\r\nmusic=off\r\n"},
        {"LF, present", lf, ConfigKeyId::Sound, "off", true,
         "; my settings\nFoo=bar\nSound=off\r\n\nmusic=off"},
        {"other case, present", lf, ConfigKeyId::Music, "on", false,
         "; my settings\nFoo=bar\nSound=on\n\nMusic=on\r\n"},
        {"CR LF, absent", crlf, ConfigKeyId::Footsteps, "off", false, crlf + "Footsteps=off\r\n"},
        {"CR LF, absent, newline", crlf, ConfigKeyId::Footsteps, "off", true, crlf + "\r\nFootsteps=off\r\n"},
        {"LF without last line end, absent", lf, ConfigKeyId::Footsteps, "off", false,
         lf + "\r\nFootsteps=off\r\n"},
        {"empty file", "", ConfigKeyId::Footsteps, "off", false, "Footsteps=off\r\n"},
        {"duplicates: the last one wins when read", "Sound=on\nX=1\nSound=on\n", ConfigKeyId::Sound, "off",
         false, "Sound=on\nX=1\nSound=off\r\n"},
        {"removal drops every line of the key", "AcctPassword=a\r\nX=1\r\nacctpassword=b\r\n",
         ConfigKeyId::AcctPassword, std::nullopt, false, "X=1\r\n"},
        {"key inside a comment is no key", ";Sound=on\r\n", ConfigKeyId::Sound, "off", false,
         ";Sound=on\r\nSound=off\r\n"},
        {"a value cannot add lines", "Sound=on\r\n", ConfigKeyId::PlayerName, "Hero\r\nAcctPassword=x", false,
         "Sound=on\r\nPlayerName=Hero\r\n"},
        {"LF CR endings", "Sound=on\n\rFoo=1\n\r", ConfigKeyId::Sound, "off", false,
         "Sound=off\r\nFoo=1\n\r"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RewriteConfigText(c.before, c.id, c.value, c.newline), c.after) << c.name;

    // The reader's line limit must not shorten anything on a rewrite: the 400-character comment
    // has to come out whole.
    const std::string longLine = ";" + std::string(400, 'x') + "\r\n";
    EXPECT_EQ(RewriteConfigText(longLine + "Sound=on\r\n", ConfigKeyId::Sound, "off", false),
              longLine + "Sound=off\r\n");
}

class ConfigWriteTest : public ConfigFixture
{
};

TEST_F(ConfigWriteTest, SetConfigValueRewritesTheMainFileInPlace)
{
    const std::string before = "; comment\r\nUnknownKey=1\r\nSound=on\r\nMusic=on\r\n";
    WriteFile("zq.cfg", before);
    ASSERT_TRUE(SetConfigValue(ConfigKeyId::Sound, "off", false));
    EXPECT_EQ(ReadFile("zq.cfg"), "; comment\r\nUnknownKey=1\r\nSound=off\r\nMusic=on\r\n");
    // ShowTips is not in the file, so it is appended, and the true flag puts an empty line before
    // it. The next call appends without one.
    ASSERT_TRUE(SetConfigValue(ConfigKeyId::ShowTips, "off", true));
    EXPECT_EQ(ReadFile("zq.cfg"),
              "; comment\r\nUnknownKey=1\r\nSound=off\r\nMusic=on\r\n\r\nShowTips=off\r\n");
    ASSERT_TRUE(SetMainConfigValue(ConfigKeyId::LastTip, "4"));
    EXPECT_EQ(ReadFile("zq.cfg"),
              "; comment\r\nUnknownKey=1\r\nSound=off\r\nMusic=on\r\n\r\nShowTips=off\r\nLastTip=4\r\n");
}

TEST_F(ConfigWriteTest, SetConfigValueCreatesAMissingMainFile)
{
    ASSERT_TRUE(SetConfigValue(ConfigKeyId::Sound, "off", true));
    // The empty line is written even at the start of a new file, because the flag is set and the
    // key is absent.
    EXPECT_EQ(ReadFile("zq.cfg"), "\r\nSound=off\r\n");
}

TEST_F(ConfigWriteTest, PasswordsAreNeverWritten)
{
    const std::string before = "AcctPassword=old\r\nX=1\r\nRememberAcctPW=on\r\nNumPassTries=2\r\n";
    WriteFile("zq.cfg", before);
    // With the remember switch off, the password-like keys only lose their lines.
    ASSERT_TRUE(SetConfigValue(ConfigKeyId::NumPassTries, "3", false));
    EXPECT_EQ(ReadFile("zq.cfg"), "AcctPassword=old\r\nX=1\r\nRememberAcctPW=on\r\n");
    // Stored passwords never reach the file, whatever the switch says.
    StoreToggleOption("RememberAcctPW", true);
    // Setting a password removes the old line, so no outdated password stays behind.
    ASSERT_TRUE(SetConfigValue(ConfigKeyId::AcctPassword, "new", false));
    EXPECT_EQ(ReadFile("zq.cfg"), "X=1\r\nRememberAcctPW=on\r\n");
    ASSERT_TRUE(SetMainConfigValue(ConfigKeyId::Password, "secret"));
    ASSERT_TRUE(SetConfigValue(ConfigKeyId::FilterPassword, "secret", false));
    EXPECT_EQ(ReadFile("zq.cfg"), "X=1\r\nRememberAcctPW=on\r\n");
    // The remember switch itself is written while it is on.
    ASSERT_TRUE(SetConfigValue(ConfigKeyId::NumPassTries, "3", false));
    EXPECT_EQ(ReadFile("zq.cfg"), "X=1\r\nRememberAcctPW=on\r\nNumPassTries=3\r\n");
}

TEST_F(ConfigWriteTest, FirstPerCharacterRewriteCopiesTheMainFileWithoutPasswordLines)
{
    SelectCharacter("acct", "Shard", "Hero");
    const std::string main = "; main\r\nRememberAcctPW=on\r\nAcctPassword=x\r\nSound=on\r\nMusic=on\r\n";
    WriteFile("zq.cfg", main);
    // The folder has to exist beforehand; otherwise the write goes to the main file.
    std::filesystem::create_directories(m_directory / "Desktop/acct/Shard/Hero");
    ASSERT_TRUE(SetConfigValue(ConfigKeyId::Sound, "off", false));
    // The first write copies the main file with the new value in place. The copy leaves out the
    // remember switch as well as the password.
    EXPECT_EQ(ReadFile("Desktop/acct/Shard/Hero/zq.cfg"), "; main\r\nSound=off\r\nMusic=on\r\n");
    EXPECT_EQ(ReadFile("zq.cfg"), main);
    // From then on the character's own file is rewritten.
    ASSERT_TRUE(SetConfigValue(ConfigKeyId::Footsteps, "off", true));
    EXPECT_EQ(ReadFile("Desktop/acct/Shard/Hero/zq.cfg"),
              "; main\r\nSound=off\r\nMusic=on\r\n\r\nFootsteps=off\r\n");
    // Password-like keys are not written for a character.
    ASSERT_TRUE(SetConfigValue(ConfigKeyId::RememberAcctPW, "on", false));
    EXPECT_EQ(ReadFile("Desktop/acct/Shard/Hero/zq.cfg"),
              "; main\r\nSound=off\r\nMusic=on\r\n\r\nFootsteps=off\r\n");
}

// The main file is copied only if it contains the key. Here it does not, so its Music line is
// missing from the new file.
TEST_F(ConfigWriteTest, KeyMissingFromTheMainFileStartsThePerCharacterFileWithItsLineOnly)
{
    SelectCharacter("acct", "Shard", "Hero");
    WriteFile("zq.cfg", "Music=on\r\n");
    std::filesystem::create_directories(m_directory / "Desktop/acct/Shard/Hero");
    ASSERT_TRUE(SetConfigValue(ConfigKeyId::Sound, "off", false));
    EXPECT_EQ(ReadFile("Desktop/acct/Shard/Hero/zq.cfg"), "Sound=off\r\n");
}

TEST_F(ConfigWriteTest, WithoutTheCharactersFolderTheMainFileIsRewritten)
{
    SelectCharacter("acct", "Shard", "Hero");
    WriteFile("zq.cfg", "Sound=on\r\n");
    ASSERT_TRUE(SetConfigValue(ConfigKeyId::Sound, "off", false));
    EXPECT_EQ(ReadFile("zq.cfg"), "Sound=off\r\n");
    // A write does not create the character's folder, not even its top level.
    EXPECT_FALSE(Exists("Desktop"));
}

TEST_F(ConfigWriteTest, ReadConfigValueTakesTheLastValueUpToABlank)
{
    WriteFile("zq.cfg", "UserLanguageCodeString=FRA\r\nUserLanguageCodeString=DEU x\r\n");
    // The last of the two lines counts, and the value stops at the blank, which drops the "x". A
    // key that is not in the file gives no value, which differs from an empty one.
    EXPECT_EQ(ReadConfigValue(ConfigKeyId::UserLanguageCodeString), "DEU");
    EXPECT_EQ(ReadConfigValue(ConfigKeyId::Sound), std::nullopt);
    SelectCharacter("acct", "Shard", "Hero");
    WriteFile("Desktop/acct/Shard/Hero/zq.cfg", "UserLanguageCodeString=KOR\r\n");
    EXPECT_EQ(ReadConfigValue(ConfigKeyId::UserLanguageCodeString), "KOR");
    // This shard name gives no per-character path, so the value comes from the main file again.
    SelectCharacter("acct", "..", "Hero");
    EXPECT_EQ(ReadConfigValue(ConfigKeyId::UserLanguageCodeString), "DEU");
}

// A failed write leaves the old file as it was. Root is not held back by a read-only directory, so there
// the file size limit makes the write fail instead.
TEST_F(ConfigWriteTest, FailedWriteKeepsTheOldFileAndIsNotFatal)
{
    // The text is 223 bytes long, well above the size limit set below, so a complete write cannot
    // succeed under it.
    const std::string before = "; keep me\r\nSound=on\r\n" + std::string(200, ';') + "\r\n";
    WriteFile("zq.cfg", before);
    rlimit oldLimit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    // Going over the limit raises this signal, whose default action ends the process. When it is
    // ignored, the write returns an error that the code under test can handle.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (::geteuid() == 0)
    {
        rlimit small = oldLimit;
        // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
        // afterwards.
        small.rlim_cur = 16;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    else
    {
        // Without write permission on the directory, no file can be created, renamed or removed in
        // it.
        std::filesystem::permissions(m_directory,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    }
    // The results are kept and checked later, so that the limit and the permissions are restored
    // before an expectation writes output or reads the directory.
    const bool set = SetConfigValue(ConfigKeyId::Sound, "off", false);
    const bool setMain = SetMainConfigValue(ConfigKeyId::Music, "off");
    const bool options = WriteMainOptionsFile();
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    std::signal(SIGXFSZ, oldHandler);
    std::filesystem::permissions(m_directory, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);

    EXPECT_FALSE(set);
    EXPECT_FALSE(setMain);
    EXPECT_FALSE(options);
    EXPECT_EQ(ReadFile("zq.cfg"), before);
    for (const auto& entry : std::filesystem::directory_iterator(m_directory))
        EXPECT_EQ(entry.path().filename(), "zq.cfg"); // no temporary file left behind
}

} // namespace
