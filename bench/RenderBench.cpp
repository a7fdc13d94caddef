/*
 * Times blits of a land tile and a large static into an 800 x 600 16-bit buffer, the parsing of
 * that static, and a full-frame present beside a memcpy of equal size. The art is built in memory,
 * so no data files are needed. Each benchmark prepares its pictures and buffers before its loop,
 * leaving only the draw, parse or copy in the measured time. The blits set the draw target first,
 * since the drawing calls are not handed the buffer.
 */
#include "render/ArtDrawing.h"
#include "render/BackBuffer.h"
#include "render/ColourTables.h"
#include "render/DrawTarget.h"
#include "render/ImageFormats.h"
#include "render/SpanRoutines.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

namespace
{

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    // Low byte first, whatever the byte order of the host.
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// A 200 x 300 static whose rows hold four runs with gaps between them.
std::vector<uint8_t> LargeStatic()
{
    constexpr int kWidth = 200;
    constexpr int kHeight = 300;
    std::vector<uint16_t> rows;
    std::vector<uint16_t> offsets;
    for (int y = 0; y < kHeight; ++y)
    {
        // Offsets count 16-bit words from the first row, not bytes. A row takes 4 * (2 + 40) + 2 =
        // 170 words, so the last starts at 299 * 170 = 50830, which still fits in 16 bits; much
        // taller or denser art would wrap.
        offsets.push_back(static_cast<uint16_t>(rows.size()));
        for (int run = 0; run < 4; ++run)
        {
            // Each run is a gap, a length and its pixels. The gaps and runs add up to 4 + 3 * 6 +
            // 4 * 40 = 182, within the width of 200.
            rows.push_back(run == 0 ? 4 : 6);
            rows.push_back(40);
            // The low bit is set so that no pixel is zero.
            for (int i = 0; i < 40; ++i)
                rows.push_back(static_cast<uint16_t>(((y * 7 + i * 13) & 0x7FFF) | 1));
        }
        // A pair of zeros ends the row.
        rows.push_back(0);
        rows.push_back(0);
    }
    std::vector<uint8_t> out;
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, kWidth);
    Put16(out, kHeight);
    for (const uint16_t offset : offsets)
        Put16(out, offset);
    for (const uint16_t word : rows)
        Put16(out, word);
    return out;
}

void BM_LandTileBlit(benchmark::State& state)
{
    BuildRenderTables();
    std::vector<uint16_t> land(kLandPixelCount, 0x4210);
    const auto image = ReadLandArt({reinterpret_cast<const uint8_t*>(land.data()), land.size() * 2});
    std::vector<uint16_t> buffer(800 * 600, 0);
    SetDrawTarget(buffer.data(), 800, 600);
    for (auto _ : state)
    {
        DrawLandArtClipped(CopyRow, &*image, {0, 0, 800, 600}, 378, 278);
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_LandTileBlit);

void BM_LargeStaticBlit(benchmark::State& state)
{
    BuildRenderTables();
    const std::vector<uint8_t> bytes = LargeStatic();
    // Copying into 16-bit storage guarantees alignment for word reads; the size rounds up to hold
    // an odd last byte.
    std::vector<uint16_t> aligned((bytes.size() + 1) / 2);
    std::memcpy(aligned.data(), bytes.data(), bytes.size());
    const auto image = ReadStaticArt({reinterpret_cast<const uint8_t*>(aligned.data()), bytes.size()});
    std::vector<uint16_t> buffer(800 * 600, 0);
    SetDrawTarget(buffer.data(), 800, 600);
    for (auto _ : state)
    {
        DrawArtClipped(CopyRowTransparent, &*image, {0, 0, 800, 600}, 300, 150);
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_LargeStaticBlit);

void BM_ReadLargeStatic(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = LargeStatic();
    std::vector<uint16_t> aligned((bytes.size() + 1) / 2);
    std::memcpy(aligned.data(), bytes.data(), bytes.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ReadStaticArt({reinterpret_cast<const uint8_t*>(aligned.data()), bytes.size()}));
}
BENCHMARK(BM_ReadLargeStatic);

// A full present of an 800 x 600 ring with a scrolled offset, beside a plain copy of the same bytes.
void BM_PresentFullFrame(benchmark::State& state)
{
    CBackBuffer buffer(800, 600);
    buffer.ResizeGameArea(800, 600);
    buffer.DrawDirtyRects([](const Rectangle&, const CDrawTarget&) {});
    // Scrolled once, outside the loop, so every present meets the same offset.
    buffer.ScrollView(-37, -211);
    std::vector<uint16_t> window(800 * 600, 0);
    for (auto _ : state)
    {
        buffer.PresentBackBuffer({window.data(), 800, 800, 600});
        benchmark::DoNotOptimize(window.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 800 * 600 * 2);
}
BENCHMARK(BM_PresentFullFrame);

void BM_MemcpyFullFrame(benchmark::State& state)
{
    std::vector<uint16_t> source(800 * 600, 1);
    std::vector<uint16_t> window(800 * 600, 0);
    for (auto _ : state)
    {
        std::memcpy(window.data(), source.data(), source.size() * 2);
        benchmark::DoNotOptimize(window.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 800 * 600 * 2);
}
BENCHMARK(BM_MemcpyFullFrame);

} // namespace

BENCHMARK_MAIN();
