// The world view of the sample data: land and statics around the start point of facet 0, drawn through the
// back buffer's dirty rectangles, against a stored checksum. A mismatch writes the picture beside the build.
#include "app/FileManager.h"
#include "platform/Settings.h"
#include "render/BackBuffer.h"
#include "render/CellGrid.h"
#include "render/Projection.h"
#include "render/SpanRoutines.h"
#include "render/WorldView.h"
#include "sampledata/SampleData.h"
#include "sampledata/SampleWorld.h"
#include "support/BmpWriter.h"
#include "world/StaticObject.h"
#include "world/Terrain.h"
#include "world/TerrainSource.h"

#include <filesystem>
#include <gtest/gtest.h>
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
        ASSERT_TRUE(OpenTerrainFiles());
        InitWorldView();
        InitTerrainState();
        // No hue table is loaded here: hued statics draw with the empty table's colour.
        SetHueTable({});
        SetUse565(false);
    }
    void TearDown() override
    {
        ResetStaticsWindow();
        ClearCellGrid();
        SetTerrainSource(nullptr);
        FileManager::Shutdown();
        FileManager::SetCommandLine(0, nullptr);
        platform::SetSettingsFileForTests("");
    }

    static std::filesystem::path* s_directory;
};

std::filesystem::path* WorldViewSampleTest::s_directory = nullptr;

TEST_F(WorldViewSampleTest, TheStartSceneMatchesItsStoredPicture)
{
    constexpr uint64_t kExpected = 0x6e4bf909585cc64eull;
    g_backBuffer.ResizeGameArea(800, 600);
    SetFacet(0);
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

} // namespace
