// The land and statics frame at 800 x 600 over the sample hill, with its slopes stretched and textured, the
// night's darkness and a dozen light sources, and the circle of transparency on, beside a memcpy of the
// frame in the same run.
#include "FrameBaseline.h"
#include "SampleScene.h"
#include "app/OptionTables.h"
#include "net/GameConnection.h"
#include "render/CircleOfTransparency.h"
#include "render/Lighting.h"
#include "sampledata/SampleArt.h"
#include "world/ObjectStore.h"
#include "world/StaticObject.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace
{

using namespace bench_support;

constexpr double kFramePixels = double{kSceneWidth} * kSceneHeight;
// On the hill's eastern slope.
constexpr int32_t kHillX = 92;
constexpr int32_t kHillY = 36;

// FNV-1a over the view's pixels: a speed change that alters a pixel shows in the counter.
double ViewChecksum()
{
    uint32_t h = 2166136261u;
    for (int32_t y = 0; y < g_backBuffer.GetGameAreaHeight(); ++y)
        for (int32_t x = 0; x < g_backBuffer.GetGameAreaWidth(); ++x)
            h = (h ^ g_backBuffer.ViewPixel(x, y)) * 16777619u;
    return static_cast<double>(h);
}

void BM_SurfaceFrame(benchmark::State& state)
{
    static CSampleScene scene;
    if (!scene.Ready())
    {
        state.SkipWithError("the sample data could not be written or opened");
        return;
    }
    SetTickTime(100000, 100);
    InitWorldStore();
    (void)CreatePlayerMobile(0x1000, 400);
    (void)LoadLightShapes();
    SetViewCentre(kHillX, kHillY, 10);
    CentreViewScrollOn(kHillX, kHillY, 10);
    ResetCircleTrans();
    SetToggleOption(u"UseCircleTrans", 1);
    SetGlobalLightLevel(20);
    std::vector<CStaticObject*> lamps;
    for (int32_t i = 0; i < 12; ++i)
    {
        CStaticObject* const lamp = NewStaticObject(sampledata::item::kLantern);
        lamp->SetLightIndex(static_cast<uint8_t>(i % 3));
        lamp->PlaceInWorld(kHillX - 6 + i, kHillY - 6 + (i * 5) % 12, 10);
        lamps.push_back(lamp);
    }
    for (auto _ : state)
    {
        RedrawWholeView();
        DrawWorldView();
        benchmark::ClobberMemory();
    }
    SetPixelRate(state, kFramePixels);
    state.counters["checksum"] = ViewChecksum();
    for (CStaticObject* lamp : lamps)
        lamp->RemoveFromWorld();
    SetGlobalLightLevel(0);
    SetToggleOption(u"UseCircleTrans", 0);
    FreeLightShapes();
    ShutdownWorldStore();
}
BENCHMARK(BM_SurfaceFrame);

void BM_SurfaceFrameMemcpy(benchmark::State& state)
{
    CopyFrameEachIteration(state, static_cast<size_t>(kFramePixels));
}
BENCHMARK(BM_SurfaceFrameMemcpy);

} // namespace

BENCHMARK_MAIN();
