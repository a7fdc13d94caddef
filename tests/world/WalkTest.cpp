// The walk test over a table of terrain cases built in memory, the diagonal substitution, and the step
// queue: sequences, limits, keys, acknowledgements, resynchronisation and reset.
#include "WorldModelFixture.h"
#include "comm/Journal.h"
#include "net/PacketBuilders.h"
#include "render/Projection.h"
#include "windows/character/BarkGump.h"
#include "world/TileData.h"

#include <algorithm>
#include <functional>
#include <string>

namespace
{

constexpr uint16_t kWall = 0x100;
constexpr uint16_t kStairs = 0x101;
constexpr uint16_t kDoor = 0x102;
constexpr uint16_t kPlatform = 0x103;
constexpr uint16_t kTable = 0x104;
constexpr uint16_t kWater = 0xA8;
constexpr uint16_t kGrass = 3; // the fake map's land
constexpr uint16_t kUntextured = 4;

class WalkTest : public WorldModelTest
{
protected:
    void SetUp() override
    {
        WorldModelTest::SetUp();
        AddTiles();
    }
    void AddTiles()
    {
        m_source.staticTiles[kWall] = StaticTileInfo{0x40, 20, 1, 0};
        m_source.staticTiles[kStairs] = StaticTileInfo{tileflag::kSurface | tileflag::kBridge, 10, 1, 0};
        m_source.staticTiles[kDoor] = StaticTileInfo{0x20000000 | 0x40, 20, 1, 0};
        m_source.staticTiles[kPlatform] = StaticTileInfo{tileflag::kSurface, 2, 1, 0};
        m_source.staticTiles[kTable] = StaticTileInfo{tileflag::kSurface, 6, 1, 0};
        m_source.landTiles[kWater] = LandTileInfo{0x40, 0};
        m_source.landTiles[kGrass] = LandTileInfo{0, 1}; // textured: sloped cells are stretched
    }
    // A fresh world with land altitudes from a function of the cell.
    void Rebuild(std::function<void(int32_t x, int32_t y, CFakeTerrainSource::Cell&)> land)
    {
        TearDown();
        m_source = CFakeTerrainSource(); // its map blocks are cached
        WorldModelTest::SetUp();
        AddTiles();
        m_source.map = [land](int32_t, int32_t x, int32_t y, CFakeTerrainSource::Cell& cell)
        {
            if (land)
                land(x, y, cell);
            return true;
        };
        EnterWorld();
    }
    static void Static(uint16_t graphic, int32_t x, int32_t y, int32_t z)
    {
        NewStaticObject(graphic)->PlaceInWorld(x, y, z);
    }
    [[nodiscard]] int32_t SentCount(uint8_t id) const
    {
        int32_t n = 0;
        for (const auto& p : m_sink.sent)
            n += !p.empty() && p[0] == id ? 1 : 0;
        return n;
    }
};

TEST_F(WalkTest, TerrainCases)
{
    struct Case
    {
        const char* name;
        std::function<void(int32_t, int32_t, CFakeTerrainSource::Cell&)> land;
        std::function<void()> scene;
        int32_t fromZ;
        bool passes;
        int32_t newZ;
    };
    const auto eastLand = [](int8_t z, uint16_t graphic = 3)
    {
        return [z, graphic](int32_t x, int32_t, CFakeTerrainSource::Cell& c)
        {
            if (x == 101)
            {
                c.z = z;
                c.graphic = graphic;
            }
        };
    };
    // A plane of the given rise per cell eastward, 0 at column 100.
    const auto slope = [](int32_t rise)
    {
        return [rise](int32_t x, int32_t, CFakeTerrainSource::Cell& c)
        { c.z = static_cast<int8_t>(std::clamp(rise * (x - 100), -120, 120)); };
    };
    const Case cases[] = {
        {"flat", nullptr, [] {}, 0, true, 0},
        // A ridge along column 101: cell (100, 100) has corners (0, h, h, 0) and the goal (101, 100) corners
        // (h, 0, 0, h). Both differ equally on their diagonals, so both split along 0-2 and their tops are
        // (c0 + c2) >> 1 = h >> 1; standing on the source's top, its east edge (c1 + c2) >> 1 = h lifts the
        // standing range to h .. h + 2, and the goal's land (from its lowest corner 0 to its top h >> 1) is
        // the only surface, so the step lands on h >> 1.
        {"over a ridge of 2", eastLand(2), [] {}, 1, true, 1},
        {"over a ridge of 20", eastLand(20), [] {}, 10, true, 10},
        // h = -11: the tops are (0 - 11) >> 1 = -6 (toward minus infinity), the edge -11 gives the range
        // -11 .. -6 + 2, and the goal's top -6 lies in it.
        {"across a trench of 11", eastLand(-11), [] {}, -6, true, -6},
        // A plane rising 4 a cell eastward: the source has corners (0, 4, 4, 0) and top 2, its east edge is
        // 4, so the range is 4 .. 6; the goal (4, 8, 8, 4) has top (4 + 8) >> 1 = 6, within the range.
        {"up a slope", slope(4), [] {}, 2, true, 6},
        // Falling 4 a cell: source (0, -4, -4, 0) top -2, edge -4, range -4 .. 0; the goal (-4, -8, -8, -4)
        // has top -6: a surface below the range's top is taken.
        {"down a slope", slope(-4), [] {}, -2, true, -6},
        // 40 a cell: the goal's top 60 is far above the range 40 .. 42, but land is climbable and its lowest
        // corner 40 lies in the range, so the step climbs onto 60.
        {"up a steep slope", slope(40), [] {}, 20, true, 60},
        // The same ridge of 20 but standing below the source's top 10: the source land counts for nothing,
        // the range is -128 .. 2, and the goal's lowest corner 0 is within it: onto its top 10.
        {"a ridge of 20 from below", eastLand(20), [] {}, 0, true, 10},
        // A wall from the goal's lowest corner 4 up to 24 on the slope: the land's top 6 lies under what the
        // wall covers, so nothing is left to stand on.
        {"a wall on a slope", slope(4), [] { Static(kWall, 101, 100, 4); }, 2, false, 0},
        {"stairs up", nullptr, [] { Static(kStairs, 101, 100, 0); }, 0, true, 5},
        {"stairs down", nullptr, [] { Static(kStairs, 100, 100, 0); }, 5, true, 0},
        {"wall", nullptr, [] { Static(kWall, 101, 100, 0); }, 0, false, 0},
        {"door", nullptr, [] { Static(kDoor, 101, 100, 0); }, 0, false, 0},
        {"water", eastLand(0, kWater), [] {}, 0, false, 0},
        {"table too high to step on", nullptr, [] { Static(kTable, 101, 100, 0); }, 0, false, 0},
        {"under a platform", nullptr, [] { Static(kPlatform, 101, 100, 20); }, 0, true, 0},
        {"surface over surface", nullptr,
         []
         {
             Static(kPlatform, 100, 100, 20);
             Static(kPlatform, 101, 100, 20);
         },
         22, true, 22},
        {"platform with too little headroom", nullptr, [] { Static(kPlatform, 101, 100, 10); }, 0, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rebuild(c.land);
        c.scene();
        int32_t newZ = -999;
        EXPECT_EQ(CanWalk(101, 100, c.fromZ, 2, newZ), c.passes);
        if (c.passes)
        {
            EXPECT_EQ(newZ, c.newZ);
        }
    }
}

TEST_F(WalkTest, GhostsPassDoorsAndMobilesBlockOnlyWithoutFullStamina)
{
    Rebuild(nullptr);
    Static(kDoor, 101, 100, 0);
    int32_t z = 0;
    EXPECT_FALSE(CanWalk(101, 100, 0, 2, z));
    g_playerMobile->SetDead(true);
    EXPECT_TRUE(CanWalk(101, 100, 0, 2, z));

    Rebuild(nullptr);
    ObjectUpdateRecord r = Item(0x20, 400, 101, 100);
    ASSERT_NE(UpdateObjectFromServer(r), nullptr);
    g_playerMobile->SetStamina(50, 50);
    EXPECT_TRUE(CanWalk(101, 100, 0, 2, z)) << "full stamina walks through";
    g_playerMobile->SetStamina(49, 50);
    EXPECT_FALSE(CanWalk(101, 100, 0, 2, z));
    SetFacet(1);
    SetViewCentre(100, 100, 0);
    EXPECT_TRUE(CanWalk(101, 100, 0, 2, z)) << "mobiles block on facet 0 only";
}

TEST_F(WalkTest, DiagonalCorners)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> walls;
        bool passes;
        int32_t direction;
    };
    const Case cases[] = {
        {"all free", {}, true, 1},
        {"clockwise blocked: counter-clockwise", {{101, 100}}, true, 0},
        {"diagonal blocked: clockwise", {{101, 99}}, true, 2},
        {"both neighbours blocked", {{101, 100}, {100, 99}}, false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rebuild(nullptr);
        g_playerMobile->SetDirection(1);
        for (const auto& [x, y] : c.walls)
            Static(kWall, x, y, 0);
        int32_t d = 1;
        int32_t z = 0;
        EXPECT_EQ(TryWalkDirection(d, z, 1), c.passes);
        EXPECT_EQ(d, c.direction);
    }
}

TEST_F(WalkTest, SequencesRunZeroThenOneTo255ThenOne)
{
    Rebuild(nullptr);
    std::vector<uint8_t> sequences;
    for (int i = 0; i < 258; ++i)
    {
        QueueWalkStep(i % 2 == 0 ? 3 : 1, 0, 1); // alternating turns (the player faces north)
        ASSERT_EQ(static_cast<int>(m_sink.sent.size()), i + 1);
        const uint8_t sequence = m_sink.sent.back()[2];
        sequences.push_back(sequence);
        AcknowledgeWalkStep(sequence);
        StepPlayer();
        ASSERT_EQ(GetWalkQueueState().count, 0);
    }
    EXPECT_EQ(sequences[0], 0);
    EXPECT_EQ(sequences[1], 1);
    EXPECT_EQ(sequences[255], 255);
    EXPECT_EQ(sequences[256], 1);
    EXPECT_EQ(SentCount(0x22), 0);
}

TEST_F(WalkTest, QueueLimitKeysAndConnection)
{
    Rebuild(nullptr);
    g_playerMobile->PushWalkKey(0x11111111);
    g_playerMobile->PushWalkKey(0x22222222);
    for (int i = 0; i < 6; ++i)
        QueueWalkStep(i % 2 == 0 ? 1 : 3, 0, 1);
    ASSERT_EQ(m_sink.sent.size(), 4u);
    EXPECT_EQ(GetWalkQueueState().count, kMaxWalkSteps);
    std::array<uint8_t, 16> buffer{};
    const auto first = BuildMoveRequestPacket(buffer, 0, 0, 0x11111111);
    EXPECT_EQ(m_sink.sent[0], std::vector<uint8_t>(first.begin(), first.end()));
    EXPECT_EQ(m_sink.sent[1][3] | m_sink.sent[1][4] | m_sink.sent[1][5] | m_sink.sent[1][6], 0x22)
        << "keys are used in order";
    EXPECT_EQ(m_sink.sent[2][3] | m_sink.sent[2][4] | m_sink.sent[2][5] | m_sink.sent[2][6], 0);

    // Without a connection nothing is queued.
    ResetPlayerPosition(-1, 0, 0, 0);
    m_sink.open = false;
    QueueWalkStep(3, 0, 1);
    EXPECT_EQ(GetWalkQueueState().count, 0);
    EXPECT_EQ(m_sink.sent.size(), 4u);
}

TEST_F(WalkTest, UnknownAcknowledgementResynchronisesOnce)
{
    Rebuild(nullptr);
    QueueWalkStep(3, 0, 1);
    AcknowledgeWalkStep(77);
    AcknowledgeWalkStep(78);
    EXPECT_EQ(SentCount(0x22), 1);
    EXPECT_TRUE(GetWalkQueueState().walkBlocked);
    EXPECT_EQ(GetWalkQueueState().count, 0);
    QueueWalkStep(3, 0, 1);
    EXPECT_EQ(SentCount(0x02), 1);

    // The server's player update places the player and walking starts again at sequence 0.
    ClearResyncRequested();
    ResetPlayerPosition(-1, 0, 0, 0);
    EXPECT_FALSE(GetWalkQueueState().walkBlocked);
    QueueWalkStep(1, 0, 1);
    ASSERT_EQ(SentCount(0x02), 2);
    EXPECT_EQ(m_sink.sent.back()[2], 0);
}

TEST_F(WalkTest, WalkingMovesThePlayerAndScrollsTheView)
{
    Rebuild(nullptr);
    g_playerMobile->SetDirection(2);
    const int32_t scrollX = GetViewScrollX();
    QueueWalkStep(3, 0, 1); // east, already facing east: a move
    ASSERT_EQ(GetWalkQueueState().count, 1);
    const uint8_t sequence = m_sink.sent.back()[2];
    StepPlayer();
    EXPECT_EQ(g_playerMobile->GetX(), 100);
    EXPECT_NE(GetViewScrollX(), scrollX) << "the view follows the step";
    for (int i = 0; i < 3; ++i)
        StepPlayer();
    EXPECT_EQ(g_playerMobile->GetX(), 101);
    EXPECT_TRUE(CellHolds(101, 100, g_playerMobile));
    EXPECT_FALSE(CellHolds(100, 100, g_playerMobile));
    EXPECT_EQ(GetViewCentreX(), 100);
    AcknowledgeWalkStep(sequence);
    EXPECT_EQ(GetViewCentreX(), 101);
    EXPECT_EQ(GetWalkQueueState().count, 0);

    // A server-ordered step is acknowledged at once and sends nothing.
    const size_t sent = m_sink.sent.size();
    ForcePlayerStep(2);
    EXPECT_EQ(GetViewCentreX(), 102);
    EXPECT_EQ(m_sink.sent.size(), sent);
}

TEST_F(WalkTest, DrawnAltitudeFollowsTheSlopeDuringAStep)
{
    // A plane rising 4 a cell eastward: (100, 100) has corners (0, 4, 4, 0), top 2; (101, 100) has (4, 8, 8,
    // 4), top 6; a walking step takes 4 ticks.
    Rebuild([](int32_t x, int32_t, CFakeTerrainSource::Cell& c)
            { c.z = static_cast<int8_t>(4 * (x - 100)); });
    ResetPlayerPosition(0, 100, 100, 2);
    g_playerMobile->SetDirection(2);
    g_playerMobile->UpdateDrawnZ();
    EXPECT_EQ(g_playerMobile->GetDrawnZ(), 2) << "standing: the split diagonal's mean";
    QueueWalkStep(3, 0, 1);
    ASSERT_EQ(GetWalkQueueState().count, 1);
    EXPECT_EQ(GetWalkQueueState().steps[0].altitude, 6);
    // k = 1, 2: the own cell toward the east edge (4 + 4) >> 1 = 4: (4 + 2) >> 1 = 3, then the edge 4.
    // k = 3: the goal cell from its west edge (4 + 4) >> 1 = 4, a quarter in: (4 + 6) >> 1 = 5.
    // k = 4: the step is done; the goal's mean 6.
    const int32_t expected[] = {3, 4, 5, 6};
    for (const int32_t z : expected)
    {
        StepPlayer();
        EXPECT_EQ(g_playerMobile->GetDrawnZ(), z);
    }
    EXPECT_EQ(g_playerMobile->GetX(), 101);
    EXPECT_EQ(g_playerMobile->GetZ(), 6);
}

TEST_F(WalkTest, SlopedDiagonalLandsOnTheGoalsTop)
{
    // The rising plane: the south-east step leaves (0, 4, 4, 0) at its top 2 through the corner c2 = 4,
    // so the range is 4 .. 6, and the goal (101, 101) has corners (4, 8, 8, 4) and top 6.
    Rebuild([](int32_t x, int32_t, CFakeTerrainSource::Cell& c)
            { c.z = static_cast<int8_t>(4 * (x - 100)); });
    int32_t z = -999;
    EXPECT_TRUE(CanWalk(101, 101, 2, 3, z));
    EXPECT_EQ(z, 6);
}

TEST_F(WalkTest, FallOf22SaysOuch)
{
    InitJournal();
    // A cliff: column 101 is untextured land, so it is drawn flat and stood on at its own altitude -30 (a
    // textured column would be stretched, and its top would be the mean -15 of its diagonal).
    Rebuild(
        [](int32_t x, int32_t, CFakeTerrainSource::Cell& c)
        {
            c.z = x == 101 ? -30 : 0;
            c.graphic = x == 101 ? kUntextured : kGrass;
        });
    g_playerMobile->SetDirection(2);
    QueueWalkStep(3, 0, 1);
    ASSERT_EQ(GetWalkQueueState().count, 1);
    EXPECT_EQ(GetWalkQueueState().steps[0].fall, 1);
    int ticks = 0;
    while (g_playerMobile->GetX() == 100 && ticks < 20)
    {
        StepPlayer();
        ++ticks;
    }
    EXPECT_EQ(ticks, 4 + 2 * (30 / 11)); // a fall lengthens the step
    // Shown over the player, and journaled.
    ASSERT_NE(GetNewestBark(g_playerMobile), nullptr);
    EXPECT_EQ(GetNewestBark(g_playerMobile)->GetText(), "ouch!");
    ASSERT_NE(g_journalTail, nullptr);
    EXPECT_EQ(g_journalTail->text, "ouch!");
    EXPECT_EQ(g_playerMobile->GetZ(), -30);
}

TEST(WalkKeysTest, PushSetPop)
{
    CPlayerMobile player(1, 400, 0);
    for (uint32_t k = 1; k <= 6; ++k)
        player.PushWalkKey(k); // the sixth has no slot
    player.SetWalkKey(9, 5);   // past the slots
    player.SetWalkKey(9, -1);
    player.SetWalkKey(42, 1);
    EXPECT_EQ(player.PopWalkKey(), 1u);
    EXPECT_EQ(player.PopWalkKey(), 42u);
    EXPECT_EQ(player.PopWalkKey(), 3u);
    EXPECT_EQ(player.PopWalkKey(), 4u);
    EXPECT_EQ(player.PopWalkKey(), 5u);
    EXPECT_EQ(player.PopWalkKey(), 0u);
}

} // namespace
