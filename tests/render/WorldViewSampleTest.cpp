// The world view of the sample data: land and statics around the start point of facet 0, drawn through the
// back buffer's dirty rectangles, against a stored checksum; and rain over it. A mismatch writes the picture
// beside the build.
#include "core/ClientConfig.h"
#include "core/FileManager.h"
#include "data/AnimData.h"
#include "data/BodyConversion.h"
#include "data/DataFiles.h"
#include "data/DefTable.h"
#include "data/Hues.h"
#include "gump/DumbGump.h"
#include "gump/GumpDrawing.h"
#include "gump/GumpManager.h"
#include "platform/Settings.h"
#include "render/ArtCache.h"
#include "render/ArtDrawing.h"
#include "render/BackBuffer.h"
#include "render/CellGrid.h"
#include "render/Lighting.h"
#include "render/MissileGump.h"
#include "render/Projection.h"
#include "render/SpanRoutines.h"
#include "render/Weather.h"
#include "render/WorldObject.h"
#include "render/WorldView.h"
#include "sampledata/SampleArt.h"
#include "sampledata/SampleData.h"
#include "sampledata/SampleWorld.h"
#include "support/BmpWriter.h"
#include "world/LandTile.h"
#include "world/Mobile.h"
#include "world/StaticObject.h"
#include "world/Terrain.h"
#include "world/TerrainSource.h"
#include "world/TileData.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{

// FNV-1a over the view's pixels, row by row.
uint64_t Checksum(const std::vector<uint16_t>& pixels)
{
    uint64_t h = 1469598103934665603ull;
    for (const uint16_t p : pixels)
    {
        h = (h ^ (p & 0xFF)) * 1099511628211ull;
        h = (h ^ (p >> 8)) * 1099511628211ull;
    }
    return h;
}

std::vector<uint16_t> ViewPixels()
{
    std::vector<uint16_t> pixels;
    for (int32_t y = 0; y < g_backBuffer.GetGameAreaHeight(); ++y)
        for (int32_t x = 0; x < g_backBuffer.GetGameAreaWidth(); ++x)
            pixels.push_back(g_backBuffer.ViewPixel(x, y));
    return pixels;
}

class WorldViewSampleTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::random_device random;
        s_directory = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                                ("zq-worldview-" + std::to_string(random())));
        std::string error;
        ASSERT_TRUE(sampledata::WriteSampleData(s_directory->string(), sampledata::BuildSampleData(), error))
            << error;
    }
    static void TearDownTestSuite()
    {
        std::error_code ignored;
        std::filesystem::remove_all(*s_directory, ignored);
        delete s_directory;
    }
    void SetUp() override
    {
        platform::SetSettingsFileForTests(s_directory->string() + "/settings.txt");
        FileManager::Shutdown();
        const std::string directory = s_directory->string();
        const char* argv[] = {"client", "-r", directory.c_str()};
        FileManager::SetCommandLine(3, argv);
        // What start-up loads before the world is drawn.
        InitDataFiles();
        OpenDataFiles();
        LoadTileData();
        LoadHues();
        (void)LoadBodyConv();
        CDefTables::LoadAll();
        UseDataFileTerrainSource();
        InitWorldView();
        InitTerrainState();
        SetUse565(false);
        g_backBuffer.ResizeGameArea(800, 600);
        SetFacet(0);
        // Statics show only while a player exists; this one stands nowhere.
        g_playerMobile = &m_player;
    }
    void TearDown() override
    {
        g_playerMobile = nullptr;
        ResetStaticsWindow();
        ClearCellGrid();
        SetTerrainSource(nullptr);
        CDefTables::FreeAll();
        ResetBodyConvForTests();
        CloseDataFiles();
        ResetDataFilesForTests();
        g_mapPatchCounts.fill(0);
        g_staticsPatchCounts.fill(0);
        LoadPatchLists();
        FileManager::Shutdown();
        FileManager::SetCommandLine(0, nullptr);
        platform::SetSettingsFileForTests("");
    }

    static std::filesystem::path* s_directory;
    CPlayerMobile m_player{1, 400, 0};
};

std::filesystem::path* WorldViewSampleTest::s_directory = nullptr;

constexpr uint64_t kStartScene = 0x445a70caae95339full;

TEST_F(WorldViewSampleTest, TheStartSceneMatchesItsStoredPicture)
{
    constexpr uint64_t kExpected = kStartScene;
    SetViewCentre(sampledata::kStartX, sampledata::kStartY, 0);
    CentreViewScrollOn(sampledata::kStartX, sampledata::kStartY, 0);
    DrawWorldView();
    EXPECT_TRUE(g_backBuffer.DirtyRects().empty());
    const std::vector<uint16_t> pixels = ViewPixels();

    // Land covers the whole view, and the statics around the square are there.
    size_t blank = 0;
    for (const uint16_t p : pixels)
        blank += p == 0 ? 1 : 0;
    EXPECT_EQ(blank, 0u);
    size_t statics = 0;
    for (const CStaticObject* o = GetWorldListHead(); o != nullptr; o = o->GetWorldNext())
        ++statics;
    EXPECT_GT(statics, 100u);

    const uint64_t checksum = Checksum(pixels);
    EXPECT_EQ(checksum, kExpected) << "checksum 0x" << std::hex << checksum;
    if (checksum != kExpected)
    {
        const std::string path = std::filesystem::current_path().string() + "/world-view-sample.bmp";
        EXPECT_TRUE(testsupport::WriteBmp555(path, pixels, 800, 600));
        std::cerr << "picture written to " << path << "\n";
    }
}

TEST_F(WorldViewSampleTest, WhereLandLeavesTheViewPartlyUncoveredNothingOfTheFrameBeforeShows)
{
    // Each full redraw starts from a ring holding a colour no drawing makes.
    const auto redraw = [](int32_t x, int32_t y)
    {
        SetViewCentre(x, y, 0);
        CentreViewScrollOn(x, y, 0);
        std::ranges::fill(g_backBuffer.Pixels(), uint16_t{0x7C1F});
        g_backBuffer.RedrawWholeView();
        DrawWorldView();
        return ViewPixels();
    };
    // Land covers the start scene at one height: from the second frame on it is drawn without the fill.
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(Checksum(redraw(sampledata::kStartX, sampledata::kStartY)), kStartScene) << frame;
    // By the map's corner part of the view is off the map, where nothing is drawn: it shows 0, the same
    // as when the redraw is filled first.
    const std::vector<uint16_t> corner = redraw(1, 1);
    EXPECT_GT(std::count(corner.begin(), corner.end(), uint16_t{0}), 1000);
    EXPECT_EQ(std::count(corner.begin(), corner.end(), uint16_t{0x7C1F}), 0);
    EXPECT_TRUE(redraw(1, 1) == corner);
    EXPECT_EQ(Checksum(redraw(sampledata::kStartX, sampledata::kStartY)), kStartScene);
}

TEST_F(WorldViewSampleTest, TheDifferenceListsAndTheArtRemapReachTheWorld)
{
    // Facet 0's difference files pave the block at (48, 48) and put a sign, a chest and a barrel on it.
    const auto landAt = [](int32_t x, int32_t y) -> const CLandTile*
    {
        for (const CWorldObject* o = GetCellHead(x, y); o != nullptr; o = o->GetNext())
            if (o->IsLand() && o->GetX() == x && o->GetY() == y)
                return static_cast<const CLandTile*>(o);
        return nullptr;
    };
    const auto staticAt = [](int32_t x, int32_t y, uint16_t graphic)
    {
        for (const CStaticObject* o = GetWorldListHead(); o != nullptr; o = o->GetWorldNext())
            if (o->GetX() == x && o->GetY() == y && o->GetGraphic() == graphic)
                return true;
        return false;
    };
    SetViewCentre(52, 52, 0);
    ASSERT_NE(landAt(50, 50), nullptr);
    EXPECT_LT(landAt(50, 50)->GetGraphic(), sampledata::land::kCobbles);
    EXPECT_FALSE(staticAt(51, 51, sampledata::item::kSign));

    ResetStaticsWindow();
    g_mapPatchCounts[0] = 1;
    g_staticsPatchCounts[0] = 1;
    LoadPatchLists();
    SetViewCentre(52, 52, 0);
    ASSERT_NE(landAt(50, 50), nullptr);
    EXPECT_GE(landAt(50, 50)->GetGraphic(), sampledata::land::kCobbles);
    EXPECT_TRUE(staticAt(51, 51, sampledata::item::kSign));
    EXPECT_TRUE(staticAt(53, 50, sampledata::item::kChest));

    // art.def draws static 3711, which has no art, as the barrel with hue 1109.
    CStaticObject* const remapped = NewStaticObject(3711);
    EXPECT_EQ(remapped->GetDisplayedGraphic(), sampledata::item::kBarrel);
    EXPECT_EQ(remapped->GetDisplayedHue(), 1109);
    remapped->SetHue(5);
    EXPECT_EQ(remapped->GetDisplayedHue(), 5);
    remapped->Release();
}

TEST_F(WorldViewSampleTest, TheHillIsStretchedAndTheLanternLightsTheNight)
{
    // The hill around (96, 32) rises to 20: its cells are stretched and textured.
    SetViewCentre(96, 32, 20);
    CentreViewScrollOn(96, 32, 20);
    int32_t stretched = 0;
    for (int32_t y = 26; y <= 38; ++y)
        for (int32_t x = 90; x <= 102; ++x)
            for (const CWorldObject* o = GetCellHead(x, y); o != nullptr; o = o->GetNext())
                stretched += o->IsStretchedLand() && o->GetX() == x && o->GetY() == y ? 1 : 0;
    EXPECT_GT(stretched, 100);
    g_backBuffer.RedrawWholeView();
    DrawWorldView();
    const std::vector<uint16_t> hill = ViewPixels();
    EXPECT_EQ(std::count(hill.begin(), hill.end(), uint16_t{0}), 0) << "the slopes leave no gaps";
    EXPECT_TRUE(testsupport::WriteBmp555(std::filesystem::current_path().string() + "/world-view-hill.bmp",
                                         hill, 800, 600));

    // At night the lantern by the house takes the dark away around it.
    ASSERT_TRUE(LoadLightShapes());
    SetGlobalLightLevel(20);
    SetViewCentre(74, 77, 0);
    CentreViewScrollOn(74, 77, 0);
    g_backBuffer.RedrawWholeView();
    DrawWorldView();
    const CStaticObject* lantern = nullptr;
    for (const CStaticObject* o = GetWorldListHead(); o != nullptr; o = o->GetWorldNext())
        if (o->GetGraphic() == sampledata::item::kLantern)
            lantern = o;
    ASSERT_NE(lantern, nullptr);
    const std::vector<uint16_t> night = ViewPixels();
    EXPECT_TRUE(testsupport::WriteBmp555(std::filesystem::current_path().string() + "/world-view-night.bmp",
                                         night, 800, 600));
    SetGlobalLightLevel(0);
    FreeLightShapes();
    // The light's centre lies 22 above the tile's bottom point; beside the lantern the ground is lit, far
    // away it is dark: compare the brightness of the ground 20 pixels left of the light with a corner of the
    // view.
    const int32_t cx = lantern->GetDiagonalKey() * 22 - GetViewScrollX();
    const int32_t cy = lantern->GetDepthKey() * 22 - 4 * lantern->GetZ() + 43 - 22 - GetViewScrollY();
    const auto brightness = [&](int32_t x, int32_t y)
    {
        const uint16_t p = night[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)];
        return ((p >> 10) & 31) + ((p >> 5) & 31) + (p & 31);
    };
    const auto lit = brightness(cx - 20, cy + 10);
    const uint16_t corner = night[5 * 800 + 5];
    EXPECT_GT(lit, 2 * brightness(5, 5)) << std::hex << corner;
    EXPECT_LE(((corner >> 5) & 31), 31 * 12 / 32 + 1) << "level 20 over the grass";
}

TEST_F(WorldViewSampleTest, RainFallsOverTheStartScene)
{
    constexpr uint64_t kExpected = 0x5d1ab37e2ccbd659ull;
    constexpr int32_t kWidth = 800;
    constexpr int32_t kHeight = 600;
    SetViewCentre(sampledata::kStartX, sampledata::kStartY, 0);
    CentreViewScrollOn(sampledata::kStartX, sampledata::kStartY, 0);
    DrawWorldView();
    const std::vector<uint16_t> world = ViewPixels();

    // The particles are gumps over the game area, drawn over the world and presented into the frame.
    InitGumpManager();
    std::vector<uint16_t> frame(size_t{kWidth} * kHeight, 0);
    g_backBuffer.SetViewPosition(0, 0);
    SelectGumpDC(kWidth, kHeight, {frame.data(), kWidth, kWidth, kHeight});
    g_clientConfig.filterWeather = false;
    (void)InitWeather();
    std::srand(26);
    SetWeather(0, 30, 10);
    for (int32_t step = 0; step < 4; ++step)
        StepWeather();
    // A rain start shows 23 particles and then adds one a step toward the count of 30.
    EXPECT_EQ(g_weather.particleCount, 27);
    DrawGumps({0, 0, kWidth, kHeight});

    // Every particle shows the 3 x 3 rain picture at its place; everywhere else the world shows through.
    constexpr uint16_t kRain[9] = {0x01A5, 0x001E, 0x001E, 0x01A5, 0x001E, 0x01A5, 0x001E, 0x001E, 0x01A5};
    std::vector<bool> covered(frame.size(), false);
    for (const CWeatherParticleGump* particle : g_weather.particles)
    {
        if (particle == nullptr)
            continue;
        for (int32_t dy = 0; dy < 3; ++dy)
            for (int32_t dx = 0; dx < 3; ++dx)
            {
                const int32_t x = particle->GetX() + dx;
                const int32_t y = particle->GetY() + dy;
                if (x >= kWidth || y >= kHeight)
                    continue;
                const size_t at = static_cast<size_t>(y) * kWidth + static_cast<size_t>(x);
                covered[at] = true;
                EXPECT_EQ(frame[at], kRain[dy * 3 + dx]) << x << "," << y;
            }
    }
    size_t differing = 0;
    for (size_t at = 0; at < frame.size(); ++at)
        differing += !covered[at] && frame[at] != world[at] ? 1 : 0;
    EXPECT_EQ(differing, 0u);

    const uint64_t checksum = Checksum(frame);
    EXPECT_EQ(checksum, kExpected) << "checksum 0x" << std::hex << checksum;
    if (checksum != kExpected)
    {
        const std::string path = std::filesystem::current_path().string() + "/world-view-rain.bmp";
        EXPECT_TRUE(testsupport::WriteBmp555(path, frame, kWidth, kHeight));
        std::cerr << "picture written to " << path << "\n";
    }
    DestroyWeatherParticles();
    ShutdownGumpManager();
}

TEST_F(WorldViewSampleTest, AFixedEffectStandsInTheSceneAsStored)
{
    // The animated fire as an effect in place two tiles south-east of the start, hued and blended, drawn
    // among the square's statics in cell order: the plain fire bright on the cobbles, the hued one multiplied
    // dark into the grass (looked at when stored).
    constexpr uint64_t kExpected = 0x994cb9b38167b441ull;
    LoadAnimData();
    SetViewCentre(sampledata::kStartX, sampledata::kStartY, 0);
    CentreViewScrollOn(sampledata::kStartX, sampledata::kStartY, 0);
    const int32_t x = sampledata::kStartX + 2;
    const int32_t y = sampledata::kStartY + 2;
    auto plain = std::make_unique<CMissileGump>();
    plain->InitFixedAtLocation(x, y, 0, sampledata::item::kFire, 10, 30, false, false, 0, 0);
    auto hued = std::make_unique<CMissileGump>();
    hued->InitFixedAtLocation(x + 3, y - 1, 0, sampledata::item::kFire, 10, 30, false, false, 0x22, 1);
    // Two updates on: the fire's second frame.
    for (int32_t i = 0; i < 2; ++i)
    {
        plain->Update();
        hued->Update();
    }
    ASSERT_NE(plain->m_worldPart, nullptr);
    g_backBuffer.RedrawWholeView();
    DrawWorldView();
    const std::vector<uint16_t> pixels = ViewPixels();

    // The unhued fire's bottom-centre stands on the tile's diamond bottom: its art's pixels are there as
    // they are stored, down to the middle of the diamond (below it the land of the next cells, drawn later,
    // takes the corners as it does those of statics).
    const StaticArtImage* const art = GetStaticArtImage(0x4000u + plain->CurrentGraphic());
    ASSERT_NE(art, nullptr);
    const int32_t left = plain->GetX() - art->width / 2;
    const int32_t top = plain->GetY() - art->height;
    int32_t same = 0;
    int32_t opaque = 0;
    for (int32_t row = 0; row < art->height - 22; ++row)
        for (int32_t column = 0; column < art->width; ++column)
        {
            const uint16_t source = GetArtPixel(art, column, row);
            if (source == 0)
                continue;
            ++opaque;
            same +=
                pixels[static_cast<size_t>(top + row) * 800 + static_cast<size_t>(left + column)] == source;
        }
    EXPECT_GT(opaque, 0);
    EXPECT_EQ(same, opaque) << "the fire is drawn over the ground, at its place";

    const uint64_t checksum = Checksum(pixels);
    EXPECT_EQ(checksum, kExpected) << "checksum 0x" << std::hex << checksum;
    if (checksum != kExpected)
    {
        const std::string path = std::filesystem::current_path().string() + "/world-view-effect.bmp";
        EXPECT_TRUE(testsupport::WriteBmp555(path, pixels, 800, 600));
        std::cerr << "picture written to " << path << "\n";
    }
    plain.reset();
    hued.reset();
    FreeAnimData();
}

} // namespace
