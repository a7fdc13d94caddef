// Which animation group and frame shows a body: layouts by mob type and flags, the idle and moving poses,
// playing actions with their remaps and translations, the alternate files and the corpse pictures. The
// expected groups are worked out by hand from the layouts: monster B x 110 + A x 5 + D, animal
// (B - 200) x 65 + 22000 + A x 5 + D, people (B - 400) x 175 + 35000 + A x 5 + D, with the file direction D
// of world directions 0..7 being 3, 2, 1, 0, 1, 2, 3, 4.
#include "render/BodyAnimation.h"

#include "app/ClientState.h"
#include "data/BodyConversion.h"
#include "data/DataFiles.h"
#include "data/DataTestSupport.h"
#include "data/DefTable.h"
#include "data/MobTypes.h"
#include "world/Item.h"
#include "world/Mobile.h"
#include "world/TileData.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace
{

// The 110 groups of a body are 22 actions of 5 file directions, which is why a monster's action
// above 21 needs a fallback. Monster(1, 4, 2) is 110 + 20 + 2 = 132.
constexpr int32_t Monster(int32_t body, int32_t action, int32_t direction)
{
    return body * 110 + action * 5 + direction;
}
// A body has 13 actions here, 0 to 12. The base 22000 is 200 x 110, where the monster layout would
// reach body 200. Flags rather than the number can pick this layout, so body 5 goes through it
// too: Animal(5, 1, 3) is -195 x 65 + 22000 + 8 = 9333.
constexpr int32_t Animal(int32_t body, int32_t action, int32_t direction)
{
    return (body - 200) * 65 + 22000 + action * 5 + direction;
}
// A body has 35 actions here, 0 to 34, and 35000 is 22000 + 200 x 65. Bodies below 200 give a
// negative group, People(6, 0, 2) being -33948, so the result has to stay signed.
constexpr int32_t People(int32_t body, int32_t action, int32_t direction)
{
    return (body - 400) * 175 + 35000 + action * 5 + direction;
}

// Graphics of worn things with their animation ids in the fixture's tile data.
constexpr uint16_t kSword = 3000;     // animation id 620: a weapon, one-handed
constexpr uint16_t kGreatAxe = 3001;  // 611: two-handed
constexpr uint16_t kTorch = 3002;     // 500, a light source
constexpr uint16_t kBook = 3003;      // 576: held, but no weapon
constexpr uint16_t kMountItem = 3004; // on layer 25
// Used both as the torch's animation id in the tile data and as the body of a request; that match
// is how the resolver knows a call is for the held light itself.
constexpr int32_t kTorchAnimId = 500;

// The tables under test are globals, so each test fills them from its own small data directory and
// empties them again. The mobile supplies stance, war mode and worn items, while the body to draw
// comes with each request.
class BodyAnimationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_directory = std::make_unique<datatest::DataDirectory>(false);
        // The flags are hexadecimal: the 40 of body 5 is flag 0x40, and the 22 of body 203 is 0x20
        // with 0x2. Body 450 is left out on purpose, as a pose case needs an unlisted body.
        m_directory->Write("mobtypes.txt", "1 MONSTER 0\n"
                                           "2 MONSTER 4\n"
                                           "3 MONSTER 8\n"
                                           "5 MONSTER 40\n"
                                           "6 MONSTER 400\n"
                                           "7 MONSTER 200\n"
                                           "8 MONSTER 100\n"
                                           "9 MONSTER 1\n"
                                           "10 MONSTER 80\n"
                                           "11 MONSTER 0\n"
                                           "12 MONSTER 0\n"
                                           "150 SEA_MONSTER 0\n"
                                           "201 ANIMAL 0\n"
                                           "202 ANIMAL 20\n"
                                           "203 ANIMAL 22\n"
                                           "204 ANIMAL 0\n"
                                           "400 HUMAN 0\n"
                                           "410 EQUIPMENT 0\n");
        // Monster 11 is drawn as a human, monster 12 as an animal, animal 204 as a monster.
        m_directory->Write("body.def", "11 {400} 0\n12 {201} 0\n204 {1} 0\n");
        // The numbers in this file and the next are actions, not bodies: the cases below expect 31
        // to become 16 in the human table and 17 to become 3 in the monster table.
        m_directory->Write("anim2.def", "31 {16} 0\n");
        m_directory->Write("anim3.def", "17 {3} 0\n");
        // After the body come four columns, one for each alternate file, with -1 for none. Body 20
        // has its 5 in the third column, so it resolves to body 5 with selector 3; body 21 has its
        // 7 in the first, giving selector 1.
        m_directory->Write("bodyconv.def", "20 -1 -1 5 -1\n21 7 -1 -1 -1\n");
        datatest::UseDataDirectory(m_directory->Path());
        ASSERT_TRUE(GetMobTypeTable().Load());
        LoadTileData();
        ASSERT_TRUE(LoadBodyConv());
        CDefTables::LoadAll();
        // Sets just the animation id and the flags; the other fields of the entry stay as
        // LoadTileData left them, so this has to follow that call.
        const auto tile = [](uint16_t graphic, uint16_t animationId, uint32_t flags)
        {
            g_staticTileData[graphic].animationId = animationId;
            g_staticTileData[graphic].flags = flags;
        };
        tile(kSword, 620, 0);
        tile(kGreatAxe, 611, 0);
        tile(kTorch, kTorchAnimId, tileflag::kLightSource);
        tile(kBook, 576, 0);
        tile(kMountItem, 276, 0);
        m_mobile = new CMobile(0x100, 400, 0);
        // A fixed seed makes choices drawn from std::rand repeat from run to run.
        std::srand(7);
    }
    // The mobile is given up through Release, not delete, while the tables are still loaded. The
    // tile data is loaded again after the data files are reset, and the directory object goes
    // last, once FileManager has shut down.
    void TearDown() override
    {
        m_mobile->Release();
        CDefTables::FreeAll();
        ResetBodyConvForTests();
        GetMobTypeTable().Clear();
        ResetDataFilesForTests();
        LoadTileData();
        FileManager::Shutdown();
        m_directory.reset();
    }

    // The serial is built from the graphic, so different graphics get different serials: the
    // sword, 3000, is 0x40000BB8. A failed ASSERT_TRUE here leaves only this helper; the calling
    // test goes on.
    void Wear(uint16_t graphic, uint8_t layer)
    {
        CItem* const item = NewItem(0x40000000u + graphic, graphic, 0);
        ASSERT_TRUE(item->EquipOn(m_mobile, layer));
    }

    struct Result
    {
        int32_t body = 0;
        int32_t group = 0;
        int32_t frame = 0;
        // Goes in as the action asked for and comes out as whatever the resolver left in it.
        int16_t action = 0;
    };
    // A frameNumber of -1 asks for the idle or moving pose, timed by the counter. From 0 up, it is
    // the frame of an action being played, and the action passed in counts.
    Result Resolve(int32_t body, uint8_t direction, int32_t counter, int32_t frameNumber, int16_t action,
                   int32_t offset = 0, bool running = false)
    {
        BodyAnimationRequest request;
        request.body = body;
        request.direction = direction;
        request.frameCounter = counter;
        request.frameNumber = frameNumber;
        request.actionOffset = offset;
        request.running = running;
        Result r;
        r.action = action;
        r.body = ResolveBodyAnimation(request, r.action, m_mobile, r.group, r.frame);
        // The resolver leaves its choice of file in a global selector. Clearing it keeps one case
        // from affecting the next, but also hides it from the caller, so the test of the optional
        // files calls the resolver directly.
        SelectAlternateAnimFile(0);
        return r;
    }

    std::unique_ptr<datatest::DataDirectory> m_directory;
    CMobile* m_mobile = nullptr;
};

struct PoseCase
{
    const char* what;
    int32_t body;
    uint8_t direction;
    bool standing;
    bool running;
    int32_t counter;
    int32_t group;
    int32_t frame;
    // The action the resolver must write back, not one that is asked for.
    int16_t action;
};

TEST_F(BodyAnimationTest, IdleAndMovingPosesFollowTheTypeAndFlags)
{
    // Most counters are larger than the pose has frames, so the wrap shows: 7 becomes frame 2 for
    // a walking animal, and 27 becomes frame 7 for the running monster with flag 8. Poses that
    // hold still expect frame 0 whatever the counter.
    const PoseCase cases[] = {
        {"monster standing", 1, 2, true, false, 13, Monster(1, 1, 1), 0, 1},
        {"monster walking", 1, 4, false, false, 13, Monster(1, 0, 1), 3, 0},
        {"monster running without flag 8 walks", 1, 4, false, true, 13, Monster(1, 0, 1), 3, 0},
        {"monster running with flag 8", 3, 0, false, true, 27, Monster(3, 19, 3), 7, 19},
        {"monster with flag 4 standing cycles", 2, 3, true, false, 13, Monster(2, 8, 0), 1, 8},
        {"flag 0x40 takes the animal layout", 5, 6, false, true, 7, Animal(5, 1, 3), 2, 1},
        {"flag 0x40 standing", 5, 7, true, false, 7, Animal(5, 2, 4), 0, 2},
        {"flag 0x400 takes the people layout", 6, 5, true, false, 14, People(6, 0, 2), 4, 0},
        {"sea monster standing", 150, 1, true, false, 3, Monster(150, 2, 2), 0, 2},
        {"sea monster running", 150, 1, false, true, 13, Monster(150, 1, 2), 3, 1},
        {"animal walking", 201, 3, false, false, 7, Animal(201, 0, 0), 2, 0},
        {"animal standing", 201, 3, true, false, 7, Animal(201, 2, 0), 0, 2},
        {"animal with flag 0x20 is drawn as a monster", 202, 2, true, false, 7, Monster(202, 1, 1), 0, 1},
        {"human standing", 400, 4, true, false, 9, People(400, 4, 1), 0, 4},
        {"human walking", 400, 4, false, false, 12, People(400, 0, 1), 2, 0},
        {"human running", 400, 0, false, true, 12, People(400, 2, 3), 2, 2},
        {"the run bit of the direction is ignored", 400, 0x83, true, false, 0, People(400, 4, 0), 0, 4},
        {"an unlisted body is drawn in the people layout", 450, 7, true, false, 0, People(450, 4, 4), 0, 4},
    };
    for (const PoseCase& c : cases)
    {
        m_mobile->m_standing = c.standing;
        // 99 is no real action. With frameNumber -1 the resolver must replace it, so a pose that
        // forgot to write its action would show up as 99.
        const Result r = Resolve(c.body, c.direction, c.counter, -1, 99, 0, c.running);
        EXPECT_EQ(r.group, c.group) << c.what;
        EXPECT_EQ(r.frame, c.frame) << c.what;
        EXPECT_EQ(r.action, c.action) << c.what;
        EXPECT_EQ(r.body, c.body) << c.what;
    }
}

TEST_F(BodyAnimationTest, PeoplePosesFollowWarModeMountAndWhatIsHeld)
{
    // Counter 17 tells the cycle lengths apart: it is frame 7 of 10, 3 of 7 and 2 of 5. The mobile
    // keeps its state and items between calls, so the steps of this test depend on their order.
    const auto pose = [&](bool standing, bool running, int32_t body = 400)
    {
        m_mobile->m_standing = standing;
        return Resolve(body, 2, 17, -1, 0, 0, running);
    };
    m_mobile->m_warMode = true;
    EXPECT_EQ(pose(true, false).action, 7);
    EXPECT_EQ(pose(false, false).action, 15);
    EXPECT_EQ(pose(false, true).action, 2); // running wins over war mode
    Wear(kGreatAxe, 1);
    EXPECT_EQ(pose(true, false).action, 8);
    m_mobile->m_dead = true; // the dead are never in war mode for their pose
    EXPECT_EQ(pose(true, false).action, 4);
    m_mobile->m_dead = false;
    // War mode has its own walking action, 15, which would hide the effect of the held items
    // checked next.
    m_mobile->m_warMode = false;

    // A weapon in the second hand walks and runs with it; a book does not count as one.
    Wear(kSword, 2);
    EXPECT_EQ(pose(false, false).action, 1);
    EXPECT_EQ(pose(false, true).action, 3);
    Wear(kBook, 2);
    // The test has not taken the axe off layer 1, so these two lines also show that a weapon there
    // does not change walking or running.
    EXPECT_EQ(pose(false, false).action, 0);
    EXPECT_EQ(pose(false, true).action, 2);

    // A held light source cycles only for the call that resolves that very item.
    Wear(kTorch, 2);
    EXPECT_EQ(pose(true, false).action, 4);
    // Body 500 is not listed in the mob types. Without the rule for held lights it would stand in
    // action 4 at frame 0, as body 450 does.
    const Result torch = pose(true, false, kTorchAnimId);
    EXPECT_EQ(torch.action, 0);
    EXPECT_EQ(torch.frame, 17 % 10);

    // Mounted: the rider's actions, and the light held while riding.
    Wear(kMountItem, kLayerMount);
    EXPECT_EQ(pose(true, false).action, 25);
    EXPECT_EQ(pose(true, false).frame, 0);
    const Result ridingTorch = pose(true, false, kTorchAnimId);
    EXPECT_EQ(ridingTorch.action, 28);
    EXPECT_EQ(ridingTorch.frame, 17 % 7);
    EXPECT_EQ(pose(false, false).action, 23);
    EXPECT_EQ(pose(false, false).frame, 17 % 5);
    EXPECT_EQ(pose(false, true).action, 24);
    EXPECT_EQ(pose(false, true).group, People(400, 24, 1));
}

struct ActionCase
{
    const char* what;
    int32_t body;
    int16_t action;
    int32_t offset;
    int32_t group;
    int32_t frame;
    int16_t actionAfter;
};

// Two results are told apart here. A remap for drawing changes the group alone: action 12 on
// monster 1 gives group 132 and stays 12. When body.def swaps in a body of another type, the
// translation is written back as well: action 2 on body 11 draws 21 and returns 21.
TEST_F(BodyAnimationTest, PlayingActionsAreRemappedAndTranslated)
{
    constexpr uint8_t kDirection = 1; // file direction 2
    const ActionCase cases[] = {
        {"a human plays its action as asked", 400, 9, 0, People(400, 9, 2), 3, 9},
        {"the action offset is added", 400, 7, 2, People(400, 9, 2), 3, 7},
        {"action 12 on a monster becomes 4", 1, 12, 0, Monster(1, 4, 2), 3, 12},
        {"action 12 on an animal becomes 5", 201, 12, 0, Animal(201, 5, 2), 3, 12},
        {"a monster's action above 21 becomes 1", 1, 22, 0, Monster(1, 1, 2), 3, 22},
        {"an animal's action above 12 becomes 2", 201, 13, 0, Animal(201, 2, 2), 3, 13},
        {"a sea monster's action above 8 becomes 2", 150, 9, 0, Monster(150, 2, 2), 3, 9},
        {"the monster table remaps 17", 1, 17, 0, Monster(1, 3, 2), 3, 17},
        {"a monster drawn as a human translates its action", 11, 2, 0, People(400, 21, 2), 3, 21},
        {"a translation unknown to the table", 11, 21, 0, People(400, 20, 2), 3, 20},
        {"the human table lists 31: no translation", 11, 31, 0, People(400, 16, 2), 3, 31},
        {"a monster drawn as an animal", 12, 3, 0, Animal(201, 12, 2), 3, 12},
        {"an animal drawn as a monster", 204, 1, 0, Monster(1, 19, 2), 3, 19},
        {"flag 0x200 folds 7..16 into 4", 7, 10, 0, Monster(7, 4, 2), 3, 10},
        {"flag 0x200 turns 19 into 0", 7, 19, 0, Monster(7, 0, 2), 3, 19},
        {"flag 0x100 turns 11 into 17", 8, 11, 0, Monster(8, 17, 2), 3, 11},
        {"flag 0x1 turns 21 into 10", 9, 21, 0, Monster(9, 10, 2), 3, 21},
        {"flag 0x80 turns 4 into 5", 10, 4, 0, Monster(10, 5, 2), 3, 4},
        {"flag 0x400 uses the human table, 11 to 3", 6, 11, 0, People(6, 3, 2), 3, 11},
        {"flag 0x400 translates 2 to 21", 6, 2, 0, People(6, 21, 2), 3, 2},
        {"flag 0x40 groups through the animal table", 5, 3, 0, Animal(5, 12, 2), 3, 3},
        {"flag 0x20 groups 1 as 19", 202, 1, 0, Monster(202, 19, 2), 3, 1},
        {"flag 0x20 groups 10 as 18", 202, 10, 0, Monster(202, 18, 2), 3, 10},
        {"flags 0x20 and 0x2 group 5 as 4", 203, 5, 0, Monster(203, 4, 2), 3, 5},
        {"flags 0x20 and 0x2 group 10 as 17", 203, 10, 0, Monster(203, 17, 2), 3, 10},
        {"a group action above 34 shows action 0 at frame 0", 400, 40, 0, People(400, 0, 2), 0, 40},
    };
    for (const ActionCase& c : cases)
    {
        // The counter is 0 and the frame number 3, so an expected frame of 3 can only have come
        // from the frame number.
        const Result r = Resolve(c.body, kDirection, 0, 3, c.action, c.offset);
        EXPECT_EQ(r.group, c.group) << c.what;
        EXPECT_EQ(r.frame, c.frame) << c.what;
        EXPECT_EQ(r.action, c.actionAfter) << c.what;
    }
    // Flag 0x20 without 0x2 draws action 5 as 5 or 6, by chance.
    for (int i = 0; i < 20; ++i)
    {
        // Either group passes; the loop does not demand that both turn up in its 20 tries.
        const int32_t group = Resolve(202, kDirection, 0, 0, 5).group;
        EXPECT_TRUE(group == Monster(202, 5, 2) || group == Monster(202, 6, 2)) << group;
    }
    // Body 0 stands for nothing to draw: group and frame are both 0, even though action 9 and
    // frame 2 are asked for.
    EXPECT_EQ(Resolve(0, 3, 5, 2, 9).group, 0);
    EXPECT_EQ(Resolve(0, 3, 5, 2, 9).frame, 0);
}

TEST_F(BodyAnimationTest, DirectionsMapToFileDirectionsAndMirrors)
{
    // Five stored directions serve eight. World directions 0, 1 and 2 reuse the pictures of 6, 5
    // and 4, flipped: 1 and 5 both read file direction 2, and only 1 is mirrored.
    constexpr int32_t kFile[8] = {3, 2, 1, 0, 1, 2, 3, 4};
    for (uint8_t d = 0; d < 8; ++d)
    {
        m_mobile->m_standing = true;
        EXPECT_EQ(Resolve(400, d, 0, -1, 0).group, People(400, 4, kFile[d])) << int(d);
        EXPECT_EQ(IsMirroredDirection(d), d < 3) << int(d);
        // The run bit must be masked off before the comparison; 0x82 is direction 2 and mirrored,
        // though as a plain number it is far above 3.
        EXPECT_EQ(IsMirroredDirection(d | 0x80u), d < 3) << int(d);
    }
}

TEST_F(BodyAnimationTest, OptionalFilesServeConvertedBodies)
{
    // The fourth file counts even when it is not installed: the lookup falls back to "anim.mul" later.
    BodyAnimationRequest request;
    request.body = 20;
    int16_t action = 0;
    int32_t group = 0;
    int32_t frame = 0;
    // No mobile is passed, so a body must resolve without one.
    EXPECT_EQ(ResolveBodyAnimation(request, action, nullptr, group, frame), 5);
    EXPECT_EQ(g_altAnimFileSelector, 3);
    // Without this the selector could still be 3 where the next case expects 0.
    SelectAlternateAnimFile(0);
    // The second file counts only when both of its files are there.
    request.body = 21;
    EXPECT_EQ(ResolveBodyAnimation(request, action, nullptr, group, frame), 21);
    EXPECT_EQ(g_altAnimFileSelector, 0);
    // Only the presence flags are set and no files are written, so the resolver has to decide by
    // the flags alone.
    g_dataFiles[datarow::kAnim2Index].present = 1;
    g_dataFiles[datarow::kAnim2].present = 1;
    EXPECT_EQ(ResolveBodyAnimation(request, action, nullptr, group, frame), 7);
    EXPECT_EQ(g_altAnimFileSelector, 1);
}

struct CorpseCase
{
    const char* what;
    int32_t body;
    // The low three bits are the world direction and bit 0x80 picks the death. For the sea
    // monster, 0x83 is direction 3, file direction 0, with the second death, action 8: 16500 + 40
    // + 0 = 16540.
    uint8_t direction;
    int32_t group;
    int32_t frame;
};

TEST_F(BodyAnimationTest, CorpsesShowTheirDeathFrame)
{
    const CorpseCase cases[] = {
        {"a human falls backwards", 400, 2, People(400, 21, 1), 5},
        {"bit 0x80 picks the second death", 400, 0x82, People(400, 22, 1), 5},
        {"a monster at frame 3", 1, 4, Monster(1, 2, 1), 3},
        {"a monster's second death", 1, 0x84, Monster(1, 3, 1), 3},
        {"flag 0x40 dies as an animal", 5, 0x80, Animal(5, 12, 3), 5},
        {"flag 0x400 dies as a person", 6, 7, People(6, 21, 4), 5},
        {"a sea monster", 150, 0x83, Monster(150, 8, 0), 5},
        {"an animal", 201, 6, Animal(201, 8, 3), 5},
        {"an animal's second death", 201, 0x86, Animal(201, 12, 3), 5},
    };
    for (const CorpseCase& c : cases)
    {
        // Declared inside the loop so that a group or frame left over from the previous case
        // cannot pass for this one's result.
        int32_t group = 0;
        int32_t frame = 0;
        EXPECT_EQ(ResolveCorpseAnimation(c.body, c.direction, group, frame), c.body) << c.what;
        EXPECT_EQ(group, c.group) << c.what;
        EXPECT_EQ(frame, c.frame) << c.what;
    }
}

} // namespace
