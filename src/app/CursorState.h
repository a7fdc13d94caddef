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
