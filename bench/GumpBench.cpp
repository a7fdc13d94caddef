// Drawing the gump layer over a full frame: the world copied into the window's frame and 50 open windows
// drawn over it, each with a nine-piece background and a few controls, straight and across the ring's wrap
// point; in gump pixels per second beside a memcpy of the same pixels and of one whole frame.

#include "FrameBaseline.h"
#include "gump/Gump.h"
#include "gump/GumpArtHelpers.h"
#include "gump/GumpDrawing.h"
#include "gump/GumpManager.h"
#include "gump/GumpNeeds.h"
#include "render/BackBuffer.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <map>
#include <vector>

namespace
{

using bench_support::SetPixelRate;

std::vector<uint8_t> SolidGumpArt(uint16_t width, uint16_t height, uint16_t colour)
{
    // One run per row: row offsets in 4-byte units, then {colour, length}.
    std::vector<uint32_t> words(height);
    for (uint16_t r = 0; r < height; ++r)
    {
        words[r] = static_cast<uint32_t>(words.size());
        words.push_back(uint32_t{colour} | uint32_t{width} << 16);
    }
    std::vector<uint8_t> bytes;
    for (const uint32_t w : words)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(w >> (8 * i)));
    return bytes;
}

constexpr int32_t kScreenWidth = 640;
constexpr int32_t kScreenHeight = 480;

// The pixels of a gump's rectangle that lie on the screen.
double OnScreenPixels(int32_t x, int32_t y, int32_t width, int32_t height)
{
    const int32_t w = std::min(x + width, kScreenWidth) - std::max(x, 0);
    const int32_t h = std::min(y + height, kScreenHeight) - std::max(y, 0);
    return w > 0 && h > 0 ? double(w) * h : 0;
}

struct Scene
{
    std::map<uint32_t, std::pair<std::vector<uint8_t>, uint32_t>> art;
    std::vector<uint16_t> frame;
    double gumpPixels = 0; // every gump's pixels on the screen, overlaps counted each time
    struct Placed
    {
        int32_t x;
        int32_t y;
        const PixelBlock* block;
    };
    std::vector<Placed> placed; // every gump at its screen position, bottom first

    Scene()
    {
        for (uint32_t i = 0; i < 9; ++i)
        {
            const uint16_t side = i == 4 ? 32 : 12;
            art[2600 + i] = {SolidGumpArt(side, side, static_cast<uint16_t>(0x1000 + i * 0x111)),
                             uint32_t{side} << 16 | side};
        }
        SetGumpArtRecordSource(
            [this](uint32_t id) -> std::optional<GumpArtRecord>
            {
                const auto found = art.find(id);
                if (found == art.end())
                    return std::nullopt;
                return GumpArtRecord{found->second.first, found->second.second};
            });
        InitGumpManager();
        g_backBuffer.ResizeGameArea(640, 480);
        frame.assign(size_t{640} * 480, 0);
        SelectGumpDC(640, 480, {frame.data(), 640, 640, 480});
        for (int i = 0; i < 50; ++i)
        {
            const int32_t x = (i * 37) % 480;
            const int32_t y = (i * 23) % 340;
            auto* window = new CGump(x, y, 0, nullptr, 1, 160, 140);
            gumpPixels += OnScreenPixels(x, y, 160, 140);
            DrawNineSlice(2600, window->MakeFrame(0, 160, 140), true);
            placed.push_back({x, y, window->Frame(0)});
            AddGump(window, nullptr);
            for (int c = 0; c < 4; ++c)
            {
                auto* control = new CGump(10 + c * 36, 100, 0, nullptr, 1, 30, 20);
                gumpPixels += OnScreenPixels(x + 10 + c * 36, y + 100, 30, 20);
                DrawNineSlice(2600, control->MakeFrame(0, 30, 20), true);
                placed.push_back({x + 10 + c * 36, y + 100, control->Frame(0)});
                AddGump(control, window);
            }
        }
    }
    ~Scene()
    {
        ShutdownGumpManager();
        SetGumpArtRecordSource({});
    }
};

void BM_DrawFiftyWindowsFullFrame(benchmark::State& state)
{
    Scene scene;
    if (state.range(0) != 0)
    {
        g_backBuffer.DrawDirtyRects([](const Rectangle&, const CDrawTarget&) {});
        g_backBuffer.ScrollBackBuffer(77, 100);
    }
    for (auto _ : state)
    {
        DrawGumps({0, 0, 640, 480});
        benchmark::DoNotOptimize(scene.frame.data());
    }
    state.SetItemsProcessed(state.iterations() * 50);
    SetPixelRate(state, scene.gumpPixels);
}
BENCHMARK(BM_DrawFiftyWindowsFullFrame)->Arg(0)->Arg(1)->ArgNames({"wrapped"});

// What the memory can do with the same bytes: every gump's on-screen rows copied into the frame with memcpy,
// from the same pictures to the same places.
void BM_GumpPixelsMemcpy(benchmark::State& state)
{
    Scene scene;
    std::vector<uint16_t> frame(size_t{kScreenWidth} * kScreenHeight);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(frame.data()); // the frame escapes: the copies into it stay
        for (const Scene::Placed& gump : scene.placed)
        {
            const int32_t left = std::max(gump.x, 0);
            const int32_t right = std::min(gump.x + gump.block->width, kScreenWidth);
            if (right <= left)
                continue;
            for (int32_t y = std::max(gump.y, 0); y < std::min(gump.y + gump.block->height, kScreenHeight);
                 ++y)
                std::memcpy(frame.data() + size_t(y) * kScreenWidth + left,
                            gump.block->Row(y - gump.y) + (left - gump.x), size_t(right - left) * 2);
        }
        benchmark::ClobberMemory();
    }
    SetPixelRate(state, scene.gumpPixels);
}
BENCHMARK(BM_GumpPixelsMemcpy);

// What the memory can do at best: one frame copied whole.
void BM_GumpFrameMemcpy(benchmark::State& state)
{
    bench_support::CopyFrameEachIteration(state, size_t{kScreenWidth} * kScreenHeight);
}
BENCHMARK(BM_GumpFrameMemcpy);

} // namespace

BENCHMARK_MAIN();
