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

CGump* CreateJournalGump(int32_t, int32_t)
{
    return nullptr;
}

CGump* CreateShopGump(CWorldObject*, int32_t, int32_t)
{
    return nullptr;
}

CGump* CreateContainerGump(CWorldObject*, int32_t, int32_t, int32_t, int32_t, int32_t)
{
    return nullptr;
}

bool IsListedByShopWindow(uint32_t)
{
    return false;
}

void RelayoutWindowsForPropertyList(uint32_t) {}

int32_t ClassifyTargetCandidate(const CWorldObject*)
{
    return -1;
}

void RemoveTargetCandidate(uint32_t, int32_t) {}

CGump* CreateDragGump()
{
    return nullptr;
}
