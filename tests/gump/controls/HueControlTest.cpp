// The colour grid of the creation windows: its cells by kind, its cell sizes and margins, the first choice,
// and a press that picks (tells the owner, hides) while hovering only previews.

#include "gump/controls/HueControl.h"

#include "gump/GumpTestSupport.h"

#include <gtest/gtest.h>

using namespace gumptest;

namespace
{

using HueControlTest = GumpFixture;

TEST_F(HueControlTest, EachKindFillsItsCellsFromItsRangeOrList)
{
    struct Case
    {
        int32_t kind;
        int32_t row;
        int32_t column;
        uint16_t value;
    };
    // From the kinds' rules: 1101 + r + 8c; 1001 + r + 8c held at 1057; rows 4k + j from (200, 400, 800,
    // 101)[j] + k + 1 + 5c; the two lists row by row.
    const std::vector<Case> cases = {
        {1, 0, 0, 1101}, {1, 7, 5, 1148}, {2, 3, 1, 1112}, {0, 7, 7, 1057}, {0, 0, 6, 1049}, {9, 0, 0, 1001},
        {3, 0, 0, 201},  {3, 0, 19, 296}, {3, 3, 0, 102},  {3, 3, 19, 197}, {3, 49, 0, 413}, {4, 2, 4, 821},
        {6, 0, 0, 1245}, {6, 7, 3, 997},  {7, 0, 0, 51},   {7, 8, 5, 903},
    };
    for (const Case& c : cases)
    {
        CHueControl control(0, 0, 125, 280, c.kind, nullptr, 0, false);
        EXPECT_EQ(control.Cell(c.row, c.column), c.value)
            << "kind " << c.kind << " (" << c.row << ", " << c.column << ")";
    }
}

TEST_F(HueControlTest, CellsShareTheSpaceAndTheFirstChoiceIsTheFirstCell)
{
    // 280 / 50 = 5 high with (280 - 250) / 2 = 15 above; 125 / 20 = 6 wide with (125 mod 20) / 2 = 2 left.
    CHueControl shirts(0, 0, 125, 280, 3, nullptr, 0, false);
    EXPECT_EQ(shirts.CellHeight(), 5);
    EXPECT_EQ(shirts.MarginY(), 15);
    EXPECT_EQ(shirts.CellWidth(), 6);
    EXPECT_EQ(shirts.MarginX(), 2);
    EXPECT_EQ(shirts.SelectedHue(), 201);
    CHueControl elfSkin(0, 0, 125, 280, 6, nullptr, 0, false);
    EXPECT_EQ(elfSkin.SelectedHue(), 904) << "the elf skin grid starts at 904";
    for (int i = 0; i < 20; ++i)
    {
        CHueControl random(0, 0, 125, 280, 4, nullptr, 0, true);
        const uint16_t hue = random.SelectedHue();
        EXPECT_TRUE(hue >= 102 && hue <= 1001) << hue;
    }
}

TEST_F(HueControlTest, APressPicksAndHidesWhileHoveringOnlyPreviews)
{
    std::vector<std::string> log;
    auto* const owner = new CProbeGump(&log, "owner", 0, 0, 300, 300);
    AddGump(owner, nullptr);
    auto* const grid = new CHueControl(10, 10, 125, 280, 1, owner, 0, false);
    AddGump(grid, owner);
    // Kind 1 in 125 x 280: 6 columns of 20 (margin 2), 8 rows of 35 (margin 0).
    grid->PreviewAt(2 + 20 * 2 + 5, 35 * 4 + 5);
    EXPECT_EQ(grid->SelectedHue(), 1101 + 4 + 16);
    EXPECT_EQ(grid->m_visible, 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "owner.childChanged"), 1);
    grid->PickAt(-40, 999); // clamped to the nearest cell: row 7, column 0
    EXPECT_EQ(grid->SelectedHue(), 1108);
    EXPECT_EQ(grid->m_visible, 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "owner.childChanged"), 2);
    owner->Destroy(1);
}

} // namespace
