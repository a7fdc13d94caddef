// A full redraw of the 800 x 600 world view around the sample data's square, land and statics, in
// nanoseconds per pixel of the view, beside a memcpy of the same frame.
#include "app/FileManager.h"
#include "data/BodyConversion.h"
#include "data/DataFiles.h"
#include "data/DefTable.h"
#include "data/Hues.h"
#include "platform/Settings.h"
#include "render/BackBuffer.h"
#include "render/Projection.h"
#include "render/WorldView.h"
#include "sampledata/SampleData.h"
#include "world/Terrain.h"
#include "world/TerrainSource.h"
#include "world/TileData.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

namespace
{

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;
constexpr double kPixels = double{kWidth} * kHeight;
// Between the square, the house and the platform: the busiest part of the sample map.
constexpr int32_t kCentreX = 69;
constexpr int32_t kCentreY = 67;

class CSampleScene
{
public:
    CSampleScene()
    {
        std::random_device random;
        m_directory = std::filesystem::temp_directory_path() / ("zq-bench-" + std::to_string(random()));
        std::string error;
        m_ready = sampledata::WriteSampleData(m_directory.string(), sampledata::BuildSampleData(), error);
        platform::SetSettingsFileForTests(m_directory.string() + "/settings.txt");
        const std::string directory = m_directory.string();
        const char* argv[] = {"client", "-r", directory.c_str()};
        FileManager::SetCommandLine(3, argv);
        InitDataFiles();
        OpenDataFiles();
        LoadTileData();
        LoadHues();
        (void)LoadBodyConv();
        CDefTables::LoadAll();
        UseDataFileTerrainSource();
        m_ready = m_ready && g_dataFiles[datarow::kMap0].present != 0;
        InitWorldView();
        InitTerrainState();
        g_backBuffer.ResizeGameArea(kWidth, kHeight);
        SetFacet(0);
        SetViewCentre(kCentreX, kCentreY, 0);
        CentreViewScrollOn(kCentreX, kCentreY, 0);
    }
    ~CSampleScene()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_directory, ignored);
    }
    CSampleScene(const CSampleScene&) = delete;
    CSampleScene& operator=(const CSampleScene&) = delete;
    [[nodiscard]] bool Ready() const { return m_ready; }

private:
    std::filesystem::path m_directory;
    bool m_ready = false;
};

CSampleScene& Scene()
{
    static CSampleScene scene;
    return scene;
}

// The loop's own wall time per pixel written (a plain number, so it prints without a unit).
void SetNanosecondsPerPixel(benchmark::State& state, std::chrono::steady_clock::time_point start)
{
    const auto elapsed = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start);
    if (state.iterations() > 0)
        state.counters["ns_per_pixel"] = elapsed.count() / (double(state.iterations()) * kPixels);
}

void BM_WorldViewFullRedraw(benchmark::State& state)
{
    if (!Scene().Ready())
    {
        state.SkipWithError("the sample data could not be written or opened");
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        RedrawWholeView();
        DrawWorldView();
        benchmark::DoNotOptimize(g_backBuffer.Pixels().data());
    }
    SetNanosecondsPerPixel(state, start);
}
BENCHMARK(BM_WorldViewFullRedraw);

void BM_FrameMemcpy(benchmark::State& state)
{
    std::vector<uint16_t> from(static_cast<size_t>(kPixels), 0x1234);
    std::vector<uint16_t> to(from.size());
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(uint16_t));
        benchmark::ClobberMemory();
    }
    SetNanosecondsPerPixel(state, start);
}
BENCHMARK(BM_FrameMemcpy);

} // namespace

BENCHMARK_MAIN();
