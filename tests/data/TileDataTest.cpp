// Tile data: loading the sample's records and applying a server's group to memory and the file.
#include "world/TileData.h"

#include "DataTestSupport.h"
#include "sampledata/SampleArt.h"

#include <cstring>

namespace
{

using datatest::DataDirectory;

std::vector<uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(platform::ReadWholeFile(path.string(), bytes)) << path;
    return bytes;
}

// The tile records are global and outlive each test. TearDown runs after the test body, when a
// DataDirectory local to it is already destroyed, and it reloads before the file manager is shut
// down.
class TileDataTest : public testing::Test
{
protected:
    void TearDown() override
    {
        LoadTileData(); // back to zero records: the directory is gone
        FileManager::Shutdown();
    }
};

TEST_F(TileDataTest, SampleRecordsLoad)
{
    datatest::UseDataDirectory(datatest::SampleDirectory());
    LoadTileData();
    for (const sampledata::LandTile& tile : sampledata::SampleLandTiles())
    {
        const LandTileData* loaded = GetLandTileData(tile.graphic);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->flags, tile.record.flags) << tile.graphic;
        EXPECT_EQ(loaded->textureId, tile.record.texture) << tile.graphic;
        // The name field is 20 bytes and might fill up without a terminator, so strnlen bounds the
        // read. The expected name is cut to 19 characters, which leaves the last byte for the
        // zero.
        EXPECT_EQ(std::string(loaded->name, strnlen(loaded->name, 20)), tile.record.name.substr(0, 19));
    }
    for (const sampledata::StaticTile& tile : sampledata::SampleStaticTiles())
    {
        const StaticTileData* loaded = GetStaticTileData(tile.graphic);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->flags, tile.record.flags) << tile.graphic;
        EXPECT_EQ(loaded->weight, tile.record.weight);
        EXPECT_EQ(loaded->quality, tile.record.quality);
        EXPECT_EQ(loaded->amount, tile.record.amount);
        EXPECT_EQ(loaded->animationId, tile.record.animationId);
        EXPECT_EQ(loaded->hue, tile.record.hue);
        EXPECT_EQ(loaded->light, tile.record.light);
        EXPECT_EQ(loaded->height, tile.record.height) << tile.graphic;
        EXPECT_EQ(std::string(loaded->name, strnlen(loaded->name, 20)), tile.record.name.substr(0, 19));
    }
    // Land and static graphics share one count. The first graphic past it and a negative one give
    // null, while the last valid one has a record even if the sample doesn't list it.
    EXPECT_EQ(GetLandTileData(kTileDataCount), nullptr);
    EXPECT_EQ(GetStaticTileData(kTileDataCount), nullptr);
    EXPECT_EQ(GetStaticTileData(-1), nullptr);
    EXPECT_NE(GetStaticTileData(kTileDataCount - 1), nullptr);
}

TEST_F(TileDataTest, MissingOrShortFileLeavesZeroRecords)
{
    DataDirectory directory(false);
    datatest::UseDataDirectory(directory.Path());
    LoadTileData();
    // A missing file still leaves usable records: the pointer is valid and the fields are zero.
    EXPECT_EQ(GetStaticTileData(5)->flags, 0u);

    std::vector<uint8_t> file = ReadFile(datatest::SampleDirectory() / "tiledata.mul");
    // Cuts the file ten bytes into the statics section, too short for even one record, while the
    // land section before it stays complete.
    file.resize(kStaticTileSectionOffset + 10);
    directory.Write("tiledata.mul", file);
    // The file manager is restarted so that the second load starts from a fresh view of the
    // directory, now with a file in it.
    FileManager::Shutdown();
    datatest::UseDataDirectory(directory.Path());
    LoadTileData();
    // The land section is whole; the statics section ends early.
    for (const sampledata::LandTile& tile : sampledata::SampleLandTiles())
        EXPECT_EQ(GetLandTileData(tile.graphic)->textureId, tile.record.texture);
    EXPECT_EQ(GetStaticTileData(sampledata::item::kWallX)->flags, 0u);
}

// Group 513 holds static graphics 32..63; an update rewrites exactly its bytes.
TEST_F(TileDataTest, StaticGroupUpdate)
{
    DataDirectory directory;
    datatest::UseDataDirectory(directory.Path());
    LoadTileData();
    const std::vector<uint8_t> before = ReadFile(directory.Path() / "tiledata.mul");
    // Groups 0..511 are land and static groups start at 512, so 513 is the second static group and
    // lies one group size into the section.
    const size_t offset = kStaticTileSectionOffset + kStaticTileGroupSize;
    // The group is edited in place. It has 4 bytes ahead of its records, and a name starts at byte
    // 17 of a record, so skipping one record puts the new name on graphic 32 + 1 = 33. The 8 bytes
    // copied include the terminating zero.
    std::vector<uint8_t> group(before.begin() + static_cast<long>(offset),
                               before.begin() + static_cast<long>(offset + kStaticTileGroupSize));

    // Names only: memory and file change, nothing needs refreshing.
    std::memcpy(group.data() + 4 + kStaticTileRecordSize + 17, "renamed", 8);
    TileDataUpdateResult result = UpdateStaticTileDataGroup(513, group);
    EXPECT_TRUE(result.applied);
    EXPECT_TRUE(result.written);
    EXPECT_FALSE(result.rebuildLists);
    EXPECT_TRUE(result.graphicsToRefresh.empty());
    EXPECT_STREQ(GetStaticTileData(33)->name, "renamed");
    std::vector<uint8_t> after = ReadFile(directory.Path() / "tiledata.mul");
    ASSERT_EQ(after.size(), before.size());
    // Bytes outside the group must match the old file exactly; those inside are compared with the
    // group sent, after the loop.
    for (size_t i = 0; i < after.size(); ++i)
    {
        const bool inGroup = i >= offset && i < offset + kStaticTileGroupSize;
        ASSERT_TRUE(inGroup || after[i] == before[i]) << i;
    }
    EXPECT_EQ(0, std::memcmp(after.data() + offset, group.data(), group.size()));

    // A light source: the lists are rebuilt and the graphic refreshed.
    group[4 + 2 * kStaticTileRecordSize + 2] |= 0x80; // flags byte 2 of graphic 34: 0x800000
    // The group still carries the new name from the first update. Changes are measured against the
    // records in memory, so only graphic 34 is reported.
    result = UpdateStaticTileDataGroup(513, group);
    EXPECT_TRUE(result.rebuildLists);
    EXPECT_EQ(result.graphicsToRefresh, (std::vector<int32_t>{34}));
    EXPECT_NE(GetStaticTileData(34)->flags & tileflag::kLightSource, 0u);

    // A hue word change refreshes without a rebuild.
    group[4 + 3 * kStaticTileRecordSize + 12] ^= 1;
    // The light flag is set on both sides by now and no longer counts as a change. Only the hue of
    // graphic 32 + 3 = 35 differs, and that doesn't affect the lists.
    result = UpdateStaticTileDataGroup(513, group);
    EXPECT_FALSE(result.rebuildLists);
    EXPECT_EQ(result.graphicsToRefresh, (std::vector<int32_t>{35}));
}

TEST_F(TileDataTest, LandGroupUpdate)
{
    DataDirectory directory;
    datatest::UseDataDirectory(directory.Path());
    LoadTileData();
    const std::vector<uint8_t> before = ReadFile(directory.Path() / "tiledata.mul");
    // Land group 0 sits at the very start of the file, so no offset is needed.
    std::vector<uint8_t> group(before.begin(), before.begin() + kLandTileGroupSize);
    group[4 + 3 * kLandTileRecordSize + 4] ^= 0x7; // texture of land graphic 3
    const TileDataUpdateResult result = UpdateLandTileDataGroup(0, group);
    EXPECT_TRUE(result.written);
    EXPECT_EQ(result.graphicsToRefresh, (std::vector<int32_t>{3}));
    // Compares the 16-bit texture with its low byte alone, which holds only while this sample
    // tile's texture number is below 256.
    EXPECT_EQ(GetLandTileData(3)->textureId, group[4 + 3 * kLandTileRecordSize + 4]);
    const std::vector<uint8_t> after = ReadFile(directory.Path() / "tiledata.mul");
    EXPECT_EQ(0, std::memcmp(after.data(), group.data(), group.size()));
}

TEST_F(TileDataTest, BadGroupsAreRefused)
{
    DataDirectory directory;
    datatest::UseDataDirectory(directory.Path());
    LoadTileData();
    const std::vector<uint8_t> before = ReadFile(directory.Path() / "tiledata.mul");
    // Large enough for either kind of group, so the refusals in the two loops come from the group
    // number and not from the size.
    const std::vector<uint8_t> big(kStaticTileGroupSize, 0xEE);
    // Land takes 0..511 and statics 512..1023, so each loop tries both neighbours of its range,
    // and the extreme values would overflow an offset computed before the check.
    for (const int32_t group : {-1, 512, 1024, INT32_MAX})
        EXPECT_FALSE(UpdateLandTileDataGroup(group, big).applied) << group;
    for (const int32_t group : {-1, 511, 1024, INT32_MIN})
        EXPECT_FALSE(UpdateStaticTileDataGroup(group, big).applied) << group;
    // The group numbers 600 and 3 are valid here, so the single missing byte is the only reason to
    // refuse.
    EXPECT_FALSE(UpdateStaticTileDataGroup(600, std::span(big).first(kStaticTileGroupSize - 1)).applied);
    EXPECT_FALSE(UpdateLandTileDataGroup(3, std::span(big).first(kLandTileGroupSize - 1)).applied);
    // A refused update must not touch the file, not even in part.
    EXPECT_EQ(ReadFile(directory.Path() / "tiledata.mul"), before);
}

TEST_F(TileDataTest, UpdateWithoutAFileStaysInMemory)
{
    DataDirectory directory(false);
    datatest::UseDataDirectory(directory.Path());
    LoadTileData();
    // Starts as all zeros, so the wall flag is the only content.
    std::vector<uint8_t> group(kStaticTileGroupSize);
    group[4] = 0x10; // graphic 0 of the group: a wall
    const TileDataUpdateResult result = UpdateStaticTileDataGroup(1023, group);
    EXPECT_TRUE(result.applied);
    // Applying and writing are reported separately: memory changes even though there is no file to
    // write to.
    EXPECT_FALSE(result.written);
    // Group 1023 is static group 1023 - 512 = 511, the last one, and its first graphic is 511 * 32
    // = 16352.
    EXPECT_EQ(GetStaticTileData(511 * 32)->flags, tileflag::kWall);
}

} // namespace
