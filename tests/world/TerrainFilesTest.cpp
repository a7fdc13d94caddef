// The file source: index entries and records are checked against the files before anything is served; a bad
// one is served as missing with one log line, and no read goes past a file.
#include "app/FileManager.h"
#include "platform/Settings.h"
#include "render/ArtCache.h"
#include "world/TerrainSource.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace
{

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

class TerrainFilesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device random;
        m_directory =
            std::filesystem::temp_directory_path() / ("zq-terrainfiles-" + std::to_string(random()));
        std::filesystem::create_directories(m_directory);
        platform::SetSettingsFileForTests((m_directory / "settings.txt").string());
        FileManager::Shutdown();
        const std::string directory = m_directory.string();
        const char* argv[] = {"client", "-r", directory.c_str()};
        FileManager::SetCommandLine(3, argv);
    }
    void TearDown() override
    {
        SetTerrainSource(nullptr);
        FileManager::Shutdown();
        FileManager::SetCommandLine(0, nullptr);
        platform::SetSettingsFileForTests("");
        std::error_code ignored;
        std::filesystem::remove_all(m_directory, ignored);
    }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        std::ofstream(m_directory / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::filesystem::path m_directory;
};

TEST_F(TerrainFilesTest, BadEntriesAndRecordsAreMissingWithALogLine)
{
    // Art: entry 0 claims more than the data; entry 1 is a whole land tile; entry 0x4001 is static art whose
    // row offsets point past its record.
    std::vector<uint8_t> art(2024, 0x11);
    const uint32_t staticAt = static_cast<uint32_t>(art.size());
    Put32(art, 0);
    Put16(art, 4);   // width
    Put16(art, 2);   // height
    Put16(art, 0);   // row 0
    Put16(art, 500); // row 1: far past the end
    Put16(art, 0);
    Put16(art, 0);
    std::vector<uint8_t> index;
    const auto entry = [&](int32_t offset, int32_t length)
    {
        Put32(index, static_cast<uint32_t>(offset));
        Put32(index, static_cast<uint32_t>(length));
        Put32(index, 0);
    };
    entry(0, 5000);
    entry(0, 2024);
    for (uint32_t n = 2; n < 0x4001; ++n)
        entry(-1, 0);
    entry(static_cast<int32_t>(staticAt), static_cast<int32_t>(art.size() - staticAt));
    Write("art.mul", art);
    Write("artidx.mul", index);

    // One map block; statics: entry 0 none, entry 1 two records.
    Write("map0.mul", std::vector<uint8_t>(196, 0));
    std::vector<uint8_t> staticsIndex;
    Put32(staticsIndex, 0xFFFFFFFF);
    Put32(staticsIndex, 0);
    Put32(staticsIndex, 0);
    Put32(staticsIndex, 0);
    Put32(staticsIndex, 14);
    Put32(staticsIndex, 0);
    Write("staidx0.mul", staticsIndex);
    Write("statics0.mul", std::vector<uint8_t>(14, 1));
    Write("tiledata.mul", std::vector<uint8_t>(100, 0xFF)); // far too short

    testing::internal::CaptureStderr();
    ASSERT_TRUE(OpenTerrainFiles());
    ITerrainSource& source = GetTerrainSource();
    EXPECT_TRUE(source.GetArtRecord(0).empty());
    EXPECT_EQ(source.GetArtRecord(1).size(), 2024u);
    EXPECT_NE(GetLandArtImage(1), nullptr);
    EXPECT_EQ(GetStaticArtImage(0x4001), nullptr);
    EXPECT_EQ(GetStaticArtImage(0x4001), nullptr);    // refused once, remembered
    EXPECT_TRUE(source.GetArtRecord(0x7000).empty()); // past the index
    EXPECT_TRUE(source.GetArtRecord(0x12345).empty());
    EXPECT_EQ(source.GetMapBlock(0, 0).size(), 196u);
    EXPECT_EQ(source.GetMapBlock(1, 0).size(), 196u); // facet 1 reads map 0
    EXPECT_TRUE(source.GetMapBlock(0, 1).empty());    // past the short file
    EXPECT_TRUE(source.GetMapBlock(0, -1).empty());
    EXPECT_TRUE(source.GetMapBlock(7, 0).empty());
    EXPECT_TRUE(source.GetMapBlock(2, 0).empty()); // no map2.mul
    EXPECT_TRUE(source.GetStaticsBlock(0, 0).empty());
    EXPECT_EQ(source.GetStaticsBlock(0, 1).size(), 14u);
    EXPECT_TRUE(source.GetStaticsBlock(0, -1).empty());
    EXPECT_TRUE(source.GetStaticsBlock(0, 2).empty());
    EXPECT_EQ(source.GetStaticTileInfo(5).flags, 0u);
    EXPECT_EQ(source.GetLandTileInfo(20000).texture, 0u);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("art entry 0 claims 5000 bytes"), std::string::npos) << log;
    EXPECT_NE(log.find("static art record"), std::string::npos) << log;
    size_t refusals = 0;
    for (size_t at = log.find("static art record"); at != std::string::npos;
         at = log.find("static art record", at + 1))
        ++refusals;
    EXPECT_EQ(refusals, 1u);
}

TEST_F(TerrainFilesTest, WithoutTheMapNothingIsServed)
{
    testing::internal::CaptureStderr();
    EXPECT_FALSE(OpenTerrainFiles());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("missing"), std::string::npos);
    EXPECT_TRUE(GetTerrainSource().GetMapBlock(0, 0).empty());
}

} // namespace
