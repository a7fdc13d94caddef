// The walk test of one step over a cell with a few statics, one world step with 1,000 mobiles in view
// that keep receiving moves, and one with 10,000 items beside them.
#include "net/GameConnection.h"
#include "render/CellGrid.h"
#include "render/WorldView.h"
#include "world/Item.h"
#include "world/Mobile.h"
#include "world/ObjectStore.h"
#include "world/StaticObject.h"
#include "world/Terrain.h"
#include "world/TerrainSource.h"
#include "world/Walking.h"

#include <benchmark/benchmark.h>
#include <ctime>
#include <map>
#include <vector>

namespace
{

// Flat land everywhere, and tile data for the statics the benchmark places.
class CFlatTerrainSource final : public ITerrainSource
{
public:
    std::span<const uint8_t> GetMapBlock(int32_t /*facet*/, int32_t /*block*/) override { return m_block; }
    std::span<const uint8_t> GetStaticsBlock(int32_t, int32_t) override { return {}; }
    std::span<const uint8_t> GetArtRecord(uint32_t) override { return {}; }
    LandTileInfo GetLandTileInfo(uint16_t) override { return {}; }
    StaticTileInfo GetStaticTileInfo(uint16_t graphic) override
    {
        const auto it = m_statics.find(graphic);
        return it == m_statics.end() ? StaticTileInfo{} : it->second;
    }

    CFlatTerrainSource()
    {
        for (size_t i = 0; i < 64; ++i)
            m_block[4 + i * 3] = 3;                                 // land graphic 3 at z 0
        m_statics[0x100] = StaticTileInfo{0x200 | 0x400, 10, 1, 0}; // stairs
        m_statics[0x103] = StaticTileInfo{0x200, 2, 1, 0};          // a platform
    }

private:
    std::vector<uint8_t> m_block = std::vector<uint8_t>(kMapBlockBytes, 0);
    std::map<uint16_t, StaticTileInfo> m_statics;
};

class CBenchWorld
{
public:
    CBenchWorld()
    {
        SetTerrainSource(&m_source);
        InitWorldView();
        InitTerrainState();
        SetTickTime(100000, 100);
        InitWorldStore();
        SetViewCentre(1000, 1000, 0);
        (void)CreatePlayerMobile(0x1000, 400);
        ResetPlayerPosition(-1, 0, 0, 0);
    }
    ~CBenchWorld()
    {
        ShutdownWorldStore();
        ResetStaticsWindow();
        ClearCellGrid();
        InitTerrainState();
        SetTerrainSource(nullptr);
    }

private:
    CFlatTerrainSource m_source;
};

void BM_WalkTestPerStep(benchmark::State& state)
{
    CBenchWorld world;
    // Stairs and platforms stacked on the cells around the player.
    for (int32_t d = 0; d < 8; ++d)
        for (int32_t level = 0; level < 4; ++level)
            NewStaticObject(level % 2 == 0 ? 0x100 : 0x103)
                ->PlaceInWorld(1000 + kDirDx[d], 1000 + kDirDy[d], level * 20);
    int32_t d = 0;
    for (auto _ : state)
    {
        int32_t z = 0;
        benchmark::DoNotOptimize(CanWalk(1000 + kDirDx[d], 1000 + kDirDy[d], 0, d, z));
        d = (d + 1) & 7;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WalkTestPerStep);

void BM_WorldStepWith1000Mobiles(benchmark::State& state)
{
    CBenchWorld world;
    std::vector<ObjectUpdateRecord> records;
    for (uint32_t i = 0; i < 1000; ++i)
    {
        ObjectUpdateRecord r;
        r.serial = 0x100 + i;
        r.graphic = 400;
        r.x = static_cast<int16_t>(1000 - 15 + static_cast<int32_t>(i % 31));
        r.y = static_cast<int16_t>(1000 - 15 + static_cast<int32_t>(i / 31));
        records.push_back(r);
        (void)UpdateObjectFromServer(r);
    }
    uint32_t tick = 0;
    for (auto _ : state)
    {
        // Every fourth tick each mobile is sent one tile on or back, so moves are always being walked.
        if (tick % 4 == 0)
            for (ObjectUpdateRecord& r : records)
            {
                r.x = static_cast<int16_t>(r.x + ((tick / 4) % 2 == 0 ? 1 : -1));
                (void)UpdateObjectFromServer(r);
            }
        SetTickTime(100000 + tick * 76, 100);
        UpdateWorldObjects();
        ++tick;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WorldStepWith1000Mobiles);

// One world step of a crowded town: 10,000 items and 1,000 mobiles in range. Each step the server re-sends
// a tenth of the items and, every fourth step, moves every mobile; then the per-tick update runs. The
// client steps the world every 50 ms; percent_of_50ms_step is the part of that budget one step takes in
// CPU time.
void BM_WorldStepWith10000ItemsAnd1000Mobiles(benchmark::State& state)
{
    CBenchWorld world;
    std::vector<ObjectUpdateRecord> mobiles;
    for (uint32_t i = 0; i < 1000; ++i)
    {
        ObjectUpdateRecord r;
        r.serial = 0x100 + i;
        r.graphic = 400;
        r.x = static_cast<int16_t>(1000 - 15 + static_cast<int32_t>(i % 31));
        r.y = static_cast<int16_t>(1000 - 15 + static_cast<int32_t>(i / 31));
        mobiles.push_back(r);
        (void)UpdateObjectFromServer(r);
    }
    std::vector<ObjectUpdateRecord> items;
    for (uint32_t i = 0; i < 10000; ++i)
    {
        ObjectUpdateRecord r;
        r.serial = 0x40000000u + i * 7;
        r.graphic = static_cast<uint16_t>(0x0EED + i % 16);
        r.amount = 1;
        r.x = static_cast<int16_t>(1000 - 17 + static_cast<int32_t>(i % 35));
        r.y = static_cast<int16_t>(1000 - 17 + static_cast<int32_t>((i / 35) % 35));
        items.push_back(r);
        (void)UpdateObjectFromServer(r);
    }
    uint32_t tick = 0;
    const std::clock_t start = std::clock();
    for (auto _ : state)
    {
        if (tick % 4 == 0)
            for (ObjectUpdateRecord& r : mobiles)
            {
                r.x = static_cast<int16_t>(r.x + ((tick / 4) % 2 == 0 ? 1 : -1));
                (void)UpdateObjectFromServer(r);
            }
        for (std::size_t i = tick % 10; i < items.size(); i += 10)
            (void)UpdateObjectFromServer(items[i]);
        SetTickTime(100000 + tick * 76, 100);
        UpdateWorldObjects();
        ++tick;
    }
    const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
    state.SetItemsProcessed(state.iterations());
    if (state.iterations() > 0)
        state.counters["percent_of_50ms_step"] = 100 * seconds / double(state.iterations()) / 0.050;
}
BENCHMARK(BM_WorldStepWith10000ItemsAnd1000Mobiles)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
