// The first page of character creation, driven by clicks: the profession buttons from "prof.txt", a
// category's children and the way up, a profession's stats and skills, the advanced mode with its sliders,
// skill fields and list, and the choices the page leaves in the creation record for CreateCharacter.

#include "LoginScreensTestSupport.h"
#include "core/WideString.h"
#include "data/Cliloc.h"
#include "net/screens/CharCreationGump.h"
#include "net/screens/CharacterCreationRecord.h"
#include "net/screens/CreationStatsGump.h"
#include "net/screens/LoginGump.h"
#include "net/screens/ProfessionButtonGump.h"
#include "net/screens/Professions.h"
#include "net/screens/SkillChoiceGump.h"
#include "net/screens/SkillFieldGump.h"
#include "net/screens/SliderGump.h"
#include "windows/character/CharacterServices.h"

#include <gmock/gmock.h>
#include <string>

namespace
{

using testing::ElementsAre;

// Professions of our own making: two at the top (one of them a category of four), one hidden below.
constexpr const char* kProfessions = "Begin\n"
                                     "Name Lampwright\n"
                                     "Desc 1\n"
                                     "NameId 1072400\n"
                                     "DescId 1072401\n"
                                     "TopLevel true\n"
                                     "Gump 5571\n"
                                     "Type profession\n"
                                     "Stat Str 70\n"
                                     "Stat Dex 5\n"
                                     "Stat Int 20\n"
                                     "Skill Tinkering 30\n"
                                     "Skill Magery 50\n"
                                     "Skill Fishing 20\n"
                                     "End\n"
                                     "Begin\n"
                                     "Name Wayfarers\n"
                                     "Desc 2\n"
                                     "TopLevel true\n"
                                     "Type Category\n"
                                     "Gump 5581\n"
                                     "Children Reedcutter Peddler Drover Tollkeeper\n"
                                     "End\n"
                                     "Begin\n"
                                     "Name Reedcutter\n"
                                     "Desc 3\n"
                                     "Gump 5591\n"
                                     "Stat Str 30\n"
                                     "Stat Dex 30\n"
                                     "Stat Int 20\n"
                                     "Skill Camping 40\n"
                                     "Skill Herding 30\n"
                                     "Skill Cooking 30\n"
                                     "End\n"
                                     "Begin\nName Peddler\nDesc 4\nGump 5591\nEnd\n"
                                     "Begin\nName Drover\nDesc 5\nGump 5591\nEnd\n"
                                     "Begin\nName Tollkeeper\nDesc 6\nGump 5591\nEnd\n";

// Buttons 195 x 60; a point well inside the button of that index.
int32_t ButtonX(int32_t index)
{
    return (index % 2 == 0 ? 135 : 330) + 60;
}
int32_t ButtonY(int32_t index)
{
    return 155 + 70 * (index / 2) + 30;
}

class CreationStatsTest : public loginscreentest::LoginScreenFixture
{
protected:
    void SetUp() override
    {
        LoginScreenFixture::SetUp();
        // Track 8 + 3 x 28 + 8 = 100 wide, knob 10: the value rule runs over 96 - 10 = 86 pixels.
        m_art.AddSolid(CSliderGump::kTrackLeftArt, 8, 12, 0x1111);
        m_art.AddSolid(CSliderGump::kTrackMiddleArt, 28, 12, 0x2222);
        m_art.AddSolid(CSliderGump::kTrackRightArt, 8, 12, 0x3333);
        m_art.AddSolid(CSliderGump::kKnobArt, 10, 12, 0x4444);
        for (uint32_t id : {5504u, 5505u, 5506u, 5571u, 5572u, 5581u, 5582u, 5591u, 5592u})
            m_art.AddSolid(id, 40, 40, 0x5555);
        m_art.AddSolid(5545, 20, 20, 0x6666);
        // Names whose order is the reverse of their ids ("Craft 54" is skill 0), and the three skills the
        // list leaves out.
        for (int32_t id = 0; id < 55; ++id)
        {
            const std::string name = "Craft " + std::to_string(100 + 54 - id).substr(1);
            SetSkillName(id, std::u16string(name.begin(), name.end()).c_str());
        }
        SetSkillName(47, u"Stealth");
        SetSkillName(48, u"remove TRAP");
        SetSkillName(54, u"SpellWeaving");
        g_professions.clear();
        g_characterCreationRecord = {};
        g_creationAdvancedMode = false;
    }
    void TearDown() override
    {
        if (CCreationStatsGump* const page = GetCreationStatsGump())
            page->Destroy(1);
        for (int32_t id = 0; id < 55; ++id)
            SetSkillName(id, u"");
        g_professions.clear();
        g_characterCreationRecord = {};
        g_creationAdvancedMode = false;
        LoginScreenFixture::TearDown();
    }
    CCreationStatsGump* Open(const char* professions)
    {
        testing::internal::CaptureStderr();
        ParseProfessions(professions, g_professions);
        CCreationStatsGump* const page = OpenCreationStatsPage();
        m_log = testing::internal::GetCapturedStderr();
        return page;
    }
    static std::vector<std::string> ButtonNames(const CCreationStatsGump& page)
    {
        std::vector<std::string> names;
        for (const CProfessionButtonGump* button : page.ProfessionButtons())
            names.push_back(button->Record() != nullptr ? button->Record()->name : "(advanced)");
        return names;
    }
    static std::vector<std::pair<int32_t, int32_t>> ButtonPlaces(const CCreationStatsGump& page)
    {
        std::vector<std::pair<int32_t, int32_t>> places;
        for (const CProfessionButtonGump* button : page.ProfessionButtons())
            places.emplace_back(button->GetX(), button->GetY());
        return places;
    }
    static std::array<int32_t, 3> StatValues(const CCreationStatsGump& page)
    {
        return {page.StatSlider(0)->m_value, page.StatSlider(1)->m_value, page.StatSlider(2)->m_value};
    }
    static std::array<int32_t, 3> SkillValues(const CCreationStatsGump& page)
    {
        return {page.SkillSlider(0)->m_value, page.SkillSlider(1)->m_value, page.SkillSlider(2)->m_value};
    }
    // The record's stats, then its three skills as id, value pairs, then the profession.
    static std::vector<int32_t> Record()
    {
        const CharacterCreationRecord& r = g_characterCreationRecord;
        return {r.strength,     r.dexterity,       r.intelligence, r.skills[0].id,    r.skills[0].value,
                r.skills[1].id, r.skills[1].value, r.skills[2].id, r.skills[2].value, r.profession};
    }
    // A click on skill field i, then on a visible row of the list.
    void ChooseSkill(int32_t field, int32_t visibleRow)
    {
        Click(400, 171 + 80 * field + 12);
        Click(380, 168 + 10 + 10 * visibleRow + 5);
    }
    void AcknowledgeBox()
    {
        CWaitingGump* const box = TopBox();
        ASSERT_NE(box, nullptr);
        box->Acknowledge();
    }

    std::string m_log;
};

TEST_F(CreationStatsTest, TopLevelProfessionsComeFirstAndTheAdvancedButtonAfterThem)
{
    CCreationStatsGump* const page = Open(kProfessions);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(GetCreationStatsGump(), page);
    EXPECT_EQ(page->m_width, 640);
    EXPECT_EQ(page->m_height, 480);
    EXPECT_THAT(ButtonNames(*page), ElementsAre("Lampwright", "Wayfarers", "(advanced)"));
    // Index 0 at (135, 155), 1 at (330, 155), 2 on the next row at (135, 225).
    EXPECT_THAT(ButtonPlaces(*page),
                ElementsAre(std::pair{135, 155}, std::pair{330, 155}, std::pair{135, 225}));
    EXPECT_FALSE(page->StatsShown());
    EXPECT_EQ(page->StatSlider(0)->m_visible, 0);
    EXPECT_EQ(page->SkillField(0)->m_visible, 0);
    EXPECT_EQ(page->SkillList()->m_visible, 0);
    // The children know their category.
    EXPECT_EQ(FindProfession("peddler")->parent, FindProfession("Wayfarers"));
    EXPECT_EQ(FindProfession("Lampwright")->parent, nullptr);
    // Sliders start at 60, 10, 10 and 50, 50, 0.
    EXPECT_EQ(StatValues(*page), (std::array<int32_t, 3>{60, 10, 10}));
    EXPECT_EQ(SkillValues(*page), (std::array<int32_t, 3>{50, 50, 0}));
}

TEST_F(CreationStatsTest, WithoutProfessionsOnlyTheAdvancedButtonIsOffered)
{
    CCreationStatsGump* const page = Open("");
    EXPECT_THAT(ButtonNames(*page), ElementsAre("(advanced)"));
    EXPECT_THAT(ButtonPlaces(*page), ElementsAre(std::pair{135, 155}));
}

TEST_F(CreationStatsTest, ACategoryShowsItsChildrenAndTheUpRectangleLeadsBack)
{
    CCreationStatsGump* const page = Open(kProfessions);
    Click(ButtonX(1), ButtonY(1));
    // The category's children are laid out, then the page proceeds at once: its skill ids are 0, 0, 0.
    EXPECT_EQ(TopBoxText(), kThreeUniqueSkillsText);
    EXPECT_EQ(page->m_visible, 0);
    AcknowledgeBox();
    EXPECT_EQ(page->m_visible, 1);
    EXPECT_THAT(ButtonNames(*page), ElementsAre("Reedcutter", "Peddler", "Drover", "Tollkeeper"));
    EXPECT_THAT(ButtonPlaces(*page), ElementsAre(std::pair{135, 155}, std::pair{330, 155},
                                                 std::pair{135, 225}, std::pair{330, 225}));
    EXPECT_EQ(page->CurrentProfession(), FindProfession("Wayfarers"));

    // A click inside art 5545 at (231, 51): the category has no parent, so back to the top level.
    Click(240, 60);
    EXPECT_EQ(page->CurrentProfession(), nullptr);
    EXPECT_THAT(ButtonNames(*page), ElementsAre("Lampwright", "Wayfarers", "(advanced)"));
    // Just outside it: nothing.
    Click(251, 60);
    EXPECT_THAT(ButtonNames(*page), ElementsAre("Lampwright", "Wayfarers", "(advanced)"));
}

TEST_F(CreationStatsTest, AProfessionSetsItsStatsAndSkillsAndCommitsThem)
{
    CCreationStatsGump* const page = Open(kProfessions);
    testing::internal::CaptureStderr();
    Click(ButtonX(0), ButtonY(0));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(TopBox(), nullptr) << TopBoxText();
    EXPECT_EQ(page->m_visible, 0) << "hidden while the appearance page is shown";
    EXPECT_TRUE(page->ProfessionButtons().empty());
    EXPECT_FALSE(g_creationAdvancedMode);
    // Strength 70 is held to 60 and dexterity 5 to 10, without balancing; Tinkering 37, Magery 25 and
    // Fishing 18 with their values.
    EXPECT_EQ(StatValues(*page), (std::array<int32_t, 3>{60, 10, 20}));
    EXPECT_EQ(SkillValues(*page), (std::array<int32_t, 3>{30, 50, 20}));
    EXPECT_THAT(Record(), ElementsAre(60, 10, 20, 37, 30, 25, 50, 18, 20, 1));
    // Knobs at 86 x value / maximum: 86 x 20 / 60 = 28 and 86 x 30 / 50 = 51.
    EXPECT_EQ(page->StatSlider(2)->m_knob->m_x, 28);
    EXPECT_EQ(page->SkillSlider(0)->m_knob->m_x, 51);
    EXPECT_EQ(page->CurrentProfession(), FindProfession("Lampwright"));
    EXPECT_EQ(page->ProfessionNumber(), 1);
}

TEST_F(CreationStatsTest, AChildOfACategoryCommitsAndLeadsUpToItsCategory)
{
    CCreationStatsGump* const page = Open(kProfessions);
    Click(ButtonX(1), ButtonY(1));
    AcknowledgeBox();
    Click(ButtonX(0), ButtonY(0));
    EXPECT_EQ(TopBox(), nullptr);
    // Camping 10, Herding 20, Cooking 13.
    EXPECT_THAT(Record(), ElementsAre(30, 30, 20, 10, 40, 20, 30, 13, 30, 3));
    GetCharCreationGump()->Destroy(1); // the appearance page the commit opened lies over this one
    page->m_visible = 1;
    Click(240, 60);
    EXPECT_EQ(page->CurrentProfession(), FindProfession("Wayfarers"));
    EXPECT_THAT(ButtonNames(*page), ElementsAre("Reedcutter", "Peddler", "Drover", "Tollkeeper"));
}

TEST_F(CreationStatsTest, AChildWithoutARecordStopsTheButtonsWithAWindowsBox)
{
    CCreationStatsGump* const page = Open(
        "Begin\nName Guilds\nDesc 9\nTopLevel true\nType Category\nChildren Drover Ghostly Peddler\nEnd\n"
        "Begin\nName Drover\nDesc 5\nEnd\nBegin\nName Peddler\nDesc 4\nEnd\n");
    Backend().ClearMessageBoxes();
    page->OnProfessionButton(page->ProfessionButtons()[0]);
    ASSERT_EQ(Backend().MessageBoxes().size(), 1U);
    EXPECT_EQ(Backend().MessageBoxes()[0].caption, "Profession Gump");
    EXPECT_EQ(
        Backend().MessageBoxes()[0].text,
        "Couldn't find Profession Ghostly in profession.txt.  Please insure that ZQ is fully installed on "
        "your computer.");
    EXPECT_THAT(ButtonNames(*page), ElementsAre("Drover")) << "the buttons before it stay";
}

TEST_F(CreationStatsTest, TheSkillListHoldsTheTableInNameOrderWithoutThreeSkills)
{
    CCreationStatsGump* const page = Open("");
    const CSkillChoiceGump* const list = page->SkillList();
    ASSERT_EQ(list->Count(), 52);
    // "Craft 00" is skill 54, but that id is Spellweaving now; "Craft 01" is skill 53, and so on.
    EXPECT_EQ(list->ChoiceId(0), 53);
    EXPECT_EQ(list->ChoiceText(0), "Craft 01");
    EXPECT_EQ(list->ChoiceId(1), 52);
    EXPECT_EQ(list->ChoiceId(51), 0);
    for (int32_t row = 0; row < list->Count(); ++row)
        EXPECT_THAT(list->ChoiceId(row), testing::Not(testing::AnyOf(47, 48, 54)));
    EXPECT_EQ(list->GetX(), 320);
    EXPECT_EQ(list->GetY(), 168);
    EXPECT_EQ(list->m_width, 200);
    EXPECT_EQ(list->m_height, 215);
}

TEST_F(CreationStatsTest, TheAdvancedModeSetsEverythingByHand)
{
    CCreationStatsGump* const page = Open(kProfessions);
    Click(ButtonX(2), ButtonY(2));
    EXPECT_TRUE(g_creationAdvancedMode);
    EXPECT_TRUE(page->ProfessionButtons().empty());
    EXPECT_TRUE(page->StatsShown());
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(page->StatSlider(i)->m_visible, 1);
        EXPECT_EQ(page->SkillSlider(i)->m_visible, 1);
        EXPECT_EQ(page->SkillField(i)->m_visible, 1);
        EXPECT_EQ(page->SkillField(i)->Text(), "Click here");
    }

    // OK before any skill is chosen: all three ids are 0.
    Click(615, 440);
    EXPECT_EQ(TopBoxText(), kThreeUniqueSkillsText);
    AcknowledgeBox();
    EXPECT_EQ(page->m_visible, 1);

    ChooseSkill(0, 0);
    EXPECT_EQ(page->SkillList()->m_visible, 0);
    EXPECT_EQ(page->SkillField(0)->Text(), "Craft 01");
    ChooseSkill(1, 1);
    ChooseSkill(2, 1);
    EXPECT_EQ(page->SkillField(2)->Text(), "Craft 02");
    // Fields 1 and 2 both hold skill 52.
    Click(615, 440);
    EXPECT_EQ(TopBoxText(), kThreeUniqueSkillsText);
    AcknowledgeBox();
    // Row 4 is "Craft 05", skill 49.
    ChooseSkill(2, 4);
    EXPECT_EQ(page->SkillId(2), 49);

    // Strength's knob from 86 to 43: 10 + 50 x 43 / 86 = 35; the others share the shortfall of 25: the
    // first takes 12 and the second 13.
    const int32_t knobX = 160 + page->StatSlider(0)->m_knob->m_x + 5;
    Press(knobX, 197);
    MoveTo(knobX - 43, 197);
    Release(knobX - 43, 197);
    EXPECT_EQ(StatValues(*page), (std::array<int32_t, 3>{35, 22, 23}));
    // Every event commits at once: the stats, the skill ids 53, 52, 49 with the values 50, 50, 0, and no
    // profession.
    EXPECT_THAT(Record(), ElementsAre(35, 22, 23, 53, 50, 52, 50, 49, 0, 0));

    // The third skill's knob from 0 to 86: 50; the first two give 25 each.
    const int32_t skillKnob = 340 + page->SkillSlider(2)->m_knob->m_x + 5;
    Press(skillKnob, 367);
    MoveTo(skillKnob + 86, 367);
    Release(skillKnob + 86, 367);
    EXPECT_EQ(SkillValues(*page), (std::array<int32_t, 3>{25, 25, 50}));

    Click(615, 440);
    EXPECT_EQ(TopBox(), nullptr) << TopBoxText();
    EXPECT_EQ(page->m_visible, 0);
    EXPECT_THAT(Record(), ElementsAre(35, 22, 23, 53, 25, 52, 25, 49, 50, 0));
    EXPECT_TRUE(g_creationAdvancedMode) << "the start-location map reads it";
}

TEST_F(CreationStatsTest, BackInTheAdvancedModeReturnsToTheTopLevel)
{
    CCreationStatsGump* const page = Open(kProfessions);
    Click(ButtonX(2), ButtonY(2));
    Click(590, 440);
    EXPECT_EQ(GetCreationStatsGump(), page);
    EXPECT_FALSE(g_creationAdvancedMode);
    EXPECT_FALSE(page->StatsShown());
    EXPECT_EQ(page->StatSlider(0)->m_visible, 0);
    EXPECT_EQ(page->SkillField(0)->m_visible, 0);
    EXPECT_THAT(ButtonNames(*page), ElementsAre("Lampwright", "Wayfarers", "(advanced)"));
}

TEST_F(CreationStatsTest, NewOnTheSelectionScreenOpensThePageAndBackReturnsToIt)
{
    OpenNewMainMenu();
    g_characterSlots[0] = {0, "Arlen", ""};
    GetLoginScreens()->OpenCharacterSelectionScreen();
    CLoginGump* const selection = GetLoginGump();
    ASSERT_NE(selection, nullptr);
    testing::internal::CaptureStderr();
    ParseProfessions(kProfessions, g_professions);
    selection->CreateNewCharacter();
    static_cast<void>(testing::internal::GetCapturedStderr());
    CCreationStatsGump* const page = GetCreationStatsGump();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(selection->m_visible, 0);
    EXPECT_EQ(page->m_visible, 1);

    // Outside the advanced mode the back arrow cancels creation: the selection screen lists a character,
    // so it is shown again and the page goes.
    Click(590, 440);
    EXPECT_EQ(GetCreationStatsGump(), nullptr);
    EXPECT_EQ(selection->m_visible, 1);
}

TEST_F(CreationStatsTest, AProfessionWithFewerThanThreeSkillsIsRefusedAtOk)
{
    CCreationStatsGump* const page =
        Open("Begin\nName Hermit\nDesc 8\nTopLevel true\nSkill Camping 50\nSkill Fishing 50\nEnd\n");
    testing::internal::CaptureStderr();
    Click(ButtonX(0), ButtonY(0));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_THAT(log, testing::HasSubstr("Hermit"));
    // Camping 10 and Fishing 18 and, for the missing third, skill 0: three different ids, so the page goes
    // on with a third skill of value 0.
    EXPECT_EQ(page->m_visible, 0);
    EXPECT_THAT(Record(), ElementsAre(10, 10, 10, 10, 50, 18, 50, 0, 0, 8));
}

TEST_F(CreationStatsTest, ASkillTheClientDoesNotKnowCountsAsNone)
{
    // "Whittling" is not in the skill table: the parser keeps it as 65535, which must not reach the
    // server as skill 255; like a missing third skill it becomes skill 0 with value 0.
    CCreationStatsGump* const page = Open(
        "Begin\nName Carver\nDesc 8\nTopLevel true\nSkill Camping 50\nSkill Fishing 40\nSkill Whittling 10\n"
        "End\n");
    testing::internal::CaptureStderr();
    Click(ButtonX(0), ButtonY(0));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_THAT(log, testing::HasSubstr("Carver"));
    EXPECT_EQ(page->m_visible, 0);
    EXPECT_THAT(Record(), ElementsAre(10, 10, 10, 10, 50, 18, 40, 0, 0, 8));
}

} // namespace

namespace
{

TEST_F(CreationStatsTest, AButtonsTooltipIsItsProfessionsDescription)
{
    g_clilocTable.Set(1072401, "Mends the lanterns.");
    g_clilocTable.Set(1061226, "Everything by hand.");
    CCreationStatsGump* const page = Open(kProfessions);
    ASSERT_EQ(page->ProfessionButtons().size(), 3U);
    CWideString text;
    // Lampwright's DescId, then the advanced button's cliloc 1061226 (profession number 0).
    page->ProfessionButtons()[0]->GetToolTipString(text, 5, 5);
    EXPECT_EQ(std::u16string(text.GetText()), u"Mends the lanterns.");
    page->ProfessionButtons()[2]->GetToolTipString(text, 5, 5);
    EXPECT_EQ(std::u16string(text.GetText()), u"Everything by hand.");
    g_clilocTable.Clear();
}

} // namespace
