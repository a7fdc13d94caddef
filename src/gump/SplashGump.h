#pragma once

#include <cstdint>

// The splash screen shown at start-up: one at a time, top-most; after its time it calls its callback and
// goes away.
using SplashDoneCallback = void (*)();

// Nothing when a splash is shown already. The game area and the window become 640 x 480 and window
// resizing is switched off.
void ShowSplashGump(int32_t gumpArt, uint32_t durationMs, SplashDoneCallback callback);
// Per frame: ends the splash when its time is over.
void UpdateSplashGump(uint32_t nowMs);
[[nodiscard]] bool IsSplashShown();
// The art of the splash shown, -1 when none.
[[nodiscard]] int32_t SplashGumpArt();
void DestroySplashGump();
