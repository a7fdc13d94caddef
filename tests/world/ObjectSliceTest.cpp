// Object slices: bands of a tall picture linked into later cells, drawn with a narrowed clip, and released
// with their parent.
#include "data/ObjectSlice.h"

#include "WorldModelFixture.h"
#include "render/MobileDrawing.h"
#include "render/Projection.h"
#include "world/Terrain.h"

#include <vector>

namespace
{

// A parent whose picture spans rows 100 to 200 with its feet at row 110, and which records its draws.
class CTallParent final : public CContainerItem
{
public:
    CTallParent() : CContainerItem(0x40000800, 0xE75, 0) {}
    void ComputeBounds() override
    {
        m_rect = Rectangle{10, 100, 54, 200};
        m_baseLine = 110;
    }
    void InsertIntoGrid() override
    {
        if (m_inGrid)
            RemoveFromGrid();
        SetSortKeys(m_z + 1);
        InsertIntoCellAt(m_x, m_y);
        InsertSlices(m_x, m_y);
    }
    void Draw(const Rectangle& clip) override
    {
        clips.push_back(clip);
        drawnAsSlice.push_back(g_sliceDrawing);
    }
    std::vector<Rectangle> clips;
    std::vector<bool> drawnAsSlice;
};

class ObjectSliceTest : public WorldModelTest
{
protected:
    void SetUp() override
    {
        WorldModelTest::SetUp();
        EnterWorld();
        SetViewScroll(0, 0);
    }
    static std::vector<const CObjectSlice*> Slices(const CContainerItem& parent)
    {
        std::vector<const CObjectSlice*> slices;
        for (const CObjectSlice* s = parent.GetFirstSlice(); s != nullptr; s = s->GetNextSlice())
            slices.push_back(s);
        return slices;
    }
};

TEST_F(ObjectSliceTest, BandsOf44RowsBelowTheFeetGoIntoLaterCells)
{
    auto* const parent = new CTallParent;
    parent->PlaceInWorld(100, 100, 0);
    // Rows 110-154, 154-198 and 198-200, in cells 1, 2 and 3 steps down and right; the newest is the head.
    const std::vector<const CObjectSlice*> slices = Slices(*parent);
    ASSERT_EQ(slices.size(), 3u);
    EXPECT_EQ(slices[2]->GetBandTop(), 110);
    EXPECT_EQ(slices[2]->GetBandBottom(), 154);
    EXPECT_EQ(slices[0]->GetBandTop(), 198);
    EXPECT_EQ(slices[0]->GetBandBottom(), 200);
    EXPECT_TRUE(CellHolds(101, 101, slices[2]));
    EXPECT_TRUE(CellHolds(103, 103, slices[0]));
    EXPECT_EQ(slices[1]->GetRect().left, 10) << "left and right from the parent";
    EXPECT_EQ(slices[1]->GetRect().top, 154) << "top and bottom from the band";

    // Leaving the grid releases them all.
    parent->RemoveFromGrid();
    EXPECT_TRUE(Slices(*parent).empty());
    EXPECT_FALSE(GridHolds(slices[0]));
    parent->Release();
}

TEST_F(ObjectSliceTest, ASliceDrawsItsParentWithinItsBandOnly)
{
    auto* const parent = new CTallParent;
    parent->PlaceInWorld(100, 100, 0);
    CObjectSlice* const band = parent->GetFirstSlice()->GetNextSlice(); // rows 154-198
    ASSERT_NE(band, nullptr);
    band->Draw(Rectangle{0, 0, 800, 600});
    ASSERT_EQ(parent->clips.size(), 1u);
    EXPECT_EQ(parent->clips[0].top, 154);
    EXPECT_EQ(parent->clips[0].bottom, 198);
    EXPECT_TRUE(parent->drawnAsSlice[0]);
    EXPECT_FALSE(g_sliceDrawing) << "cleared after the call";

    // The view scrolled 50 rows down: the band moves up with it.
    SetViewScroll(0, 50);
    band->Draw(Rectangle{0, 0, 800, 600});
    ASSERT_EQ(parent->clips.size(), 2u);
    EXPECT_EQ(parent->clips[1].top, 104);
    EXPECT_EQ(parent->clips[1].bottom, 148);

    // A clip wholly outside the band draws nothing.
    band->Draw(Rectangle{0, 300, 800, 400});
    EXPECT_EQ(parent->clips.size(), 2u);
    SetViewScroll(0, 0);
    parent->Release();
}

TEST_F(ObjectSliceTest, AWorldShiftMovesTheParentAndMakesItsSlicesAnew)
{
    auto* const parent = new CTallParent;
    parent->PlaceInWorld(100, 100, 0);
    const std::vector<const CObjectSlice*> before = Slices(*parent);
    ASSERT_EQ(before.size(), 3u);
    // Taking the parent out releases its slices; the shift must not touch them afterwards.
    ShiftWorldObjects(8, 0);
    EXPECT_EQ(parent->GetX(), 108);
    EXPECT_TRUE(CellHolds(108, 100, parent));
    const std::vector<const CObjectSlice*> after = Slices(*parent);
    ASSERT_EQ(after.size(), 3u) << "one set of slices, none left over";
    // Newest first: the band of 198-200 three cells down and right of the parent, the first band one cell.
    EXPECT_TRUE(CellHolds(111, 103, after[0]));
    EXPECT_TRUE(CellHolds(109, 101, after[2]));
    int32_t slicesInGrid = 0;
    for (int32_t i = 0; i < kGridCells; ++i)
        for (const CWorldObject* o = CellHead(i); o != nullptr; o = o->GetNext())
            slicesInGrid += o->IsSlice() ? 1 : 0;
    EXPECT_EQ(slicesInGrid, 3);
    parent->Release();
}

TEST_F(ObjectSliceTest, ADeletedSliceLeavesItsParentsList)
{
    auto* const parent = new CTallParent;
    parent->PlaceInWorld(100, 100, 0);
    CObjectSlice* const head = parent->GetFirstSlice();
    CObjectSlice* const second = head->GetNextSlice();
    EXPECT_EQ(head->IsHidden(), parent->IsHidden());
    head->Release();
    EXPECT_EQ(parent->GetFirstSlice(), second) << "the head moves to the next slice";
    EXPECT_EQ(Slices(*parent).size(), 2u);
    parent->Release();
}

} // namespace
