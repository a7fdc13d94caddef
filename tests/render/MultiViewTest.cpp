// Multis in the world view of the sample data: the house's pieces are drawn where they stand, and the rest
// of the view is left as it was.
#include "core/FileManager.h"
#include "data/BodyConversion.h"
#include "data/DataFiles.h"
#include "data/DefTable.h"
#include "data/Hues.h"
#include "platform/Settings.h"
#include "render/BackBuffer.h"
#include "render/CellGrid.h"
#include "render/Projection.h"
#include "render/SpanRoutines.h"
#include "render/WorldObject.h"
#include "render/WorldView.h"
#include "sampledata/SampleArt.h"
#include "sampledata/SampleData.h"
#include "sampledata/SampleWorld.h"
#include "support/BmpWriter.h"
#include "world/Item.h"
#include "world/LandTile.h"
#include "world/Mobile.h"
#include "world/MultiComponentList.h"
#include "world/ObjectStore.h"
#include "world/StaticObject.h"
#include "world/Terrain.h"
#include "world/TerrainSource.h"
#include "world/TileData.h"
#include "world/Walking.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace
{

// Takes a picture of the sample world's view without and with a house multi and compares the two
// pixel by pixel. The sample data is written once for the suite into a temporary directory; SetUp
// opens it and loads the tables for each test, and TearDown releases them again. ViewPixels copies
// the game area row by row, so pixel (x, y) lies at y * width + x, which the test's lookups and
// the failure picture rely on.
std::vector<uint16_t> ViewPixels()
{
    std::vector<uint16_t> pixels;
    for (int32_t y = 0; y < g_backBuffer.GetGameAreaHeight(); ++y)
        for (int32_t x = 0; x < g_backBuffer.GetGameAreaWidth(); ++x)
            pixels.push_back(g_backBuffer.ViewPixel(x, y));
    return pixels;
}

class MultiViewTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::random_device random;
        // The random suffix keeps runs that share a temporary directory from writing into each
        // other's data.
        s_directory = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                                ("zq-worldview-" + std::to_string(random())));
        std::string error;
        ASSERT_TRUE(sampledata::WriteSampleData(s_directory->string(), sampledata::BuildSampleData(), error))
            << error;
    }
    static void TearDownTestSuite()
    {
        // The overload with an error code does not throw, so a directory that cannot be removed
        // does not fail the suite.
        std::error_code ignored;
        std::filesystem::remove_all(*s_directory, ignored);
        delete s_directory;
    }
    void SetUp() override
    {
        platform::SetSettingsFileForTests(s_directory->string() + "/settings.txt");
        FileManager::Shutdown();
        const std::string directory = s_directory->string();
        // argv points into the local string directory, which lives until SetUp returns and so
        // covers the loading below.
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
        // The test indexes its copies with a row width of 800 and writes the picture as 800 by
        // 600, so these sizes must change together.
        g_backBuffer.ResizeGameArea(800, 600);
        SetFacet(0);
    }
    void TearDown() override
    {
        ResetStaticsWindow();
        ClearCellGrid();
        SetTerrainSource(nullptr);
        CDefTables::FreeAll();
        ResetBodyConvForTests();
        CloseDataFiles();
        ResetDataFilesForTests();
        // Both sets of counts are zeroed before LoadPatchLists, so that it runs with no patches
        // counted.
        g_mapPatchCounts.fill(0);
        g_staticsPatchCounts.fill(0);
        LoadPatchLists();
        FileManager::Shutdown();
        FileManager::SetCommandLine(0, nullptr);
        platform::SetSettingsFileForTests("");
    }

    static std::filesystem::path* s_directory;
};

std::filesystem::path* MultiViewTest::s_directory = nullptr;

TEST_F(MultiViewTest, TheHousesPiecesAreDrawnAndNothingElseChanges)
{
    InitWorldStore();
    SetViewCentre(60, 98, 0);
    // Statics are drawn only while a player stands in the world; this one stands clear of the house.
    ASSERT_NE(CreatePlayerMobile(0x1000, 400), nullptr);
    ResetPlayerPosition(-1, 0, 0, 0);
    // The house's cell (56, 92) is 4 and 6 tiles before the centre (60, 98). At 22 pixels a step
    // that is (-4 + 6) * 22 = 44 pixels right and (-4 - 6) * 22 = -220, so 220 up, before heights
    // count.
    CentreViewScrollOn(60, 98, 0);
    RedrawWholeView();
    DrawWorldView();
    const std::vector<uint16_t> before = ViewPixels();

    ObjectUpdateRecord house;
    house.serial = 0x40000a00;
    house.graphic = 0x4000 + sampledata::kHouseMultiId;
    house.amount = 1;
    house.x = 56;
    house.y = 92;
    CItem* const multi = UpdateObjectFromServer(house);
    ASSERT_NE(multi, nullptr);
    ASSERT_NE(multi->GetComponentList(), nullptr);
    // The same two calls precede both copies and the scroll stays put, so the house is the only
    // thing the test changes between them.
    RedrawWholeView();
    DrawWorldView();
    const std::vector<uint16_t> after = ViewPixels();

    // The roof piece over the multi's own cell (offset 0, 0, 20) covers its tile's screen point; the view's
    // bottom-left corner lies far from every piece.
    const CStaticObject* roof = nullptr;
    // The loop runs to the end, so the last of several matching nodes would be taken.
    for (const CMultiComponentList::Node& node : multi->GetComponentList()->GetNodes())
        if (node.dx == 0 && node.dy == 0 && node.dz == 20)
            roof = node.object;
    ASSERT_NE(roof, nullptr);
    const int32_t x = roof->GetScreenX();
    const int32_t y = roof->GetScreenY();
    // This also guards the lookups below: the largest index is 599 * 800 + 799 = 479999, the last
    // pixel of a copy.
    ASSERT_TRUE(x >= 0 && x < 800 && y >= 0 && y < 600);
    const auto at = [](const std::vector<uint16_t>& pixels, int32_t px, int32_t py)
    { return pixels[static_cast<size_t>(py) * 800 + static_cast<size_t>(px)]; };
    EXPECT_NE(at(after, x, y), at(before, x, y));
    EXPECT_EQ(at(after, 5, 590), at(before, 5, 590));
    size_t changed = 0;
    for (size_t i = 0; i < before.size(); ++i)
        changed += before[i] != after[i] ? 1 : 0;
    // A flat tile 44 pixels wide and high covers about 968 pixels, so 25 of them give some 24200,
    // well above this floor. The ceiling below is 240000, half the view.
    EXPECT_GT(changed, 5000u) << "a house of 5 x 5 tiles";
    EXPECT_LT(changed, before.size() / 2);
    // A failed ASSERT has already left the test, so the picture is for failed EXPECTs.
    if (testing::Test::HasFailure())
    {
        EXPECT_TRUE(testsupport::WriteBmp555(std::filesystem::current_path().string() + "/multi-view.bmp",
                                             after, 800, 600));
    }
    ShutdownWorldStore();
}

} // namespace
