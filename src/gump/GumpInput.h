#pragma once

#include <cstdint>

class CGump;
class CWorldObject;

// Coordinates: screen pixels are the client area's; gump coordinates are relative to a gump's top-left.
// The absolute position sums x and y up the parent chain (ending at a gump that has gone), plus the game
// area's offset once when a gump on the chain is placed inside the game area.
void GetAbsolutePosition(const CGump* gump, int32_t& x, int32_t& y);
void GumpToScreen(const CGump* gump, int32_t& x, int32_t& y);
void ScreenToGump(const CGump* gump, int32_t& x, int32_t& y);

// The gump under a screen point: the modal gump alone when there is one; otherwise the top-most visible
// gump that takes the point. With skipWorldTexts, overhead texts of items let the point through.
[[nodiscard]] CGump* GetGumpAtPoint(int32_t x, int32_t y, const CGump* exclude, bool skipWorldTexts);

// A single left click on a world object.
void ClickObject(CWorldObject* object);

// Input routing: the window procedure calls these with client points (the cursor's hot spot applied).
void GumpMouseDown(int32_t x, int32_t y);
void GumpMouseUp(int32_t x, int32_t y);
void GumpRightMouseDown(int32_t x, int32_t y);
void GumpRightMouseUp(int32_t x, int32_t y);
// Notches: positive away from the user.
void GumpMouseWheel(int32_t x, int32_t y, int32_t notches);
// Once per input tick (each frame) with the mouse's current point.
void GumpInputTick(int32_t x, int32_t y);
// A key press with its virtual-key code: the navigation keys reach the focus gump as 0xE000 + key. True
// when a gump took it.
bool GumpKeyDown(uint32_t virtualKey);
// A character message (a UTF-16 unit, or 8, 9, 13, 27): to the focus gump, else the speech entry line. True
// when a gump or the speech line took it.
bool GumpCharacter(uint32_t code);
// What holds the keyboard focus: a paste is cut to fit it.
enum class FocusKind : uint8_t
{
    None,           // no gump has the keyboard focus: typed characters go to the speech entry line
    SingleLineText, // a one-line text entry control (8-bit or UTF-16)
    OtherGump,
};
[[nodiscard]] FocusKind GetFocusKind();
// The last point that routing saw.
void GetGumpMousePosition(int32_t& x, int32_t& y);

// The navigation keys as HandleKey sees them.
inline constexpr uint32_t kGumpKeyBase = 0xE000;
inline constexpr uint32_t kGumpKeyPageUp = 0xE021;
inline constexpr uint32_t kGumpKeyPageDown = 0xE022;
inline constexpr uint32_t kGumpKeyEnd = 0xE023;
inline constexpr uint32_t kGumpKeyHome = 0xE024;
inline constexpr uint32_t kGumpKeyLeft = 0xE025;
inline constexpr uint32_t kGumpKeyUp = 0xE026;
inline constexpr uint32_t kGumpKeyRight = 0xE027;
inline constexpr uint32_t kGumpKeyDown = 0xE028;
inline constexpr uint32_t kGumpKeyInsert = 0xE02D;
inline constexpr uint32_t kGumpKeyDelete = 0xE02E;
