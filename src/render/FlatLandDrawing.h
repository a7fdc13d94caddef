#pragma once

#include "render/Rectangle.h"

#include <cstdint>

// Draws land art with its box's top-left corner at (x, y) (view pixels), clipped, into the draw target, and
// answers the number of pixels written. Nothing is drawn without the art.
int32_t DrawFlatLandTile(uint32_t landArtId, int32_t x, int32_t y, const Rectangle& clip);

// Whole tiles take the widest moves the processor has (the default): 64 bytes with AVX-512, 32 with AVX2,
// else the baseline's 16. Tests hold them narrower to see every form give the same pixels.
enum class LandMoves : uint8_t
{
    Widest,
    Wide,
    Narrow,
};
void LimitLandMoves(LandMoves widest);

// The same with every pixel through the grey table (a dead player's view, objects out of range).
int32_t DrawFlatLandTileGrey(uint32_t landArtId, int32_t x, int32_t y, const Rectangle& clip);

// Whether the land cells alone wrote every pixel of an area. Land diamonds at one height tile the view
// without a gap or an overlap, so the pixels they write inside the area add up to its size exactly when they
// cover it; land at two heights may overlap, and counts as not covering.
void BeginLandCoverage(const Rectangle& area);
// A land cell at height z wrote this many pixels inside the area (nothing while no count is on).
void CountLandCoverage(int32_t pixels, int32_t z);
[[nodiscard]] bool EndLandCoverage();

// Graphics that are never drawn nor picked: 1, 8600..8612 and 8636.
[[nodiscard]] constexpr bool IsNoDrawGraphic(uint32_t graphic)
{
    return graphic == 1 || (graphic >= 8600 && graphic <= 8612) || graphic == 8636;
}
// The land graphic that is never drawn.
inline constexpr uint16_t kNoDrawLandGraphic = 2;
