// The A* search over a table of small maps built in memory, and the follower that turns a found path into
// step requests.
#include "world/Pathfinder.h"

#include "WorldModelFixture.h"
#include "net/PathfindPackets.h"
#include "world/TileData.h"

#include <array>
#include <functional>
#include <vector>

namespace
{

constexpr uint16_t kWall = 0x100;
constexpr uint16_t kStairs = 0x101;

struct Tile
{
    int32_t x;
    int32_t y;
    int32_t z;
    bool operator==(const Tile&) const = default;
};

class PathfinderTest : public WorldModelTest
{
protected:
    void SetUp() override
    {
        WorldModelTest::SetUp();
        InitPathfinder();
        Rebuild();
    }
    void TearDown() override
    {
        ShutdownPathfinder();
        WorldModelTest::TearDown();
    }
    void Rebuild()
    {
        WorldModelTest::TearDown();
        m_source = CFakeTerrainSource();
        WorldModelTest::SetUp();
        m_source.staticTiles[kWall] = StaticTileInfo{0x40, 20, 1, 0};
        m_source.staticTiles[kStairs] = StaticTileInfo{tileflag::kSurface | tileflag::kBridge, 10, 1, 0};
        EnterWorld();
        g_playerMobile->SetDirection(0);
    }
    static void Static(uint16_t graphic, int32_t x, int32_t y, int32_t z = 0)
    {
        NewStaticObject(graphic)->PlaceInWorld(x, y, z);
    }
    // The path from the start to the goal.
    static std::vector<Tile> PathOf(const PathNode* goal)
    {
        std::vector<Tile> path;
        for (const PathNode* n = goal; n != nullptr; n = n->parent)
            path.insert(path.begin(), Tile{n->x, n->y, n->z});
        return path;
    }
    [[nodiscard]] std::vector<int32_t> SentMoveDirections() const
    {
        std::vector<int32_t> directions;
        for (const auto& p : m_sink.sent)
            if (p.size() > 1 && p[0] == 0x02)
                directions.push_back(p[1] & 7);
        return directions;
    }
};

TEST_F(PathfinderTest, SearchOverSmallMaps)
{
    struct Case
    {
        const char* name;
        std::function<void()> scene;
        Tile goal;
        int32_t limit;
        int32_t tolerance;
        bool found;
        int32_t steps;           // the goal's g
        std::vector<Tile> along; // tiles the path must pass, in order
        std::vector<Tile> avoid; // tiles it must not touch
    };
    const auto wallWithGap = []
    {
        for (int32_t y = 90; y <= 110; ++y)
            if (y != 97)
                Static(kWall, 102, y);
    };
    const auto ringAroundStart = []
    {
        for (int32_t d = 0; d < 8; ++d)
            Static(kWall, 100 + kDirDx[static_cast<size_t>(d)], 100 + kDirDy[static_cast<size_t>(d)]);
    };
    const auto stairsInCorridor = []
    {
        for (int32_t y = 95; y <= 105; ++y)
            if (y != 100)
                Static(kWall, 101, y);
        Static(kStairs, 101, 100);
    };
    // Steps are counted by hand: every step, straight or diagonal, costs 1, and a diagonal needs both
    // orthogonal neighbours free.
    const Case cases[] = {
        // Straight east: each east node has f = 5 exactly and leads.
        {"open ground", [] {}, {105, 100, 0}, 500, 0, true, 5, {{101, 100, 0}, {104, 100, 0}}, {}},
        {"open diagonal", [] {}, {103, 103, 0}, 500, 0, true, 3, {{101, 101, 0}, {102, 102, 0}}, {}},
        {"tolerance 1 stops a tile short", [] {}, {105, 100, 0}, 500, 1, true, 4, {}, {{105, 100, 0}}},
        {"start is the goal", [] {}, {100, 100, 0}, 500, 0, true, 0, {}, {}},
        // Into (101, 97) in 3 steps, through the gap (102, 97) and (103, 97) east only (the wall rules out
        // the
        // diagonals in and out), then 3 steps down to (104, 100).
        {"wall with a gap", wallWithGap, {104, 100, 0}, 500, 0, true, 8, {{102, 97, 0}, {103, 97, 0}}, {}},
        // The only first node is the start: the open list runs dry.
        {"no path", ringAroundStart, {105, 100, 0}, 500, 0, false, 0, {}, {}},
        // Straight east every node has f = 15 and leads: the goal is the 16th node taken.
        {"goal is the last node within the limit", [] {}, {115, 100, 0}, 16, 0, true, 15, {}, {}},
        {"goal one past the node limit", [] {}, {115, 100, 0}, 15, 0, false, 0, {}, {}},
        // The wall at (101, 100) forbids the diagonal: north, then east.
        {"no corner cutting",
         [] { Static(kWall, 101, 100); },
         {101, 99, 0},
         500,
         0,
         true,
         2,
         {{100, 99, 0}},
         {}},
        // Over the stairs (top 5 of height 10) and down again; around the corridor is far longer.
        {"stairs", stairsInCorridor, {102, 100, 0}, 500, 0, true, 2, {{101, 100, 5}}, {{101, 100, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rebuild();
        c.scene();
        const PathNode* const goal =
            FindPath(100, 100, 0, c.goal.x, c.goal.y, c.goal.z, c.limit, c.tolerance);
        ASSERT_EQ(goal != nullptr, c.found);
        if (!c.found)
            continue;
        EXPECT_EQ(goal->g, static_cast<float>(c.steps));
        const std::vector<Tile> path = PathOf(goal);
        ASSERT_EQ(path.size(), static_cast<size_t>(c.steps + 1));
        EXPECT_EQ(path.front(), (Tile{100, 100, 0}));
        for (size_t i = 1; i < path.size(); ++i)
        {
            EXPECT_LE(std::abs(path[i].x - path[i - 1].x), 1);
            EXPECT_LE(std::abs(path[i].y - path[i - 1].y), 1);
        }
        size_t from = 0;
        for (const Tile& t : c.along)
        {
            const auto at = std::find(path.begin() + static_cast<std::ptrdiff_t>(from), path.end(), t);
            EXPECT_NE(at, path.end()) << "misses " << t.x << "," << t.y << "," << t.z;
            from = static_cast<size_t>(at - path.begin());
        }
        for (const Tile& t : c.avoid)
            EXPECT_EQ(std::find(path.begin(), path.end(), t), path.end()) << t.x << "," << t.y << "," << t.z;
    }
}

TEST_F(PathfinderTest, UnreachableGoalStopsAtTheNodeLimit)
{
    // Altitude 100 is never reached: the node limit ends the search at its 501st node.
    EXPECT_EQ(FindPath(100, 100, 0, 100, 100, 100, 500, 1), nullptr);
    EXPECT_EQ(GetPathNodesTaken(), 501);
    // Without a limit the search ends when the land held around the view runs out, below the cap.
    EXPECT_EQ(FindPath(100, 100, 0, 100, 100, 100, 100000, 1), nullptr);
    EXPECT_LE(GetPathNodesTaken(), kMaxPathNodes);
}

TEST_F(PathfinderTest, CanWalkDiagonalNeedsBothNeighbours)
{
    int32_t z = -1;
    EXPECT_TRUE(CanWalkDiagonal(100, 100, 0, 3, z));
    EXPECT_EQ(z, 0);
    Static(kWall, 100, 101); // south of the start: the clockwise neighbour of south-east
    EXPECT_FALSE(CanWalkDiagonal(100, 100, 0, 3, z));
    EXPECT_TRUE(CanWalkDiagonal(100, 100, 0, 1, z)) << "north-east is untouched";
}

TEST_F(PathfinderTest, FollowingTurnsOnceThenRequestsATile)
{
    // The player faces north; the path runs two tiles east.
    StartFollowingPath(FindPath(100, 100, 0, 102, 100, 0, kPathNodeLimit, 0));
    ASSERT_TRUE(IsPathActive());
    for (int i = 0; i < 4; ++i)
        StepAlongPath();
    // A turn in place, then one move a tile; the fourth call finds three steps queued and waits.
    EXPECT_EQ(SentMoveDirections(), (std::vector<int32_t>{2, 2, 2}));
    EXPECT_TRUE(IsPathActive());
    for (const auto& p : m_sink.sent)
        AcknowledgeWalkStep(p[2]);
    for (int i = 0; i < 20 && GetWalkQueueState().count > 0; ++i)
        StepPlayer();
    ASSERT_EQ(GetWalkQueueState().count, 0);
    StepAlongPath();
    EXPECT_FALSE(IsPathActive()) << "the last node was reached";
    EXPECT_EQ(SentMoveDirections().size(), 3u);
    EXPECT_EQ(GetViewCentreX(), 102);
}

TEST_F(PathfinderTest, FollowingGoesOnPastARefusedStep)
{
    StartFollowingPath(FindPath(100, 100, 0, 103, 100, 0, kPathNodeLimit, 0));
    ASSERT_TRUE(IsPathActive());
    Static(kWall, 102, 100); // a door shuts after the search
    for (int i = 0; i < 4; ++i)
        StepAlongPath();
    // The turn and the move to (101, 100) go out; the two moves into and past the wall are refused by the
    // walk test, and the follower still advances a node each time.
    EXPECT_EQ(SentMoveDirections(), (std::vector<int32_t>{2, 2}));
    ASSERT_NE(GetCurrentPathNode(), nullptr);
    EXPECT_EQ(GetCurrentPathNode()->x, 103);
    StepAlongPath();
    EXPECT_FALSE(IsPathActive());
    EXPECT_EQ(SentMoveDirections().size(), 2u);
}

TEST_F(PathfinderTest, StartEqualsGoalEndsWithoutARequest)
{
    StartFollowingPath(FindPath(100, 100, 0, 100, 100, 0, kPathNodeLimit, 0));
    ASSERT_TRUE(IsPathActive());
    StepAlongPath();
    EXPECT_FALSE(IsPathActive());
    EXPECT_TRUE(SentMoveDirections().empty());
}

TEST_F(PathfinderTest, ServerRequestActsOnEveryNineteenthCall)
{
    // The packet: id, x, y, z as 16-bit big-endian values.
    const std::array<uint8_t, 7> packet = {0x38, 0, 102, 0, 100, 0, 0};
    for (int i = 0; i < 18; ++i)
    {
        HandlePathfindToPacket(packet);
        ASSERT_FALSE(IsPathActive()) << "call " << i + 1;
    }
    HandlePathfindToPacket(packet);
    EXPECT_TRUE(IsPathActive());
    // Tolerance 1 ends the path at (101, 100).
    StepAlongPath();
    StepAlongPath();
    EXPECT_EQ(SentMoveDirections(), (std::vector<int32_t>{2, 2}));
}

TEST_F(PathfinderTest, ServerRequestFarOutsideTheMapLeavesThePlayer)
{
    const std::array<uint8_t, 7> packet = {0x38, 0xFF, 0xF0, 0xFF, 0xF0, 0, 0};
    for (int i = 0; i < 19; ++i)
        HandlePathfindToPacket(packet);
    EXPECT_FALSE(IsPathActive());
    EXPECT_LE(GetPathNodesTaken(), kPathNodeLimit + 1);
    StepAlongPath();
    EXPECT_TRUE(SentMoveDirections().empty());
    EXPECT_EQ(GetViewCentreX(), 100);
    // A short packet is dropped.
    const std::array<uint8_t, 3> shortPacket = {0x38, 0, 1};
    HandlePathfindToPacket(shortPacket);
    EXPECT_FALSE(IsPathActive());
}

} // namespace

namespace
{

TEST_F(PathfinderTest, FollowingAMobileSearchesAPathToIt)
{
    g_playerMobile->m_following = true;
    g_playerMobile->m_followedSerial = 0x55;
    // Two tiles away: close enough, no search.
    ASSERT_NE(UpdateObjectFromServer(Item(0x55, 400, 102, 100)), nullptr);
    EXPECT_FALSE(IsPathActive());
    // Six tiles away: a path to within a tile of it.
    ASSERT_NE(UpdateObjectFromServer(Item(0x55, 400, 106, 100)), nullptr);
    ASSERT_TRUE(IsPathActive());
    StepAlongPath();
    EXPECT_EQ(SentMoveDirections(), (std::vector<int32_t>{2}));
}

TEST_F(PathfinderTest, FollowingAMobileBehindWallsStops)
{
    // A ring of walls around (110, 100).
    for (int32_t d = 0; d < 8; ++d)
        Static(kWall, 110 + kDirDx[static_cast<size_t>(d)], 100 + kDirDy[static_cast<size_t>(d)]);
    g_playerMobile->m_following = true;
    g_playerMobile->m_followedSerial = 0x56;
    ASSERT_NE(UpdateObjectFromServer(Item(0x56, 400, 110, 100)), nullptr);
    EXPECT_FALSE(IsPathActive()) << "no path within the 100 nodes of following";
    EXPECT_LE(GetPathNodesTaken(), kFollowPathNodeLimit + 1);
}

} // namespace
