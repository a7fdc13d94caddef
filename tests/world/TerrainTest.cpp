// The terrain window over an in-memory source: land and statics around the centre, the statics window's
// block bookkeeping, and wrap-around at the seam of the large facets.
#include "world/Terrain.h"

#include "render/CellGrid.h"
#include "render/WorldObject.h"
#include "render/WorldView.h"
#include "support/FakeTerrainSource.h"
#include "world/Facets.h"
#include "world/LandTile.h"
#include "world/StaticObject.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace
{

// The tests build terrain from an in-memory source, move the view centre, and compare what then
// stands around it with the source data; the distance and land queries are called directly. A test
// puts its statics into the source before it places the centre, since blocks are read when the
// window reaches them. Land is read back from the cell grid and statics from the world list. Grid,
// window, centre and source pointer are shared global state, so SetUp installs the source before
// starting the view, and TearDown empties everything again.
constexpr uint16_t kBeyondBandGraphic = 900;

// Google Test builds a new fixture for each test, so m_source starts without statics or recorded
// requests, while the terrain globals outlive the test.
class TerrainTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Land graphic 100 + x mod 50 inside the wrap band, 900 beyond it.
        m_source.map = [](int32_t, int32_t x, int32_t, CFakeTerrainSource::Cell& cell)
        {
            // The graphic shows which source column was read: 105 for x = 5, 119 for x = 5119, 900
            // from 5120 on. A cell filled with wrapped data thus differs from one filled with the
            // data at its own x.
            cell.graphic = static_cast<uint16_t>(x < 5120 ? 100 + x % 50 : kBeyondBandGraphic);
            cell.z = 0;
            return true;
        };
        SetTerrainSource(&m_source);
        InitWorldView();
        InitTerrainState();
    }
    void TearDown() override
    {
        ResetStaticsWindow();
        ClearCellGrid();
        InitTerrainState();
        // The source is a member of the fixture and is destroyed with it, so the global pointer
        // must be dropped first.
        SetTerrainSource(nullptr);
    }

    // Block number on facets 0 and 1 (512 blocks down each column).
    static int32_t Block(int32_t x, int32_t y) { return (x / 8) * 512 + y / 8; }

    // An object reached twice is listed twice, which lets ExpectLandAroundCentre notice
    // duplicates.
    static std::vector<const CWorldObject*> GridObjects()
    {
        std::vector<const CWorldObject*> objects;
        for (int32_t i = 0; i < kGridCells; ++i)
            for (const CWorldObject* o = CellHead(i); o != nullptr; o = o->GetNext())
                objects.push_back(o);
        return objects;
    }
    static const CLandTile* LandAt(int32_t x, int32_t y)
    {
        // The object's own coordinates are compared as well as the cell, so a tile still carrying
        // its coordinates from before a shift counts as not found.
        for (const CWorldObject* o = GetCellHead(x, y); o != nullptr; o = o->GetNext())
            if (o->IsLand() && o->GetX() == x && o->GetY() == y)
                return static_cast<const CLandTile*>(o);
        return nullptr;
    }
    // (x, y, graphic) of every static in the world list.
    static std::multiset<std::tuple<int, int, int>> Statics()
    {
        // A multiset keeps duplicates, so a static created twice fails the comparisons instead of
        // vanishing in them.
        std::multiset<std::tuple<int, int, int>> statics;
        for (const CStaticObject* o = GetWorldListHead(); o != nullptr; o = o->GetWorldNext())
            statics.insert({o->GetX(), o->GetY(), o->GetGraphic()});
        return statics;
    }
    // Exactly one land tile on every cell within 18 of the centre.
    static void ExpectLandAroundCentre()
    {
        std::map<std::pair<int, int>, int> land;
        for (const CWorldObject* o : GridObjects())
            if (o->IsLand())
                ++land[{o->GetX(), o->GetY()}];
        // Coordinates are not wrapped here: around centre 0 the loop runs from -18 to 18, because
        // tiles past the seam keep coordinates continuous with the centre. A cell without land
        // gets a count of 0 from the map and fails too.
        for (int32_t y = GetViewCentreY() - 18; y <= GetViewCentreY() + 18; ++y)
            for (int32_t x = GetViewCentreX() - 18; x <= GetViewCentreX() + 18; ++x)
                ASSERT_EQ((land[{x, y}]), 1) << x << ", " << y;
    }

    CFakeTerrainSource m_source;
};

TEST_F(TerrainTest, InsideTheBandCellsPastTheSeamShowTheWrappedDataAtTheirOwnCoordinates)
{
    // The static lies at 0 + 2, 96 + 3 in the data, and is expected at 5122, 99 because the window
    // continues past 5119 with column 0.
    m_source.statics[Block(0, 96)] = {{500, 2, 3, 0, 0}};
    m_source.statics[Block(5112, 96)] = {{501, 5, 4, 0, 0}};
    m_source.statics[Block(5120, 96)] = {{502, 1, 1, 0, 0}}; // beyond the band: not seen from inside
    SetViewCentre(5110, 100, 0);
    ExpectLandAroundCentre();
    ASSERT_NE(LandAt(5125, 100), nullptr);
    EXPECT_EQ(LandAt(5125, 100)->GetGraphic(), 100 + 5);
    EXPECT_EQ(LandAt(5119, 100)->GetGraphic(), 100 + 5119 % 50);
    const auto statics = Statics();
    EXPECT_EQ(statics.count({5122, 99, 500}), 1u);
    EXPECT_EQ(statics.count({5117, 100, 501}), 1u);
    EXPECT_EQ(statics.size(), 2u);
}

TEST_F(TerrainTest, AStepAcrossTheSeamWrapsTheCentreAndShiftsEveryObjectOnce)
{
    m_source.statics[Block(0, 96)] = {{500, 2, 3, 0, 0}};
    m_source.statics[Block(5112, 96)] = {{501, 5, 4, 0, 0}};
    SetViewCentre(5119, 100, 0);
    // The pointer is kept across the step to show that the tile is moved rather than released and
    // built again.
    const CLandTile* const seamLand = LandAt(5119, 100);
    ASSERT_NE(seamLand, nullptr);
    MoveViewCentre(1, 0, 0); // to 5120, which is 0
    EXPECT_EQ(GetViewCentreX(), 0);
    EXPECT_EQ(seamLand->GetX(), -1); // the same object, moved by -5120
    EXPECT_EQ(LandAt(-1, 100), seamLand);
    ExpectLandAroundCentre();
    const auto statics = Statics();
    // Both statics move by -5120: 5122 becomes 2 and 5117 becomes -3. A second shift, or a second
    // copy from rereading the blocks, would change the set.
    EXPECT_EQ(statics, (std::multiset<std::tuple<int, int, int>>{{2, 99, 500}, {-3, 100, 501}}));
    // And back west across the seam.
    MoveViewCentre(-1, 0, 0);
    EXPECT_EQ(GetViewCentreX(), 5119);
    ExpectLandAroundCentre();
    EXPECT_EQ(Statics(), (std::multiset<std::tuple<int, int, int>>{{5122, 99, 500}, {5117, 100, 501}}));
}

TEST_F(TerrainTest, ASeamShiftOnAFacetWhoseWrapIsNoMultipleOf64MovesObjectsOnlyOnce)
{
    // 1448 is 22 x 64 + 40, whereas 5120 is exactly 80 x 64, so this shift is the one that leaves
    // a remainder.
    SetFacet(4); // 1448 x 1448
    SetViewCentre(1447, 700, 0);
    const CLandTile* const land = LandAt(1440, 700);
    ASSERT_NE(land, nullptr);
    MoveViewCentre(1, 0, 0);
    EXPECT_EQ(GetViewCentreX(), 0);
    EXPECT_EQ(land->GetX(), 1440 - 1448);
    ExpectLandAroundCentre();
    // A tile shifted twice would be off by another 1448, for example at -1456 instead of -8, far
    // outside the bound of 40.
    for (const CWorldObject* o : GridObjects())
        EXPECT_LT(std::abs(o->GetX()), 40) << o->GetX();
}

TEST_F(TerrainTest, BeyondTheBandNothingWrapsAndCellsBelowTheBandShowTheFill)
{
    SetViewCentre(5125, 100, 0);
    // 5110 is below the seam while the centre is beyond it, so the cell shows the fill graphic and
    // not its map data, which would be 110.
    EXPECT_EQ(LandAt(5110, 100)->GetGraphic(), kOutsideWrapLandGraphic);
    EXPECT_EQ(LandAt(5125, 100)->GetGraphic(), kBeyondBandGraphic);
    SetViewCentre(5500, 100, 0);
    MoveViewCentre(1, 0, 0);
    EXPECT_EQ(GetViewCentreX(), 5501);
    ExpectLandAroundCentre();
}

TEST_F(TerrainTest, WrapDistanceTakesTheShorterWayInsideTheBand)
{
    struct Case
    {
        int32_t ax, ay, bx, by, distance;
    };
    // From 5100 to 20 is 5080 directly but 40 across the seam; 4090 to 5 is 11 across 4096. One
    // point inside the band and one beyond gives 9999. With both beyond, the larger axis counts:
    // 100 against 30.
    for (const Case& c : {Case{5100, 10, 20, 10, 40}, Case{5100, 10, 5200, 10, 9999},
                          Case{10, 4090, 10, 5, 11}, Case{5200, 10, 5300, 40, 100}, Case{7, 7, 7, 7, 0}})
        EXPECT_EQ(WrapDistance(c.ax, c.ay, c.bx, c.by), c.distance) << c.ax << "," << c.bx;
}

TEST_F(TerrainTest, TheStaticsWindowReadsOnlyTheBlocksThatEnterIt)
{
    m_source.statics[Block(100, 100)] = {{500, 0, 0, 0, 0}, {501, 7, 7, 3, 0x21}};
    SetViewCentre(100, 100, 0); // window from block (10, 10)
    // The window is 6 x 6 blocks and starts two before the centre's block: 100 / 8 is 12, so it
    // covers 10 to 15 on both axes.
    EXPECT_EQ(m_source.staticsRequests.size(), 36u);
    size_t used = 0;
    for (const StaticsWindowSlot& slot : GetStaticsWindowSlots())
        used += slot.used ? 1 : 0;
    EXPECT_EQ(used, 36u); // blocks without statics hold their slot too
    m_source.staticsRequests.clear();
    MoveViewCentre(1, 0, 0); // same window
    EXPECT_TRUE(m_source.staticsRequests.empty());
    // The centre is now at 108, in block 13, so the window covers columns 11 to 16. Only column 16
    // is new, and its six blocks are requested from north to south.
    MoveViewCentre(7, 0, 0); // the window moves one block east
    std::vector<int32_t> expected;
    for (int32_t by = 10; by < 16; ++by)
        expected.push_back(16 * 512 + by);
    EXPECT_EQ(m_source.staticsRequests, expected);
    const auto statics = Statics();
    EXPECT_EQ(statics.size(), 2u);
    EXPECT_EQ(statics.count({103, 103, 501}), 1u);
    // Moving far away releases them.
    SetViewCentre(400, 400, 0);
    EXPECT_TRUE(Statics().empty());
}

TEST_F(TerrainTest, BadFacetsBlocksAndRecordsAreSkippedWithALogLine)
{
    // Offsets within a block run from 0 to 7. The record with x = 9 is dropped, and the one after
    // it must still be placed, at 96 + 1.
    m_source.statics[Block(100, 100)] = {{500, 9, 0, 0, 0}, {501, 1, 1, 0, 0}};
    testing::internal::CaptureStderr();
    SetFacet(9);
    EXPECT_EQ(GetTerrainFacet(), 0);
    EXPECT_TRUE(GetMapBlock(-5).empty());
    // The facet has 896 columns of 512 blocks, so this is the first number past the end.
    EXPECT_TRUE(GetMapBlock(512 * 896).empty());
    SetViewCentre(100, 100, 0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Unknown facet 9."), std::string::npos) << log;
    EXPECT_NE(log.find("map block -5 is outside"), std::string::npos) << log;
    EXPECT_NE(log.find("outside its 8 x 8 cells"), std::string::npos) << log;
    EXPECT_EQ(Statics(), (std::multiset<std::tuple<int, int, int>>{{97, 97, 501}}));
    EXPECT_EQ(GetFacetWidth(7), 0);
    EXPECT_STREQ(GetFacetName(7), "Unknown");
    EXPECT_EQ(FindFacetNameInText("Welcome to Quorin!"), 3);
    // 5 is the answer when no facet name occurs in the text.
    EXPECT_EQ(FindFacetNameInText("nowhere"), 5);
}

TEST_F(TerrainTest, LandQueriesReadTheMapWithWrapAndSlopeClasses)
{
    m_source.map = [](int32_t, int32_t x, int32_t y, CFakeTerrainSource::Cell& cell)
    {
        cell.graphic = 3;
        cell.z = static_cast<int8_t>(x == 11 && y == 11 ? 10 : 0);
        return x < 64; // blocks only in the first 8 columns of blocks
    };
    EXPECT_EQ(GetLandZ(11, 11), 10);
    // These queries wrap at the full 7168 x 4096, not at the band's 5120.
    EXPECT_EQ(GetLandZ(11 - 7168, 11 + 4096 * 3), 10); // any distance outside wraps onto the facet
    EXPECT_EQ(GetLandGraphic(100, 5), kMissingLandGraphic);
    // -1 wraps to 7167, where the source has no block. Passed on unwrapped, it would satisfy x <
    // 64 and give graphic 3.
    EXPECT_EQ(GetLandGraphic(-1, 5), kMissingLandGraphic);
    EXPECT_EQ(GetCornerZ(10, 10), (std::array<int32_t, 4>{0, 0, 10, 0}));
    // Starting from -1 shows that a flat cell writes 0 and does not leave the variable alone.
    int32_t steepness = -1;
    EXPECT_EQ(GetLandSlope(20, 20, 2, steepness), 0);
    EXPECT_EQ(steepness, 0);
    EXPECT_EQ(GetLandSlope(10, 10, 2, steepness), 1); // B - A = 10, C = D
    EXPECT_EQ(steepness, 10);
    // The raised point is now the cell's own corner, so the same height difference has the
    // opposite sign and gives another class.
    EXPECT_EQ(GetLandSlope(11, 11, 2, steepness), 5); // A - B = 10
}

} // namespace
