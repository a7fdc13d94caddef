// A full redraw of the 800 x 600 world view around the sample data's square, land and statics, in pixels
// of the view per second, beside a memcpy of the same frame.
#include "FrameBaseline.h"
#include "SampleScene.h"

#include <benchmark/benchmark.h>

namespace
{

using bench_support::CSampleScene;
using bench_support::SetPixelRate;

constexpr double kPixels = double{bench_support::kSceneWidth} * bench_support::kSceneHeight;

CSampleScene& Scene()
{
    static CSampleScene scene;
    return scene;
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
    SetPixelRate(state, kPixels);
}
BENCHMARK(BM_WorldViewFullRedraw);

void BM_FrameMemcpy(benchmark::State& state)
{
    bench_support::CopyFrameEachIteration(state, static_cast<size_t>(kPixels));
}
BENCHMARK(BM_FrameMemcpy);

} // namespace

BENCHMARK_MAIN();
