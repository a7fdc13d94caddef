#pragma once

#include "render/Rectangle.h"

#include <cstdint>
#include <span>

// The world part of a frame: inside each dirty rectangle the cells of the grid are visited in one fixed
// diagonal order, and every object whose rectangle meets the dirty rectangle draws itself clipped to it.

// Start-up: the render tables, the cell draw order, the land diamond tables and an empty grid.
void InitWorldView();

// The cell draw order: 1977 offsets (dc, dr) from the grid corner, stored as dr x 64 + dc, with
// -30 < dc - dr < 30 and 30 < dc + dr < 98, ordered by dc + dr, then dc.
void BuildCellDrawOrder();
[[nodiscard]] std::span<const uint16_t> GetCellDrawOrder();

// Draws the objects of every cell that meet the rectangle (view pixels) into the current draw target.
void DrawCellsInRect(const Rectangle& rectangle);

// While a placement is in progress and the mouse is over the game area: the preview at the land cell under
// the mouse.
void PlacePreviewUnderMouse();
// Redraws every dirty rectangle of the back buffer and empties the list; a placement preview is put under
// the mouse first and taken away after.
void DrawWorldView();

// After the view centre or the update range changed: invalidates the objects in view whose range test
// flips (or, with the flag, that are now out of range).
void InvalidateRangeChanges(int32_t oldX, int32_t oldY, int32_t oldRange, int32_t newX, int32_t newY,
                            int32_t newRange, bool flag);
