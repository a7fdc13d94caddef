#pragma once

#include "render/ImageFormats.h"
#include "render/Rectangle.h"
#include "render/SpanRoutines.h"

#include <cstdint>

class CDrawTarget;
struct PixelBlock;

// Gump art by number, decoded once and kept. A number without a record, or with a record that does not
// decode, has no image (one log line the first time it is asked for) and a size of 0 x 0.
[[nodiscard]] const GumpArtImage* GetGumpArtImage(int32_t artId);
void GetGumpArtSize(int32_t artId, int32_t& width, int32_t& height);
[[nodiscard]] int32_t GumpArtWidth(int32_t artId);
[[nodiscard]] int32_t GumpArtHeight(int32_t artId);
[[nodiscard]] uint16_t GetGumpArtPixel(int32_t artId, int32_t x, int32_t y);
// Forgets every decoded image (the art source changed).
void ClearGumpArtCache();

// Draws art with its top-left at (x, y) through the span routine, clipped to the rectangle and to the
// target's memory. Nothing for a missing art.
void DrawGumpArtToTarget(SpanRoutine span, int32_t artId, const Rectangle& clip, int32_t x, int32_t y,
                         const CDrawTarget& target);
// The same into a gump picture, clipped to the rectangle and the picture.
void DrawGumpArtToBlock(SpanRoutine span, int32_t artId, const Rectangle& clip, int32_t x, int32_t y,
                        PixelBlock& block);
