#pragma once

#include <array>
#include <cstdint>

// Walking the player to a distant place by itself: an A* search over tiles with the walk test, and a
// follower that turns the found path into ordinary step requests, one or two a tile, each world step.

struct PathNode
{
    float f = 0;
    float h = 0;
    float g = 0; // steps from the start, always whole
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    int32_t direction = 0; // the direction last requested by the follower from this node
    PathNode* parent = nullptr;
    PathNode* nextOnPath = nullptr;
    std::array<PathNode*, 8> children{}; // filled in order
    PathNode* listNext = nullptr;
    bool closed = false; // which list holds it
};

// Every search stops after this many nodes, whatever its own limit.
inline constexpr int32_t kMaxPathNodes = 5000;
// The limits of the starters.
inline constexpr int32_t kPathNodeLimit = 500;
inline constexpr int32_t kFollowPathNodeLimit = 100;

void InitPathfinder();
void ShutdownPathfinder();

// The goal node, or none; the path is the goal's parent chain back to the start.
[[nodiscard]] PathNode* FindPath(int32_t startX, int32_t startY, int32_t startZ, int32_t goalX, int32_t goalY,
                                 int32_t goalZ, int32_t nodeLimit, int32_t tolerance);
void FreePathNodes();
// A diagonal step passes into the diagonal cell and into both orthogonal neighbours, each tested from (x, y,
// z); the altitude is the diagonal cell's.
[[nodiscard]] bool CanWalkDiagonal(int32_t x, int32_t y, int32_t z, int32_t direction, int32_t& newZ);
void ExpandPathNode(PathNode* node);
void AddPathNode(PathNode* parent, int32_t x, int32_t y, int32_t z);
void PropagatePathCosts(PathNode* node);
void LinkPathBackPointers();

// What every starter does after a successful search: the path becomes active from its start node.
void StartFollowingPath(PathNode* goal);
// Where the player will stand once its unacknowledged queued moves are walked: the start of every search.
void GetPathStartPosition(int32_t& x, int32_t& y, int32_t& z);
// The server's PathfindTo request.
void StartPathfinding(int32_t x, int32_t y, int32_t z);
// The follower, once per world step before the player's walker.
void StepAlongPath();
// Walking commands that end following.
void StopFollowingPath();

[[nodiscard]] bool IsPathActive();
[[nodiscard]] const PathNode* GetCurrentPathNode();
// The nodes taken from the open list by the last search.
[[nodiscard]] int32_t GetPathNodesTaken();
