#pragma once

#include <array>
#include <cstdint>
#include <span>

// The player's walking by local prediction: a step passes the walk test, is queued (at most 4) and
// requested at once; the world step walks the queue tile by tile and scrolls the view; the server's
// acknowledgements take walked steps off the queue, and any loss of order throws the queue away.

inline constexpr std::array<int32_t, 10> kDirDx = {0, 1, 1, 1, 0, -1, -1, -1, 0, 1};
inline constexpr std::array<int32_t, 10> kDirDy = {-1, -1, 0, 1, 1, 1, 0, -1, -1, -1};
inline constexpr int32_t kMaxWalkSteps = 4;
inline constexpr int32_t kMaxCellSurfaces = 256;

struct WalkStep
{
    uint8_t direction = 0;
    uint8_t facingBefore = 0;
    uint8_t sequence = 0;
    int32_t acknowledged = 0;
    uint8_t run = 0;
    uint8_t fall = 0;
    int8_t altitude = 0;
};

namespace surface
{
inline constexpr uint16_t kBlocks = 1;
inline constexpr uint16_t kSurface = 2;
inline constexpr uint16_t kClimbable = 4;
} // namespace surface

class CWorldObject;
struct CellSurface
{
    uint16_t kind = 0;
    int16_t z = 0;
    int16_t top = 0;
    int16_t height = 0;
    const CWorldObject* land = nullptr;
};

// Collection, standing range and the walk test of one step.
[[nodiscard]] int32_t CollectCellSurfaces(std::span<CellSurface> records, int32_t x, int32_t y, int32_t mode);
void GetStandingRange(int32_t& low, int32_t& high, int32_t x, int32_t y, int32_t z, int32_t direction,
                      int32_t mode);
[[nodiscard]] bool CanWalk(int32_t x, int32_t y, int32_t z, int32_t direction, int32_t& newZ);
[[nodiscard]] bool TryWalkDirection(int32_t& direction, int32_t& z, int32_t test);

// Requests: direction 1..8 (8 may be 0); run 0, 1, or -1 for "by the mouse".
void QueueWalkStep(int32_t direction, int32_t run, int32_t test);
void RequestKeyWalk(int32_t direction, uint32_t keyFlags, bool controlDown);
void RequestMouseWalk(int32_t direction, bool run);

// The world step's walker, and the server's answers.
void StepPlayer();
void AcknowledgeWalkStep(uint8_t sequence);
void ResetPlayerPosition(int32_t sequence, int32_t x, int32_t y, int32_t z);
void ForcePlayerStep(uint8_t direction);
// Logout, facet change, server switch.
void ResetPlayerStepState();
// The resync-requested flag is cleared by the player update; the follow status sets the wait flag.
void ClearResyncRequested();
void SetWaitForAcknowledgement(bool on);

void ComputeStepOffset(int32_t direction, int32_t k);
// In war mode, once no request is outstanding and the last one is more than 3 s old: a turn toward the
// mobile last swung at.
void FaceCombatant();

struct WalkQueueState
{
    std::array<WalkStep, kMaxWalkSteps> steps;
    int32_t count = 0;
    int32_t position = 0;
    uint8_t sequence = 0;
    bool walkBlocked = false;
    bool resyncRequested = false;
    bool waitForAck = false;
    int32_t requestsOutstanding = 0;
    int64_t lastRequestSeconds = 0;
    int32_t tick = 0;         // k
    int32_t ticksPerStep = 1; // T
    bool running = false;
    bool falling = false;
    int32_t fallStart = 0;
    int32_t fallEnd = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t animationCounter = 0;
    bool standing = false;
};
[[nodiscard]] const WalkQueueState& GetWalkQueueState();
