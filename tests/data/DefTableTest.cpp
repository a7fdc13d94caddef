// The remap tables: the line syntax, the pick rule and the four variants' rules.
#include "data/DefTable.h"

#include "DataTestSupport.h"
#include "data/BodyConversion.h"
#include "sampledata/SampleArt.h"
#include "world/TileData.h"

namespace
{

using datatest::DataDirectory;
using datatest::IndexBytes;

// Puts accepted and refused lines side by side. A record needs an id, a list in braces with commas
// between its numbers, and a hue; after the hue only white space or a "#" comment may follow, so
// "7 {9} 3#c" is read and "7 {9} 3 x" is not.
TEST(DefTableTest, LineSyntax)
{
    struct Case
    {
        const char* line;
        bool record;
        // Refused cases leave these three at their defaults, as the loop goes on to the next case
        // before it would compare them.
        uint16_t id = 0;
        std::vector<uint16_t> list = {};
        int32_t hue = 0;
    };
    const Case cases[] = {
        {"12 {} 5", true, 12, {}, 5},
        {"7 {9, 10} 0 # two of them", true, 7, {9, 10}, 0},
        {"7 {9 10} 0", false},
        {"7 {9, 10}", false},
        {"7 9, 10 0", false},
        {"7 {9, 10 0", false},
        {"7 {9} 3 x", false},
        {"7 {9, ", false},
        {"", false},
        {"   \t", false},
        {"# 7 {9} 0", false},
        {"  7\t{9,10}\t0\r\n", true, 7, {9, 10}, 0},
        {"7 {-9} 3", true, 7, {9}, 3},
        {"7 {9,} 3", true, 7, {9}, 3},
        {"7 {9} -3", true, 7, {9}, -3},
        {"7 {9} 3#c", true, 7, {9}, 3},
        {"-1 {5} 0", true, 0xFFFF, {5}, 0},
        {"16384 {50999} 1109", true, 16384, {50999}, 1109},
    };
    for (const Case& c : cases)
    {
        const auto record = CDefTable::ParseLine(c.line);
        ASSERT_EQ(record.has_value(), c.record) << "'" << c.line << "'";
        if (!record)
            continue;
        EXPECT_EQ(record->id, c.id) << c.line;
        EXPECT_EQ(record->entry.replacements, c.list) << c.line;
        EXPECT_EQ(record->entry.hue, c.hue) << c.line;
    }
}

TEST(DefTableTest, FirstRecordWinsAndPicksAreStable)
{
    DataDirectory directory(false);
    directory.Write("gump.def", "12 {} 5\n7 {81, 85} 0\n7 {1} 2\n# nothing\n7 {2} 3\n");
    CDefTable table;
    table.Load((directory.Path() / "gump.def").string());
    EXPECT_TRUE(table.Has(12));
    EXPECT_TRUE(table.Has(12 + 0x10000)); // the low 16 bits are the key
    // An empty list keeps the id: 12 picks itself and only its hue changes to 5.
    EXPECT_EQ(table.PickReplacement(12, 3), 12);
    ASSERT_NE(table.Find(12), nullptr);
    EXPECT_EQ(table.Find(12)->hue, 5);
    ASSERT_NE(table.Find(7), nullptr);
    EXPECT_EQ(table.Find(7)->replacements, (std::vector<uint16_t>{81, 85}));
    // Seed 0: state 2531011, value 38, even; seed 1: state 2745024, value 41, odd.
    EXPECT_EQ(table.PickReplacement(7, 0), 81);
    EXPECT_EQ(table.PickReplacement(7, 1), 85);
    // Seed 0 is asked again after seed 1, to show that a pick depends on its seed and not on the
    // picks made before it.
    EXPECT_EQ(table.PickReplacement(7, 0), 81);
    EXPECT_EQ(table.PickReplacement(8, 0), 8);
    CDefTable missing;
    missing.Load((directory.Path() / "none.def").string());
    EXPECT_FALSE(missing.Has(12));
}

// The tables as start-up loads them, over a copy of the sample data.
class DefTablesTest : public testing::Test
{
protected:
    // The order matters: the files must be open before anything is read, and m_prepare runs after
    // the tile data is loaded and before LoadAll, so that a test's flag changes are neither
    // overwritten by the load nor too late for the tables.
    void Load(const DataDirectory& directory)
    {
        m_files = std::make_unique<datatest::OpenedDataFiles>(directory.Path());
        LoadTileData();
        (void)LoadBodyConv();
        m_prepare();
        CDefTables::LoadAll();
    }
    // The tile data is read again while the files are still open, which replaces the flags that
    // m_prepare changed. Closing the files therefore comes last.
    void TearDown() override
    {
        CDefTables::FreeAll();
        ResetBodyConvForTests();
        LoadTileData();
        m_files.reset();
    }

    // Starts as a lambda that does nothing, because Load calls it without a check and calling an
    // empty std::function throws.
    std::function<void()> m_prepare = [] {};
    std::unique_ptr<datatest::OpenedDataFiles> m_files;
};

TEST_F(DefTablesTest, SampleTablesRemapWhatHasNoData)
{
    DataDirectory directory;
    Load(directory);
    // Static art follows the land art in the numbering, from 0x4000 on, so static 2896 has the art
    // id 16384 + 2896 = 19280.
    const int32_t missingChair = 0x4000 + 2896;
    ASSERT_TRUE(g_defTables.art);
    EXPECT_TRUE(g_defTables.art->Has(missingChair));
    EXPECT_EQ(g_defTables.art->PickReplacement(missingChair, 0), 0x4000 + sampledata::item::kChairFacing2);
    ASSERT_NE(g_defTables.art->Find(0x4000 + 3711), nullptr);
    EXPECT_EQ(g_defTables.art->Find(0x4000 + 3711)->hue, 1109);
    EXPECT_EQ(g_defTables.sound->PickReplacement(1000, 0), 18);
    EXPECT_EQ(g_defTables.body->PickReplacement(402, 0), 400);
    EXPECT_EQ(g_defTables.corpse->Find(402)->hue, 946);
    EXPECT_EQ(g_defTables.anim2->PickReplacement(31, 0), 16);
    EXPECT_EQ(g_defTables.texterr->PickReplacement(600, 0), 3);
    EXPECT_FALSE(g_defTables.anim4->Has(5));
}

TEST_F(DefTablesTest, SoundsWithDataOfTheirOwnAreNotRemapped)
{
    DataDirectory directory;
    // Each entry is an offset, a length and an extra value. The three entries cover ids 0 to 2, so
    // id 9 in sound.def has no entry at all, while id 2 has one whose offset is -1.
    directory.Write("soundidx.mul", IndexBytes({{0, 40, 0}, {0, 41, 0}, {-1, 0, 0}}));
    directory.Write("sound.mul", std::string(41, 's'));
    directory.Write("sound.def", "0 {5} 0\n1 {5} 0\n2 {5} 0\n9 {5} 0\n");
    Load(directory);
    EXPECT_TRUE(g_defTables.sound->Has(0));  // 40 bytes: only a header
    EXPECT_FALSE(g_defTables.sound->Has(1)); // 41 bytes: a sound of its own
    EXPECT_TRUE(g_defTables.sound->Has(2));  // no record
    EXPECT_TRUE(g_defTables.sound->Has(9));  // past the index
}

TEST_F(DefTablesTest, ArtWithPicturesIsNotRemappedAndPartialHueFollowsTheReplacement)
{
    using namespace sampledata::item;
    DataDirectory directory;
    directory.Write("art.def", std::to_string(0x4000 + 2896) + " {" + std::to_string(0x4000 + kChairFacing2) +
                                   "} 0\n" + std::to_string(0x4000 + 3711) + " {" +
                                   std::to_string(0x4000 + kBarrel) + "} 0\n" +
                                   std::to_string(0x4000 + kBarrel) + " {" + std::to_string(0x4000 + kChest) +
                                   "} 0\n" + std::to_string(0x4000 + 3712) + " {12} 0\n");
    // Statics 2896, 3711 and 3712 start with the flag, so a cleared flag after Load can only come
    // from their replacement: the chair has none and land art 12 has no static flags. The barrel
    // starts with it and is the replacement of 3711, which therefore keeps it.
    m_prepare = []
    {
        g_staticTileData[2896].flags |= tileflag::kPartialHue;
        g_staticTileData[3711].flags |= tileflag::kPartialHue;
        g_staticTileData[3712].flags |= tileflag::kPartialHue; // its replacement is land art
        g_staticTileData[kBarrel].flags |= tileflag::kPartialHue;
        g_staticTileData[kChairFacing2].flags &= ~tileflag::kPartialHue;
    };
    Load(directory);
    EXPECT_FALSE(g_defTables.art->Has(0x4000 + kBarrel)); // it has a picture
    EXPECT_TRUE(g_defTables.art->Has(0x4000 + 3711));
    EXPECT_EQ(g_staticTileData[2896].flags & tileflag::kPartialHue, 0u);
    EXPECT_NE(g_staticTileData[3711].flags & tileflag::kPartialHue, 0u);
    EXPECT_EQ(g_staticTileData[3712].flags & tileflag::kPartialHue, 0u);
    EXPECT_NE(g_staticTileData[kBarrel].flags & tileflag::kPartialHue, 0u);
}

TEST_F(DefTablesTest, BodiesServedByAnOptionalFileAreNotRemapped)
{
    DataDirectory directory;
    directory.Remove("anim3.mul");
    directory.Write("body.def", "403 {400} 0\n404 {400} 0\n405 {400} 0\n");
    // The four columns after the body stand for "anim2" to "anim5", and -1 means no body in that
    // file. So 403 points to "anim2", 404 to "anim3" and 405 to "anim5".
    directory.Write("bodyconv.def", "403 400 -1 -1 -1\n404 -1 400 -1 -1\n405 -1 -1 -1 7\n");
    Load(directory);
    EXPECT_FALSE(g_defTables.body->Has(403)); // "anim2" is installed
    EXPECT_EQ(g_defTables.body->PickReplacement(403, 0), 403);
    EXPECT_TRUE(g_defTables.body->Has(404));  // "anim3" is not
    EXPECT_FALSE(g_defTables.body->Has(405)); // "anim5" counts always
}

TEST_F(DefTablesTest, BodyConversionWithoutItsFileKeepsTheRemap)
{
    DataDirectory directory;
    directory.Remove("anim2.mul");
    // Only body.def is replaced here; bodyconv.def stays as the sample data has it. With anim2.mul
    // gone, the conversion cannot serve body 403, and the remap to 400 has to remain.
    directory.Write("body.def", "403 {400} 0\n");
    Load(directory);
    EXPECT_TRUE(g_defTables.body->Has(403));
    EXPECT_EQ(g_defTables.body->PickReplacement(403, 0), 400);
}

} // namespace
