// A busy frame at 800 x 600, redrawn whole and drawn as the client draws it (the lit world view, the gumps
// over the whole window, one present into the window's frame): the sample map's land and statics, 100
// mobiles and 20 windows of gump art with text and check boxes over it (and once more with 50 graphical
// effects and a storm's rain), beside a memcpy of the frame in the same run.
#include "FrameBaseline.h"
#include "SampleScene.h"
#include "app/ClientFrame.h"
#include "data/AnimData.h"
#include "data/AsciiFont.h"
#include "gump/Gump.h"
#include "gump/GumpArtHelpers.h"
#include "gump/GumpDrawing.h"
#include "gump/GumpManager.h"
#include "gump/GumpNeeds.h"
#include "gump/ToggleControlGump.h"
#include "net/GameConnection.h"
#include "platform/headless/HeadlessBackend.h"
#include "render/GraphicEffects.h"
#include "render/Weather.h"
#include "sampledata/SampleArt.h"
#include "sampledata/SampleGumps.h"
#include "world/ObjectStore.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace
{

using namespace bench_support;

constexpr double kFramePixels = double{kSceneWidth} * kSceneHeight;
constexpr int32_t kWindowWidth = 220;
constexpr int32_t kWindowHeight = 160;
constexpr int32_t kFont = 1;

class CBusyFrame
{
public:
    CBusyFrame()
    {
        // The window the client would show, its frame the gumps' present target.
        auto backend = std::make_unique<platform::headless::CHeadlessBackend>();
        m_backend = backend.get();
        platform::SetBackend(std::move(backend));
        platform::WindowOptions options;
        options.clientSize = {kSceneWidth, kSceneHeight};
        m_ready = m_backend->OpenWindow(options);
        g_inWorld = true;

        SetTickTime(100000, 100);
        InitWorldStore();
        (void)CreatePlayerMobile(0x1000, 400);
        for (uint32_t i = 0; i < 100; ++i)
        {
            ObjectUpdateRecord mobile;
            mobile.serial = 0x100 + i;
            mobile.graphic = 400;
            mobile.x = static_cast<int16_t>(kSceneCentreX - 5 + static_cast<int32_t>(i % 10));
            mobile.y = static_cast<int16_t>(kSceneCentreY - 5 + static_cast<int32_t>(i / 10));
            mobile.direction = static_cast<uint8_t>(i % 8);
            (void)UpdateObjectFromServer(mobile);
        }

        InitAsciiFonts();
        InitGumpManager();
        SelectClientGumpDC();
        for (int32_t i = 0; i < 20; ++i)
        {
            const int32_t x = (i % 5) * 150 + (i / 5) * 20;
            const int32_t y = (i / 5) * 120 + (i % 5) * 10;
            auto* const window = new CGump(x, y, 0, nullptr, 1, kWindowWidth, kWindowHeight);
            PixelBlock& picture = window->MakeFrame(0, kWindowWidth, kWindowHeight);
            DrawNineSlice(sampledata::gump::kFrameBases[i % 8], picture, true);
            for (int32_t line = 0; line < 4; ++line)
            {
                const std::string text = "Window " + std::to_string(i) + ", line " + std::to_string(line);
                DrawAsciiText(kFont, 0, text.c_str(), picture, 16, 30 + line * 18);
            }
            AddGump(window, nullptr);
            for (int32_t box = 0; box < 2; ++box)
                AddGump(new CToggleControlGump(16 + box * 100, 120, 0, sampledata::gump::kCheckBoxOff,
                                               sampledata::gump::kCheckBoxOn, kFont, 0,
                                               box == 0 ? "Shown" : "Locked", box == 0, 0, 0),
                        window);
        }
    }
    ~CBusyFrame()
    {
        ShutdownGumpManager();
        ShutdownWorldStore();
        FreeAsciiFonts();
        g_inWorld = false;
        platform::SetBackend(nullptr);
    }
    CBusyFrame(const CBusyFrame&) = delete;
    CBusyFrame& operator=(const CBusyFrame&) = delete;

    [[nodiscard]] bool Ready() const { return m_ready; }
    // The headless backend records each present; a long run would keep them all.
    void ForgetPresents() { m_backend->ClearPresents(); }
    // FNV-1a over the window's frame: a speed change that alters a pixel shows in the counter.
    [[nodiscard]] double Checksum() const
    {
        uint32_t h = 2166136261u;
        for (const uint16_t pixel : m_backend->Frame().Pixels())
            h = (h ^ pixel) * 16777619u;
        return static_cast<double>(h);
    }

private:
    platform::headless::CHeadlessBackend* m_backend = nullptr;
    bool m_ready = false;
};

// One scene for every benchmark of the run.
CSampleScene& Scene()
{
    static CSampleScene scene;
    return scene;
}

// The scene, then the window over it; or nothing, with the benchmark skipped for the reason.
std::unique_ptr<CBusyFrame> OpenBusyFrame(benchmark::State& state)
{
    if (!Scene().Ready())
    {
        state.SkipWithError("the sample data could not be written or opened");
        return nullptr;
    }
    auto frame = std::make_unique<CBusyFrame>();
    if (!frame->Ready())
    {
        state.SkipWithError("the window could not be opened");
        return nullptr;
    }
    return frame;
}

void BM_BusyFrame(benchmark::State& state)
{
    const std::unique_ptr<CBusyFrame> frame = OpenBusyFrame(state);
    if (frame == nullptr)
        return;
    for (auto _ : state)
    {
        RedrawWholeView();
        DrawClientFrame();
        frame->ForgetPresents();
        benchmark::ClobberMemory();
    }
    SetPixelRate(state, kFramePixels);
    state.counters["checksum"] = frame->Checksum();
    // The CSV report takes its columns from the first benchmark: it names the counters the others report.
    state.counters["effects"] = 0;
    state.counters["rain"] = 0;
}
BENCHMARK(BM_BusyFrame);

// Fires burning in place and fires flying across the scene, topped up to 50 as they end, and the rain of a
// storm at the most particles: each frame runs the effects' and the weather's updates, then draws.
void TopUpEffects()
{
    constexpr int32_t kEffects = 50;
    constexpr int32_t kFlying = 10;
    static int32_t next = 0;
    for (int32_t count = CountEffectGumps(); count < kEffects; ++count, ++next)
    {
        EffectArgs args;
        args.graphic = sampledata::item::kFire;
        args.sourceX = static_cast<int16_t>(kSceneCentreX - 7 + next % 15);
        args.sourceY = static_cast<int16_t>(kSceneCentreY - 7 + (next / 15) % 15);
        args.speed = 10;
        args.duration = 200;
        const bool flying = next % (kEffects / kFlying) == 0;
        if (flying)
        {
            args.targetX = static_cast<int16_t>(args.sourceX + 6);
            args.targetY = static_cast<int16_t>(args.sourceY - 3);
            args.speed = 1;
        }
        CreateGraphicEffect(flying ? kEffectMoving : kEffectFixedAtLocation, args);
    }
}

void BM_BusyFrameWithEffectsAndRain(benchmark::State& state)
{
    const std::unique_ptr<CBusyFrame> frame = OpenBusyFrame(state);
    if (frame == nullptr)
        return;
    LoadAnimData();
    (void)InitWeather();
    SetWeather(1, kMaxWeatherParticles, 0);
    for (auto _ : state)
    {
        TopUpEffects();
        UpdateGumps();
        StepWeather();
        SetWeather(1, kMaxWeatherParticles, 0); // the storm holds
        RedrawWholeView();
        DrawClientFrame();
        frame->ForgetPresents();
        benchmark::ClobberMemory();
    }
    state.counters["effects"] = CountEffectGumps();
    state.counters["rain"] = g_weather.particleCount;
    DestroyWeatherParticles();
    DestroyEffectGumps();
    FreeAnimData();
    SetPixelRate(state, kFramePixels);
}
BENCHMARK(BM_BusyFrameWithEffectsAndRain);

void BM_BusyFrameMemcpy(benchmark::State& state)
{
    CopyFrameEachIteration(state, static_cast<size_t>(kFramePixels));
}
BENCHMARK(BM_BusyFrameMemcpy);

} // namespace

BENCHMARK_MAIN();
