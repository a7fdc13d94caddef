#pragma once

#include <cstdint>

// What the shell uses of the world interaction windows: the targeting state and the macro target wait.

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
