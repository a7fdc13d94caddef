// The pathfinder and the multis over the generated sample data, read the way the client reads it: the wall
// west of the square and the stream with its one bridge force detours, and multi 1 is a boat.
#include "data/DataTestSupport.h"
#include "render/CellGrid.h"
#include "render/WorldView.h"
#include "sampledata/SamplePaths.h"
#include "sampledata/SampleWorld.h"
#include "world/Item.h"
#include "world/Mobile.h"
#include "world/MultiComponentList.h"
#include "world/ObjectStore.h"
#include "world/Pathfinder.h"
#include "world/StaticObject.h"
#include "world/Terrain.h"
#include "world/TerrainSource.h"
#include "world/TileData.h"
#include "world/Walking.h"

#include <memory>
#include <vector>

namespace
{

class SampleMapPathTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_files = std::make_unique<datatest::OpenedDataFiles>(datatest::SampleDirectory());
        LoadTileData();
        UseDataFileTerrainSource();
        InitWorldView();
        InitTerrainState();
        InitWorldStore();
        ResetPlayerStepState();
        InitPathfinder();
    }
    void TearDown() override
    {
        ShutdownPathfinder();
        ShutdownWorldStore();
        ResetStaticsWindow();
        ClearCellGrid();
        InitTerrainState();
        SetTerrainSource(nullptr);
        m_files.reset();
    }
    static void Centre(int32_t x, int32_t y)
    {
        SetFacet(0);
        SetViewCentre(x, y, 0);
        static_cast<void>(CreatePlayerMobile(0x1000, 400));
        ResetPlayerPosition(-1, x, y, 0);
    }
    struct Step
    {
        int32_t x;
        int32_t y;
    };
    static std::vector<Step> PathOf(const PathNode* goal)
    {
        std::vector<Step> path;
        for (const PathNode* n = goal; n != nullptr; n = n->parent)
            path.insert(path.begin(), Step{n->x, n->y});
        return path;
    }

    std::unique_ptr<datatest::OpenedDataFiles> m_files;
};

TEST_F(SampleMapPathTest, TheWallIsPassedThroughTheRoad)
{
    Centre(50, 64);
    // Straight across would be 4 steps; the wall at x 50 (y 56 to 76) is open at y 63 to 65 only.
    const PathNode* const goal = FindPath(48, 60, 0, 52, 60, 0, kPathNodeLimit, 0);
    ASSERT_NE(goal, nullptr);
    bool throughTheGap = false;
    for (const Step& s : PathOf(goal))
    {
        if (s.x == 50)
        {
            EXPECT_GE(s.y, 63);
            EXPECT_LE(s.y, 65);
            throughTheGap = true;
        }
    }
    EXPECT_TRUE(throughTheGap);
    // Down 3 rows to (49, 63) (the wall forbids entering the gap diagonally from above), east through it,
    // then up 3: 3 + 1 + 1 + 3.
    EXPECT_EQ(goal->g, 8.0f);
}

TEST_F(SampleMapPathTest, TheStreamIsCrossedOnTheBridge)
{
    Centre(60, 100);
    const PathNode* const goal = FindPath(56, 97, 0, 56, 104, 0, kPathNodeLimit, 0);
    ASSERT_NE(goal, nullptr);
    bool onTheBridge = false;
    for (const Step& s : PathOf(goal))
        if (s.y == 100 || s.y == 101)
        {
            EXPECT_GE(s.x, 63);
            EXPECT_LE(s.x, 65);
            onTheBridge = true;
        }
    EXPECT_TRUE(onTheBridge);
    // At least 7 columns east to the bridge and 7 back; the rows go by on the diagonals.
    EXPECT_GE(goal->g, 15.0f);
}

TEST_F(SampleMapPathTest, TheBoatIsAMultiOfThirtySixPieces)
{
    Centre(64, 64);
    CItem* const boat = NewItem(0x40000900, 1, 0);
    ASSERT_TRUE(LoadMultiComponents(sampledata::kBoatMultiId, boat));
    // A deck of 7 x 3 (its centre is the item itself), 14 rails, a lantern and a barrel.
    int32_t pieces = 0;
    for (const CStaticObject* o = GetComponentListHead(); o != nullptr; o = o->GetComponentNext())
        ++pieces;
    EXPECT_EQ(pieces, 20 + 14 + 2);
    EXPECT_EQ(boat->GetComponentList()->GetReach(), 3);
    boat->Release();
    EXPECT_EQ(GetComponentListHead(), nullptr);
}

} // namespace
