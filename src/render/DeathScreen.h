#pragma once

#include <cstdint>

// The death fade, one step per frame while it runs: the world view darkens and is not drawn; at step 16
// "You are dead." appears centred in the game area; at the end the view is redrawn in full and, while a
// connection exists, the server is told (DeathStatus with 2). True when a step ran.
bool StepDeathScreen();

// The "You are dead." text goes at once (a new fade; tests).
void RemoveDeathMessage();
// True while the text is on screen.
[[nodiscard]] bool IsDeathMessageShown();

inline constexpr const char* kDeathMessage = "You are dead.";
inline constexpr int32_t kDeathMessageFont = 3;
