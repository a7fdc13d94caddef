#pragma once

#include <array>
#include <cstdint>

class CWorldObject;

// The 64 x 64 cell grid: one list of world objects per tile, cell (x mod 64, y mod 64) at index
// row x 64 + column. The grid covers the 64 x 64 tiles from its corner, which follows the view centre at a
// distance of 32 tiles.
inline constexpr int32_t kGridSize = 64;
inline constexpr int32_t kGridCells = kGridSize * kGridSize;

[[nodiscard]] constexpr int32_t CellIndexOf(int32_t column, int32_t row)
{
    return (row & (kGridSize - 1)) * kGridSize + (column & (kGridSize - 1));
}

// Heads of the 4096 cell lists.
[[nodiscard]] CWorldObject*& CellHead(int32_t cellIndex);
[[nodiscard]] CWorldObject* GetCellHead(int32_t column, int32_t row);
[[nodiscard]] int32_t GetGridCornerX();
[[nodiscard]] int32_t GetGridCornerY();

// Start-up: every cell empty, the corner at (-128, -128). Objects still linked are forgotten, not released.
void ClearCellGrid();
// Takes out of the cell every dynamic object and land tile (releasing those that allow it); statics stay.
void ClearCell(int32_t column, int32_t row);
void ClearAllCells();
// Moves the corner to (centre - 32) and clears the columns and rows that leave the grid; the wrap sizes are
// those of the current facet.
void ScrollCellGrid(int32_t centreX, int32_t centreY, int32_t wrapWidth, int32_t wrapHeight);

// The topmost object under a point of the view, or null.
[[nodiscard]] CWorldObject* PickObjectAt(int32_t viewX, int32_t viewY, bool noLand, bool anyKind);
// The land tile under a point: of those whose rectangle holds it, the one whose centre is nearest.
[[nodiscard]] CWorldObject* PickLandTileAt(int32_t viewX, int32_t viewY);
// The object drawn last in a cell (a surface on a multi's roof counts as the roof).
[[nodiscard]] CWorldObject* GetTopObjectInCell(int32_t column, int32_t row);
// The diamond of a land tile, (dx, dy) from its box's top-left corner.
[[nodiscard]] bool IsInLandDiamond(int32_t dx, int32_t dy);

// After the server changes art or tile data.
void InvalidateLandTilesWithGraphic(uint16_t graphic);
void ReinsertStaticsWithGraphic(uint16_t graphic);
