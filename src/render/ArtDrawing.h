#pragma once

#include "render/DrawTarget.h"
#include "render/ImageFormats.h"
#include "render/Rectangle.h"
#include "render/SpanRoutines.h"

#include <algorithm>
#include <cstdint>

// Drivers of static and land art into the draw target (SetDrawTarget). Every driver also holds its writes to
// the target's memory, so an unclipped draw near an edge cannot write outside it.

// Every run of every row at (x + run column, y + row); clipped only to the target.
void DrawArt(SpanRoutine span, const StaticArtImage* image, int32_t x, int32_t y);
// The same clipped to the rectangle: a run is shortened at either end and skipped when nothing remains.
void DrawArtClipped(SpanRoutine span, const StaticArtImage* image, const Rectangle& clip, int32_t x,
                    int32_t y);
// Walks the opaque runs of the image with its top-left at (x, y), cut to the rectangle and to the draw
// target: emit(destination, source, count, screenX, screenY) for each piece the target can take.
template <typename Emit>
void ForEachClippedArtRun(const StaticArtImage& image, const Rectangle& clip, int32_t x, int32_t y,
                          Emit&& emit)
{
    const CDrawTarget& target = GetDrawTarget();
    const Rectangle area = IntersectRect(clip, target.Bounds());
    const int32_t from = std::max(area.left - x, 0);
    const int32_t to = std::min(area.right - x, int32_t{image.width});
    const int32_t firstRow = std::max(area.top - y, 0);
    const int32_t endRow = std::min(area.bottom - y, int32_t{image.height});
    if (from >= to)
        return;
    const uint16_t* const words = image.words.data();
    for (int32_t row = firstRow; row < endRow; ++row)
    {
        size_t position = image.RowStart(row);
        int32_t column = 0;
        for (;;)
        {
            const int32_t skip = words[position];
            const int32_t count = words[position + 1];
            position += 2;
            if (count == 0)
                break;
            column += skip;
            if (column >= to)
                break;
            const int32_t start = std::max(column, from);
            const int32_t end = std::min(column + count, to);
            if (start < end)
            {
                int32_t n = end - start;
                int32_t cut = 0;
                if (uint16_t* const out = target.Run(x + start, y + row, n, cut))
                    emit(out, words + position + (start - column) + cut, n, x + start + cut, y + row);
            }
            position += static_cast<size_t>(count);
            column += count;
        }
    }
}

// The pixel at (column, row), 0 when transparent, outside or without an image.
[[nodiscard]] uint16_t GetArtPixel(const StaticArtImage* image, int32_t column, int32_t row);

// The land diamond with its 44 x 44 box at (x, y), one span call per row, clipped.
void DrawLandArtClipped(SpanRoutine span, const LandArtImage* image, const Rectangle& clip, int32_t x,
                        int32_t y);

// Rotated static art, angle 0..255 for a full turn (16.16 tables of BuildSinCosTables).
// Quarter-box forms: every destination pixel (x + X, y + Y), 0 <= X < width, 0 <= Y < height, reads source
// column width/2 + ((X cos - Y sin) >> 16), row height/2 - ((X sin + Y cos) >> 16).
void DrawArtRotated(const StaticArtImage* image, const Rectangle& clip, int32_t x, int32_t y, uint32_t angle);
void DrawArtRotatedBlend(const StaticArtImage* image, const Rectangle& clip, int32_t x, int32_t y,
                         uint32_t angle);
void DrawArtRotatedHueBlend(const StaticArtImage* image, const Rectangle& clip, int32_t x, int32_t y,
                            uint32_t angle, uint32_t hueEntry);
void DrawArtRotatedGreyHue(const StaticArtImage* image, const Rectangle& clip, int32_t x, int32_t y,
                           uint32_t angle, uint32_t hueEntry);
// Bounded forms: bounds (in the image's own coordinates, normally RotateRectBounds of the image) has its
// top-left corner at (x, y); the image turns about its centre.
void DrawArtRotatedInRect(const StaticArtImage* image, const Rectangle& bounds, int32_t x, int32_t y,
                          uint32_t angle, const Rectangle& clip);
void DrawArtRotatedBlendInRect(const StaticArtImage* image, const Rectangle& bounds, int32_t x, int32_t y,
                               uint32_t angle, const Rectangle& clip);
void DrawArtRotatedHueBlendInRect(const StaticArtImage* image, const Rectangle& bounds, int32_t x, int32_t y,
                                  uint32_t angle, const Rectangle& clip, uint32_t hueEntry);
void DrawArtRotatedGreyHueInRect(const StaticArtImage* image, const Rectangle& bounds, int32_t x, int32_t y,
                                 uint32_t angle, const Rectangle& clip, uint32_t hueEntry);
// The smallest rectangle holding the four corners turned about the rectangle's centre.
[[nodiscard]] Rectangle RotateRectBounds(uint32_t angle, const Rectangle& rectangle);
