#pragma once

// The sample data written to a temporary directory and opened as the client opens its data, with the
// 800 x 600 world view around the busiest part of the sample map: the scene the drawing benchmarks share.

#include "core/FileManager.h"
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

#include <filesystem>
#include <random>
#include <string>

namespace bench_support
{

inline constexpr int32_t kSceneWidth = 800;
inline constexpr int32_t kSceneHeight = 600;
// Between the square, the house and the platform: the busiest part of the sample map.
inline constexpr int32_t kSceneCentreX = 69;
inline constexpr int32_t kSceneCentreY = 67;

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
        g_backBuffer.ResizeGameArea(kSceneWidth, kSceneHeight);
        SetFacet(0);
        SetViewCentre(kSceneCentreX, kSceneCentreY, 0);
        CentreViewScrollOn(kSceneCentreX, kSceneCentreY, 0);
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

} // namespace bench_support
