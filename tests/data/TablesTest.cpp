// The small tables read from text files: body and equipment conversion and the mobile types.
#include "DataTestSupport.h"
#include "data/ArtLoader.h"
#include "data/BodyConversion.h"
#include "data/MobTypes.h"

namespace
{

using datatest::DataDirectory;

// The tables and the file manager are shared by the whole process, so TearDown empties them or the
// next test would see this one's records. A test writes its files, calls Use() and then loads.
class TextTablesTest : public testing::Test
{
protected:
    TextTablesTest() : m_directory(false) {}
    void Use() { datatest::UseDataDirectory(m_directory.Path()); }
    void TearDown() override
    {
        ResetBodyConvForTests();
        GetMobTypeTable().Clear();
        FileManager::Shutdown();
    }
    DataDirectory m_directory;
};

TEST_F(TextTablesTest, BodyConversionLines)
{
    // Covers a repeated body, a trailing comment, a line one number short, the first body past the
    // range, the last one inside it and a Windows line ending.
    m_directory.Write("bodyconv.def", "# body anim2 anim3 anim4 anim5\n"
                                      "400 1 2 3 4\n"
                                      "400 -1 -1 -1 -1\n"
                                      "401 5 6 7 8 # served by four files\n"
                                      "402 5 6 7\n"
                                      "16384 1 1 1 1\n"
                                      "16383 9 -1 -1 -1\r\n");
    Use();
    ASSERT_TRUE(LoadBodyConv());
    EXPECT_EQ(GetBodyConv(400)->anim2, -1); // the later line clears the earlier
    EXPECT_EQ(GetBodyConv(400)->anim5, -1);
    EXPECT_EQ(GetBodyConv(401)->anim2, 5);
    EXPECT_EQ(GetBodyConv(401)->anim5, 8);
    // A body inside the range gets a record of -1 values even when its line was rejected. A null
    // pointer is returned only for bodies outside 0..16383, as the last two checks show.
    EXPECT_EQ(GetBodyConv(402)->anim2, -1); // four numbers only
    EXPECT_EQ(GetBodyConv(16383)->anim2, 9);
    EXPECT_EQ(GetBodyConv(16384), nullptr);
    EXPECT_EQ(GetBodyConv(-1), nullptr);
}

TEST_F(TextTablesTest, EquipmentConversion)
{
    // The gump column has special values: -1 derives the gump from the converted graphic, while 0
    // and -2 derive it from the original one. The hue column is hexadecimal, so ff is 255.
    m_directory.Write("Equipconv.def", "# body graphic converted gump hue\n"
                                       "401 5399 410 -1 0\n"
                                       "401 5400 411 0 ff\n"
                                       "401 5401 412 60000 0 # own gump\n"
                                       "401 5402 413 -2 0\n"
                                       "401 5403 414 -1\n");
    Use();
    ASSERT_TRUE(LoadEquipConv());
    EXPECT_EQ(GetEquipConvGraphic(401, 5399), 410);
    // Records are keyed by body and graphic together. Body 400 has no record here, so its graphic
    // comes back unchanged.
    EXPECT_EQ(GetEquipConvGraphic(400, 5399), 5399);
    // Derived gumps are 50000 plus a graphic: 50000 + 410 here, and 50000 + 5400 = 55400 in the
    // next check.
    EXPECT_EQ(GetEquipConvGump(401, 5399), 50410); // gump -1: the converted graphic's gump
    EXPECT_EQ(GetEquipConvGump(401, 5400), 55400); // gump 0: the graphic's own
    EXPECT_EQ(GetEquipConvGump(401, 5401), 60000);
    EXPECT_EQ(GetEquipConvGump(401, 5402), 55402);
    EXPECT_EQ(GetEquipConvGump(400, 5399), 55399);
    EXPECT_EQ(GetEquipConvGraphic(401, 5403), 5403); // four numbers are no record
    EXPECT_EQ(g_equipConv.at(401).at(5400).hue, 0xFFu);
}

TEST_F(TextTablesTest, MissingConversionFilesLeaveTheDefaults)
{
    Use();
    EXPECT_FALSE(LoadBodyConv());
    EXPECT_FALSE(LoadEquipConv());
    EXPECT_EQ(GetBodyConv(400)->anim3, -1);
    // Without any record the gump is 50000 plus the graphic itself, here 50000 + 1.
    EXPECT_EQ(GetEquipConvGump(400, 1), 50001);
}

TEST_F(TextTablesTest, MobileTypes)
{
    // Type words are accepted in either case and need not match in full: "Anything" yields an
    // animal, while "xenomorph" yields no record. Flags are hexadecimal, so 7ff sets the eleven
    // lowest bits.
    m_directory.Write("mobtypes.txt", "# body type flags\n"
                                      "1 monster 0\n"
                                      "2 sea_monster 10\n"
                                      "3 Anything 0\n"
                                      "4 xenomorph 0\n"
                                      "5 HUMAN 1000 # human-like\n"
                                      "0 MONSTER 0\n"
                                      "2048 MONSTER 0\n"
                                      "450 ANIMAL 0\n"
                                      "451 EQUIPMENT 2000\n"
                                      "452 EQUIPMENT\n"
                                      "453 HUMAN 7ff\n"
                                      "1 ANIMAL 4000\n");
    Use();
    CMobTypes& types = GetMobTypeTable();
    ASSERT_TRUE(types.Load());
    EXPECT_EQ(types.GetType(1), kMobTypeAnimal); // the later line wins
    EXPECT_TRUE(types.HasFlag4000(1));
    EXPECT_EQ(types.GetType(2), kMobTypeSeaMonster);
    EXPECT_FALSE(types.HasFlag20(2));
    EXPECT_EQ(types.GetType(3), kMobTypeAnimal);
    EXPECT_EQ(types.GetType(4), kMobTypeEquipment); // unlisted
    // Equipment is also the answer for an unlisted body, so the type alone can't tell the two
    // apart. Being human-like requires a record: body 451 is listed as equipment and passes, body
    // 4 does not.
    EXPECT_FALSE(types.IsHumanLike(4));
    EXPECT_TRUE(types.IsHuman(5));
    EXPECT_TRUE(types.IsHumanLike(5));
    EXPECT_EQ(types.GetType(0), kMobTypeEquipment);
    EXPECT_EQ(types.GetType(5000), kMobTypeEquipment);
    EXPECT_EQ(types.GetType(-7), kMobTypeEquipment);
    // Unlisted bodies count as creatures by number alone: 150 and even -3 do. The test after this
    // one places the limit between 399 and 400.
    EXPECT_TRUE(types.IsCreatureLike(150));
    EXPECT_TRUE(types.IsCreatureLike(-3));
    // From 400 up the record decides: an animal qualifies by its type, equipment only through its
    // flag, and plain equipment or a human without that flag does not.
    EXPECT_TRUE(types.IsCreatureLike(450));
    EXPECT_TRUE(types.IsCreatureLike(451)); // flag 0x2000
    EXPECT_FALSE(types.IsCreatureLike(452));
    EXPECT_FALSE(types.IsCreatureLike(453));
    EXPECT_TRUE(types.IsHumanLike(451)); // equipment counts as human-like
    const bool flags[] = {types.HasFlag1(453),   types.HasFlag2(453),   types.HasFlag4(453),
                          types.HasFlag8(453),   types.HasFlag20(453),  types.HasFlag40(453),
                          types.HasFlag80(453),  types.HasFlag100(453), types.HasFlag200(453),
                          types.HasFlag400(453), types.HasFlag4000(453)};
    // The first ten entries are bits inside 0x7ff. The last is 0x4000, which lies outside it and
    // must read false.
    for (size_t i = 0; i < std::size(flags); ++i)
        EXPECT_EQ(flags[i], i < 10) << i;
    EXPECT_EQ(GetSubstituteAction(1), 2);  // animal
    EXPECT_EQ(GetSubstituteAction(4), -1); // unlisted bodies are equipment
    EXPECT_EQ(GetSubstituteAction(5), 4);
}

TEST_F(TextTablesTest, MissingMobileTypesLeaveEveryBodyUnlisted)
{
    // No file is written, so Load() fails and each body falls back to the unlisted rules.
    Use();
    CMobTypes& types = GetMobTypeTable();
    EXPECT_FALSE(types.Load());
    EXPECT_EQ(types.GetType(400), kMobTypeEquipment);
    EXPECT_FALSE(types.IsHuman(400));
    EXPECT_TRUE(types.IsCreatureLike(399));
    EXPECT_FALSE(types.IsCreatureLike(400));
}

} // namespace
