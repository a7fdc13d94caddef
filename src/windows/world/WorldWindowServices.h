#pragma once

#include <cstdint>

// What the rest of the client uses of the world interaction windows: the targeting state and the macro target
// wait, the container windows and the house designer. Those windows are not built yet: until they are, no
// container window and no design session is ever open.

struct TargetingState
{
    bool active = false;
    int32_t kind = 0; // 0 neutral, 1 harmful, 2 beneficial
    bool paused = false;
    bool landAllowed = false;
};

extern TargetingState g_targeting;
// Set while a macro waits for a target; the world step then runs TickTargetWait.
extern bool g_macroTargetWait;

void TickTargetWait();
void ClearCurrentTarget();

// After a step of the player: the bank box closes, and every container window whose container is out of
// reach. No container window exists yet, so nothing closes.
void CloseUnreachableContainers();
// CHouseDesigner::IsActive: a design session is on and the player stands inside the house. Never, until the
// house designer is built.
[[nodiscard]] bool IsHouseDesignerActive();
