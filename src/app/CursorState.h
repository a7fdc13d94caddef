#pragma once

#include "platform/Threads.h"

#include <cstdint>

// The cursor state shared with the 25 ms mouse timer: the cursor type and the present lock, which also
// guards presenting the back buffer and the full-screen switches.

constexpr int32_t kCursorTypeNormal = 17;

void InitCursorState();
// Exit handler.
void DestroyCursorState();

[[nodiscard]] platform::CCriticalSection& PresentLock();

void SetCursorType(int32_t type);
[[nodiscard]] int32_t GetCursorType();

// Whether the pointer is polled and the software cursor drawn (switched on once the window exists).
void SetCursorPolling(bool on);
[[nodiscard]] bool IsCursorPolling();

// The pointer is inside the walk ellipse around the game area's centre (half-width 213, half-height 160): a
// step asked by the mouse there walks, outside it runs.
[[nodiscard]] bool IsMouseInWalkRange();
