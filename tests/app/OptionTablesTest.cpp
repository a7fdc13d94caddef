/*
 * Checks how options are looked up by name, read, changed, reset and written to the configuration
 * files. A test sets options through the setters or the Store functions, then looks at the value
 * read back, at the fields of g_clientConfig, at the calls noted in m_effects or at the text of
 * the written file. Most expectations build on the starting values, so a test depends on the
 * fixture beginning from untouched tables. The golden file texts are put together from the line
 * constants, which must follow the order and starting values of the tables.
 */
#include "ConfigTestSupport.h"
#include "core/ConfigKeys.h"

#include <string>

namespace
{

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class OptionTablesTest : public ConfigFixture
{
};

TEST_F(OptionTablesTest, InitialValuesAndDefaults)
{
    struct ToggleCase
    {
        std::u16string name;
        int value;
        int defaultValue;
    };
    // Includes the rows whose starting value and default differ, and an unknown name, which reads
    // as 0 from both functions instead of failing.
    const ToggleCase toggles[] = {
        {u"Sound", 1, 1},
        {u"AssumePlayAsGhost", 1, 0},
        {u"TranslationServer", 1, 0},
        {u"CurrentStatusGump", 0, 1},
        {u"UseCircleTrans", 0, 0},
        {u"ReduceFramerate", 0, 0},
        {u"MouseThread$", 1, 1},
        {u"PageFlip$", 1, 1},
        {u"Use565$", 0, 0},
        {u"ZQMessengerPing$", 1, 1},
        {u"Sound8Bit", 0, 0},
        {u"NoSuchOption", 0, 0},
    };
    for (const ToggleCase& c : toggles)
    {
        EXPECT_EQ(GetToggleOption(c.name), c.value) << std::string(c.name.begin(), c.name.end());
        EXPECT_EQ(GetToggleOptionDefault(c.name), c.defaultValue)
            << std::string(c.name.begin(), c.name.end());
    }

    struct NumberCase
    {
        std::u16string name;
        int32_t value;
        int32_t defaultValue;
        // Each row brings its own pair of getters, so colours, numbers and fonts can share one
        // loop.
        int32_t (*get)(std::u16string_view);
        int32_t (*getDefault)(std::u16string_view);
    };
    // With "%" in front, PartyMessageColor reads the same 0x170 but reports 0 as its default,
    // where the plain name reports 0x90.
    const NumberCase numbers[] = {
        {u"ChatColorInput", 0x7BDE, 0x7BDE, GetColorOption, GetColorOptionDefault},
        {u"ChatColorConferenceMenuBackground", 0x0C63, 0x0C63, GetColorOption, GetColorOptionDefault},
        {u"HighlightColorCanAttack", 0x3B2, 0x3B2, GetColorOption, GetColorOptionDefault},
        {u"PartyMessageColor", 0x170, 0x90, GetColorOption, GetColorOptionDefault},
        {u"%PartyMessageColor", 0x170, 0, GetColorOption, GetColorOptionDefault},
        {u"%GuildChatColor", 0x3F, 0, GetColorOption, GetColorOptionDefault},
        {u"SkillReportDiff", 10, 10, GetNumberOption, GetNumberOptionDefault},
        {u"HouseCacheSize", 300, 300, GetNumberOption, GetNumberOptionDefault},
        {u"ToolTipPreDelay", 1000, 1000, GetNumberOption, GetNumberOptionDefault},
        {u"ChatFontNumber", 3, 3, GetFontOption, GetFontOptionDefault},
        {u"ToolTipFont", 1, 1, GetFontOption, GetFontOptionDefault},
        {u"NoSuchOption", 0, 0, GetNumberOption, GetNumberOptionDefault},
    };
    for (const NumberCase& c : numbers)
    {
        EXPECT_EQ(c.get(c.name), c.value) << std::string(c.name.begin(), c.name.end());
        EXPECT_EQ(c.getDefault(c.name), c.defaultValue) << std::string(c.name.begin(), c.name.end());
    }
    EXPECT_EQ(GetBuffIconOption(u"BuffIconsGumpOrientation"), 2);
    EXPECT_EQ(GetBuffIconOption(u"ShowBuffIconsGumpAtStartup"), 1);
    EXPECT_EQ(GetStringOption(u"ItemPropsMode"), "Follow Mouse");
    EXPECT_EQ(GetStringOptionDefault(u"Language"), "English");
    EXPECT_EQ(GetStringOption(u"NoSuchOption"), "");

    // This default is held to a range instead of one value, and it is asked for repeatedly so that
    // a result outside 1 to 1000 has more chances to show.
    for (int i = 0; i < 50; ++i)
    {
        const int32_t hue = GetColorOptionDefault(u"%SpeechHue");
        EXPECT_GE(hue, 1);
        EXPECT_LE(hue, 1000);
    }
}

// Languages 1 and 2 bring the chat and bark font defaults down to 0, while the tooltip font keeps
// 1; going back to language 0 restores 3 for the chat font.
TEST_F(OptionTablesTest, FontDefaultsFollowTheLanguage)
{
    SetOptionLanguageIndex(1);
    EXPECT_EQ(GetFontOptionDefault(u"ChatFontNumber"), 0);
    SetOptionLanguageIndex(2);
    EXPECT_EQ(GetFontOptionDefault(u"BarkFontNumber"), 0);
    EXPECT_EQ(GetFontOptionDefault(u"ToolTipFont"), 1);
    SetOptionLanguageIndex(0);
    EXPECT_EQ(GetFontOptionDefault(u"ChatFontNumber"), 3);
    // An index outside the languages is not stored: 0 is read back, as before the call.
    SetOptionLanguageIndex(99);
    EXPECT_EQ(GetOptionLanguageIndex(), 0);
}

// The match runs one way: the name asked for may be the beginning of a key, but not the other way
// round. "Sound8Bit" is therefore not taken for "Sound", and it needs its "$" to be recognised.
TEST_F(OptionTablesTest, NamesMatchByPrefixCaseSensitively)
{
    EXPECT_TRUE(IsToggleOption(u"Sound"));
    EXPECT_FALSE(IsToggleOption(u"sound"));
    EXPECT_FALSE(IsToggleOption(u"Sound8Bit"));
    EXPECT_TRUE(IsToggleOption(u"Sound8Bit$"));
    EXPECT_EQ(GetToggleOption(u"Sound8Bit"), 0);
    EXPECT_TRUE(IsToggleOption(u"OrderCache")); // a shorter name finds the longer key
    EXPECT_TRUE(IsColorOption(u"%SpeechHue"));
    EXPECT_FALSE(IsColorOption(u"%Nothing"));
    // A shortened name behind "%" finds nothing, although the same letters without "%" do.
    EXPECT_FALSE(IsColorOption(u"%Chat"));
    EXPECT_EQ(GetColorOption(u"%Chat"), 0);
    EXPECT_TRUE(IsColorOption(u"Chat")); // the first row whose key begins with it
    EXPECT_EQ(GetColorOption(u"Chat"), 0x7BDE);
    // An empty name is the beginning of every key, so it has to be turned away or it would match
    // the first row.
    EXPECT_FALSE(IsToggleOption(u""));
}

TEST_F(OptionTablesTest, SecondTableValuesWaitForTheNextStart)
{
    // Writing the value the option already has changes nothing and so raises no notice.
    SetToggleOption(u"MouseThread$", 1);
    EXPECT_FALSE(GetRestartNotice());
    SetToggleOption(u"MouseThread$", 0);
    EXPECT_TRUE(GetRestartNotice());
    // The ordinary getter gives the pending value; the one in effect stays 1 for this run.
    EXPECT_EQ(GetToggleOption(u"MouseThread$"), 0);
    EXPECT_EQ(GetToggleOptionInEffect(u"MouseThread$"), 1);
    // Cleared so that the last check can tell whether the repeated write raises the notice again.
    ClearRestartNotice();
    SetToggleOption(u"MouseThread$", 0); // same as the pending value
    EXPECT_FALSE(GetRestartNotice());
}

// A caller may keep the pointer: setting the option and resetting the tables both write to the
// same byte, so it shows the current value each time.
TEST_F(OptionTablesTest, StorageOfAnOptionFollowsItsValue)
{
    const uint8_t* const filter = GetToggleOptionStorage(u"ObscenityFilter");
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(*filter, 1);
    SetToggleOption(u"ObscenityFilter", 0);
    EXPECT_EQ(*filter, 0);
    ResetOptionTables();
    EXPECT_EQ(*filter, 1);
    EXPECT_EQ(GetToggleOptionStorage(u"Obscenity"), filter); // a shorter name finds the same row
    EXPECT_EQ(GetToggleOptionStorage(u"obscenityFilter"), nullptr);
    EXPECT_EQ(GetToggleOptionStorage(u"MouseThread$"), nullptr); // second table: pending or in effect
    EXPECT_EQ(GetToggleOptionStorage(u""), nullptr);
}

TEST_F(OptionTablesTest, SettersReachTheirSubsystems)
{
    SetToggleOption(u"FullScreen", 1);
    SetToggleOption(u"Sound", 0);
    SetToggleOption(u"Music", 1);
    SetToggleOption(u"CurrentStatusGump", 1);
    // Set beforehand so that the change to false is visible; naming PopupHelpEnabled clears it
    // even though the value given is 1.
    g_clientConfig.popupHelpLive = true;
    SetToggleOption(u"PopupHelpEnabled", 1);
    SetToggleOption(u"PopupHelpSticky", 1);
    SetNumberOption(u"CircleTransRadius", 90);
    SetNumberOption(u"SoundVol", 20);
    SetNumberOption(u"MusicVol", 30);
    SetNumberOption(u"HouseCacheSize", 10);
    SetNumberOption(u"PopupHelpPreDelay", 1500);
    SetFontOption(u"ToolTipFont", 4);
    SetFontOption(u"PopupHelpTextFont", 5);
    SetColorOption(u"PopupHelpTextColor", 0x1234);
    // The whole list is compared, so order and number of calls count. The popup help, font and
    // colour settings leave no call here; they are checked in g_clientConfig below.
    EXPECT_EQ(m_effects.calls,
              (std::vector<std::string>{"SetFullScreen(1)", "SetSoundEnabled(0)", "SetMusicEnabled(1)",
                                        "ClearTargetWithNotice(1,0)", "SetCircleTransRadius(90)",
                                        "SetSoundVolume(20)", "SetMusicVolume(30)", "TrimMultiCache(10)"}));
    EXPECT_EQ(GetToggleOption(u"FullScreen"), 1);
    EXPECT_FALSE(g_clientConfig.popupHelpLive);
    EXPECT_TRUE(g_clientConfig.popupHelpStickyLive);
    EXPECT_EQ(g_clientConfig.popupHelpDelay, 1500);
    EXPECT_EQ(g_clientConfig.toolTipFont, 4);
    EXPECT_EQ(g_clientConfig.popupHelpFont, 5);
    EXPECT_EQ(g_clientConfig.popupHelpColor, 0x1234);
    // The number is stored as well as passed on to the cache trimming.
    EXPECT_EQ(GetNumberOption(u"HouseCacheSize"), 10);
}

TEST_F(OptionTablesTest, PerCharacterColoursSetTheSelectedSlot)
{
    // The "%" names for speech and emote hues write to the slot chosen here, so slot 2 changes
    // while slot 0 keeps its 52.
    g_clientConfig.defaultChar = 2;
    SetColorOption(u"%SpeechHue", 77);
    SetColorOption(u"%EmoteHue", 88);
    SetColorOption(u"%PartyMessageColor", 99);
    SetColorOption(u"%AllianceChatColor", 11);
    EXPECT_EQ(GetColorOption(u"%SpeechHue"), 77);
    EXPECT_EQ(g_clientConfig.slotSpeechHues[2], 77);
    EXPECT_EQ(g_clientConfig.slotSpeechHues[0], 52);
    EXPECT_EQ(g_clientConfig.slotEmoteHues[2], 88);
    // The party colour set through its "%" name is also what the plain name reads.
    EXPECT_EQ(GetColorOption(u"PartyMessageColor"), 99);
    EXPECT_EQ(g_clientConfig.partyMessageHue, 99);
    EXPECT_EQ(GetColorOption(u"AllianceChatColor"), 11);
}

TEST_F(OptionTablesTest, StringOptions)
{
    SetStringOption(u"GamePlayWindowSize", u"800x600");
    EXPECT_EQ(GetStringOption(u"FullScreenRes"), "800x600");
    EXPECT_EQ(m_effects.calls, (std::vector<std::string>{"SetGameAreaSize(800x600)"}));

    // Cleared so that the next comparison covers just the lines that follow.
    m_effects.calls.clear();
    // With full screen on, a new resolution makes the client leave and re-enter it, which is the
    // SetFullScreen(0) and SetFullScreen(1) pair at the end of the list.
    m_effects.fullScreen = true;
    // Sizes are compared without regard to case, so this equals the current 800x600 and leaves no
    // call.
    SetStringOption(u"FullScreenRes", u"800X600"); // no change
    SetStringOption(u"GamePlayWindowSize", u"640x480");
    SetStringOption(u"FullScreenRes", u"640x480");
    EXPECT_EQ(m_effects.calls,
              (std::vector<std::string>{"SetGameAreaSize(640x480)", "SetFullScreen(0)", "SetFullScreen(1)"}));

    m_effects.calls.clear();
    SetStringOption(u"ItemPropsMode", u"at icon");
    EXPECT_EQ(g_clientConfig.itemPropsMode, 0);
    // An unknown mode keeps the previous one and does not reach the subsystem, hence the single
    // call noted below.
    SetStringOption(u"ItemPropsMode", u"nowhere");
    EXPECT_EQ(g_clientConfig.itemPropsMode, 0);
    EXPECT_EQ(m_effects.calls, (std::vector<std::string>{"SetItemPropsMode(0)"}));

    // The low byte of 0x0141 is 0x41, the letter A, so 600 units become 511 of them.
    SetStringOption(u"Language", std::u16string(600, u'\u0141')); // narrowed to the low 8 bits, cut to 511
    EXPECT_EQ(GetStringOption(u"Language"), std::string(511, '\x41'));
}

// In a file the names of the second table stand without their "$", so "MouseThread=on" counts. The
// beginning of a key is not enough in general: "Foot=1" is refused where "Footsteps=on" is
// accepted. Lines refused here are not all kept by the writer, as AcctPassword shows in the file
// tests below.
TEST_F(OptionTablesTest, OptionLines)
{
    struct Case
    {
        const char* line;
        bool option;
    };
    const Case cases[] = {
        {";------------------------------", true},
        {";------", false},
        {"Sound=on", true},
        {"sound=on", false},
        {"Mouse=fast", true},
        {"OrderCache=startup", true},
        {"Sound8Bit=on", true},
        {"%SpeechHue=3", true},
        {"ChatFontNumber=2", true},
        {"BuffIconsGumpOrientation=1", true},
        {"Language=English", true},
        {"Foo=bar", false},
        {"Foot=1", false},
        {"Footsteps=on", true},
        {"MouseThread=on", true},
        {"AcctPassword=x", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsOptionLine(c.line), c.option) << c.line;
}

// Toggle lines in table order with their starting values, not their defaults: AssumePlayAsGhost is
// on here although its default is 0. The list stops where RememberAcctPW would come, so that a
// test can put that line in between.
const std::string kDefaultToggleLines =
    "Sound=on\r\nMusic=on\r\nFootsteps=on\r\nAllowPathfind=on\r\n"
    "HoldTabForCombat=on\r\nOffsetGumps=on\r\nAutoArrangeMinimized=on\r\n"
    "AssumePlayAsGhost=on\r\nUseCircleTrans=off\r\nScaleBarkTimes=on\r\n"
    "FrameSkipping=off\r\nNotorietyQuery=on\r\nShowIntroAnim=off\r\n"
    "OrderCacheOnStartup=off\r\nSaveJournal=off\r\nJournalSaveUnicode=off\r\n";
const std::string kDefaultToggleLinesAfterRemember =
    "GlobalQueue=off\r\nFilterPWOn=off\r\nObscenityFilter=on\r\nFullScreen=off\r\nUseToolTips=on\r\n"
    "PopupHelpEnabled=on\r\nPopupHelpSticky=off\r\nPopupHelpPersistant=on\r\nTranslationServer=on\r\n"
    "TranslationServerAutomatic=on\r\nColoredLighting=on\r\nShadedFonts=off\r\nShowIncomingNames=on\r\n"
    "StatReport=on\r\nDarkNights=off\r\nAlwaysRun=off\r\nNewbieDesktop=off\r\nTreeCanopies=off\r\n"
    "Desolation=on\r\nCombatMusic=on\r\nColorOutOfRange=on\r\nShiftForContext=off\r\nDisableMenubar=off\r\n"
    "ItemPropsIcon=on\r\nCollectMetrics=on\r\nObjectHandles=on\r\nIgnoreGuildChat=off\r\n"
    "IgnoreAllianceChat=off\r\nReduceFramerate=off\r\nCurrentStatusGump=off\r\n";
// Written to the main and the character file alike, even with untouched values.
const std::string kBuffLines =
    "BuffIconsGumpOrientation=2\r\nBuffIconsGumpMinMinorAxisSize=2\r\nShowBuffIconsGumpAtStartup=1\r\n";

// Option lines in the old file are dropped and written anew below the separator, while foreign
// lines stay above it in their old order. The lower-case "sound=on" counts as foreign and stays,
// blank lines go, and the line ends become CR LF.
TEST_F(OptionTablesTest, MainOptionsFileGolden)
{
    WriteFile("zq.cfg", "Mouse=fast\r\nFoo=bar\nsound=on\r\n;------------------------------\r\nSound=off\r\n"
                        "AcctPassword=legacy\r\nNumPassTries=3\r\nFilterPassword=kept\r\n" +
                            std::string(";") + std::string(300, 'c') + "\r\n\r\n\r\n");
    SetColorOption(u"ChatColorText", 0x7C00);
    // A negative colour is written as a plain number, while 0x7C00 becomes #f80000: its five red
    // bits are 31, and 31 times 8 is 248, or 0xF8.
    SetColorOption(u"ChatColorInput", -1);
    SetColorOption(u"HighlightColorEnemy", 33);
    SetNumberOption(u"SoundVol", 100);
    SetFontOption(u"ChatFontNumber", 5);
    // Lines of the second table appear just for changed values, so PageFlip and Use565 are the two
    // expected.
    SetToggleOption(u"PageFlip$", 0);
    SetToggleOption(u"Use565$", 1);
    // The text is cut at the line break, so a value cannot put a further line into the file.
    SetStringOption(u"Language", u"Deutsch\r\nAcctPassword=x");
    ASSERT_TRUE(WriteMainOptionsFile());
    // PartyMessageColor was not set here but is written all the same, because its starting 0x170,
    // or 368, differs from its default 0x90.
    const std::string expected = "Foo=bar\r\nsound=on\r\nFilterPassword=kept\r\n;" + std::string(300, 'c') +
                                 "\r\n;------------------------------\r\n" + kDefaultToggleLines +
                                 kDefaultToggleLinesAfterRemember +
                                 "PageFlip=off\r\nUse565=on\r\n"
                                 "ChatColorInput=-1\r\nChatColorText=#f80000\r\nHighlightColorEnemy=33\r\n"
                                 "PartyMessageColor=368\r\n"
                                 "SoundVol=100\r\nChatFontNumber=5\r\n" +
                                 kBuffLines + "Language=Deutsch\r\n";
    EXPECT_EQ(ReadFile("zq.cfg"), expected);

    // Read back, the file gives the same options.
    ResetOptionTables();
    // The tables were reset just before, so the values checked below can come only from the file.
    ASSERT_TRUE(LoadConfigFile("zq.cfg", true));
    EXPECT_EQ(GetColorOption(u"ChatColorInput"), -1);
    EXPECT_EQ(GetColorOption(u"ChatColorText"), 0x7C00);
    EXPECT_EQ(GetToggleOption(u"PageFlip$"), 0);
    EXPECT_EQ(GetNumberOption(u"SoundVol"), 100);
}

TEST_F(OptionTablesTest, RememberedSwitchKeepsItsLinesInTheMainFileOnly)
{
    // The account, shard and character names form the directory of the character's own file.
    SelectCharacter("acct", "Shard", "Hero");
    const std::string old = "AcctPassword=legacy\r\nNumPassTries=3\r\nPassword=legacy\r\nX=1\r\n";
    WriteFile("zq.cfg", old);
    // Both files start out the same, so differences in the results come from the writer.
    WriteFile("Desktop/acct/Shard/Hero/zq.cfg", old);
    SetToggleOption(u"RememberAcctPW", 1);
    ASSERT_TRUE(WriteOptionsFile());

    const std::string main = ReadFile("zq.cfg");
    // With the switch on, NumPassTries survives in the main file, but the two password lines are
    // removed even so.
    EXPECT_TRUE(main.starts_with("NumPassTries=3\r\nX=1\r\n;------------------------------\r\n"));
    EXPECT_NE(main.find("JournalSaveUnicode=off\r\nRememberAcctPW=on\r\nGlobalQueue=off\r\n"),
              std::string::npos);
    const std::string character = ReadFile("Desktop/acct/Shard/Hero/zq.cfg");
    // The character file gets neither the RememberAcctPW line nor the old NumPassTries line.
    EXPECT_EQ(character, "X=1\r\n;------------------------------\r\n" + kDefaultToggleLines +
                             kDefaultToggleLinesAfterRemember + "PartyMessageColor=368\r\n" + kBuffLines);
    EXPECT_EQ(m_effects.calls, (std::vector<std::string>{"SaveCharacterData"}));
}

// The reset goes to the defaults and not to the starting values, so AssumePlayAsGhost ends at 0
// and CurrentStatusGump at 1.
TEST_F(OptionTablesTest, ResetDesktopDefaultsLeavesTheSecondTableAndTexts)
{
    SetToggleOption(u"AssumePlayAsGhost", 1);
    SetToggleOption(u"Sound", 0);
    // The Store functions take the name as it stands in a file, without the "$" that the getter
    // below needs.
    StoreSecondToggleOption("PageFlip", false);
    StoreColorOption("PartyMessageColor", 5);
    StoreNumberOption("SoundVol", 1);
    StoreFontOption("ChatFontNumber", 6);
    StoreBuffIconOption("BuffIconsGumpOrientation", 0);
    StoreStringOption("Language", "Francais");
    // Chosen before the reset because font defaults depend on it: ChatFontNumber returns to 0 and
    // not to 3.
    SetOptionLanguageIndex(2);
    ResetDesktopDefaults();
    EXPECT_EQ(GetToggleOption(u"AssumePlayAsGhost"), 0);
    EXPECT_EQ(GetToggleOption(u"Sound"), 1);
    EXPECT_EQ(GetToggleOption(u"CurrentStatusGump"), 1);
    EXPECT_EQ(GetToggleOption(u"PageFlip$"), 0);
    EXPECT_EQ(GetColorOption(u"PartyMessageColor"), 0x90);
    EXPECT_EQ(GetNumberOption(u"SoundVol"), 255);
    EXPECT_EQ(GetFontOption(u"ChatFontNumber"), 0);
    EXPECT_EQ(GetBuffIconOption(u"BuffIconsGumpOrientation"), 2);
    EXPECT_EQ(GetStringOption(u"Language"), "Francais");
}

} // namespace
