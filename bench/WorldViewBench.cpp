// A full redraw of the 800 x 600 world view around the sample data's square, land and statics, in pixels
// of the view per second, beside a memcpy of the same frame.
#include "SampleScene.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

namespace
{

using bench_support::CSampleScene;

constexpr double kPixels = double{bench_support::kSceneWidth} * bench_support::kSceneHeight;

CSampleScene& Scene()
{
    static CSampleScene scene;
    return scene;
}

// View pixels per second of CPU time: the machines are shared, so CPU time says more than the wall clock.
void SetPixelRate(benchmark::State& state)
{
    state.counters["pixels"] = benchmark::Counter(kPixels, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_WorldViewFullRedraw(benchmark::State& state)
{
    if (!Scene().Ready())
    {
        state.SkipWithError("the sample data could not be written or opened");
        return;
    }
    for (auto _ : state)
    {
        RedrawWholeView();
        DrawWorldView();
        benchmark::DoNotOptimize(g_backBuffer.Pixels().data());
    }
    SetPixelRate(state);
}
BENCHMARK(BM_WorldViewFullRedraw);

void BM_FrameMemcpy(benchmark::State& state)
{
    std::vector<uint16_t> from(static_cast<size_t>(kPixels), 0x1234);
    std::vector<uint16_t> to(from.size());
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(uint16_t));
        benchmark::ClobberMemory();
    }
    SetPixelRate(state);
}
BENCHMARK(BM_FrameMemcpy);

} // namespace

BENCHMARK_MAIN();
