// The cell grid: order inside a cell by z key and kind, the diagonal order across cells, picking the top
// object under a point, removal and scrolling.
#include "render/BackBuffer.h"
#include "render/CellGrid.h"
#include "render/Projection.h"
#include "render/TestImages.h"
#include "render/WorldObject.h"
#include "render/WorldView.h"
#include "support/FakeTerrainSource.h"
#include "world/LandTile.h"
#include "world/Mobile.h"
#include "world/StaticObject.h"
#include "world/Terrain.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

std::vector<int> g_drawn;

// An object that records its draws; its rectangle is the tile's box, its key is given.
class CProbe final : public CWorldObject
{
public:
    CProbe(int id, int32_t x, int32_t y, int32_t zKey = 0) : m_id(id), m_key(zKey) { SetPosition(x, y, 0); }
    void Draw(const Rectangle&) override { g_drawn.push_back(m_id); }
    void ComputeBounds() override
    {
        m_rect.left = ProjectX(m_x, m_y) - kTileHalf;
        m_rect.top = ProjectY(m_x, m_y, m_z);
        m_rect.right = m_rect.left + kTileSize;
        m_rect.bottom = m_rect.top + kTileSize;
    }
    void InsertIntoGrid() override { InsertWithZKey(m_key); }
    int Id() const { return m_id; }

private:
    int m_id;
    int32_t m_key;
};

// A solid image, or one whose left half is transparent.
std::vector<uint8_t> SolidArt(uint16_t width, uint16_t height, uint16_t colour, bool leftHalfClear = false)
{
    std::vector<std::vector<testimages::ArtRun>> rows;
    for (int y = 0; y < height; ++y)
    {
        const uint16_t skip = leftHalfClear ? width / 2 : 0;
        rows.push_back({{skip, std::vector<uint16_t>(width - skip, colour)}});
    }
    return testimages::StaticArtBytes(width, rows);
}

class WorldGridTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetTerrainSource(&m_source);
        InitWorldView();
        InitTerrainState();
        ScrollCellGrid(32, 32, 5120, 4096);
        CentreViewScrollOn(32, 32, 0);
        g_drawn.clear();

        // Statics show only while a player exists; this one stands nowhere.
        g_playerMobile = &m_player;
    }
    void TearDown() override
    {
        g_playerMobile = nullptr;
        for (CProbe* probe : m_probes)
            delete probe;
        ResetStaticsWindow();
        ClearCellGrid();
        SetTerrainSource(nullptr);
    }

    CProbe* Probe(int id, int32_t x, int32_t y, int32_t zKey = 0)
    {
        m_probes.push_back(new CProbe(id, x, y, zKey));
        m_probes.back()->InsertIntoGrid();
        return m_probes.back();
    }
    CStaticObject* Static(uint16_t graphic, int32_t x, int32_t y, int32_t z)
    {
        CStaticObject* const object = NewStaticObject(graphic);
        object->PlaceInWorld(x, y, z);
        return object;
    }
    static std::vector<const CWorldObject*> CellList(int32_t x, int32_t y)
    {
        std::vector<const CWorldObject*> list;
        const CWorldObject* previous = nullptr;
        for (const CWorldObject* o = GetCellHead(x, y); o != nullptr; o = o->GetNext())
        {
            EXPECT_EQ(o->GetPrevious(), previous);
            list.push_back(o);
            previous = o;
        }
        return list;
    }

    CPlayerMobile m_player{1, 400, 0};
    CFakeTerrainSource m_source;
    std::vector<CProbe*> m_probes;
};

TEST(CellDrawOrder, HasTheDiagonalWindowInDiagonalOrder)
{
    BuildCellDrawOrder();
    const std::span<const uint16_t> order = GetCellDrawOrder();
    ASSERT_EQ(order.size(), 1977u);
    EXPECT_EQ(order.front(), 30 * 64 + 1); // (dc 1, dr 30)
    EXPECT_EQ(order.back(), 34 * 64 + 63); // (dc 63, dr 34)
    for (size_t i = 1; i < order.size(); ++i)
    {
        const int dc0 = order[i - 1] & 63, dr0 = order[i - 1] >> 6;
        const int dc = order[i] & 63, dr = order[i] >> 6;
        ASSERT_TRUE(dc + dr > dc0 + dr0 || (dc + dr == dc0 + dr0 && dc > dc0)) << i;
        ASSERT_TRUE(dc - dr > -30 && dc - dr < 30 && dc + dr > 30 && dc + dr < 98) << i;
    }
}

TEST_F(WorldGridTest, LandGoesBeforeAnItemOfTheSameAltitudeWhicheverComesFirst)
{
    CStaticObject* const item = Static(100, 32, 32, 0);
    CLandTile* const land = NewLandTile(3, 32, 32, 0);
    land->InsertIntoGrid();
    EXPECT_EQ(land->GetZKey(), -1);
    EXPECT_EQ(CellList(32, 32), (std::vector<const CWorldObject*>{land, item}));
    CStaticObject* const second = Static(100, 32, 32, 0);
    CLandTile* const otherLand = NewLandTile(3, 32, 32, 1); // key 0, equal to the items: before them
    otherLand->InsertIntoGrid();
    EXPECT_EQ(CellList(32, 32), (std::vector<const CWorldObject*>{land, otherLand, item, second}));
}

TEST_F(WorldGridTest, ZKeysOfStaticsFollowBackgroundFlagAndHeight)
{
    m_source.staticTiles[200] = {0x1, 2, 0, 0}; // background, height 2: z - 1 + 1
    m_source.staticTiles[201] = {0x1, 0, 0, 0}; // background: z - 1
    m_source.staticTiles[202] = {0, 5, 0, 0};   // height: z + 1
    struct Case
    {
        uint16_t graphic;
        int32_t z;
        int32_t key;
    };
    for (const Case& c : {Case{200, 4, 4}, Case{201, 4, 3}, Case{202, 4, 5}, Case{100, 4, 4}})
    {
        CStaticObject* const object = Static(c.graphic, 40, 40, c.z);
        EXPECT_EQ(object->GetZKey(), c.key) << c.graphic;
        EXPECT_EQ(object->GetDiagonalKey(), 40 - 40 + 7168);
        EXPECT_EQ(object->GetDepthKey(), 80);
        object->Release();
    }
}

TEST_F(WorldGridTest, EqualKeysKeepInsertionOrderAndAFlatMultiComponentGoesFirst)
{
    m_source.staticTiles[300] = {0, 5, 0, 0}; // key z + 1
    m_source.staticTiles[301] = {0, 1, 0, 0}; // flat when a multi component, key z + 1
    CStaticObject* const a = Static(300, 33, 31, 0);
    CStaticObject* const b = Static(300, 33, 31, 0);
    CStaticObject* const higher = Static(300, 33, 31, 3);
    CStaticObject* const lower = Static(100, 33, 31, -4);
    CStaticObject* const flat = NewStaticObject(301);
    flat->MarkMultiComponent();
    flat->PlaceInWorld(33, 31, 0);
    EXPECT_EQ(CellList(33, 31), (std::vector<const CWorldObject*>{lower, flat, a, b, higher}));
}

TEST_F(WorldGridTest, CellsAreDrawnInDiagonalOrderAndEachCellHeadToTail)
{
    // Offsets from the corner (0, 0): x + y first, then x.
    Probe(6, 33, 33);
    Probe(5, 34, 31);
    Probe(1, 31, 32);
    Probe(3, 32, 33, 0);
    Probe(4, 32, 33, 9); // after 3 in the same cell
    Probe(2, 32, 32);
    DrawCellsInRect({0, 0, GetGameAreaWidth(), GetGameAreaHeight()});
    EXPECT_EQ(g_drawn, (std::vector<int>{1, 2, 3, 4, 5, 6}));

    // Only objects that meet the rectangle (edges included) draw.
    g_drawn.clear();
    int32_t sx = 0;
    int32_t sy = 0;
    TileToScreen(31, 32, sx, sy); // the probe's box spans sx - 22 .. sx + 22, sy - 20 .. sy + 24
    DrawCellsInRect({sx - 30, sy - 40, sx - 22, sy - 20});
    EXPECT_EQ(g_drawn, (std::vector<int>{1}));
}

TEST_F(WorldGridTest, PickingFindsTheTopObjectAndLooksThroughTransparentPixels)
{
    m_source.art[0x4000 + 10] = SolidArt(44, 80, 0x7C00);
    m_source.art[0x4000 + 11] = SolidArt(44, 80, 0x03E0, true);
    CLandTile* const land = NewLandTile(3, 32, 32, 0);
    land->InsertIntoGrid();
    CStaticObject* const back = Static(10, 32, 32, 0);
    CStaticObject* const front = Static(11, 33, 33, 0); // one cell later, 44 pixels lower
    const int32_t sx = GetViewScrollX();
    const int32_t sy = GetViewScrollY();
    const Rectangle& f = front->GetRect();
    // Right half of the front static, where it is opaque and overlaps the back one.
    EXPECT_EQ(PickObjectAt(f.right - 2 - sx, f.top + 2 - sy, false, false), front);
    // Its left half is clear: the back static shows through there.
    EXPECT_EQ(PickObjectAt(f.left + 2 - sx, f.top + 2 - sy, false, false), back);
    // Any kind: the rectangle is enough.
    EXPECT_EQ(PickObjectAt(f.left + 2 - sx, f.top + 2 - sy, false, true), front);
    back->RemoveFromWorld();
    front->RemoveFromWorld();
    // The land tile: inside its diamond yes, at its box's top-left corner no, and not when land is skipped.
    const Rectangle& l = land->GetRect();
    EXPECT_EQ(PickObjectAt(l.left + 22 - sx, l.top + 22 - sy, false, false), land);
    EXPECT_EQ(PickObjectAt(l.left + 1 - sx, l.top + 1 - sy, false, false), nullptr);
    EXPECT_EQ(PickObjectAt(l.left + 22 - sx, l.top + 22 - sy, true, false), nullptr);
    EXPECT_EQ(PickLandTileAt(l.left + 22 - sx, l.top + 22 - sy), land);
    back->Release();
    front->Release();
}

TEST_F(WorldGridTest, RemovalKeepsTheListLinkedAndInvalidatesTheObject)
{
    g_backBuffer.ResizeGameArea(640, 480);
    CProbe* const a = Probe(1, 32, 32, 0);
    CProbe* const b = Probe(2, 32, 32, 1);
    CProbe* const c = Probe(3, 32, 32, 2);
    EXPECT_EQ(GetTopObjectInCell(32, 32), c);
    g_backBuffer.DrawDirtyRects([](const Rectangle&, const CDrawTarget&) {});
    b->RemoveFromGrid();
    EXPECT_EQ(CellList(32, 32), (std::vector<const CWorldObject*>{a, c}));
    EXPECT_FALSE(b->IsInGrid());
    EXPECT_TRUE(b->IsHidden());
    ASSERT_FALSE(g_backBuffer.DirtyRects().empty());
    a->RemoveFromGrid();
    EXPECT_EQ(CellList(32, 32), (std::vector<const CWorldObject*>{c}));
    c->RemoveFromGrid();
    EXPECT_EQ(GetCellHead(32, 32), nullptr);
    // Removing twice is harmless.
    c->RemoveFromGrid();
}

TEST_F(WorldGridTest, ScrollingClearsTheCellsThatLeaveButKeepsStatics)
{
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x)
            NewLandTile(3, x, y, 0)->InsertIntoGrid();
    CStaticObject* const item = Static(100, 0, 10, 0);
    const auto countLand = []
    {
        int n = 0;
        for (int32_t i = 0; i < kGridCells; ++i)
            for (const CWorldObject* o = CellHead(i); o != nullptr; o = o->GetNext())
                n += o->IsLand() ? 1 : 0;
        return n;
    };
    ASSERT_EQ(countLand(), 4096);
    ScrollCellGrid(33, 32, 5120, 4096); // one column to the right: column 0 leaves
    EXPECT_EQ(countLand(), 4096 - 64);
    EXPECT_EQ(GetCellHead(0, 5), nullptr);
    EXPECT_EQ(GetGridCornerX(), 1);
    EXPECT_TRUE(item->IsInGrid());
    ScrollCellGrid(33, 31, 5120, 4096); // one row up: row 63 leaves
    EXPECT_EQ(countLand(), 4096 - 64 - 63);
    ScrollCellGrid(33 + 64, 31, 5120, 4096);
    EXPECT_EQ(countLand(), 0);
    EXPECT_TRUE(item->IsInGrid());
}

TEST_F(WorldGridTest, PooledObjectsAreReusedWithoutNewBlocks)
{
    std::vector<CStaticObject*> objects;
    for (int i = 0; i < 600; ++i)
        objects.push_back(Static(100, 30 + i % 5, 30 + i % 7, 0));
    for (CStaticObject* o : objects)
        o->Release();
    const size_t blocks = GetStaticPoolBlockCount();
    for (int round = 0; round < 5; ++round)
    {
        objects.clear();
        for (int i = 0; i < 600; ++i)
            objects.push_back(Static(100, 30, 30, 0));
        for (CStaticObject* o : objects)
            o->Release();
    }
    EXPECT_EQ(GetStaticPoolBlockCount(), blocks);
    EXPECT_EQ(GetCellHead(30, 30), nullptr);
}

} // namespace
