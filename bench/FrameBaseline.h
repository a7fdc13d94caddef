#pragma once

// What the drawing benchmarks are measured against: a memcpy of one frame, and the rate counter they share.

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstring>
#include <vector>

namespace bench_support
{

// Pixels per second of CPU time: the machines are shared, so CPU time says more than the wall clock.
inline void SetPixelRate(benchmark::State& state, double pixelsPerIteration)
{
    state.counters["pixels"] =
        benchmark::Counter(pixelsPerIteration, benchmark::Counter::kIsIterationInvariantRate);
}

// One frame of the given pixels copied whole each iteration.
inline void CopyFrameEachIteration(benchmark::State& state, size_t pixels)
{
    const std::vector<uint16_t> from(pixels, 0x1234);
    std::vector<uint16_t> to(pixels);
    for (auto _ : state)
    {
        // Both buffers escape, or the copy into a buffer nobody reads can be left out.
        benchmark::DoNotOptimize(to.data());
        std::memcpy(to.data(), from.data(), pixels * sizeof(uint16_t));
        benchmark::DoNotOptimize(from.data());
        benchmark::ClobberMemory();
    }
    SetPixelRate(state, double(pixels));
}

} // namespace bench_support
