// The pop-up choice lists: rows and their limits, widening, the framed list picking on release and the
// plain list on press, scrolling by wheel and at the edges, and the scroll-shaped frame they draw.

#include "ControlTestSupport.h"
#include "gump/controls/InputControlGump.h"
#include "gump/controls/ListBoxControlGump.h"

#include <gmock/gmock.h>

using namespace gumptest;

namespace
{

// The framed list's arts: top 60 x 10, three middles 50 x 7, bottom 60 x 6 (so a list holds
// 10 + 14 n + 6 pixels); the selection bar 5109-5111 and the scroll marks 4 x 4.
constexpr int32_t kFrameArt = 100;
constexpr int32_t kBarArt = 3000;
constexpr int32_t kListX = 200;
constexpr int32_t kListY = 100;

class ListBoxTest : public controltest::ControlFixture
{
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        m_art.AddSolid(kFrameArt, 60, 10, 0x0100);
        for (int32_t i = 1; i <= 3; ++i)
            m_art.AddSolid(kFrameArt + i, 50, 7, static_cast<uint16_t>(0x0100 + i));
        m_art.AddSolid(kFrameArt + 4, 60, 6, 0x0104);
        for (int32_t i = 0; i < 3; ++i)
        {
            m_art.AddSolid(5109 + i, 4, 14, 0x5109);
            m_art.AddSolid(kBarArt + i, 4, 30, 0x3000);
        }
        m_art.AddSolid(2435, 4, 4, 0x2435);
        m_art.AddSolid(2437, 4, 4, 0x2437);
        m_parent = new CProbeGump(&m_log, "parent", 0, 0, 100, 60);
        AddGump(m_parent, nullptr);
        m_field = new CInputControlGump(10, 10, 0, 80, 20, CInputControlGump::kChoiceMode, 40, 1, 902, false,
                                        false, false);
        AddGump(m_field, m_parent);
        m_field->m_value = 7;
    }
    // Shows the list as its owner would: top-level, linked to the field, with the mouse captured.
    template <typename List> List* Open(List* list, int32_t rows)
    {
        for (int32_t i = 0; i < rows; ++i)
            list->AddRow(i + 1, ("row " + std::to_string(i + 1)).c_str());
        list->m_owner = m_field;
        AddGump(list, nullptr);
        list->m_visible = 1;
        list->Render(-1);
        SetCaptureGump(list);
        return list;
    }
    int CountLog(const std::string& entry) const
    {
        return static_cast<int>(std::count(m_log.begin(), m_log.end(), entry));
    }

    CProbeGump* m_parent = nullptr;
    CInputControlGump* m_field = nullptr;
};

TEST_F(ListBoxTest, RowsGrowTheListAndAWideNameWidensItAroundItsCentre)
{
    auto* list = new CListBoxControlGump(kListX, -5, kFrameArt, 0, 0, 1, 0, 0);
    EXPECT_STREQ(list->GetDebugName(), "ListBoxControl gump");
    EXPECT_TRUE(list->IsListBoxControl());
    EXPECT_EQ(list->m_height, 16);
    EXPECT_EQ(list->m_scrolling, 0);
    for (int32_t i = 0; i < 151; ++i)
        list->AddRow(i, "row");
    EXPECT_EQ(list->m_rowCount, 150); // the 151st is ignored
    EXPECT_EQ(list->m_height, 16 + 14 * 150);
    EXPECT_EQ(list->m_y, 0);

    // 12 glyphs of 6 pixels: 72 > 60 - 12, so the list becomes 84 wide and moves left by (84 - 60) / 2.
    auto* wide = new CListBoxControlGump(kListX, kListY, kFrameArt, 0, 0, 1, 0, 0);
    wide->AddRow(1, "abcdefghijkl");
    EXPECT_EQ(wide->m_width, 84);
    EXPECT_EQ(wide->m_x, kListX - 12);

    // A scrolling list grows only up to its visible rows; a name past 40 characters is cut.
    auto* scrolling = new CListBoxControlGump(kListX, kListY, kFrameArt, 0, 0, 1, 0, 0x103);
    EXPECT_EQ(scrolling->m_visibleRows, 3);
    for (int32_t i = 0; i < 5; ++i)
        scrolling->AddRow(i, std::string(50, 'n').c_str());
    EXPECT_EQ(scrolling->m_height, 16 + 14 * 3);
    EXPECT_EQ(std::string(scrolling->m_rowNames[0].data()), std::string(40, 'n'));
    list->Destroy(0);
    wide->Destroy(0);
    scrolling->Destroy(0);
}

TEST_F(ListBoxTest, TheFramedListPicksOnReleaseAndAlwaysCloses)
{
    CListBoxControlGump* list = Open(new CListBoxControlGump(kListX, kListY, kFrameArt, 0, 0, 1, 0, 0), 4);
    const CLiveRef<CGump> alive(list);
    // Row 1 spans list y 10 + 14 .. 10 + 27.
    MoveTo(kListX + 20, kListY + 10 + 14 + 3);
    EXPECT_EQ(list->m_selection, 1);
    Press(kListX + 20, kListY + 10 + 14 + 3);
    EXPECT_TRUE(IsLiveObject(alive));
    Release(kListX + 20, kListY + 10 + 14 + 3);
    EXPECT_FALSE(IsLiveObject(alive));
    EXPECT_EQ(m_field->m_value, 2u);
    EXPECT_EQ(m_field->Text(), "row 2");
    EXPECT_EQ(CountLog("parent.childChanged"), 1);

    // Released over no row: it closes and tells nobody.
    list = Open(new CListBoxControlGump(kListX, kListY, kFrameArt, 0, 0, 1, 0, 0), 4);
    const CLiveRef<CGump> second(list);
    MoveTo(kListX + 20, kListY + 3); // the top piece
    EXPECT_EQ(list->m_selection, -1);
    Release(kListX + 20, kListY + 3);
    EXPECT_FALSE(IsLiveObject(second));
    EXPECT_EQ(CountLog("parent.childChanged"), 1);
    EXPECT_EQ(m_field->Text(), "row 2");
}

TEST_F(ListBoxTest, ThePlainListPicksOnPressUnlessTheRowIsAlreadyChosen)
{
    // Row 7 is the field's value already: picking it closes the list without a word.
    auto* list = Open(new CListBoxRowGump(kListX, kListY, kBarArt, 130, 30, 0, 1, 902, 0), 8);
    const CLiveRef<CGump> alive(list);
    MoveTo(kListX + 5, kListY + 6 * 14 + 2);
    EXPECT_EQ(list->m_selection, 6);
    Press(kListX + 5, kListY + 6 * 14 + 2);
    EXPECT_FALSE(IsLiveObject(alive));
    EXPECT_EQ(CountLog("parent.childChanged"), 0);

    list = Open(new CListBoxRowGump(kListX, kListY, kBarArt, 130, 30, 0, 1, 902, 0), 8);
    // Far below the last row the mark is lost; at the bottom row it is held to the last row.
    MoveTo(kListX + 5, kListY + 500);
    EXPECT_EQ(list->m_selection, -1);
    MoveTo(kListX + 5, kListY + list->m_height - 1);
    EXPECT_EQ(list->m_selection, 7);
    Press(kListX + 5, kListY + list->m_height - 1);
    EXPECT_EQ(m_field->m_value, 8u);
    EXPECT_EQ(m_field->Text(), "row 8");
    EXPECT_EQ(CountLog("parent.childChanged"), 1);
}

TEST_F(ListBoxTest, TheWheelAndTheEdgesScrollAScrollingList)
{
    // 10 rows, 3 shown: the wheel moves the first row by the notches, held to 0 .. 7.
    CListBoxControlGump* list = Open(new CListBoxControlGump(kListX, kListY, kFrameArt, 0, 0, 1, 0, 3), 10);
    Wheel(-2, kListX + 10, kListY + 20);
    EXPECT_EQ(list->m_firstVisible, 2);
    Wheel(-20, kListX + 10, kListY + 20);
    EXPECT_EQ(list->m_firstVisible, 7);
    Wheel(30, kListX + 10, kListY + 20);
    EXPECT_EQ(list->m_firstVisible, 0);
    // Held below the list, it scrolls a row per hover tick, up to the last page.
    MoveTo(kListX + 10, kListY + list->m_height + 5);
    Tick(12);
    EXPECT_EQ(list->m_firstVisible, 7);
    MoveTo(kListX + 10, kListY - 5);
    Tick(2);
    EXPECT_LT(list->m_firstVisible, 7);

    // 3 rows and 10 shown: the wheel keeps the first row at 0.
    CListBoxControlGump* small = Open(new CListBoxControlGump(kListX, kListY, kFrameArt, 0, 0, 1, 0, 10), 3);
    Wheel(-1, kListX + 10, kListY + 20);
    EXPECT_EQ(small->m_firstVisible, 0);
}

TEST_F(ListBoxTest, TheFrameIsTheScrollBackgroundWithTheMarks)
{
    CListBoxControlGump* list = Open(new CListBoxControlGump(kListX, kListY, kFrameArt, 0, 0, 1, 0, 3), 10);
    list->m_firstVisible = 2;
    list->Render(-1);
    const PixelBlock* block = list->Frame(0);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->height, 16 + 14 * 3);
    // Top art at y 0..9; middles from y 9, centred ((60 - 50) / 2 = 5): 101 at 9..15, 102 at 16..22;
    // the bottom art at L - 1 with L = 58 - 6 = 52, so from y 51.
    EXPECT_EQ(block->At(0, 0), 0x0100);
    EXPECT_EQ(block->At(4, 20), 0);
    EXPECT_EQ(block->At(5, 12), 0x0101);
    EXPECT_EQ(block->At(5, 20), 0x0102);
    EXPECT_EQ(block->At(0, 51), 0x0104);
    // Rows above and below: the up mark at (60 - 12 - 4, 10), the down mark at (44, 58 - 6 - 4).
    EXPECT_EQ(block->At(44, 10), 0x2435);
    EXPECT_EQ(block->At(44, 48), 0x2437);
}

} // namespace
