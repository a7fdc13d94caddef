// Checks the sample data with decoders of its own, written from the file formats, so that a fault in the
// generator's writers shows here rather than as a strange picture in the client.
#include "sampledata/SampleData.h"

#include "sampledata/SampleArt.h"
#include "sampledata/SampleBodies.h"
#include "sampledata/SampleGumps.h"
#include "sampledata/SampleWorld.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using sampledata::Bytes;

// Puts two bytes together low byte first, so 34 12 reads as 0x1234. The checked at() throws when a
// read runs past the end, which fails the test instead of reading stray memory.
uint16_t U16(const Bytes& bytes, size_t at)
{
    return static_cast<uint16_t>(bytes.at(at) | bytes.at(at + 1) << 8);
}
// Reinterprets the same 16 bits as signed, so 0xFFFB reads as -5.
int16_t S16(const Bytes& bytes, size_t at)
{
    return static_cast<int16_t>(U16(bytes, at));
}
// Each half is widened to 32 bits before the shift, so a high half of 0x8000 or more never lands
// in the sign bit of an int.
uint32_t U32(const Bytes& bytes, size_t at)
{
    return static_cast<uint32_t>(U16(bytes, at)) | static_cast<uint32_t>(U16(bytes, at + 2)) << 16;
}
int32_t S32(const Bytes& bytes, size_t at)
{
    return static_cast<int32_t>(U32(bytes, at));
}

// One 12-byte index entry: three little-endian 32-bit values at bytes 0, 4 and 8. A negative
// offset marks an entry without a record. What extra means depends on the data file; for gumps it
// packs the picture's size.
struct IndexEntry
{
    int32_t offset;
    int32_t length;
    uint32_t extra;
};

// Builds the sample data once for the whole suite and lets the tests look it up by file name. File
// gives a file's bytes, Entry decodes one index entry from them, and Record uses that entry to cut
// the record out of the data file. The tests only read the shared map, so they do not depend on
// their order.
class SampleDataTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_files = new std::map<std::string, Bytes>;
        // The bytes are moved out of the generator's result, while the name is copied as the key.
        // Should a name occur twice, the later file would replace the earlier one.
        for (sampledata::SampleFile& file : sampledata::BuildSampleData())
            (*s_files)[file.name] = std::move(file.bytes);
    }
    static void TearDownTestSuite()
    {
        delete s_files;
        s_files = nullptr;
    }

    // A missing file is reported as a failure and then stands in as an empty one, so the caller
    // carries on without a null check. The reference stays valid until the suite is torn down.
    static const Bytes& File(const std::string& name)
    {
        static const Bytes kEmpty;
        const auto found = s_files->find(name);
        EXPECT_NE(found, s_files->end()) << name;
        return found == s_files->end() ? kEmpty : found->second;
    }
    static IndexEntry Entry(const std::string& index, uint32_t n)
    {
        const Bytes& bytes = File(index);
        // An entry past the end of the index is returned as an absent one, with offset -1. Entry
        // 2, for example, needs an index of at least 36 bytes. The ull suffix makes the product 64
        // bits wide.
        if ((n + 1) * 12ull > bytes.size())
            return {-1, 0, 0};
        return {S32(bytes, n * 12), S32(bytes, n * 12 + 4), U32(bytes, n * 12 + 8)};
    }
    // The record of entry n, or an empty vector.
    static Bytes Record(const std::string& index, const std::string& data, uint32_t n,
                        uint32_t* extra = nullptr)
    {
        const IndexEntry entry = Entry(index, n);
        // Set before the record is checked, so the caller gets the value even when the returned
        // record is empty.
        if (extra)
            *extra = entry.extra;
        const Bytes& bytes = File(data);
        // The sign tests come first, so the casts below them only see positive lengths and offsets
        // of zero or more. Adding as size_t also keeps two large 32-bit values from overflowing an
        // int.
        if (entry.offset < 0 || entry.length <= 0 ||
            size_t(entry.offset) + size_t(entry.length) > bytes.size())
            return {};
        return Bytes(bytes.begin() + entry.offset, bytes.begin() + entry.offset + entry.length);
    }

    static std::map<std::string, Bytes>* s_files;
};

std::map<std::string, Bytes>* SampleDataTest::s_files = nullptr;

// The process id keeps test programs that run at the same time apart. Leftovers under the path are
// removed but nothing is created, so the caller starts from a path that does not exist.
std::filesystem::path TempDirectory(const std::string& name)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("zq-sampledata-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(path);
    return path;
}

// Reads a whole file, sized from the file system beforehand. A file that does not exist gives an
// empty vector, so comparing it with expected contents fails without a check of its own.
Bytes ReadFile(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    Bytes bytes(std::filesystem::exists(path) ? std::filesystem::file_size(path) : 0);
    stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

TEST_F(SampleDataTest, TwoRunsWriteTheSameBytes)
{
    // The suite's own run and a second one, each written into a directory of its own.
    std::vector<sampledata::SampleFile> firstRun;
    // The map yields the files sorted by name, so this run may be written in another order than
    // the second one. The bytes on disk must not depend on that.
    for (const auto& [name, bytes] : *s_files)
        firstRun.push_back({name, bytes});
    const std::filesystem::path first = TempDirectory("first");
    // Neither this directory nor its parent exists yet, so the writer has to create both levels.
    const std::filesystem::path second = TempDirectory("second") / "nested";
    std::string error;
    ASSERT_TRUE(sampledata::WriteSampleData(first.string(), firstRun, error)) << error;
    ASSERT_TRUE(sampledata::WriteSampleData(second.string(), sampledata::BuildSampleData(), error)) << error;
    size_t fileCount = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(first))
    {
        if (entry.is_directory())
            continue; // the files of a folder ("music/...") are named with it
        // The generic form uses forward slashes, as the names in the map do, so a file inside a
        // folder is found under its own key.
        const std::string name = std::filesystem::relative(entry.path(), first).generic_string();
        EXPECT_EQ(ReadFile(entry.path()), ReadFile(second / name)) << name;
        // The line above compares the two runs with each other; this one compares the disk with
        // memory, so a fault that both writes share is noticed too.
        EXPECT_EQ(ReadFile(entry.path()), File(name)) << name;
        ++fileCount;
    }
    // The loop only visits files that were written. The count catches one that the map holds but
    // the directory lacks.
    EXPECT_EQ(fileCount, s_files->size());
    std::filesystem::remove_all(first);
    std::filesystem::remove_all(second.parent_path());
}

TEST_F(SampleDataTest, WritingIntoAPlainFileFails)
{
    const std::filesystem::path path = TempDirectory("plain-file");
    // The temporary stream is destroyed at the end of this statement, so the file is written and
    // closed before the writer is pointed at it.
    std::ofstream(path.string()) << "x";
    std::string error;
    // The file list is empty, so the failure has to come from the target path and not from writing
    // some file into it.
    EXPECT_FALSE(sampledata::WriteSampleData(path.string(), {}, error));
    EXPECT_NE(error.find("not a directory"), std::string::npos) << error;
    std::filesystem::remove(path);
}

TEST_F(SampleDataTest, EveryFileIsPresentAndNotEmptyAndTheWholeIsSmall)
{
    // Looks names up with count because operator[] would insert an empty file for each missing
    // name and so hide the gap from the later tests.
    for (const std::string& name : sampledata::RequiredSampleFiles())
        EXPECT_TRUE(s_files->count(name)) << name;
    for (const char* name :
         {"tiledata.mul", "hues.mul",      "palette.mul", "animdata.mul", "animinfo.mul", "mobtypes.txt",
          "bodyconv.def", "Equipconv.def", "sound.def",   "gump.def",     "anim1.def",    "anim2.def",
          "anim3.def",    "anim4.def",     "art.def",     "texterr.def",  "body.def",     "corpse.def",
          "map2.mul",     "map3.mul",      "map4.mul",    "mapdif0.mul",  "stadifi0.mul", "stadif0.mul",
          "mapdifl0.mul", "stadifl0.mul",  "anim2.idx",   "anim2.mul"})
        EXPECT_TRUE(s_files->count(name)) << name;
    size_t total = 0;
    for (const auto& [name, bytes] : *s_files)
    {
        EXPECT_FALSE(bytes.empty()) << name;
        total += bytes.size();
    }
    // The limit is 20 MiB, which is 20,971,520 bytes.
    EXPECT_LT(total, 20u * 1024 * 1024);
}

TEST_F(SampleDataTest, FixedSizeFilesHaveTheirSizes)
{
    // This is 512 land groups of 4 + 32 * 26 = 836 bytes, together 428,032, followed by 512 static
    // groups of 4 + 32 * 37 = 1188 bytes, together 608,256. The tile data test below relies on the
    // same layout.
    EXPECT_EQ(File("tiledata.mul").size(), 1036288u);
    // This is 375 groups of 4 + 8 * 88 = 708 bytes, which hold 3000 hues.
    EXPECT_EQ(File("hues.mul").size(), 265500u);
    EXPECT_EQ(File("animdata.mul").size(), 1122304u);
    EXPECT_EQ(File("animinfo.mul").size(), 2000u);
    EXPECT_EQ(File("palette.mul").size(), 768u);
    // Maps: whole columns of 196-byte blocks (the facet height in blocks per column).
    const std::pair<const char*, size_t> maps[] = {
        {"map0.mul", 512}, {"map2.mul", 200}, {"map3.mul", 256}, {"map4.mul", 181}};
    for (const auto& [name, blocksPerColumn] : maps)
    {
        // A block is a 4-byte header and 64 cells of 3 bytes. For map0 one column is 196 * 512 =
        // 100,352 bytes, and a remainder would mean that the last column is cut short.
        EXPECT_EQ(File(name).size() % (196 * blocksPerColumn), 0u) << name;
        // At least eight columns of blocks, so 64 cells from west to east. An empty file would
        // pass the remainder check but fails here.
        EXPECT_GE(File(name).size() / (196 * blocksPerColumn), 8u) << name;
    }
    // Difference files hold single blocks from anywhere on the facet, so they need whole blocks
    // but not whole columns.
    for (const char* name : {"mapdif0.mul", "mapdif1.mul"})
        EXPECT_EQ(File(name).size() % 196, 0u) << name;
    for (const unsigned char byte : File("animinfo.mul"))
        EXPECT_NE(byte, 0); // a zero would make the client report the file as damaged
}

TEST_F(SampleDataTest, IndexEntriesPointInsideTheirDataFiles)
{
    struct Pair
    {
        const char* index;
        const char* data;
        size_t recordUnit; // every record's length is a multiple of this
    };
    // The unit follows from the record's contents: 7 bytes for one placed static, 12 for one piece
    // of a multi, 4 for a gump's 32-bit runs and 2 for 16-bit pixels or samples. A unit of 1 puts
    // no demand on the length.
    const Pair pairs[] = {
        {"artidx.mul", "art.mul", 2},       {"anim.idx", "anim.mul", 1},
        {"anim2.idx", "anim2.mul", 1},      {"soundidx.mul", "sound.mul", 2},
        {"texidx.mul", "texmaps.mul", 2},   {"gumpidx.mul", "gumpart.mul", 4},
        {"multi.idx", "multi.mul", 12},     {"skills.idx", "skills.mul", 1},
        {"staidx0.mul", "statics0.mul", 7}, {"staidx2.mul", "statics2.mul", 7},
        {"staidx3.mul", "statics3.mul", 7}, {"staidx4.mul", "statics4.mul", 7},
        {"stadifi0.mul", "stadif0.mul", 7}, {"stadifi1.mul", "stadif1.mul", 7},
    };
    for (const Pair& pair : pairs)
    {
        const Bytes& index = File(pair.index);
        const Bytes& data = File(pair.data);
        // Checked first because the loop divides by 12 and would silently drop a partial entry at
        // the end.
        ASSERT_EQ(index.size() % 12, 0u) << pair.index;
        size_t records = 0;
        for (uint32_t n = 0; n < index.size() / 12; ++n)
        {
            const IndexEntry entry = Entry(pair.index, n);
            // Only a negative offset excuses an entry. One with an offset of zero or more has to
            // pass all the checks below.
            if (entry.offset < 0)
                continue;
            ++records;
            EXPECT_LE(size_t(entry.offset) + size_t(entry.length), data.size()) << pair.index << " " << n;
            EXPECT_EQ(size_t(entry.length) % pair.recordUnit, 0u) << pair.index << " " << n;
            // A negative length would wrap around in the size_t sum above and could still look as
            // if it fitted. This signed comparison catches it.
            EXPECT_GT(entry.length, 0) << pair.index << " " << n;
        }
        // An index made up of absent entries alone would otherwise pass, since the loop would have
        // checked nothing.
        EXPECT_GT(records, 0u) << pair.index;
    }
    // Every statics block of a facet has an index entry.
    EXPECT_EQ(File("staidx0.mul").size() / 12, File("map0.mul").size() / 196);
    EXPECT_EQ(File("staidx2.mul").size() / 12, File("map2.mul").size() / 196);
    // The 55 skills, and sounds longer than their 40-byte header.
    EXPECT_EQ(File("skills.idx").size() / 12, 55u);
    EXPECT_GT(Entry("soundidx.mul", 18).length, 40);
    EXPECT_GT(Entry("soundidx.mul", 581).length, 40);
}

TEST_F(SampleDataTest, LandArtHoldsTheDiamondTheTileShows)
{
    for (const sampledata::LandTile& tile : sampledata::SampleLandTiles())
    {
        const Bytes record = Record("artidx.mul", "art.mul", tile.graphic);
        // The rows hold 2, 4, ... 44 pixels and then 44, ... 4, 2. That makes 506 for each half,
        // 1012 in all, at two bytes each. The record has no header and no row table.
        ASSERT_EQ(record.size(), 2024u) << tile.graphic;
        size_t at = 0;
        for (int row = 0; row < 44; ++row)
        {
            // Row 0 has 2 pixels, rows 21 and 22 have 44 each, and row 43 has 2 again.
            const int length = row < 22 ? 2 * row + 2 : 88 - 2 * row;
            // The first pixel moves from column 21 in row 0 to column 0 in rows 21 and 22, then
            // back to column 21 in row 43, which keeps each row centred in the 44 columns.
            const int start = row < 22 ? 21 - row : row - 22;
            for (int i = 0; i < length; ++i, at += 2)
            {
                ASSERT_EQ(U16(record, at), tile.picture.At(start + i, row)) << tile.graphic << " " << row;
                // Zero stands for a transparent pixel in static art, and the diamond must have no
                // holes.
                ASSERT_NE(U16(record, at), 0) << tile.graphic << " " << row;
            }
        }
    }
}

// Decodes a run-length static art record into a width x height picture (0 = transparent).
std::vector<uint16_t> DecodeStaticArt(const Bytes& record, int& width, int& height)
{
    // The size follows a 4-byte word at the start of the record. The caller has to pass at least
    // these 8 header bytes, or the read throws.
    width = U16(record, 4);
    height = U16(record, 6);
    std::vector<uint16_t> pixels(size_t(width) * height, 0);
    // The pixel data begins behind the header and a table with one 16-bit entry per row. With a
    // height of 20 that is byte 8 + 40 = 48.
    const size_t rows = 8 + 2 * size_t(height);
    for (int y = 0; y < height; ++y)
    {
        // The table counts in 16-bit words from the start of the pixel data, hence the doubling.
        // With rows at 48, an entry of 5 leads to byte 58.
        size_t at = rows + 2 * size_t(U16(record, 8 + 2 * y));
        int x = 0;
        for (;;)
        {
            // A run is a skip, a count and then that many colours. A count of zero ends the row,
            // and its two words are read like those of any other run.
            const int skip = U16(record, at);
            const int count = U16(record, at + 2);
            at += 4;
            if (count == 0)
                break;
            // The skip is counted from the end of the previous run, not from the left edge, so x
            // carries on from run to run.
            x += skip;
            for (int i = 0; i < count; ++i, ++x, at += 2)
            {
                EXPECT_LT(x, width);
                // A run that is too wide is reported above but not stored, since it would spill
                // into the next row. The position still moves on, so the following runs are read
                // from the right place.
                if (x < width)
                    pixels[size_t(y) * width + x] = U16(record, at);
            }
        }
    }
    return pixels;
}

TEST_F(SampleDataTest, StaticArtDecodesToThePaintedPicture)
{
    for (const sampledata::StaticTile& tile : sampledata::SampleStaticTiles())
    {
        // Land tiles take the first 0x4000 index entries and statics follow, so static 0x10 is
        // entry 0x4010.
        const Bytes record = Record("artidx.mul", "art.mul", 0x4000u + tile.graphic);
        // A tile without a picture must have no record at all, not one with an empty picture.
        if (!tile.picture)
        {
            EXPECT_TRUE(record.empty()) << tile.graphic;
            continue;
        }
        ASSERT_GE(record.size(), 8u) << tile.graphic;
        int width = 0;
        int height = 0;
        const std::vector<uint16_t> pixels = DecodeStaticArt(record, width, height);
        ASSERT_EQ(width, tile.picture->Width()) << tile.graphic;
        ASSERT_EQ(height, tile.picture->Height()) << tile.graphic;
        // The header's first word is what the record's length is computed from.
        EXPECT_EQ(record.size(), U32(record, 0) + 2u * height + 8u) << tile.graphic;
        EXPECT_EQ(pixels, tile.picture->Pixels()) << tile.graphic;
    }
    // The chest is not empty and has transparent corners.
    const Bytes chest = Record("artidx.mul", "art.mul", 0x4000u + sampledata::item::kChest);
    int width = 0;
    int height = 0;
    const std::vector<uint16_t> pixels = DecodeStaticArt(chest, width, height);
    EXPECT_EQ(pixels[0], 0);
    EXPECT_NE(pixels[size_t(height / 2) * width + width / 2], 0);
}

TEST_F(SampleDataTest, GumpArtDecodesToThePaintedPicture)
{
    for (const auto& [id, picture] : sampledata::SampleGumpArts())
    {
        uint32_t extra = 0;
        const Bytes record = Record("gumpidx.mul", "gumpart.mul", id, &extra);
        ASSERT_FALSE(record.empty()) << id;
        // The record itself does not store its size. An extra value of 0x00500020 means 80 wide
        // and 32 high.
        const int width = int(extra >> 16);
        const int height = int(extra & 0xFFFF);
        ASSERT_EQ(width, picture.Width()) << id;
        ASSERT_EQ(height, picture.Height()) << id;
        ASSERT_LE(width, 1024) << id;
        for (int y = 0; y < height; ++y)
        {
            // The record opens with one 32-bit value per row, counted in 4-byte units from the
            // start of the record. A value of 20 leads to byte 80.
            size_t at = 4 * size_t(U32(record, 4 * size_t(y)));
            int x = 0;
            while (x < width)
            {
                // The low half is the colour and the high half the number of pixels, so 0x00050000
                // is five pixels of colour 0. Transparent stretches are runs too, and a row has no
                // end marker: it is over once its width is filled.
                const uint32_t run = U32(record, at);
                at += 4;
                const int length = int(run >> 16);
                // A run of length zero would leave x where it is, and the loop would read on into
                // other data.
                ASSERT_GT(length, 0) << id;
                for (int i = 0; i < length; ++i, ++x)
                    ASSERT_EQ(run & 0xFFFF, picture.At(x, y)) << id << " " << x << "," << y;
            }
            ASSERT_EQ(x, width) << id << " row " << y; // the runs cover the width exactly
        }
    }
    // A nine-piece frame has all its pieces.
    for (int i = 0; i < 9; ++i)
        EXPECT_GT(Entry("gumpidx.mul", 2600u + i).length, 0) << i;
}

TEST_F(SampleDataTest, TileDataFlagsMakeTheWorldWalkable)
{
    const Bytes& tiles = File("tiledata.mul");
    // Tiles come in groups of 32 with a 4-byte header before each group. For graphic 33 two
    // headers and 33 records of 26 bytes come first, so its flags start at byte 8 + 858 = 866.
    const auto landFlags = [&](uint16_t graphic)
    { return U32(tiles, 4 * (graphic / 32 + 1) + 26 * size_t(graphic)); };
    const auto landTexture = [&](uint16_t graphic)
    { return U16(tiles, 4 * (graphic / 32 + 1) + 26 * size_t(graphic) + 4); };
    // The static records start behind the 428,032 bytes of land data and are 37 bytes long.
    // Graphic 33 starts at 428032 + 8 + 1221 = 429261. Its flags are at byte 0, the worn body at
    // 10, the height at 16 and the name at 17.
    const auto staticAt = [&](uint16_t graphic)
    { return 428032 + 4 * (graphic / 32 + 1) + 37 * size_t(graphic); };
    // The string ends at the first zero byte, so comparing it with the expected name also checks
    // that the name is terminated.
    const auto staticName = [&](uint16_t graphic)
    { return std::string(reinterpret_cast<const char*>(&tiles[staticAt(graphic) + 17])); };
    using namespace sampledata;

    EXPECT_EQ(landFlags(land::kWater) & 0xC0u, 0xC0u); // impassable and wet
    EXPECT_EQ(landFlags(land::kGrass) & 0x40u, 0u);
    EXPECT_NE(landTexture(land::kGrass), 0);
    EXPECT_EQ(landTexture(land::kVoidMissing), 0);

    // Bits in required must all be set and bits in absent must all be clear; the remaining flags
    // are not looked at. The closed door must have 0x40, the impassable bit of the water above,
    // while the open door must lack it.
    struct Case
    {
        uint16_t graphic;
        uint32_t required;
        uint32_t absent;
        uint8_t height;
        const char* name;
    };
    const Case cases[] = {
        {item::kWallX, 0x40 | 0x10, 0x200, 20, "stone wall"},
        {item::kDoorClosed, 0x20000000 | 0x40, 0, 20, "wooden door"},
        {item::kDoorOpen, 0x20000000, 0x40, 20, "wooden door"},
        {item::kStairs, 0x200 | 0x400, 0x40, 5, "stone stairs"},
        {item::kFloor, 0x200 | 0x1, 0x40, 0, "wooden floor"},
        {item::kBridge, 0x200 | 0x400, 0x40, 8, "wooden bridge"},
        {item::kSeaWater, 0x40 | 0x80, 0, 0, "water"},
        {item::kRoof, 0x10000000, 0, 3, "roof"},
        {item::kLeaves, 0x20000, 0x40, 20, "leaves"},
        {item::kChest, 0x200000, 0, 4, "wooden chest"},
        {item::kFire, 0x1000000 | 0x800000, 0, 10, "fire"},
        {item::kGold, 0x800, 0, 0, "gold coin%s%"},
    };
    for (const Case& c : cases)
    {
        const uint32_t flags = U32(tiles, staticAt(c.graphic));
        EXPECT_EQ(flags & c.required, c.required) << c.graphic;
        EXPECT_EQ(flags & c.absent, 0u) << c.graphic;
        EXPECT_EQ(tiles[staticAt(c.graphic) + 16], c.height) << c.graphic;
        EXPECT_EQ(staticName(c.graphic), c.name) << c.graphic;
    }
    // The four stairs face four ways (the top two flag bits).
    std::set<uint32_t> orientations;
    // The set keeps each value once, so four stairs only give four entries when the two top bits
    // take all of their four values.
    for (int i = 0; i < 4; ++i)
        orientations.insert(U32(tiles, staticAt(uint16_t(item::kStairs + i))) & 0xC0000000u);
    EXPECT_EQ(orientations.size(), 4u);
    // The worn shirt names the body that draws it.
    EXPECT_EQ(U16(tiles, staticAt(item::kShirt) + 10), kShirtAnimationId);
}

TEST_F(SampleDataTest, MapBlocksHoldCellsRowByRowAndRunDownTheColumns)
{
    const Bytes& map = File("map0.mul");
    // The facet is 4096 cells high, which makes 512 blocks in each column.
    constexpr int kHeightInBlocks = 4096 / 8;
    const auto cell = [&](int x, int y)
    {
        // Blocks run down a column before the next column starts. Cell (64, 64) lies in block 8 *
        // 512 + 8 = 4104.
        const size_t block = size_t(x / 8) * kHeightInBlocks + size_t(y / 8);
        // Inside a block the cells run along the rows, behind the 4-byte header. Cell (63, 50) is
        // number 2 * 8 + 7 = 23 of its block and starts at byte 4 + 69 = 73 of it.
        const size_t at = block * 196 + 4 + 3 * size_t((y % 8) * 8 + x % 8);
        return std::pair<uint16_t, int8_t>{U16(map, at), static_cast<int8_t>(map.at(at + 2))};
    };
    // A kind of ground has four graphics in a row, and the check accepts each of them, so it does
    // not depend on which one the generator picked for a cell.
    const auto isIn = [](uint16_t graphic, uint16_t first)
    { return graphic >= first && graphic < first + 4; };
    using namespace sampledata;
    // The north-south road lies at x 63..65: in one block, x 62 is grass and x 63 is road.
    EXPECT_TRUE(isIn(cell(62, 50).first, land::kGrass));
    EXPECT_TRUE(isIn(cell(63, 50).first, land::kDirt));
    EXPECT_TRUE(isIn(cell(50, 62).first, land::kGrass));
    EXPECT_TRUE(isIn(cell(50, 63).first, land::kDirt)); // the east-west road
    EXPECT_TRUE(isIn(cell(64, 64).first, land::kCobbles));
    EXPECT_TRUE(isIn(cell(40, 88).first, land::kWater));
    // The height is a signed byte, stored here as 0xFB; read without a sign it would be 251.
    EXPECT_EQ(cell(40, 88).second, -5);
    EXPECT_EQ(cell(96, 32).second, 20);                   // the top of the hill
    EXPECT_TRUE(isIn(cell(10, 500).first, land::kWater)); // the sea south of the land

    // The fire stands in the block of the square, at cell (0, 0) of that block.
    const Bytes statics = Record("staidx0.mul", "statics0.mul", 8 * kHeightInBlocks + 8);
    bool fire = false;
    // Each static takes 7 bytes, with its graphic at 0 and its cell within the block at 2 and 3.
    // The entry read is block 4104, so cell (0, 0) is (64, 64) on the map. An absent record runs
    // no pass and leaves the flag false.
    for (size_t at = 0; at + 7 <= statics.size(); at += 7)
        if (U16(statics, at) == item::kFire && statics[at + 2] == 0 && statics[at + 3] == 0)
            fire = true;
    EXPECT_TRUE(fire);
}

TEST_F(SampleDataTest, DifferenceFilesReplaceBlocksOfTheirFacet)
{
    for (const char* facet : {"0", "1"})
    {
        const std::string n = facet;
        // The list holds 32-bit block numbers. The number at position n belongs to the block at
        // position n of the difference file, which is why the counts have to agree below.
        const Bytes& mapList = File("mapdifl" + n + ".mul");
        const Bytes& staticsList = File("stadifl" + n + ".mul");
        ASSERT_EQ(mapList.size() % 4, 0u);
        EXPECT_EQ(mapList.size() / 4, File("mapdif" + n + ".mul").size() / 196);
        EXPECT_EQ(staticsList.size() / 4, File("stadifi" + n + ".mul").size() / 12);
        // A number past the last block would replace nothing. The lists of both facets are
        // measured against map0.
        for (size_t at = 0; at < mapList.size(); at += 4)
            EXPECT_LT(U32(mapList, at), File("map0.mul").size() / 196);
        // The replacement differs from the block it replaces.
        const uint32_t block = U32(mapList, 0);
        const Bytes& map = File("map0.mul");
        const Bytes& replacement = File("mapdif" + n + ".mul");
        // Compares all 196 bytes, header and cells, of the first replacement with the block it is
        // listed for.
        EXPECT_FALSE(std::equal(replacement.begin(), replacement.begin() + 196, map.begin() + block * 196));
    }
    // The two facets start with different blocks, so their lists cannot be copies of each other.
    EXPECT_NE(U32(File("mapdifl0.mul"), 0), U32(File("mapdifl1.mul"), 0));
    // The first statics entry brings statics of its own; the second empties its block.
    EXPECT_GT(Entry("stadifi0.mul", 0).length, 0);
    // A negative offset stands for a block without statics, so this entry takes away what the
    // facet had there.
    EXPECT_LT(Entry("stadifi0.mul", 1).offset, 0);
}

TEST_F(SampleDataTest, AnimationGroupsDecodeToThePaintedFrames)
{
    using namespace sampledata;
    for (const int action : {0, 4, 21})
        for (int direction = 0; direction < kFileDirections; ++direction)
        {
            // Each direction of each action is a record of its own, found through the group number
            // that PeopleGroup works out.
            const Bytes group =
                Record("anim.idx", "anim.mul", PeopleGroup(body::kHumanMale, action, direction));
            // The palette takes 256 * 2 = 512 bytes and the frame count another 4, so a group with
            // frames has to be longer than 516 bytes.
            ASSERT_GT(group.size(), 516u);
            const AnimationPalette palette = HumanMalePalette();
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ(U16(group, 2 * size_t(i)), palette[i]);
            const std::vector<AnimationFrame> frames = HumanFrames(action, direction);
            ASSERT_EQ(U32(group, 512), frames.size());
            for (size_t f = 0; f < frames.size(); ++f)
            {
                // Frame offsets are counted from the frame count at byte 512, not from the start
                // of the record. With ten frames the table ends at 516 + 40 = 556, so a first
                // frame right behind it has the offset 44.
                const size_t header = 512 + U32(group, 516 + 4 * f);
                const int centreX = S16(group, header);
                const int centreY = S16(group, header + 2);
                const int width = S16(group, header + 4);
                const int height = S16(group, header + 6);
                const CIndexedImage& picture = frames[f].picture;
                ASSERT_EQ(width, picture.Width());
                ASSERT_EQ(height, picture.Height());
                // Pixels that no run covers keep the value of a new image, and the comparison at
                // the end includes them.
                CIndexedImage decoded(width, height);
                size_t at = header + 8;
                // Lies below -512, the smallest row a run can hold, so the first run passes the
                // order check.
                int previousRow = -1000;
                for (;;)
                {
                    // Pixels are single bytes, so a run header may start at an odd position. U32
                    // puts it together byte by byte and needs no alignment.
                    const uint32_t run = U32(group, at);
                    at += 4;
                    if (run == 0x7FFF7FFF)
                        break;
                    // The header packs the count into bits 0 to 11, the row into bits 12 to 21 and
                    // the column into bits 22 to 31.
                    const int count = int(run & 0xFFF);
                    int row = int(run >> 12 & 0x3FF);
                    int column = int(run >> 22 & 0x3FF);
                    // Row and column are signed 10-bit numbers: 1023 means -1 and 512 means -512.
                    row = row >= 512 ? row - 1024 : row;
                    column = column >= 512 ? column - 1024 : column;
                    EXPECT_GE(row, previousRow); // runs come row by row from the top
                    previousRow = row;
                    // Positions are relative to the frame's centre. With a height of 60 and a
                    // centreY of 5, the top line is stored as row -65, which gives -65 + 5 + 60 =
                    // 0. Each pixel is one palette index.
                    for (int i = 0; i < count; ++i)
                        decoded.Set(column + centreX + i, row + centreY + height, group.at(at++));
                }
                EXPECT_EQ(decoded.Pixels(), picture.Pixels()) << action << " " << direction << " " << f;
            }
        }
    // The corpse picture is frame 5 of the death actions.
    EXPECT_GE(U32(Record("anim.idx", "anim.mul", PeopleGroup(body::kHumanMale, 22, 0)), 512), 6u);
    // If a group were absent its record would be empty, and reading the frame count would throw,
    // so these lines check that the group exists as well.
    EXPECT_GE(U32(Record("anim.idx", "anim.mul", AnimalGroup(body::kAnimal, 8, 0)), 512), 6u);
    EXPECT_GE(U32(Record("anim.idx", "anim.mul", MonsterGroup(body::kMonster, 2, 0)), 512), 4u);
    EXPECT_FALSE(Record("anim2.idx", "anim2.mul", PeopleGroup(body::kHumanMale, 0, 0)).empty());
}

TEST_F(SampleDataTest, HuesAreRampsWithoutTransparentColours)
{
    const Bytes& hues = File("hues.mul");
    for (int entry = 0; entry < 3000; ++entry)
    {
        // Eight hues of 88 bytes share a group with a 4-byte header. Hue 9 has two headers before
        // it and starts at 8 + 792 = 800.
        const size_t at = size_t(entry / 8 + 1) * 4 + size_t(entry) * 88;
        int previousBrightness = -1;
        for (int i = 0; i < 32; ++i)
        {
            const uint16_t colour = U16(hues, at + 2 * size_t(i));
            ASSERT_NE(colour, 0) << entry;
            // A colour is three 5-bit parts, which leaves the top bit unused.
            ASSERT_EQ(colour & 0x8000, 0) << entry;
            const int brightness = (colour >> 10 & 31) + (colour >> 5 & 31) + (colour & 31);
            // Brightness is the plain sum of the three parts, from 0 to 93. Neighbouring steps may
            // be equally bright, but a ramp must not get darker.
            ASSERT_GE(brightness, previousBrightness) << entry << " " << i;
            previousBrightness = brightness;
        }
        ASSERT_EQ(hues[at + 68 + 19], 0) << entry; // the name is terminated inside its field
    }
}

TEST_F(SampleDataTest, MultiAndSoundRecordsHaveTheirLayout)
{
    const Bytes house = Record("multi.idx", "multi.mul", sampledata::kHouseMultiId);
    ASSERT_FALSE(house.empty());
    EXPECT_EQ(U16(house, 0), sampledata::item::kFloor);
    EXPECT_EQ(S16(house, 2), 0);
    size_t shown = 0;
    bool door = false;
    // Each piece takes 12 bytes: the graphic at 0, the signed x offset at 2 and, at 8, a value
    // that is 1 for a piece that is shown.
    for (size_t at = 0; at < house.size(); at += 12)
    {
        shown += U32(house, at + 8) == 1;
        door = door || U16(house, at) == sampledata::item::kDoorClosed;
        EXPECT_LE(std::abs(S16(house, at + 2)), 4);
    }
    EXPECT_EQ(shown, house.size() / 12 - 1); // one hidden piece
    EXPECT_TRUE(door);

    const Bytes click = Record("soundidx.mul", "sound.mul", 81);
    ASSERT_GT(click.size(), 40u);
    EXPECT_EQ(click.size() % 2, 0u);
    // The name sits at the start of the 40-byte header, and the string stops at its first zero
    // byte.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(click.data())), "click1.wav");
    int peak = 0;
    // Samples are signed 16-bit values behind the header. Taking the absolute value as an int lets
    // -32768 become 32768.
    for (size_t at = 40; at < click.size(); at += 2)
        peak = std::max(peak, std::abs(int(S16(click, at))));
    // A silent record would have a valid layout too; the peak shows that there is a sound in it.
    EXPECT_GT(peak, 1000);
}

TEST_F(SampleDataTest, TextTablesHaveTheirLineSyntax)
{
    // A record is a number, a list in braces, another number and possibly a comment. "12 {3, 4} 0"
    // and "12 {} 0" match, while "12 {3,4} 0" does not, because a space must follow the comma.
    const std::regex record(R"(^-?\d+ \{(-?\d+(, -?\d+)*)?\} -?\d+( #.*)?$)");
    const std::regex comment(R"(^#.*$)");
    for (const char* name : {"sound.def", "gump.def", "anim1.def", "anim2.def", "anim3.def", "anim4.def",
                             "art.def", "texterr.def", "body.def", "corpse.def"})
    {
        std::istringstream text(std::string(File(name).begin(), File(name).end()));
        std::string line;
        int records = 0;
        while (std::getline(text, line))
        {
            // Calling back() on an empty string is undefined, so this has to stop the test first.
            // A blank line still holds its carriage return here; it is refused below, where
            // neither pattern matches an empty line.
            ASSERT_FALSE(line.empty());
            ASSERT_EQ(line.back(), '\r') << name;
            // getline removes only the line feed, and the patterns do not allow for a carriage
            // return.
            line.pop_back();
            EXPECT_TRUE(std::regex_match(line, record) || std::regex_match(line, comment))
                << name << ": " << line;
            records += std::regex_match(line, record);
        }
        // A table made up of comments alone would pass the syntax check but define nothing.
        EXPECT_GT(records, 0) << name;
    }
    const std::string mobTypes(File("mobtypes.txt").begin(), File("mobtypes.txt").end());
    EXPECT_NE(mobTypes.find("400\tHUMAN\t0\r\n"), std::string::npos);
    EXPECT_NE(mobTypes.find("201\tANIMAL\t0\r\n"), std::string::npos);
    const std::string bodyConv(File("bodyconv.def").begin(), File("bodyconv.def").end());
    EXPECT_NE(bodyConv.find("403\t400\t-1\t-1\t-1\r\n"), std::string::npos); // only the second file's column
}

} // namespace
