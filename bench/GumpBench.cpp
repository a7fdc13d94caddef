// Drawing the gump layer over a full frame: 50 open windows, each with a nine-piece background and a few
// controls, saved, drawn, presented and restored, straight and across the ring's wrap point.

#include "gump/Gump.h"
#include "gump/GumpArtHelpers.h"
#include "gump/GumpDrawing.h"
#include "gump/GumpManager.h"
#include "gump/GumpNeeds.h"
#include "render/BackBuffer.h"

#include <benchmark/benchmark.h>
#include <map>
#include <vector>

namespace
{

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

struct Scene
{
    std::map<uint32_t, std::pair<std::vector<uint8_t>, uint32_t>> art;
    std::vector<uint16_t> frame;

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
            auto* window = new CGump((i * 37) % 480, (i * 23) % 340, 0, nullptr, 1, 160, 140);
            DrawNineSlice(2600, window->MakeFrame(0, 160, 140), true);
            AddGump(window, nullptr);
            for (int c = 0; c < 4; ++c)
            {
                auto* control = new CGump(10 + c * 36, 100, 0, nullptr, 1, 30, 20);
                DrawNineSlice(2600, control->MakeFrame(0, 30, 20), true);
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
        DrawGumps({0, 0, 640, 480}, true);
        benchmark::DoNotOptimize(scene.frame.data());
    }
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_DrawFiftyWindowsFullFrame)->Arg(0)->Arg(1)->ArgNames({"wrapped"});

} // namespace

BENCHMARK_MAIN();
