// The roof and terrain cut-offs as the player walks into and out of a roofed square, and what they hide.
#include "render/RoofCutoff.h"

#include "WorldModelFixture.h"
#include "app/OptionTables.h"
#include "world/Seasons.h"
#include "world/TileData.h"

#include <gtest/gtest.h>
#include <map>
#include <utility>

namespace
{

constexpr uint16_t kRoofTile = 0x200;
constexpr uint16_t kFloor = 0x201;

class RoofCutoffTest : public WorldModelTest
{
protected:
    // A roof over the square (100..104, 100..104) at altitude 20, with single tiles changed by the map.
    void BuildHouse(const std::map<std::pair<int32_t, int32_t>, int32_t>& changed = {})
    {
        m_source.staticTiles[kRoofTile] = StaticTileInfo{tileflag::kRoof, 2, 1, 0};
        m_source.staticTiles[kFloor] = StaticTileInfo{tileflag::kSurface, 0, 1, 0};
        EnterWorld(97, 97, 0);
        for (int32_t y = 100; y <= 104; ++y)
            for (int32_t x = 100; x <= 104; ++x)
            {
                const auto it = changed.find({x, y});
                m_roofs[{x, y}] = NewStaticObject(kRoofTile);
                m_roofs[{x, y}]->PlaceInWorld(x, y, it == changed.end() ? 20 : it->second);
            }
    }
    CStaticObject* Roof(int32_t x, int32_t y) { return m_roofs.at({x, y}); }
    static int32_t Cutoff() { return GetRoofCutoffState().roofCutoffZ; }
    void Teleport(int32_t x, int32_t y, int32_t z = 0) { ResetPlayerPosition(0, x, y, z); }
    // One acknowledged step of 4 ticks.
    void Step(int32_t direction)
    {
        g_playerMobile->SetDirection(static_cast<uint8_t>(direction));
        QueueWalkStep(direction + 1, 0, 1);
        ASSERT_EQ(GetWalkQueueState().count, 1);
        const uint8_t sequence = m_sink.sent.back()[2];
        for (int i = 0; i < 4; ++i)
            StepPlayer();
        AcknowledgeWalkStep(sequence);
    }

    std::map<std::pair<int32_t, int32_t>, CStaticObject*> m_roofs;
};

TEST_F(RoofCutoffTest, WalkingInAndOutOfTheHouse)
{
    BuildHouse();
    EXPECT_EQ(Cutoff(), kNoRoofCutoff) << "nothing over (97, 97) or (98, 98)";
    EXPECT_FALSE(Roof(100, 100)->IsHidden());
    Step(3); // to (98, 98): (99, 99) is open
    EXPECT_EQ(g_playerMobile->GetX(), 98);
    EXPECT_EQ(Cutoff(), kNoRoofCutoff);
    Step(3); // to (99, 99): the roof over (100, 100) lies 20 above, more than 14
    EXPECT_EQ(g_playerMobile->GetX(), 99);
    EXPECT_EQ(Cutoff(), 20);
    for (const auto& [cell, roof] : m_roofs)
        EXPECT_TRUE(roof->IsHidden()) << "every tile of the joined roof is at the cut-off";
    Teleport(102, 102);
    EXPECT_EQ(Cutoff(), 20);
    Teleport(90, 90);
    EXPECT_EQ(Cutoff(), kNoRoofCutoff) << "out again";
    EXPECT_FALSE(Roof(102, 102)->IsHidden());
}

TEST_F(RoofCutoffTest, TheFloodFillJoinsTilesWithinSixAndTheCutoffKeeps16Headroom)
{
    struct Case
    {
        const char* name;
        std::map<std::pair<int32_t, int32_t>, int32_t> changed;
        int32_t expected;
    };
    const Case cases[] = {
        // (104, 104) at 15 joins its neighbours at 20 (5 apart): the lowest is 15, lifted to 0 + 16.
        {"a low corner joined", {{{104, 104}, 15}}, 16},
        // 13 is 7 below its neighbours: not joined, the roof's lowest stays 20.
        {"seven apart is not joined", {{{104, 104}, 13}}, 20},
        // A step of 26 - 20 = 6 joins, and 26 - 32 = 6 again: (102, 104) at 32 beyond (103, 104) at 26 but
        // the lowest is 20 still.
        {"a stepped roof", {{{103, 104}, 26}, {{102, 104}, 32}}, 20},
        // The tile in front at 22 starts the fill; 17 joins through it (5 apart).
        {"a lower roof reached through a joined tile", {{{100, 100}, 22}, {{101, 100}, 17}}, 17},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        m_source = CFakeTerrainSource();
        m_roofs.clear();
        WorldModelTest::SetUp();
        BuildHouse(c.changed);
        Teleport(99, 99);
        EXPECT_EQ(Cutoff(), c.expected);
    }
}

TEST_F(RoofCutoffTest, AFloorOverThePlayersOwnTileCutsAtItsAltitude)
{
    m_source.staticTiles[kFloor] = StaticTileInfo{tileflag::kSurface, 0, 1, 0};
    EnterWorld(50, 50, 0);
    CStaticObject* const upper = NewStaticObject(kFloor);
    upper->PlaceInWorld(50, 50, 30);
    CStaticObject* const low = NewStaticObject(kFloor);
    low->PlaceInWorld(50, 50, 14); // not more than 14 above: the player's own floor level
    Teleport(50, 50);
    EXPECT_EQ(Cutoff(), 30);
    EXPECT_TRUE(upper->IsHidden());
    EXPECT_FALSE(low->IsHidden());
}

TEST_F(RoofCutoffTest, UndergroundTheLandAboveIsCut)
{
    // The centre's land lies at 40, more than 16 over the centre's altitude 0: the cut-off is on at 16.
    m_source.map = [](int32_t, int32_t x, int32_t, CFakeTerrainSource::Cell& c)
    {
        c.z = x >= 100 ? 40 : 0;
        return true;
    };
    EnterWorld(100, 100, 0);
    EXPECT_TRUE(GetRoofCutoffState().terrainCutoffOn);
    EXPECT_EQ(GetRoofCutoffState().terrainCutoffZ, 16);
    const auto land = [](int32_t x, int32_t y)
    {
        for (const CWorldObject* o = GetCellHead(x, y); o != nullptr; o = o->GetNext())
            if (o->IsLand() && o->GetX() == x && o->GetY() == y)
                return o;
        return static_cast<const CWorldObject*>(nullptr);
    };
    EXPECT_TRUE(land(105, 100)->IsHidden()) << "flat land at 40";
    EXPECT_FALSE(land(90, 100)->IsHidden()) << "flat land at 0";
    CStaticObject* const onTop = NewStaticObject(kFloor);
    onTop->PlaceInWorld(105, 100, 40);
    EXPECT_TRUE(onTop->IsHidden());
    SetViewCentre(100, 100, 30); // 30 + 16 >= 40: back above ground
    EXPECT_FALSE(GetRoofCutoffState().terrainCutoffOn);
    EXPECT_FALSE(land(105, 100)->IsHidden());
}

TEST_F(RoofCutoffTest, FoliageIsBareInWinterUnlessCanopiesAreKept)
{
    constexpr uint16_t kBush = 0x210;
    m_source.staticTiles[kBush] = StaticTileInfo{0x20000, 20, 1, 0};
    EnterWorld(100, 100, 0);
    CStaticObject* const behind = NewStaticObject(kBush);
    behind->PlaceInWorld(99, 99, 0);
    Teleport(100, 100);
    EXPECT_FALSE(behind->IsHidden()) << "behind the player";

    SetSeason(3);
    CStaticObject* const bare = NewStaticObject(kBush);
    bare->PlaceInWorld(90, 90, 0);
    EXPECT_FALSE(bare->IsInGrid()) << "foliage is left out in season 3";
    SetToggleOption(u"TreeCanopies", 1);
    CStaticObject* const kept = NewStaticObject(kBush);
    kept->PlaceInWorld(91, 90, 0);
    EXPECT_TRUE(kept->IsInGrid());
    SetToggleOption(u"TreeCanopies", 0);
    SetSeason(1);
}

} // namespace
