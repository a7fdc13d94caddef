// The A* search over the sample map: across its longest detour (the stream, crossed only on the bridge) and
// at the node limits, beside the walk test of one step it repeats for every neighbour. Each search is set
// against the 50 ms world step (goal: under 1 ms).
#include "SampleScene.h"
#include "world/Mobile.h"
#include "world/ObjectStore.h"
#include "world/Pathfinder.h"
#include "world/Walking.h"

#include <benchmark/benchmark.h>

namespace
{

using bench_support::CSampleScene;

constexpr double kWorldStepMs = 50.0;

// The scene, then the player west of the bridge so that the grid holds both banks.
CSampleScene& Scene()
{
    static CSampleScene* scene = []
    {
        auto* s = new CSampleScene; // lives for the run
        InitWorldStore();
        InitPathfinder();
        SetViewCentre(52, 100, 0);
        static_cast<void>(CreatePlayerMobile(0x1000, 400));
        ResetPlayerPosition(-1, 52, 100, 0);
        return s;
    }();
    return *scene;
}

void ReportAgainstWorldStep(benchmark::State& state, int32_t nodes)
{
    state.counters["nodes"] = nodes;
    // The share of one 50 ms world step that one search takes (1 would fill the step).
    state.counters["world_step_share"] = benchmark::Counter(
        kWorldStepMs / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Search(benchmark::State& state, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY, int32_t toZ,
            int32_t limit, bool expectFound)
{
    if (!Scene().Ready())
    {
        state.SkipWithError("the sample data could not be written or opened");
        return;
    }
    bool found = false;
    for (auto _ : state)
    {
        found = FindPath(fromX, fromY, 0, toX, toY, toZ, limit, 0) != nullptr;
        benchmark::DoNotOptimize(found);
    }
    if (found != expectFound)
        state.SkipWithError(expectFound ? "no path across the detour" : "a path where none should be");
    ReportAgainstWorldStep(state, GetPathNodesTaken());
}

// From the west bank to the east of the south bank, over the bridge at x 63 to 65: the longest way round.
void BM_PathLongestDetour(benchmark::State& state)
{
    Search(state, 40, 97, 40, 104, 0, kMaxPathNodes, true);
}
BENCHMARK(BM_PathLongestDetour)->Unit(benchmark::kMicrosecond);

// A goal 100 units up is never reached: the search ends at its limit.
void BM_PathAtNodeLimit500(benchmark::State& state)
{
    Search(state, 52, 97, 52, 97, 100, kPathNodeLimit, false);
}
BENCHMARK(BM_PathAtNodeLimit500)->Unit(benchmark::kMicrosecond);

void BM_PathAtNodeCap5000(benchmark::State& state)
{
    Search(state, 52, 97, 52, 97, 100, kMaxPathNodes, false);
}
BENCHMARK(BM_PathAtNodeCap5000)->Unit(benchmark::kMicrosecond);

// The baseline: the walk test of one step, which the search runs up to eight times a node (three for a
// diagonal).
void BM_WalkTestOneStep(benchmark::State& state)
{
    if (!Scene().Ready())
    {
        state.SkipWithError("the sample data could not be written or opened");
        return;
    }
    for (auto _ : state)
    {
        int32_t z = 0;
        benchmark::DoNotOptimize(CanWalk(53, 97, 0, 2, z));
    }
}
BENCHMARK(BM_WalkTestOneStep);

} // namespace

BENCHMARK_MAIN();
