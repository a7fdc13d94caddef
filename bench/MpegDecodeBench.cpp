// Decoding a minute of 44.1 kHz stereo MP3 (128 kbit/s and VBR, made by lame at build time) with our
// decoder beside libmpg123's default decoder on the same bytes, both to 16-bit PCM; and the music worker's
// share of a core while one track plays.
#include "core/FileManager.h"
#include "media/MusicPlayer.h"
#include "media/mpeg/AudioStream.h"
#include "platform/Clock.h"
#include "platform/headless/HeadlessAudio.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mpg123.h>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

const Bytes& BenchFile(const std::string& name)
{
    static std::vector<std::pair<std::string, Bytes>> files;
    for (const auto& [fileName, bytes] : files)
        if (fileName == name)
            return bytes;
    std::ifstream in(std::filesystem::path(ZQ_MPEG_BENCH_FILES) / name, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty())
        std::fprintf(stderr, "MpegDecodeBench: %s is missing in %s\n", name.c_str(), ZQ_MPEG_BENCH_FILES);
    files.emplace_back(name, std::move(bytes));
    return files.back().second;
}

// Our decoder: the whole file through the stream the music player reads.
void DecodeOurs(benchmark::State& state, const std::string& name)
{
    const Bytes& file = BenchFile(name);
    std::vector<uint8_t> pcm(16384);
    int64_t produced = 0;
    for (auto _ : state)
    {
        CMp3Stream stream;
        if (!stream.OpenMemory(file))
        {
            state.SkipWithError("the file does not open");
            return;
        }
        for (int32_t got = 0; (got = stream.Read(pcm.data(), static_cast<int32_t>(pcm.size()))) > 0;)
            produced += got;
        benchmark::DoNotOptimize(pcm.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
    state.counters["pcm_bytes_per_second"] =
        benchmark::Counter(static_cast<double>(produced), benchmark::Counter::kIsRate);
}

// libmpg123: its default (fastest) decoder, 16-bit output, the whole file fed at once.
void DecodeLibmpg123(benchmark::State& state, const std::string& name)
{
    const Bytes& file = BenchFile(name);
    std::vector<uint8_t> pcm(16384);
    int64_t produced = 0;
    for (auto _ : state)
    {
        int error = MPG123_OK;
        mpg123_handle* handle = mpg123_new(nullptr, &error);
        if (handle == nullptr)
        {
            state.SkipWithError("mpg123_new failed");
            return;
        }
        mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
        mpg123_open_feed(handle);
        mpg123_feed(handle, file.data(), file.size());
        for (;;)
        {
            size_t done = 0;
            const int result = mpg123_read(handle, pcm.data(), pcm.size(), &done);
            produced += static_cast<int64_t>(done);
            if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
                break;
        }
        mpg123_delete(handle);
        benchmark::DoNotOptimize(pcm.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
    state.counters["pcm_bytes_per_second"] =
        benchmark::Counter(static_cast<double>(produced), benchmark::Counter::kIsRate);
}

void BM_Mp3Decode_Cbr128(benchmark::State& state)
{
    DecodeOurs(state, "bench-cbr128.mp3");
}
void BM_Libmpg123Decode_Cbr128(benchmark::State& state)
{
    DecodeLibmpg123(state, "bench-cbr128.mp3");
}
void BM_Mp3Decode_Vbr(benchmark::State& state)
{
    DecodeOurs(state, "bench-vbr.mp3");
}
void BM_Libmpg123Decode_Vbr(benchmark::State& state)
{
    DecodeLibmpg123(state, "bench-vbr.mp3");
}
BENCHMARK(BM_Mp3Decode_Cbr128)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libmpg123Decode_Cbr128)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mp3Decode_Vbr)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libmpg123Decode_Vbr)->Unit(benchmark::kMillisecond);

uint32_t g_now = 100000;
uint32_t Now()
{
    return g_now;
}

// The worker's rhythm over one minute of the 128 kbit/s file playing: every 15 ms of device time the mixer
// takes its period and a streaming pass runs. Only the passes are timed (the mixing is the audio thread's
// work); percent_of_core is their CPU time over the minute of sound.
void BM_MusicWorkerOneTrack(benchmark::State& state)
{
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "zq-bench-music";
    std::filesystem::create_directories(root / "MUSIC" / "DIGITAL");
    {
        const Bytes& file = BenchFile("bench-cbr128.mp3");
        std::ofstream out(root / "MUSIC" / "DIGITAL" / "minute.mp3", std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    FileManager::Shutdown();
    const std::string argument = "-r" + root.string();
    const char* argv[] = {"bench", argument.c_str()};
    FileManager::SetCommandLine(2, argv);
    FileManager::Init();
    platform::SetTickSource(&Now);
    constexpr uint32_t kPlayedMs = 60000;
    double passSeconds = 0;
    for (auto _ : state)
    {
        platform::headless::CHeadlessAudioDevice device(44100, 512);
        device.SetCapturing(false);
        CMusicPlayer player(device.SharedMixer(), ParseDigitalMusicConfig("1 minute\n"), false);
        if (player.Play(1) == nullptr)
        {
            state.SkipWithError("the track does not start");
            break;
        }
        for (uint32_t done = 0; done < kPlayedMs; done += kMusicPassMs)
        {
            g_now += kMusicPassMs;
            device.Advance(kMusicPassMs);
            const auto start = std::chrono::steady_clock::now();
            player.StreamingPass();
            passSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
    }
    platform::SetTickSource(nullptr);
    FileManager::Shutdown();
    std::filesystem::remove_all(root);
    const double played = static_cast<double>(state.iterations()) * kPlayedMs / 1000.0;
    state.counters["percent_of_core"] = played > 0 ? 100.0 * passSeconds / played : 0;
}
BENCHMARK(BM_MusicWorkerOneTrack)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
