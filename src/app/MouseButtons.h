#pragma once

#include <cstdint>

class CWorldObject;

// Mouse buttons, the wheel and the per-tick hover update as the window procedure and the game step hand them
// on: each stores the pointer position first, then routes through the gump framework (the capture gump, else
// the gump under the pointer), and remembers the last click. The popup help for world objects runs in the
// tick: resting on an interactive object for PopupHelpPreDelay asks the server for its help text.

void OnLeftButtonDown(int32_t x, int32_t y);
void OnLeftButtonUp(int32_t x, int32_t y);
void OnRightButtonDown(int32_t x, int32_t y);
void OnRightButtonUp(int32_t x, int32_t y);
// Signed wheel steps (delta / 120), at the pointer.
void OnMouseWheel(int32_t steps);
// Stores a pointer position (minus the cursor's hot spot) and chooses the cursor.
void OnMouseMoved(int32_t x, int32_t y);
// Every 33 ms: the popup help step, then hover and the capture's move.
void UpdateMouseTick();

[[nodiscard]] bool IsLeftButtonDown();
[[nodiscard]] bool IsRightButtonDown();
// The Shift state at the last left release.
[[nodiscard]] bool WasShiftDownAtLeftRelease();
void GetLastClickPos(int32_t& x, int32_t& y);
// The serial of the interactive object under the last left press; 0 when none.
[[nodiscard]] uint32_t GetLastClickObject();
// The tile of the land drawn under a point of the window; false and (-1, -1) when no land is drawn there.
bool PickWorldCell(int32_t x, int32_t y, int32_t& cellX, int32_t& cellY);

// Popup help: 0 idle, 1 resting, 2 due, 3 requested, 4 answered or timed out.
[[nodiscard]] int32_t GetPopupHelpState();
// Tests: every state back to its start.
void ResetMouseButtonsForTests();

// Whether an object answers clicks with its serial: items and mobiles, not statics or land.
[[nodiscard]] bool IsInteractiveObject(const CWorldObject* object);
[[nodiscard]] uint32_t SerialOfObject(const CWorldObject* object);
