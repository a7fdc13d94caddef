#pragma once

// What the gump framework asks of the character windows (status bars, overhead texts, the menu bar, the
// radar, name plates). Until those windows exist, each answers as if none of them were open.

#include <cstdint>

class CGump;
class CWorldObject;

// Overhead texts: the gump or world object a text is anchored to (null when none), and whether its lifetime
// is over at tick now.
[[nodiscard]] CGump* GetWorldTextAnchorGump(const CGump* worldText);
[[nodiscard]] CWorldObject* GetWorldTextAnchorObject(const CGump* worldText);
[[nodiscard]] bool IsWorldTextExpired(const CGump* worldText, uint32_t now);
// Damage numbers follow their object once a frame.
void UpdateDamageNumbersPosition(CGump* damageNumbers);

// Status bars docked in a group: the group's extreme members before a move; false when the bar is not
// docked.
struct StatusGroupExtremes
{
    const CGump* leftMost = nullptr;
    const CGump* rightMost = nullptr;
    const CGump* topMost = nullptr;
    const CGump* bottomMost = nullptr;
};
[[nodiscard]] bool GetStatusGroupExtremes(const CGump* statusGump, StatusGroupExtremes& extremes);
// Redraws a status bar in full, and the target's status bar when one is open (before presentation).
void RedrawStatusGump(CGump* statusGump);
void RedrawTargetStatusGump();

// The menu bar window: made when the option asks for one; null while it cannot be made.
[[nodiscard]] CGump* CreateMenubarGump();

// The radar window's tick and its player-marker update (once a frame while it is open).
void TickRadarGump(CGump* radar);
