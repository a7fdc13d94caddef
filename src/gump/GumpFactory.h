#pragma once

#include <cstdint>

class CGump;
class CWorldObject;

// Windows that the server or the player opens by number. The numbers that are no window of their own are
// gump-art ids: a container picture (isContainer), else a plain window showing that art.
namespace gumpkind
{
inline constexpr int32_t kJournal = 7;
inline constexpr int32_t kStatusBar = 8;
inline constexpr int32_t kPaperdoll = 10;
inline constexpr int32_t kShop = 48;
inline constexpr int32_t kStackChooser = 49;
inline constexpr int32_t kOptions = 5000;
inline constexpr int32_t kRadarLarge = 5010;
inline constexpr int32_t kRadarSmall = 5011;
inline constexpr int32_t kCombatAbilityBook = 11010;
} // namespace gumpkind

// Raises the window already showing the owner (or the open singleton of the kind) instead of opening a
// second one, else builds the window of the kind and adds it under the parent (null: top level). Null when
// none could be built.
CGump* OpenGumpForObject(CWorldObject* owner, int32_t kind, CGump* parent, bool isContainer, bool wantStatus);

// Where the next container window opens while containers cascade ("OffsetGumps"): 16 pixels further down
// and right each time, back to 16 on an axis where the window would reach the screen's last 16 pixels.
void NextContainerPosition(int32_t width, int32_t height, int32_t& x, int32_t& y);
