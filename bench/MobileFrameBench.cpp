// A busy 800 x 600 frame: the sample land and statics around the square with 100 mounted, equipped mobiles
// walking through it, each step re-inserted into the grid and the whole view redrawn, in nanoseconds per
// pixel of the view, beside a memcpy of the same frame.
#include "core/FileManager.h"
#include "data/BodyConversion.h"
#include "data/DataFiles.h"
#include "data/DefTable.h"
#include "data/Hues.h"
#include "data/MobTypes.h"
#include "platform/Settings.h"
#include "render/BackBuffer.h"
#include "render/Projection.h"
#include "render/WorldView.h"
#include "sampledata/SampleArt.h"
#include "sampledata/SampleBodies.h"
#include "sampledata/SampleData.h"
#include "world/Item.h"
#include "world/Mobile.h"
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
constexpr int32_t kCentreX = 69;
constexpr int32_t kCentreY = 67;
constexpr int kMobiles = 100;

// Holds everything the timed loop draws: the sample files on disk, the loaded tables, the view and
// the riders. The set-up goes through global state, so there is one scene per run and it cannot be
// copied.
class CBusyScene
{
public:
    CBusyScene()
    {
        std::random_device random;
        m_directory = std::filesystem::temp_directory_path() / ("zq-bench-" + std::to_string(random()));
        std::string error;
        // A failed write does not stop the constructor; it is remembered in m_ready, which the
        // benchmark checks before it draws.
        m_ready = sampledata::WriteSampleData(m_directory.string(), sampledata::BuildSampleData(), error);
        platform::SetSettingsFileForTests(m_directory.string() + "/settings.txt");
        // argv points into this string, so it has to outlive the calls that read the command line.
        const std::string directory = m_directory.string();
        const char* argv[] = {"client", "-r", directory.c_str()};
        FileManager::SetCommandLine(3, argv);
        InitDataFiles();
        // Comes before the loads below and the terrain source, which take their contents from the
        // data files.
        OpenDataFiles();
        LoadTileData();
        LoadHues();
        (void)LoadBodyConv();
        (void)GetMobTypeTable().Load();
        CDefTables::LoadAll();
        UseDataFileTerrainSource();
        // Ready needs both: the sample data was written, and the map file was found when the data
        // files were opened.
        m_ready = m_ready && g_dataFiles[datarow::kMap0].present != 0;
        InitWorldView();
        InitTerrainState();
        // The game area gets its size before the view is centred and scrolled within it.
        g_backBuffer.ResizeGameArea(kWidth, kHeight);
        SetFacet(0);
        SetViewCentre(kCentreX, kCentreY, 0);
        CentreViewScrollOn(kCentreX, kCentreY, 0);
        // Ten rows of ten riders across the view, in every direction.
        for (int i = 0; i < kMobiles; ++i)
        {
            auto* mobile = new CMobile(0x1000 + static_cast<uint32_t>(i), sampledata::body::kHumanMale, 0);
            mobile->SetDirection(static_cast<uint8_t>(i % 8));
            mobile->SetHue(static_cast<uint16_t>(1 + i % 50));
            // Puts a new item on the current rider. The layer is also added into the serial, so
            // the four items of one rider differ in serial as long as their layers differ.
            const auto wear = [&](uint16_t graphic, uint8_t layer, uint16_t hue)
            {
                CItem* const item = NewItem(0x40000000u + static_cast<uint32_t>(i) * 8 + layer, graphic, 0);
                item->SetHue(hue);
                (void)item->EquipOn(mobile, layer);
            };
            wear(sampledata::item::kShirt, sampledata::kShirtLayer, static_cast<uint16_t>(1 + i % 40));
            wear(sampledata::outfit::kTrousers, sampledata::outfit::kTrousersLayer, 41);
            wear(sampledata::outfit::kCap, sampledata::outfit::kCapLayer, 21);
            wear(sampledata::outfit::kMountItem, sampledata::outfit::kMountLayer, 0);
            // Every third rider runs: 34 of the 100, from rider 0 to rider 99.
            mobile->m_running = i % 3 == 0;
            mobile->m_drawnZ = 0;
            // Riders stand two tiles apart, x from 59 to 77 and y from 57 to 75. Rider 37 is in
            // column 7 of row 3, at 73, 63, and faces direction 5.
            mobile->PlaceInWorld(kCentreX - 10 + (i % 10) * 2, kCentreY - 10 + (i / 10) * 2, 0);
            m_mobiles.push_back(mobile);
        }
    }
    ~CBusyScene()
    {
        // The scene keeps plain pointers, so the riders are released by hand here.
        for (CMobile* mobile : m_mobiles)
            mobile->Release();
        std::error_code ignored;
        std::filesystem::remove_all(m_directory, ignored);
    }
    CBusyScene(const CBusyScene&) = delete;
    CBusyScene& operator=(const CBusyScene&) = delete;
    [[nodiscard]] bool Ready() const { return m_ready; }

    // One step of the walk: every mobile shows its next frame from where it is.
    void Step()
    {
        for (CMobile* mobile : m_mobiles)
        {
            // The rider is out of the grid while its frame counter changes, and goes back in with
            // the new frame. Its tile stays the same, so the scene is equally crowded in every
            // iteration.
            mobile->RemoveFromGrid();
            ++mobile->m_frameCounter;
            mobile->InsertIntoGrid();
        }
    }

private:
    std::filesystem::path m_directory;
    std::vector<CMobile*> m_mobiles;
    bool m_ready = false;
};

CBusyScene& Scene()
{
    // Built on the first call and kept until the program ends.
    static CBusyScene scene;
    return scene;
}

// Works from the wall clock since start, not from the benchmark's own timer, so start must be read
// right before the loop and this called right after it. A frame has 480000 pixels: 100 iterations
// in 0.48 seconds give 10 ns per pixel.
void SetNanosecondsPerPixel(benchmark::State& state, std::chrono::steady_clock::time_point start)
{
    const auto elapsed = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start);
    if (state.iterations() > 0)
        state.counters["ns_per_pixel"] = elapsed.count() / (double(state.iterations()) * kPixels);
}

void BM_BusyFrameWithWalkingRiders(benchmark::State& state)
{
    // The first call builds the scene, so this check also keeps the set-up out of the time taken
    // from start.
    if (!Scene().Ready())
    {
        state.SkipWithError("the sample data could not be written or opened");
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        Scene().Step();
        // Asks for the whole view each time, since the figure is divided by all of its pixels and
        // a partial redraw would make it look too low.
        RedrawWholeView();
        DrawWorldView();
        benchmark::DoNotOptimize(g_backBuffer.Pixels().data());
    }
    SetNanosecondsPerPixel(state, start);
}
BENCHMARK(BM_BusyFrameWithWalkingRiders);

void BM_FrameMemcpy(benchmark::State& state)
{
    // 480000 pixels of 16 bits, 960000 bytes per copy. Filling both vectors here also touches
    // their memory before the clock starts.
    std::vector<uint16_t> from(static_cast<size_t>(kPixels), 0x1234);
    std::vector<uint16_t> to(from.size());
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        // Both buffers are made visible to the outside, and memory is clobbered after the copy, so
        // the compiler cannot drop a memcpy whose result nobody reads.
        benchmark::DoNotOptimize(from.data());
        std::memcpy(to.data(), from.data(), from.size() * sizeof(uint16_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    SetNanosecondsPerPixel(state, start);
}
BENCHMARK(BM_FrameMemcpy);

} // namespace

BENCHMARK_MAIN();
