#pragma once

#include <cstdint>

// The season held for the whole client (0..4): 1 at start, 0 after a world reset for a new login, and what
// the server sets. It remaps land graphics when land is made and static graphics when statics are made.
void SetSeason(int32_t season);
[[nodiscard]] int32_t GetSeason();
// The season, except that season 4 reads as 1 while the player's mobile stands at x 6144 or more.
[[nodiscard]] int32_t GetEffectiveSeason();

[[nodiscard]] uint16_t GetSeasonGraphic(uint16_t landGraphic);
[[nodiscard]] uint16_t RemapStaticForSeason(uint16_t staticGraphic);

// Foliage is left out of the grid in seasons 3 and 4 (bare trees), unless "TreeCanopies" is on or the graphic
// is 1 or 15935..16108.
[[nodiscard]] bool IsLeftOutBySeason(uint16_t graphic, uint32_t tileFlags);
