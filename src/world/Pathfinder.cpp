/*
 * Finds walkable routes with an A* search over tiles and feeds them to the walk queue step by
 * step. FindPath takes the cheapest open node, tests it against the goal and expands it into its
 * neighbours; StartFollowingPath then links the result forwards and StepAlongPath queues one turn
 * or step per call. Everything lives in the single g_path, so there is one search at a time, and a
 * new search or FreePathNodes invalidates every node pointer handed out before.
 */
#include "world/Pathfinder.h"

#include "core/Log.h"
#include "world/Facets.h"
#include "world/Mobile.h"
#include "world/Terrain.h"
#include "world/Walking.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <vector>

namespace
{

constexpr int32_t kGoalAltitudeTolerance = 8;
constexpr int32_t kServerRequestReload = 20;
constexpr int32_t kFollowerQueueLimit = 3;
constexpr int32_t kNoWrapFrom = 5120;

// Altitude is part of the key, so two floors above each other on the same x and y are separate
// nodes.
struct TileKey
{
    int32_t x;
    int32_t y;
    int32_t z;
    bool operator==(const TileKey&) const = default;
};
struct TileKeyHash
{
    size_t operator()(const TileKey& k) const
    {
        // The shifted fields can overlap, above all for a negative z, whose upper bits are all
        // set. That only costs collisions, since equality compares the full key.
        const uint64_t packed = (static_cast<uint64_t>(static_cast<uint32_t>(k.x)) << 40) ^
                                (static_cast<uint64_t>(static_cast<uint32_t>(k.y)) << 16) ^
                                static_cast<uint64_t>(static_cast<uint32_t>(k.z));
        return std::hash<uint64_t>{}(packed);
    }
};

// The vector owns the nodes; the lists, the map and the parent and child links merely point at
// them. Growing the vector moves the owners, not the nodes, so those pointers hold until
// FreePathNodes.
struct PathSearch
{
    // Heads that carry no tile.
    PathNode open;
    PathNode closed;
    int32_t taken = 0;
    int32_t goalX = 0;
    int32_t goalY = 0;
    int32_t goalZ = 0;
    PathNode* goal = nullptr;
    std::vector<std::unique_ptr<PathNode>> nodes;
    // Finds the one node of a tile in either list without walking them; the lists keep their order.
    std::unordered_map<TileKey, PathNode*, TileKeyHash> byTile;
    std::vector<PathNode*> work;
    bool active = false;
    PathNode* current = nullptr;
    int32_t serverCounter = kServerRequestReload;
};

PathSearch g_path;

float Estimate(int32_t x, int32_t y, int32_t z)
{
    const auto dx = static_cast<double>(x - g_path.goalX);
    const auto dy = static_cast<double>(y - g_path.goalY);
    const auto dz = static_cast<double>(z - g_path.goalZ);
    return static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

PathNode* NewNode(PathNode* parent, int32_t x, int32_t y, int32_t z, float g)
{
    auto node = std::make_unique<PathNode>();
    node->parent = parent;
    node->x = x;
    node->y = y;
    node->z = z;
    node->g = g;
    node->h = Estimate(x, y, z);
    node->f = node->g + node->h;
    PathNode* const raw = node.get();
    g_path.nodes.push_back(std::move(node));
    g_path.byTile[TileKey{x, y, z}] = raw;
    return raw;
}

// Before the first node whose f is not smaller, so a new node goes before older nodes of equal f.
void InsertIntoOpenList(PathNode* node)
{
    PathNode* before = &g_path.open;
    while (before->listNext != nullptr && before->listNext->f < node->f)
        before = before->listNext;
    node->listNext = before->listNext;
    before->listNext = node;
}

// Slots fill from the front, which lets ImproveChildren stop at the first empty one. With no slot
// free the child is not recorded.
void AddChild(PathNode* parent, PathNode* child)
{
    for (PathNode*& slot : parent->children)
        if (slot == nullptr)
        {
            slot = child;
            return;
        }
}

// Each child that the node reaches more cheaply takes the node as its parent.
void ImproveChildren(PathNode* node)
{
    for (PathNode* child : node->children)
    {
        if (child == nullptr)
            break;
        const float g = node->g + 1;
        if (g < child->g)
        {
            child->g = g;
            child->parent = node;
            child->f = g + child->h;
            g_path.work.push_back(child);
        }
    }
}

PathNode* StartNode()
{
    PathNode* node = g_path.goal;
    while (node != nullptr && node->parent != nullptr)
        node = node->parent;
    return node;
}

void ShowOverPlayer(const char* text)
{
    if (g_playerMobile != nullptr)
        g_playerMobile->AddBark(text, 0, 0, nullptr, false);
}

} // namespace

void InitPathfinder()
{
    FreePathNodes();
    g_path.work.reserve(64);
    g_path.active = false;
    g_path.current = nullptr;
    g_path.serverCounter = kServerRequestReload;
}

void ShutdownPathfinder()
{
    FreePathNodes();
    g_path.work = {};
    g_path.active = false;
    g_path.current = nullptr;
}

// Leaves the active flag alone, so a caller that ends a path must clear it as well, while one that
// repaths can keep it set.
void FreePathNodes()
{
    g_path.open.listNext = nullptr;
    g_path.closed.listNext = nullptr;
    g_path.byTile.clear();
    g_path.nodes.clear();
    g_path.goal = nullptr;
    g_path.current = nullptr;
}

bool CanWalkDiagonal(int32_t x, int32_t y, int32_t z, int32_t direction, int32_t& newZ)
{
    // Direction 1 needs 0, 1 and 2 to be walkable, and direction 7 needs 6, 7 and 0. newZ is
    // written only on success, with the altitude of the diagonal tile.
    const int32_t d = direction & 7;
    const int32_t ccw = (d + 7) & 7;
    const int32_t cw = (d + 1) & 7;
    int32_t diagonalZ = z;
    int32_t sideZ = z;
    if (!CanWalk(x + kDirDx[d], y + kDirDy[d], z, d, diagonalZ) ||
        !CanWalk(x + kDirDx[ccw], y + kDirDy[ccw], z, ccw, sideZ) ||
        !CanWalk(x + kDirDx[cw], y + kDirDy[cw], z, cw, sideZ))
        return false;
    newZ = diagonalZ;
    return true;
}

void ExpandPathNode(PathNode* node)
{
    // A diagonal step tests the two orthogonal steps beside it, which are this node's own even directions:
    // each walk test runs once.
    std::array<bool, 8> passes{};
    std::array<int32_t, 8> altitude{};
    for (int32_t d = 0; d < 8; d += 2)
    {
        altitude[static_cast<size_t>(d)] = node->z;
        passes[static_cast<size_t>(d)] =
            CanWalk(node->x + kDirDx[d], node->y + kDirDy[d], node->z, d, altitude[static_cast<size_t>(d)]);
    }
    // Must follow the even pass, whose results it reads; for direction 7 the mask wraps the second
    // neighbour from 8 to 0.
    for (int32_t d = 1; d < 8; d += 2)
    {
        altitude[static_cast<size_t>(d)] = node->z;
        passes[static_cast<size_t>(d)] =
            passes[static_cast<size_t>(d - 1)] && passes[static_cast<size_t>((d + 1) & 7)] &&
            CanWalk(node->x + kDirDx[d], node->y + kDirDy[d], node->z, d, altitude[static_cast<size_t>(d)]);
    }
    for (int32_t d = 0; d < 8; ++d)
        if (passes[static_cast<size_t>(d)])
            AddPathNode(node, node->x + kDirDx[d], node->y + kDirDy[d], altitude[static_cast<size_t>(d)]);
}

void AddPathNode(PathNode* parent, int32_t x, int32_t y, int32_t z)
{
    // Each step costs 1, diagonals included, so g counts the steps from the start.
    const float g = std::trunc(parent->g) + 1;
    const auto found = g_path.byTile.find(TileKey{x, y, z});
    if (found == g_path.byTile.end())
    {
        PathNode* const node = NewNode(parent, x, y, z, g);
        InsertIntoOpenList(node);
        AddChild(parent, node);
        return;
    }
    PathNode* const node = found->second;
    AddChild(parent, node);
    // On equal cost the older parent stays.
    if (g >= node->g)
        return;
    node->g = g;
    node->parent = parent;
    node->f = g + node->h;
    // An open node keeps its place in the list.
    if (node->closed)
        PropagatePathCosts(node);
}

void PropagatePathCosts(PathNode* node)
{
    // Works through descendants with an explicit stack instead of recursion. If a node drops from
    // 7 to 5, its child at 8 becomes 6 and that child's own child at 9 becomes 7. Only strictly
    // cheaper nodes are pushed, so it ends even where child links form loops.
    g_path.work.clear();
    ImproveChildren(node);
    while (!g_path.work.empty())
    {
        PathNode* const next = g_path.work.back();
        g_path.work.pop_back();
        ImproveChildren(next);
    }
}

PathNode* FindPath(int32_t startX, int32_t startY, int32_t startZ, int32_t goalX, int32_t goalY,
                   int32_t goalZ, int32_t nodeLimit, int32_t tolerance)
{
    FreePathNodes();
    g_path.taken = 0;
    g_path.goalX = goalX;
    g_path.goalY = goalY;
    g_path.goalZ = goalZ;
    InsertIntoOpenList(NewNode(nullptr, startX, startY, startZ, 0));
    for (;;)
    {
        PathNode* const node = g_path.open.listNext;
        if (node == nullptr)
            return nullptr;
        g_path.open.listNext = node->listNext;
        node->listNext = g_path.closed.listNext;
        g_path.closed.listNext = node;
        node->closed = true;
        ++g_path.taken;
        // Checked before the goal test: with a limit of 100, a goal taken as node 100 is found, as
        // node 101 it is not.
        if (g_path.taken > nodeLimit || g_path.taken > kMaxPathNodes)
            return nullptr;
        // Tolerance 1 accepts the goal tile and the eight around it. A start that already
        // qualifies is returned itself, as a path without steps.
        if (std::abs(node->x - goalX) <= tolerance && std::abs(node->y - goalY) <= tolerance &&
            std::abs(node->z - goalZ) <= kGoalAltitudeTolerance)
        {
            g_path.goal = node;
            return node;
        }
        ExpandPathNode(node);
    }
}

void LinkPathBackPointers()
{
    // Parents lead from goal to start, but the follower walks the other way.
    for (PathNode* node = g_path.goal; node != nullptr && node->parent != nullptr; node = node->parent)
        node->parent->nextOnPath = node;
}

void StartFollowingPath(PathNode* goal)
{
    // Accepts only the goal of the latest search; a node from an earlier one has been freed.
    if (goal == nullptr || goal != g_path.goal)
        return;
    g_path.active = true;
    LinkPathBackPointers();
    g_path.current = StartNode();
    if (g_path.current != nullptr)
        g_path.current->direction = g_playerMobile != nullptr ? (g_playerMobile->GetDirection() & 7) : 0;
}

void StopFollowingPath()
{
    g_path.active = false;
}

void GetPathStartPosition(int32_t& startX, int32_t& startY, int32_t& startZ)
{
    startX = GetViewCentreX();
    startY = GetViewCentreY();
    startZ = GetViewCentreZ();
    const WalkQueueState& queue = GetWalkQueueState();
    // Starts from where the player will be once the queued steps are done. Entries that change the
    // facing are turns and move nothing, and acknowledged steps are not added.
    for (int32_t i = 0; i < queue.count; ++i)
    {
        const WalkStep& step = queue.steps[static_cast<size_t>(i)];
        if (step.direction == step.facingBefore && step.acknowledged == 0)
        {
            startX += kDirDx[step.direction & 7];
            startY += kDirDy[step.direction & 7];
            startZ = step.altitude;
        }
    }
    // Past this x neither axis is wrapped. Below it, -1 becomes the last column or row.
    if (startX < kNoWrapFrom)
    {
        const int32_t ww = GetFacetWrapWidth(GetTerrainFacet());
        const int32_t wh = GetFacetWrapHeight(GetTerrainFacet());
        if (ww > 0)
            startX = startX < 0 ? startX + ww : (startX >= ww ? startX - ww : startX);
        if (wh > 0)
            startY = startY < 0 ? startY + wh : (startY >= wh ? startY - wh : startY);
    }
}

void StartPathfinding(int32_t x, int32_t y, int32_t z)
{
    // Lets one call in nineteen through: from 20, the first eighteen calls count down to 2 and
    // return, and the nineteenth reaches 1 and searches.
    if (--g_path.serverCounter > 1)
        return;
    g_path.serverCounter = kServerRequestReload;
    char text[64];
    std::snprintf(text, sizeof text, "%d %d %d", x, y, z);
    ShowOverPlayer(text);

    int32_t startX = 0;
    int32_t startY = 0;
    int32_t startZ = 0;
    GetPathStartPosition(startX, startY, startZ);
    PathNode* const goal = FindPath(startX, startY, startZ, x, y, z, kPathNodeLimit, 1);
    if (goal == nullptr)
    {
        g_path.active = false;
        LogMessage("PathfindTo %d %d %d: no path from %d %d %d within %d nodes", x, y, z, startX, startY,
                   startZ, kPathNodeLimit);
        return;
    }
    StartFollowingPath(goal);
    std::snprintf(text, sizeof text, "Pathfinding to %d, %d, %d.", x, y, z);
    ShowOverPlayer(text);
}

void StepAlongPath()
{
    if (!g_path.active || GetWalkQueueState().count >= kFollowerQueueLimit)
        return;
    PathNode* const current = g_path.current;
    if (current == nullptr || current->nextOnPath == nullptr)
    {
        g_path.active = false;
        FreePathNodes();
        return;
    }
    const PathNode* const next = current->nextOnPath;
    int32_t d = -1;
    for (int32_t i = 0; i < 8; ++i)
        if (kDirDx[i] == next->x - current->x && kDirDy[i] == next->y - current->y)
            d = i;
    if (d < 0)
    {
        // Consecutive nodes are neighbours; anything else ends the path.
        g_path.active = false;
        FreePathNodes();
        return;
    }
    // A change of direction costs a call of its own. Facing 0 with the next node in direction 2,
    // the first call queues a turn and stays on this node; the second finds the directions equal
    // and moves on.
    if (d == current->direction)
        g_path.current = current->nextOnPath;
    g_path.current->direction = d;
    QueueWalkStep(d + 1, -1, 1);
}

bool IsPathActive()
{
    return g_path.active;
}

const PathNode* GetCurrentPathNode()
{
    return g_path.current;
}

int32_t GetPathNodesTaken()
{
    return g_path.taken;
}
