// The creation page's skill list and skill fields, driven by clicks: a pick hides the list and reports its
// row, the list keeps its scroll position when shown again, a right click only hides it, and a field
// reports a click to its listener.

#include "gump/GumpDrawing.h"
#include "gump/GumpManager.h"
#include "gump/controls/ControlTestSupport.h"
#include "gump/controls/ThumbGump.h"
#include "net/screens/SkillChoiceGump.h"
#include "net/screens/SkillFieldGump.h"
#include "render/BackBuffer.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <string>
#include <vector>

namespace
{

using testing::ElementsAre;

class CRecordingListener : public CValueListener
{
public:
    void Notify(int32_t value) override { values.push_back(value); }
    std::vector<int32_t> values;
};

// The list at (320, 168), 200 x 215: rows from y 10 in steps of the 10-pixel font height, x 20 to 180.
constexpr int32_t kListX = 320;
constexpr int32_t kListY = 168;

int32_t RowScreenY(int32_t visibleRow)
{
    return kListY + 10 + 10 * visibleRow + 5;
}

class SkillChooserTest : public controltest::ControlFixture
{
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        for (uint32_t id = 250; id <= 257; ++id)
            m_art.AddSolid(id, 15, 20, 0x1234);
        for (uint32_t i = 0; i < 9; ++i)
            m_art.AddSolid(3000 + i, 10, 10, 0x1111);
        m_list = new CSkillChoiceGump(nullptr, 3000, 200, 215);
        m_list->m_rowFont = 9;
        m_list->m_listener = &m_listener;
        m_list->m_notifyValue = 10;
        // Ids far from the row numbers, so that a row read as an id shows.
        for (int32_t i = 0; i < 30; ++i)
            m_list->AddChoice(100 + i, "Skill " + std::to_string(i), 0);
        m_list->Render();
        m_list->m_x = m_list->m_normalX = kListX;
        m_list->m_y = m_list->m_normalY = kListY;
        AddGump(m_list, nullptr);
    }
    // A press on a row picks it at the hover tick that follows it; the release lands where the list was.
    void PickVisibleRow(int32_t row)
    {
        Press(kListX + 60, RowScreenY(row));
        Release(kListX + 60, RowScreenY(row));
    }

    CRecordingListener m_listener;
    CSkillChoiceGump* m_list = nullptr;
};

TEST_F(SkillChooserTest, ItsTrackAndArrowsSitWhereTheSkillListPutsThem)
{
    EXPECT_STREQ(m_list->GetDebugName(), "scrollchoice gump");
    // list rectangle (20, 10, width - 20, height - 25); track x = 200 - 19; track end = 215 - 21
    EXPECT_EQ(m_list->m_listRect.left, 20);
    EXPECT_EQ(m_list->m_listRect.top, 10);
    EXPECT_EQ(m_list->m_listRect.right, 180);
    EXPECT_EQ(m_list->m_listRect.bottom, 190);
    EXPECT_EQ(m_list->m_trackX, 181);
    EXPECT_EQ(m_list->m_trackTop, 0);
    EXPECT_EQ(m_list->m_trackEnd, 194);
    ASSERT_NE(m_list->m_thumb, nullptr);
    EXPECT_EQ(m_list->m_thumb->GetX(), 180);
    EXPECT_EQ(m_list->m_thumb->GetY(), 21);
    std::vector<std::pair<int32_t, int32_t>> arrows;
    for (CGump* child = m_list->m_firstChild; child != nullptr; child = child->m_next)
        if (child != m_list->m_thumb)
            arrows.emplace_back(child->GetX(), child->GetY());
    std::sort(arrows.begin(), arrows.end());
    EXPECT_THAT(arrows, ElementsAre(std::pair{180, 0}, std::pair{180, 194}));
}

TEST_F(SkillChooserTest, APickHidesTheListAndReportsTheRowWhichKeepsItsScrollWhenShownAgain)
{
    PickVisibleRow(3);
    EXPECT_EQ(m_list->m_visible, 0);
    EXPECT_THAT(m_listener.values, ElementsAre(10));
    EXPECT_EQ(m_list->PickedRow(), 3);
    EXPECT_EQ(m_list->ChoiceId(m_list->PickedRow()), 103);
    EXPECT_TRUE(IsLiveObject(m_list)) << "the list is shared by the three fields and never goes";

    // Shown again, scrolled by five rows with the wheel: the second visible row is row 7.
    m_list->m_visible = 1;
    for (int32_t i = 0; i < 5; ++i)
        Wheel(-1, kListX + 60, RowScreenY(0));
    EXPECT_EQ(m_list->m_firstVisible, 5);
    PickVisibleRow(2);
    EXPECT_THAT(m_listener.values, ElementsAre(10, 10));
    EXPECT_EQ(m_list->PickedRow(), 7);
    m_list->m_visible = 1;
    EXPECT_EQ(m_list->m_firstVisible, 5);
}

TEST_F(SkillChooserTest, AHeldPressPicksOnceEvenWhenTheListIsShownAgainUnderIt)
{
    // The press captures the list, so the hidden list keeps its hover ticks while the button is held;
    // neither they nor showing the list again under the held button pick a second time.
    Press(kListX + 60, RowScreenY(4));
    EXPECT_THAT(m_listener.values, ElementsAre(10));
    Tick(4);
    m_list->m_visible = 1;
    Tick(4);
    EXPECT_THAT(m_listener.values, ElementsAre(10));
    Release(kListX + 60, RowScreenY(4));
    EXPECT_EQ(g_captureGump, nullptr);
}

TEST_F(SkillChooserTest, PressesOutsideTheRowsPickNothing)
{
    struct Case
    {
        int32_t x;
        int32_t y;
        const char* where;
    };
    // The left margin, the top margin, below the last visible row, and right of the text column; then,
    // with only two choices, a row with nothing in it.
    const Case cases[] = {{kListX + 10, RowScreenY(0), "left margin"},
                          {kListX + 60, kListY + 5, "top margin"},
                          {kListX + 60, kListY + 200, "bottom margin"},
                          {kListX + 185, RowScreenY(0), "the track"}};
    for (const Case& c : cases)
    {
        Press(c.x, c.y);
        Release(c.x, c.y);
        EXPECT_EQ(m_list->m_visible, 1) << c.where;
    }
    EXPECT_TRUE(m_listener.values.empty());
    m_list->ClearChoices();
    m_list->AddChoice(1, "Only", 0);
    m_list->AddChoice(2, "Two", 0);
    PickVisibleRow(2);
    EXPECT_EQ(m_list->m_visible, 1) << "row 2 of two choices";
    EXPECT_TRUE(m_listener.values.empty());
}

TEST_F(SkillChooserTest, ARightClickHidesTheListWithoutAPick)
{
    RightClick(kListX + 60, RowScreenY(1));
    EXPECT_EQ(m_list->m_visible, 0);
    EXPECT_EQ(m_list->m_cancelled, 1);
    EXPECT_TRUE(IsLiveObject(m_list));
    EXPECT_TRUE(m_listener.values.empty());

    m_list->m_visible = 1;
    m_list->m_closeOnRightClick = 0;
    RightClick(kListX + 60, RowScreenY(1));
    EXPECT_EQ(m_list->m_visible, 1);
}

TEST_F(SkillChooserTest, AHiddenListDrawsNothing)
{
    g_backBuffer.ResizeGameArea(640, 480);
    g_backBuffer.SetViewPosition(0, 0);
    std::vector<uint16_t> frame(size_t{640} * 480, 0);
    SelectGumpDC(640, 480, {frame.data(), 640, 640, 480});
    const auto listPixel = [&] { return frame[size_t{kListY + 2} * 640 + size_t{kListX + 2}]; };
    m_list->m_visible = 0;
    DrawGumps({0, 0, 640, 480});
    EXPECT_EQ(listPixel(), 0);
    m_list->m_visible = 1;
    DrawGumps({0, 0, 640, 480});
    EXPECT_EQ(listPixel(), 0x1111) << "the frame's corner piece";
}

TEST_F(SkillChooserTest, AFieldReportsAClickToItsListenerOrOnlyReleasesTheCapture)
{
    auto* const field = new CSkillFieldGump();
    field->m_x = field->m_normalX = 40;
    field->m_y = field->m_normalY = 40;
    field->m_readOnly = 1;
    field->SetText("Click here");
    field->Render();
    AddGump(field, nullptr);
    EXPECT_EQ(field->m_width, 175);
    EXPECT_EQ(field->m_height, 25);
    EXPECT_EQ(field->m_maximum, 30);
    EXPECT_TRUE(field->IsInputControl());

    Click(60, 50);
    EXPECT_TRUE(m_listener.values.empty());
    EXPECT_EQ(g_captureGump, nullptr);

    field->m_listener = &m_listener;
    field->m_notifyValue = 8;
    Click(60, 50);
    EXPECT_THAT(m_listener.values, ElementsAre(8));
    EXPECT_EQ(g_captureGump, nullptr);
    EXPECT_EQ(field->Text(), "Click here") << "read-only: a click types nothing";
}

} // namespace
