// The walk test over a table of terrain cases built in memory, the diagonal substitution, and the step
// queue: sequences, limits, keys, acknowledgements, resynchronisation and reset.
#include "WorldModelFixture.h"
#include "comm/Journal.h"
#include "net/PacketBuilders.h"
#include "render/Projection.h"
#include "windows/character/BarkGump.h"
#include "world/TileData.h"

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
    const Case cases[] = {
        {"flat", nullptr, [] {}, 0, true, 0},
        {"step up 2", eastLand(2), [] {}, 0, true, 2},
        {"step up 3 is too high", eastLand(3), [] {}, 0, false, 0},
        {"drop of 10", eastLand(-10), [] {}, 0, true, -10},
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

TEST_F(WalkTest, FallOf22SaysOuch)
{
    InitJournal();
    Rebuild([](int32_t x, int32_t, CFakeTerrainSource::Cell& c) { c.z = x == 101 ? -30 : 0; });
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
