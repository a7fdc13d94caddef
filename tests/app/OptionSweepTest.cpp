/*
 * Checks that each listed on/off and number option is found by its name, starts with the expected
 * value, reports the expected default and takes a new value. The expected numbers are written out
 * here apart from the option tables, so a row lost or changed there fails a test. A row added
 * there goes unnoticed until it is listed here too. The tables are shared by the whole process,
 * which is why the fixture resets them around each test.
 */
#include "app/OptionTables.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

// The starting value and the default are separate: they differ for AssumePlayAsGhost,
// TranslationServer and CurrentStatusGump.
struct ToggleRow
{
    // The "$" at the end is part of the name and has to be passed to the lookup.
    const char16_t* name;
    int initial;
    int defaultValue;
};

// Every row of the two on/off tables by its whole name, with its initial value and default.
constexpr ToggleRow kToggles[] = {
    {u"Sound", 1, 1},
    {u"Music", 1, 1},
    {u"Footsteps", 1, 1},
    {u"AllowPathfind", 1, 1},
    {u"HoldTabForCombat", 1, 1},
    {u"OffsetGumps", 1, 1},
    {u"AutoArrangeMinimized", 1, 1},
    {u"AssumePlayAsGhost", 1, 0},
    {u"UseCircleTrans", 0, 0},
    {u"ScaleBarkTimes", 1, 1},
    {u"FrameSkipping", 0, 0},
    {u"NotorietyQuery", 1, 1},
    {u"ShowIntroAnim", 0, 0},
    {u"OrderCacheOnStartup", 0, 0},
    {u"SaveJournal", 0, 0},
    {u"JournalSaveUnicode", 0, 0},
    {u"RememberAcctPW", 0, 0},
    {u"GlobalQueue", 0, 0},
    {u"FilterPWOn", 0, 0},
    {u"ObscenityFilter", 1, 1},
    {u"FullScreen", 0, 0},
    {u"UseToolTips", 1, 1},
    {u"PopupHelpEnabled", 1, 1},
    {u"PopupHelpSticky", 0, 0},
    {u"PopupHelpPersistant", 1, 1},
    {u"TranslationServer", 1, 0},
    {u"TranslationServerAutomatic", 1, 1},
    {u"ColoredLighting", 1, 1},
    {u"ShadedFonts", 0, 0},
    {u"ShowIncomingNames", 1, 1},
    {u"StatReport", 1, 1},
    {u"DarkNights", 0, 0},
    {u"AlwaysRun", 0, 0},
    {u"NewbieDesktop", 0, 0},
    {u"TreeCanopies", 0, 0},
    {u"Desolation", 1, 1},
    {u"CombatMusic", 1, 1},
    {u"ColorOutOfRange", 1, 1},
    {u"ShiftForContext", 0, 0},
    {u"DisableMenubar", 0, 0},
    {u"ItemPropsIcon", 1, 1},
    {u"CollectMetrics", 1, 1},
    {u"ObjectHandles", 1, 1},
    {u"IgnoreGuildChat", 0, 0},
    {u"IgnoreAllianceChat", 0, 0},
    {u"ReduceFramerate", 0, 0},
    {u"CurrentStatusGump", 0, 1},
    {u"Sound8Bit$", 0, 0},
    {u"ReverseSpeakers$", 0, 0},
    {u"UnicodeSpeech$", 0, 0},
    {u"MouseThread$", 1, 1},
    {u"PageFlip$", 1, 1},
    {u"GDIFullScreen$", 0, 0},
    {u"Use565$", 0, 0},
    {u"EnableMessenger$", 1, 1},
    {u"ZQMessengerPing$", 1, 1},
};

// One number serves for both the starting value and the default, which are equal in these rows.
struct NumberRow
{
    const char16_t* name;
    int32_t defaultValue;
};

constexpr NumberRow kNumbers[] = {
    {u"SkillReportDiff", 10},     {u"SoundVol", 255},         {u"MusicVol", 255},
    {u"BarkTimeModifier", 100},   {u"CircleTransRadius", 64}, {u"ToolTipPreDelay", 1000},
    {u"PopupHelpPreDelay", 1000}, {u"QuestionFlags", 0},      {u"HouseCacheSize", 300},
};

// Keeps the low byte of each UTF-16 unit, which is enough for the ASCII option names in failure
// messages.
std::string Narrow(std::u16string_view name)
{
    return {name.begin(), name.end()};
}

class OptionSweepTest : public testing::Test
{
protected:
    void SetUp() override { ResetOptionTables(); }
    // Leaves the starting values behind for whatever test runs next in the same process.
    void TearDown() override { ResetOptionTables(); }
};

// Rows are not reset in between, so a setter that also changed a later row would be caught when
// that row's starting value is read.
TEST_F(OptionSweepTest, EveryToggleIsReadAndSetByItsName)
{
    for (const ToggleRow& row : kToggles)
    {
        SCOPED_TRACE(Narrow(row.name));
        EXPECT_TRUE(IsToggleOption(row.name));
        EXPECT_EQ(GetToggleOption(row.name), row.initial);
        EXPECT_EQ(GetToggleOptionDefault(row.name), row.defaultValue);
        // The opposite of the starting value, so that a setter without effect cannot pass.
        const uint8_t flipped = row.initial != 0 ? 0 : 1;
        SetToggleOption(row.name, flipped);
        // The view makes this a comparison of text; two plain pointers would compare addresses.
        if (std::u16string_view(row.name) == u"PopupHelpEnabled")
            continue; // naming it switches popup help off, whatever the value
        EXPECT_EQ(GetToggleOption(row.name), flipped);
    }
}

TEST_F(OptionSweepTest, EveryNumberIsReadAndSetByItsName)
{
    for (const NumberRow& row : kNumbers)
    {
        SCOPED_TRACE(Narrow(row.name));
        EXPECT_TRUE(IsNumberOption(row.name));
        EXPECT_EQ(GetNumberOption(row.name), row.defaultValue);
        EXPECT_EQ(GetNumberOptionDefault(row.name), row.defaultValue);
        // The number is stored as given, without a cut to a range: SoundVol goes from 255 to 262
        // and reads back as 262.
        SetNumberOption(row.name, row.defaultValue + 7);
        EXPECT_EQ(GetNumberOption(row.name), row.defaultValue + 7);
    }
    // Every number is 7 above its default by now, so this one call has to bring all of them back.
    ResetOptionsToDefaults();
    for (const NumberRow& row : kNumbers)
        EXPECT_EQ(GetNumberOption(row.name), row.defaultValue) << Narrow(row.name);
}

} // namespace
