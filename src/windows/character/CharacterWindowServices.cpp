/*
 * Answers the gump framework with fixed values and keeps no state: anchors and the menu bar are
 * null, no text counts as expired, and redraws and ticks do nothing.
 */
#include "windows/character/CharacterWindowServices.h"

CGump* GetWorldTextAnchorGump(const CGump*)
{
    return nullptr;
}

CWorldObject* GetWorldTextAnchorObject(const CGump*)
{
    return nullptr;
}

bool IsWorldTextExpired(const CGump*, uint32_t)
{
    return false;
}

void UpdateDamageNumbersPosition(CGump*) {}

bool GetStatusGroupExtremes(const CGump*, StatusGroupExtremes& extremes)
{
    extremes = {};
    return false;
}

void RedrawStatusGump(CGump*) {}

void RedrawTargetStatusGump() {}

CGump* CreateMenubarGump()
{
    return nullptr;
}

void TickRadarGump(CGump*) {}
