// Mixing eight playing sound slots for one second of output, beside a memcpy of the same bytes.
#include "platform/AudioMixer.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

constexpr uint32_t kOutputRate = 44100;
// Mix is called once per period, so a second takes 44 calls: 43 periods give 44032 frames, still
// short of 44100.
constexpr uint32_t kPeriodFrames = 1024;
constexpr size_t kSecondBytes = size_t{kOutputRate} * 4; // 16-bit stereo

struct EightSlots
{
    // Declared before the slots because members are destroyed in reverse order: the buffers go
    // first, then the mixer that created them.
    platform::CAudioMixer mixer{kOutputRate, kPeriodFrames};
    std::vector<std::unique_ptr<platform::CSoundBuffer>> slots;

    EightSlots()
    {
        // Volume, pan and frequency differ per slot: slot 0 gets 0, -2000 and 21048, slot 7 gets
        // -2100, 1500 and 23148. No slot runs at the output rate.
        for (int i = 0; i < 8; ++i)
        {
            auto slot = mixer.CreateBuffer(65536, platform::WaveFormat{1, 22048, 16});
            platform::CBufferLock lock = slot->LockWhole();
            // The cast keeps the low byte. As 37 is odd, the pattern runs through all 256 values
            // before it repeats, and i shifts it for each slot.
            for (size_t b = 0; b < lock.First().size(); ++b)
                lock.First()[b] = static_cast<uint8_t>(b * 37 + i);
            lock.Unlock();
            (void)slot->SetVolume(-300 * i);
            (void)slot->SetPan(-2000 + 500 * i);
            (void)slot->SetFrequency(22048 - 1000 + 300 * static_cast<uint32_t>(i));
            (void)slot->Play(true);
            slots.push_back(std::move(slot));
        }
    }
};

void BM_MixEightSlotsOneSecond(benchmark::State& state)
{
    EightSlots slots;
    // Two samples per frame, 2048 in all, to match the step of the loop below.
    std::vector<int16_t> period(size_t{kPeriodFrames} * 2);
    for (auto _ : state)
    {
        for (uint32_t done = 0; done < kOutputRate; done += kPeriodFrames)
            slots.mixer.Mix(period);
        benchmark::DoNotOptimize(period.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kSecondBytes));
}
BENCHMARK(BM_MixEightSlotsOneSecond);

void BM_MemcpyOneSecondOfOutput(benchmark::State& state)
{
    std::vector<uint8_t> source(kSecondBytes, 7);
    std::vector<uint8_t> destination(kSecondBytes);
    for (auto _ : state)
    {
        std::memcpy(destination.data(), source.data(), kSecondBytes);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kSecondBytes));
}
BENCHMARK(BM_MemcpyOneSecondOfOutput);

} // namespace

BENCHMARK_MAIN();
