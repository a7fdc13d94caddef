#pragma once

#include "platform/Threads.h"

#include <cstdint>

// The cursor state shared with the 25 ms mouse timer: the cursor type and its busy count, the 46 cursor
// records (type in war mode, type + 23 in peace), the chosen record, and the stored mouse position (the
// top-left corner of the cursor image). Also the present lock, which guards presenting the back buffer and
// the full-screen switches.

constexpr int32_t kCursorTypeArrows = 0; // the direction arrows, chosen from the mouse's place
constexpr int32_t kCursorTypeNormal = 17;
constexpr int32_t kCursorTypeTarget = 19;
constexpr int32_t kCursorTypeBusy = 20;
constexpr int32_t kCursorTypesPerStance = 23;
constexpr int32_t kCursorRecordCount = 2 * kCursorTypesPerStance;
// The cursor art: static art ids 0x6053 (war set, 23 images) to 0x6079 (peace set, 16 images).
constexpr int32_t kFirstCursorArt = 0x6053;
constexpr int32_t kCursorImageCount = 39;

struct CursorRecord
{
    int32_t firstArt = -1;
    int32_t lastArt = -1;
    uint8_t hotX = 0;
    uint8_t hotY = 0;
    int32_t width = 0; // the largest of its images
    int32_t height = 0;
    bool loaded = false;
};

// Clears the state, sets the type 0 and fills the records' art ids.
void InitCursors();
// Exit handler.
void DestroyCursors();

[[nodiscard]] platform::CCriticalSection& PresentLock();

// Outside the world the type is always 17; while the busy count is above 0 it is 20.
void SetCursorType(int32_t type);
[[nodiscard]] int32_t GetCursorType();
// 0 for the arrow types (1-8, 31-38), 17 otherwise.
void ResetCursor(int32_t type);
void BeginBusyCursor();
// Not below 0; the busy cursor stays until the next SetCursorType.
void EndBusyCursor();
[[nodiscard]] int32_t GetBusyCount();

// Whether the pointer is polled and the software cursor drawn (switched on once the window exists).
void SetCursorPolling(bool on);
[[nodiscard]] bool IsCursorPolling();

// The pointer position: the stored position plus the chosen record's hot spot (the stored position itself
// while no record is loaded).
void GetMousePos(int32_t& x, int32_t& y);
// Stores a pointer position (minus the chosen record's hot spot).
void StoreMousePos(int32_t x, int32_t y);
// The top-left corner of the cursor image.
void GetStoredMousePos(int32_t& x, int32_t& y);
// The chosen record's largest image size.
void GetCursorImageSize(int32_t& width, int32_t& height);

// Direction 0 (up) to 7 (up-left), clockwise on the screen, from the game-area centre to the pointer; -1
// when the pointer is outside the game area, unless anywhere.
[[nodiscard]] int32_t GetMouseDirection(bool anywhere);
// The direction of an offset from the game-area centre.
[[nodiscard]] int32_t MouseDirectionOf(int64_t dx, int64_t dy);
// The pointer is inside the walk ellipse around the game area's centre (half-width 213, half-height 160): a
// step asked by the mouse there walks, outside it runs.
[[nodiscard]] bool IsMouseInWalkRange();

// The record for the cursor type, the mouse's place and the player's stance.
void ChooseCursor();
[[nodiscard]] int32_t GetChosenCursorRecord();
[[nodiscard]] int32_t GetChosenCursorArt();
// Set whenever the type or the chosen record changes; taking it clears it.
[[nodiscard]] bool TakeCursorChanged();

// The records, for the image loader and tests.
[[nodiscard]] CursorRecord& CursorRecordAt(int32_t index);
