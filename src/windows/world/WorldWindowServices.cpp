#include "windows/world/WorldWindowServices.h"

TargetingState g_targeting;
bool g_macroTargetWait = false;

void TickTargetWait() {}

void ClearCurrentTarget()
{
    g_targeting = {};
}

void CloseUnreachableContainers() {}

bool IsHouseDesignerActive()
{
    return false;
}
