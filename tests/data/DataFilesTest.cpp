// The data-file table and its records, read from the generated sample data and from small hand-made pairs.
#include "DataTestSupport.h"
#include "core/ExitStarted.h"
#include "data/ArtLoader.h"
#include "sampledata/ArtWriter.h"
#include "sampledata/SampleArt.h"
#include "sampledata/SampleBodies.h"
#include "sampledata/SampleGumps.h"
#include "sampledata/SampleWorld.h"

#include <climits>
#include <cstring>
#include <map>

namespace
{

using datatest::DataDirectory;
using datatest::IndexBytes;
using datatest::OpenedDataFiles;
using datatest::SampleDirectory;

// A failed read is recorded as a test failure but does not stop the caller, which goes on with the
// bytes it has.
std::vector<uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(platform::ReadWholeFile(path.string(), bytes)) << path;
    return bytes;
}

// Puts the value together byte by byte, lowest first, so the byte order of the host does not
// matter. The bytes FF FF FF FF come back as -1, the offset that marks an entry without a record.
// at() throws if the four bytes run past the end.
int32_t Int32At(const std::vector<uint8_t>& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= uint32_t{bytes.at(at + i)} << (8 * i);
    return static_cast<int32_t>(value);
}

// A null record becomes an empty vector, so a lookup that failed shows up as a mismatch and not as
// a crash.
std::vector<uint8_t> Bytes(const uint8_t* data, int32_t length)
{
    return data == nullptr ? std::vector<uint8_t>{} : std::vector<uint8_t>(data, data + length);
}

// Every record of every index/data pair comes back by number with the bytes and extra value written.
TEST(DataFilesTest, EveryIndexedRecordRoundTrips)
{
    OpenedDataFiles files(SampleDirectory());
    // Rows of g_dataFiles: the index file first, then the data file its entries point into.
    const int pairs[][2] = {{1, 2},   {3, 4},   {5, 6},   {7, 8},   {9, 10},  {11, 12},
                            {13, 14}, {15, 16}, {17, 18}, {19, 20}, {33, 34}, {35, 36}};
    for (const auto& [indexRow, dataRow] : pairs)
    {
        // The expected values come straight from the files on disk, so the lookup is not checked
        // against itself.
        const auto index = ReadFile(SampleDirectory() / g_dataFiles[indexRow].name);
        const auto data = ReadFile(SampleDirectory() / g_dataFiles[dataRow].name);
        int records = 0;
        // An index entry is 12 bytes: offset, length and extra value, 32 bits each. Entry 2
        // therefore starts at byte 24.
        for (int32_t n = 0; n * 12 < static_cast<int32_t>(index.size()); ++n)
        {
            const int32_t offset = Int32At(index, n * 12);
            const int32_t length = Int32At(index, n * 12 + 4);
            // Starting from -1 shows that the lookup itself writes the 0 when there is no record.
            int32_t gotLength = -1;
            uint32_t gotExtra = 0;
            const uint8_t* record = GetIndexedRecord(indexRow, dataRow, n, &gotLength, &gotExtra);
            if (offset < 0 || length <= 0)
            {
                EXPECT_EQ(record, nullptr) << g_dataFiles[indexRow].name << " " << n;
                EXPECT_EQ(gotLength, 0);
                continue;
            }
            ASSERT_NE(record, nullptr) << g_dataFiles[indexRow].name << " " << n;
            ++records;
            EXPECT_EQ(gotExtra, static_cast<uint32_t>(Int32At(index, n * 12 + 8)));
            ASSERT_EQ(gotLength, length);
            EXPECT_EQ(0, std::memcmp(record, data.data() + offset, static_cast<size_t>(length)));
        }
        // An index made of empty entries would pass every check above, so at least one real record
        // is required.
        EXPECT_GT(records, 0) << g_dataFiles[indexRow].name;
    }
}

TEST(DataFilesTest, TypedAccessorsServeTheEncodedArt)
{
    OpenedDataFiles files(SampleDirectory());
    for (const sampledata::LandTile& tile : sampledata::SampleLandTiles())
    {
        const RecordHolder* holder = GetArtLoader().GetLandArtEntry(tile.graphic);
        ASSERT_NE(holder, nullptr) << tile.graphic;
        EXPECT_EQ(Bytes(holder->data, holder->length), sampledata::EncodeLandArt(tile.picture));
        // Both accessors must lead to the same memory, not merely to equal bytes.
        EXPECT_EQ(GetArtImage(tile.graphic), holder->data);
    }
    for (const sampledata::StaticTile& tile : sampledata::SampleStaticTiles())
    {
        const RecordHolder* holder = GetArtLoader().GetStaticArtEntry(tile.graphic);
        // A tile may be described without having a picture; its index entry is then empty and the
        // accessor gives null.
        if (!tile.picture)
        {
            EXPECT_EQ(holder, nullptr) << tile.graphic;
            continue;
        }
        ASSERT_NE(holder, nullptr) << tile.graphic;
        EXPECT_EQ(Bytes(holder->data, holder->length), sampledata::EncodeStaticArt(*tile.picture));
        // Land and static art share one index: statics start at 0x4000, so static 5 is art record
        // 0x4005. The typed accessor takes the number without that offset.
        EXPECT_EQ(GetArtImageOrDefault(0x4000 + tile.graphic), holder->data);
    }
    // Ids outside their kind, and art without a picture, fall back as the accessors say.
    EXPECT_EQ(GetArtLoader().GetLandArtEntry(0x4000), nullptr);
    EXPECT_EQ(GetArtLoader().GetLandArtEntry(-1), nullptr);
    // The static numbers end below 0xC000, because 0x4000 + 0xC000 is 0x10000, one past the last
    // art id.
    EXPECT_EQ(GetArtLoader().GetStaticArtEntry(0xC000), nullptr);
    EXPECT_EQ(GetArtImageOrDefault(0x4000 + 2896), GetArtImage(0));
    EXPECT_NE(GetArtLoader().GetGumpArtEntry(sampledata::gump::kMainMenuBackground), nullptr);
    // The extra value of a gump packs its two dimensions, 640 in the high half and 480 in the low
    // half.
    EXPECT_EQ(GetArtLoader().GetGumpArtEntry(sampledata::gump::kMainMenuBackground)->extra,
              640u << 16 | 480u);
}

TEST(DataFilesTest, AnimationFramesComeFromTheirGroup)
{
    OpenedDataFiles files(SampleDirectory());
    const auto expected = sampledata::HumanFrames(0, 1);
    ASSERT_FALSE(expected.empty());
    // The frames above were generated with the same 0 and 1, so this group must hold exactly those
    // frames.
    const int32_t group = static_cast<int32_t>(sampledata::PeopleGroup(sampledata::body::kHumanMale, 0, 1));
    // The last frame is asked for because its position depends on the whole group being laid out
    // correctly. The number is passed by reference, as the loader may change it.
    int32_t frameNumber = static_cast<int32_t>(expected.size()) - 1;
    uint32_t frameCount = 0;
    const AnimationFrame* frame = GetArtLoader().LoadAnimationGroupFrame(group, frameNumber, frameCount);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frameCount, expected.size());
    EXPECT_EQ(frame->centreX, expected.back().centreX);
    EXPECT_EQ(frame->centreY, expected.back().centreY);
    EXPECT_EQ(frame->palette, sampledata::HumanMalePalette());
    // A frame number at or past the count becomes 0.
    frameNumber = static_cast<int32_t>(frameCount);
    ASSERT_NE(GetArtLoader().LoadAnimationGroupFrame(group, frameNumber, frameCount), nullptr);
    EXPECT_EQ(frameNumber, 0);
    // A negative group has no index entry and must give null instead of reading in front of the
    // index.
    EXPECT_EQ(GetArtLoader().LoadAnimationGroupFrame(-5, frameNumber, frameCount), nullptr);
}

TEST(DataFilesTest, MapBlocksAreFixedRecords)
{
    OpenedDataFiles files(SampleDirectory());
    const auto map = ReadFile(SampleDirectory() / "map0.mul");
    // A map block is 196 bytes and has no index: block n starts at n * 196, and the division gives
    // the number of whole blocks.
    const int32_t blocks = static_cast<int32_t>(map.size() / 196);
    const uint8_t* last = GetFixedRecord(datarow::kMap0, blocks - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(0, std::memcmp(last, map.data() + (blocks - 1) * 196, 196));
    EXPECT_EQ(GetFixedRecord(datarow::kMap0, blocks), nullptr);
    EXPECT_EQ(GetFixedRecord(datarow::kMap0, -1), nullptr);
    // INT32_MAX * 196 does not fit in 32 bits, so a range check on a 32-bit product could wrap and
    // let this number through.
    EXPECT_EQ(GetFixedRecord(datarow::kMap0, INT32_MAX), nullptr);
    EXPECT_EQ(GetFixedRecord(datarow::kArt, 0), nullptr); // variable-size records have no number
    EXPECT_EQ(GetFixedRecord(49, 0), nullptr);
    EXPECT_EQ(GetFixedRecord(datarow::kMapDiff0 + 4, 0), nullptr); // not installed
}

// One pair of hand-made fixtures: each entry shows one way an index can be wrong.
TEST(DataFilesTest, BadIndexEntriesServeNoRecord)
{
    DataDirectory directory;
    std::vector<uint8_t> data(64);
    // The bytes run from 1 to 64, so each offset has a value of its own and none is zero.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i + 1);
    std::vector<uint8_t> index = IndexBytes({
        {0, 16, 7},         // 0: a good record
        {-1, 0, 0},         // 1: no record
        {60, 8, 0},         // 2: runs past the end of the data
        {16, 0, 0},         // 3: zero length
        {16, -4, 0},        // 4: negative length
        {INT32_MAX, 16, 0}, // 5: offset + length overflows 32 bits
        {48, 16, 9},        // 6: ends exactly at the end of the data
    });
    // Seven entries take 84 bytes and this makes 89, while entry 7 would need 96. It must count as
    // not there, and not be read in part.
    index.resize(index.size() + 5); // a truncated eighth entry
    directory.Write("gumpidx.mul", index);
    directory.Write("gumpart.mul", data);
    OpenedDataFiles files(directory.Path());

    struct Case
    {
        int32_t n;
        int32_t offset; // -1: no record
        int32_t length;
    };
    // The last three numbers test the arithmetic on n itself. INT32_MAX / 12 is 178956970, whose
    // entry starts at 2147483640; that still fits in 32 bits, but adding the 12 bytes of the entry
    // does not.
    const Case cases[] = {{0, 0, 16},
                          {1, -1, 0},
                          {2, -1, 0},
                          {3, -1, 0},
                          {4, -1, 0},
                          {5, -1, 0},
                          {6, 48, 16},
                          {7, -1, 0},
                          {8, -1, 0},
                          {-1, -1, 0},
                          {INT32_MIN, -1, 0},
                          {INT32_MAX, -1, 0},
                          {INT32_MAX / 12, -1, 0}};
    for (const Case& c : cases)
    {
        // A value that no case expects, so the 0 after a failed lookup must have been written by
        // the call.
        int32_t length = 99;
        uint32_t extra = 0;
        const uint8_t* record =
            GetIndexedRecord(datarow::kGumpIndex, datarow::kGumpArt, c.n, &length, &extra);
        if (c.offset < 0)
        {
            EXPECT_EQ(record, nullptr) << c.n;
            EXPECT_EQ(length, 0) << c.n;
            continue;
        }
        ASSERT_NE(record, nullptr) << c.n;
        EXPECT_EQ(length, c.length);
        // The record is a pointer into the view of the data file and not a copy, so it may be used
        // only while the files are open.
        EXPECT_EQ(record, g_dataFileViews[datarow::kGumpArt] + c.offset);
    }
    // The truncated index ends before entry 7; reading single entries follows the same rule.
    IndexEntry entry{};
    EXPECT_TRUE(ReadIndexEntry(datarow::kGumpIndex, 6, entry));
    EXPECT_FALSE(ReadIndexEntry(datarow::kGumpIndex, 7, entry));
    // The row of a data file is refused as an index, although its 64 bytes would be long enough
    // for entry 0.
    EXPECT_FALSE(ReadIndexEntry(datarow::kGumpArt, 0, entry));
}

TEST(DataFilesTest, AlternateAnimationFileIsUsedOnceWhenInstalled)
{
    DataDirectory directory;
    // "anim3" has an index but no data; "anim2" is complete in the sample data.
    directory.Write("anim3.idx", IndexBytes({{0, 4, 0}}));
    directory.Remove("anim3.mul");
    OpenedDataFiles files(directory.Path());
    const int32_t group = static_cast<int32_t>(sampledata::PeopleGroup(sampledata::body::kHumanMale, 0, 0));
    int32_t length = 0;
    const uint8_t* plain = GetIndexedRecord(datarow::kAnimIndex, datarow::kAnim, group, &length, nullptr);
    ASSERT_NE(plain, nullptr);

    // Selector 2 stands for the third pair, whose data file was removed. The request is served
    // from the normal pair, and the selector stays set because the alternate was not used.
    SelectAlternateAnimFile(2);
    EXPECT_EQ(GetIndexedRecord(datarow::kAnimIndex, datarow::kAnim, group, &length, nullptr), plain);
    EXPECT_EQ(g_altAnimFileSelector, 2);
    (void)GetIndexedRecord(datarow::kGumpIndex, datarow::kGumpArt, 0, &length, nullptr);
    // A request for another pair of files must neither use nor clear the selector.
    EXPECT_EQ(g_altAnimFileSelector, 2);

    // The second pair is complete, so the next animation request comes from it. The two bounds
    // check that the pointer lies inside that file's view.
    SelectAlternateAnimFile(1);
    const uint8_t* second = GetIndexedRecord(datarow::kAnimIndex, datarow::kAnim, group, &length, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_GE(second, g_dataFileViews[datarow::kAnim2]);
    EXPECT_LT(second, g_dataFileViews[datarow::kAnim2] + GetDataFileSize(datarow::kAnim2));
    // Using the alternate clears the selector, so the same request right after it gives the normal
    // record again.
    EXPECT_EQ(g_altAnimFileSelector, 0);
    EXPECT_EQ(GetIndexedRecord(datarow::kAnimIndex, datarow::kAnim, group, &length, nullptr), plain);
}

TEST(DataFilesTest, MissingFiles)
{
    {
        // An optional file that is absent leaves its row empty.
        DataDirectory directory;
        directory.Remove("anim2.idx");
        OpenedDataFiles files(directory.Path());
        // Only the row of the absent file is empty. Its data file is still opened, but without the
        // index no record can be found in it.
        EXPECT_FALSE(g_dataFiles[datarow::kAnim2Index].present);
        EXPECT_TRUE(g_dataFiles[datarow::kAnim2].present);
        EXPECT_EQ(GetIndexedRecord(datarow::kAnim2Index, datarow::kAnim2, 0, nullptr, nullptr), nullptr);
        // A second open changes nothing.
        const uint8_t* view = g_dataFileViews[datarow::kArt];
        OpenDataFiles();
        EXPECT_EQ(g_dataFileViews[datarow::kArt], view);
    }
    {
        // A required one ends start-up with the message naming it.
        DataDirectory directory;
        directory.Remove("skills.mul");
        // The trap turns the end of the program into an exception, so the test can look at the
        // message box and go on.
        datatest::ExitTrap trap;
        datatest::UseDataDirectory(directory.Path());
        InitDataFiles();
        EXPECT_THROW(OpenDataFiles(), datatest::ExitCalled);
        const auto& boxes = trap.Backend().MessageBoxes();
        ASSERT_FALSE(boxes.empty());
        EXPECT_NE(boxes.back().text.find("Failed to open 'skills.mul' from HD using a maximum install."),
                  std::string::npos)
            << boxes.back().text;
        // No OpenedDataFiles object looks after this part, and the open was broken off half-way,
        // so the global table and the file manager are reset by hand for the tests that follow.
        CloseDataFiles();
        ResetDataFilesForTests();
        FileManager::Shutdown();
    }
}

TEST(DataFilesTest, NoRecordsOnceTheExitHasBegun)
{
    OpenedDataFiles files(SampleDirectory());
    ASSERT_NE(GetArtImage(0), nullptr);
    // The files are still open here, so the flag alone makes the lookup fail. It is global and has
    // to be cleared again, or every later lookup would come back empty.
    g_exitStarted = true;
    int32_t length = 5;
    EXPECT_EQ(GetIndexedRecord(datarow::kArtIndex, datarow::kArt, 0, &length, nullptr), nullptr);
    EXPECT_EQ(length, 0);
    g_exitStarted = false;
}

TEST(DataFilesTest, CacheFileIsDeletedAtClose)
{
    DataDirectory directory;
    directory.Write("cache0.zq", "old");
    {
        // Opens the files and closes them at the end of the inner block. The directory belongs to
        // the outer block, so it is still there when the file is looked for.
        OpenedDataFiles files(directory.Path());
    }
    EXPECT_FALSE(std::filesystem::exists(directory.Path() / "cache0.zq"));
}

// The difference lists: the server's counts cap what the list files give, and the lookups lead to the
// difference records the generator wrote.
TEST(DataFilesTest, DifferenceListsFollowTheServerCounts)
{
    OpenedDataFiles files(SampleDirectory());
    const sampledata::CFacetWriter facet = sampledata::BuildFacet(0);
    const sampledata::FacetDifferences differences = sampledata::BuildDifferences(0, facet);
    // The counts 1 and 2 set below only make a difference if the list holds two blocks.
    ASSERT_EQ(differences.staticsBlocks.size(), 2u);

    // The counts take effect when LoadPatchLists runs, so they are set before it. With 1, the
    // first block is found and the second is unknown, although the file lists both.
    g_staticsPatchCounts[0] = 1; // fewer than the file holds
    g_mapPatchCounts[0] = 100;   // more than it holds
    LoadPatchLists();
    EXPECT_EQ(LookupStaticsPatch(differences.staticsBlocks[0], 0), 0);
    EXPECT_EQ(LookupStaticsPatch(differences.staticsBlocks[1], 0), -1);
    const int32_t mapRecord = LookupMapPatch(differences.mapBlocks[0], 0);
    // The lookup gives the number of a record in the difference file, not a block number; it is
    // passed on to GetFixedRecord below.
    ASSERT_EQ(mapRecord, 0);
    EXPECT_EQ(LookupMapPatch(differences.mapBlocks[0], 0), 0); // the cached answer
    // The same block in another facet must give -1, so the answer remembered for facet 0 may not
    // be reused for it.
    EXPECT_EQ(LookupMapPatch(differences.mapBlocks[0], 2), -1);
    const uint8_t* block = GetFixedRecord(datarow::kMapDiff0, mapRecord);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Bytes(block, 196), sampledata::EncodeMapBlock(differences.mapRecords[0]));

    int32_t length = 0;
    const uint8_t* statics =
        GetIndexedRecord(datarow::kStaticsDiffIndex0, datarow::kStaticsDiff0, 0, &length, nullptr);
    EXPECT_EQ(Bytes(statics, length), sampledata::EncodeStaticsBlock(differences.staticsRecords[0]));

    // Loading again replaces the earlier lists: the second statics block now appears as record 1,
    // while the map count of 0 drops every map difference.
    g_staticsPatchCounts[0] = 2;
    g_mapPatchCounts[0] = 0;
    LoadPatchLists();
    EXPECT_EQ(LookupStaticsPatch(differences.staticsBlocks[1], 0), 1);
    // The emptied block's entry has no record: its statics are gone.
    EXPECT_EQ(GetIndexedRecord(datarow::kStaticsDiffIndex0, datarow::kStaticsDiff0, 1, &length, nullptr),
              nullptr);
    // This block was found before, so the answer remembered from the old lists must not survive
    // the reload.
    EXPECT_EQ(LookupMapPatch(differences.mapBlocks[0], 0), -1);
}

TEST(DataFilesTest, AnInvalidFacetIsFatal)
{
    OpenedDataFiles files(SampleDirectory());
    datatest::ExitTrap trap;
    // A bad facet ends the program instead of giving -1, so a caller cannot mistake it for a block
    // without differences. 5 and -1 lie on either side of the valid range.
    EXPECT_THROW((void)LookupStaticsPatch(0, 5), datatest::ExitCalled);
    EXPECT_THROW((void)LookupMapPatch(0, -1), datatest::ExitCalled);
}

// Gives each test its own copy of the data, because the tests write to the files. The skills pair
// is replaced by two four-byte records, one directly behind the other, and an empty entry that
// still has an extra value.
class RecordWriteTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_directory = std::make_unique<DataDirectory>();
        std::vector<uint8_t> data = {'a', 'a', 'a', 'a', 'b', 'b', 'b', 'b'};
        m_directory->Write("skills.idx", IndexBytes({{0, 4, 1}, {4, 4, 2}, {-1, 0, 3}}));
        m_directory->Write("skills.mul", data);
        // The fifth animation pair is not installed.
        m_directory->Remove("anim5.idx");
        m_directory->Remove("anim5.mul");
        // The files are opened last, so that the table sees the replaced and removed files.
        m_files = std::make_unique<OpenedDataFiles>(m_directory->Path());
    }
    void TearDown() override
    {
        // The files are closed before their directory goes away.
        m_files.reset();
        m_directory.reset();
    }
    // Reads through the open table, while File reads from the disk. Comparing both shows whether a
    // write reached the session, the disk or both. "-" stands for no record.
    [[nodiscard]] std::string Record(int32_t n, uint32_t* extra = nullptr) const
    {
        int32_t length = 0;
        const uint8_t* data = GetIndexedRecord(datarow::kSkillsIndex, datarow::kSkills, n, &length, extra);
        return data == nullptr ? std::string("-") : std::string(reinterpret_cast<const char*>(data), length);
    }
    [[nodiscard]] std::vector<uint8_t> File(const char* name) const
    {
        return ReadFile(m_directory->Path() / name);
    }

    std::unique_ptr<DataDirectory> m_directory;
    std::unique_ptr<OpenedDataFiles> m_files;
};

TEST_F(RecordWriteTest, ShorterRecordIsRewrittenInPlace)
{
    const uint8_t record[] = {'x', 'y'};
    // Two bytes fit in the four that the entry had, so the offset stays 4 and the length becomes
    // 2. The last two b's remain in the file behind the record, and the file does not shrink.
    ASSERT_TRUE(WriteIndexedRecord(datarow::kSkillsIndex, datarow::kSkills, 1, 20, record, 2));
    uint32_t extra = 0;
    EXPECT_EQ(Record(1, &extra), "xy");
    EXPECT_EQ(extra, 20u);
    EXPECT_EQ(Record(0), "aaaa");
    EXPECT_EQ(File("skills.mul"), (std::vector<uint8_t>{'a', 'a', 'a', 'a', 'x', 'y', 'b', 'b'}));
    EXPECT_EQ(File("skills.idx"), IndexBytes({{0, 4, 1}, {4, 2, 20}, {-1, 0, 3}}));
}

TEST_F(RecordWriteTest, LongerRecordIsAppendedAndOldBytesStay)
{
    const uint8_t record[] = {'l', 'o', 'n', 'g', 'e', 'r'};
    // Six bytes do not fit in four, and the neighbour starts directly behind them. The record goes
    // to the end of the file at offset 8, and the old a's stay where no entry points to them.
    ASSERT_TRUE(WriteIndexedRecord(datarow::kSkillsIndex, datarow::kSkills, 0, 5, record, 6));
    EXPECT_EQ(Record(0), "longer");
    EXPECT_EQ(File("skills.mul"),
              (std::vector<uint8_t>{'a', 'a', 'a', 'a', 'b', 'b', 'b', 'b', 'l', 'o', 'n', 'g', 'e', 'r'}));
    EXPECT_EQ(File("skills.idx"), IndexBytes({{8, 6, 5}, {4, 4, 2}, {-1, 0, 3}}));
    // Into an empty entry too.
    ASSERT_TRUE(WriteIndexedRecord(datarow::kSkillsIndex, datarow::kSkills, 2, 6, record, 1));
    EXPECT_EQ(Record(2), "l");
}

TEST_F(RecordWriteTest, EmptyRecordDeletesTheEntry)
{
    // An empty record sets the offset to -1 and the length to 0. The extra value is still stored,
    // so it can be read back although there is no record.
    ASSERT_TRUE(WriteIndexedRecord(datarow::kSkillsIndex, datarow::kSkills, 0, 9, nullptr, 0));
    uint32_t extra = 0;
    EXPECT_EQ(Record(0, &extra), "-");
    EXPECT_EQ(extra, 9u);
    EXPECT_EQ(File("skills.idx"), IndexBytes({{-1, 0, 9}, {4, 4, 2}, {-1, 0, 3}}));
}

// Covers a number on each side of the index, a length without data, index and data rows in the
// wrong order, and a pair that was not opened. The last two checks make sure that a refusal
// touches neither the session nor the disk.
TEST_F(RecordWriteTest, BadWritesAreRefusedAndChangeNothing)
{
    const uint8_t record[] = {'z'};
    EXPECT_FALSE(
        WriteIndexedRecord(datarow::kSkillsIndex, datarow::kSkills, 3, 0, record, 1)); // past the index
    EXPECT_FALSE(WriteIndexedRecord(datarow::kSkillsIndex, datarow::kSkills, -1, 0, record, 1));
    EXPECT_FALSE(WriteIndexedRecord(datarow::kSkillsIndex, datarow::kSkills, 0, 0, nullptr, 1));
    EXPECT_FALSE(WriteIndexedRecord(datarow::kSkills, datarow::kSkillsIndex, 0, 0, record, 1)); // not a pair
    EXPECT_FALSE(WriteIndexedRecord(datarow::kAnim5Index, datarow::kAnim5, 0, 0, record, 1)); // not installed
    EXPECT_EQ(Record(0), "aaaa");
    EXPECT_EQ(File("skills.idx"), IndexBytes({{0, 4, 1}, {4, 4, 2}, {-1, 0, 3}}));
}

TEST_F(RecordWriteTest, UnwritableFilesKeepTheRecordForTheSession)
{
    // A directory where the data file was (its mapping stays) makes the atomic replace fail.
    std::filesystem::remove(m_directory->Path() / "skills.mul");
    std::filesystem::create_directory(m_directory->Path() / "skills.mul");
    const uint8_t record[] = {'n', 'e', 'w'};
    // The result tells whether the files were saved, not whether the record can be used: false
    // here, yet the session already serves the new bytes.
    EXPECT_FALSE(WriteIndexedRecord(datarow::kSkillsIndex, datarow::kSkills, 1, 4, record, 3));
    uint32_t extra = 0;
    EXPECT_EQ(Record(1, &extra), "new");
    EXPECT_EQ(extra, 4u);
    EXPECT_EQ(Record(0), "aaaa");
    // The index on disk must keep its old entry. If it were written without the data, it would
    // describe a record of three bytes that the data file does not hold.
    EXPECT_EQ(File("skills.idx"), IndexBytes({{0, 4, 1}, {4, 4, 2}, {-1, 0, 3}}));
}

TEST(ArtRecordWriteTest, ArtRecordsAreSizedAndChecked)
{
    DataDirectory directory;
    OpenedDataFiles files(directory.Path());
    const sampledata::StaticTile* barrel = nullptr;
    // The list is kept in a variable because barrel points into it; looping over a temporary would
    // leave the pointer dangling.
    const auto statics = sampledata::SampleStaticTiles();
    for (const auto& tile : statics)
        if (tile.graphic == sampledata::item::kBarrel)
            barrel = &tile;
    ASSERT_TRUE(barrel != nullptr && barrel->picture);
    std::vector<uint8_t> art = sampledata::EncodeStaticArt(*barrel->picture);
    // Art ids of statics start at 0x4000, whereas the accessor further down takes the plain static
    // number.
    const int32_t chairId = 0x4000 + sampledata::item::kChairFacing2;

    // A header claiming more than was sent, and a picture whose rows run off its end, are refused.
    EXPECT_FALSE(WriteArtRecord(art.data(), art.size() - 1, chairId, 0, 0));
    std::vector<uint8_t> broken = art;
    // Writes 0x7FFF, low byte first, into the part of the record that says where the rows start,
    // far beyond the end of this picture.
    broken[8] = 0xFF;
    broken[9] = 0x7F;
    EXPECT_FALSE(WriteArtRecord(broken.data(), broken.size(), chairId, 0, 0));
    // 0x10000 is one past the last art id, so even a valid picture is refused there.
    EXPECT_FALSE(WriteArtRecord(art.data(), art.size(), 0x10000, 0, 0));

    // The stored length comes from the picture and not from the size passed in. The ten bytes
    // claimed beyond it are not stored, and the record read back equals the picture exactly.
    ASSERT_TRUE(WriteArtRecord(art.data(), art.size() + 10, chairId, 0, 0));
    const RecordHolder* holder = GetArtLoader().GetStaticArtEntry(sampledata::item::kChairFacing2);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(Bytes(holder->data, holder->length), art);

    // Null data with size 0 deletes the record, after which the accessor gives null for the chair.
    ASSERT_TRUE(WriteArtRecord(nullptr, 0, chairId, -1, 0));
    EXPECT_EQ(GetArtLoader().GetStaticArtEntry(sampledata::item::kChairFacing2), nullptr);
}

} // namespace
