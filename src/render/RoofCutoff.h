#pragma once

#include <cstdint>

// What is taken away above the player: the terrain cut-off (the player is under land: land and statics at
// or above its altitude are hidden) and the roof cut-off (statics at or above the lowest roof or floor over
// the player are hidden; 127 when nothing is cut). Hidden objects are neither drawn nor picked.
inline constexpr int32_t kNoRoofCutoff = 127;

struct RoofCutoffState
{
    bool terrainCutoffOn = false;
    int32_t terrainCutoffZ = 0;
    int32_t roofCutoffZ = kNoRoofCutoff;
    int32_t floodFillZ = kNoRoofCutoff;
};
[[nodiscard]] const RoofCutoffState& GetRoofCutoffState();

// Both cut-offs off (start-up, and tests).
void ResetRoofCutoffState();
// The terrain code's answer after each rebuild: on at an altitude, or off. A change redraws the whole view.
void SetTerrainCutoff(bool on, int32_t z);

// True while UpdateRoofCutoff asks every foliage object again whether it stands in front of the player;
// otherwise foliage answers from what it found then.
[[nodiscard]] bool IsRecomputingFoliage();

// After the player's steps, teleports, world entry and season changes.
void UpdateRoofCutoff();
// The lowest altitude of the roof connected to cell (x, y) through roof tiles whose neighbours differ by at
// most 6, starting from the lowest so far; each cell is visited once per recompute.
[[nodiscard]] int32_t FloodFillRoof(int32_t lowest, int32_t x, int32_t y, int32_t reference);
