#pragma once

#include <array>
#include <cstdint>
#include <span>

// The terrain window: only the neighbourhood of the view centre exists as world objects, the land tiles of
// the 37 x 37 cells around it and the statics of a 6 x 6 window of map blocks. Inside a facet's wrap band the
// world wraps around (east to west, north to south): cells past the seam show the data of the wrapped cell at
// their own, unwrapped coordinates, and a step across the seam moves the centre and every object by the wrap
// size.

inline constexpr int32_t kLandRadius = 18;
inline constexpr int32_t kStaticsWindowBlocks = 6;
inline constexpr uint16_t kMissingLandGraphic = 0x8001;
inline constexpr uint16_t kOutsideWrapLandGraphic = 580;

// Start-up: centre (0, 0, 0), the sizes of facet 0, an empty statics window.
void InitTerrainState();
// Switches to another facet: sizes, an empty statics window and grid. A facet outside 0..4 is logged and
// ignored.
void SetFacet(int32_t facet);
[[nodiscard]] int32_t GetTerrainFacet();
// x = -1 keeps the centre. Rebuilds the terrain around the centre when the player stands in the world.
void SetViewCentre(int32_t x, int32_t y, int32_t z);
// One step of the player (with the wrap at the seam).
void MoveViewCentre(int32_t dx, int32_t dy, int32_t z);
[[nodiscard]] int32_t GetViewCentreX();
[[nodiscard]] int32_t GetViewCentreY();
[[nodiscard]] int32_t GetViewCentreZ();
// The world model answers whether the player stands in the world; until it does, the terrain counts it as
// standing there, so the view is built around the centre.
void SetPlayerPlacedTest(bool (*isPlayerPlaced)());

// Logout, reconnection, server switch: the statics window and every cell emptied.
void ResetStaticsWindow();
void LoadStaticsWindow();
void RebuildTerrainAroundCentre();
void CreateLandTile(int32_t x, int32_t y);
void CreateLandTileOutsideWrap(int32_t x, int32_t y);
void ShiftWorldObjects(int32_t dx, int32_t dy);

// The statics window: its start block (-9999 = none) and the blocks held in its 36 slots, in window block
// coordinates (unwrapped; used = false for a free slot).
struct StaticsWindowSlot
{
    bool used = false;
    int32_t blockX = 0;
    int32_t blockY = 0;
};
[[nodiscard]] int32_t GetStaticsWindowStartX();
[[nodiscard]] int32_t GetStaticsWindowStartY();
[[nodiscard]] std::span<const StaticsWindowSlot> GetStaticsWindowSlots();

// The 196-byte block of the current facet, or empty (also for a block number outside the facet, logged).
[[nodiscard]] std::span<const uint8_t> GetMapBlock(int32_t block);
// The statics block of the current facet, or empty.
[[nodiscard]] std::span<const uint8_t> GetStaticsBlock(int32_t block);

// The altitude of a land cell; coordinates outside the facet wrap around it. Its block takes the map-block
// check (MapBlockCheck.h) while that is on.
[[nodiscard]] int32_t GetLandZ(int32_t x, int32_t y);
// The four corner altitudes ((x, y), (x + 1, y), (x + 1, y + 1), (x, y + 1)); all 0 outside the facet.
[[nodiscard]] std::array<int32_t, 4> GetCornerZ(int32_t x, int32_t y);
// Slope class 0..7 of a cell with a threshold; steepness is |B - A| + |C - D|.
[[nodiscard]] int32_t GetLandSlope(int32_t x, int32_t y, uint8_t threshold, int32_t& steepness);
// The land graphic of a cell; 0x8001 outside the facet or without a block.
[[nodiscard]] uint16_t GetLandGraphic(int32_t x, int32_t y);
// Distance in cells, the shorter way round inside the wrap band; 9999 between the band and beyond it.
[[nodiscard]] int32_t WrapDistance(int32_t ax, int32_t ay, int32_t bx, int32_t by);
