#pragma once

#include "render/ImageFormats.h"
#include "render/Rectangle.h"
#include "render/SpanRoutines.h"

#include <cstdint>
#include <span>

// Gump art and raw 16-bit bitmaps into a destination of pitch x height pixels. Rows are expanded into a row
// of 1024 pixels and handed to the span routine once per row with the visible part. With "use565" on, the
// gump drivers convert every destination pixel whose source pixel is not 0 from 555 to 565 after the span
// routine.

void DrawGumpArt(SpanRoutine span, const GumpArtImage* image, int32_t x, int32_t y, uint16_t* destination,
                 int32_t pitch, int32_t height);
void DrawGumpArtClipped(SpanRoutine span, const GumpArtImage* image, const Rectangle& clip, int32_t x,
                        int32_t y, uint16_t* destination, int32_t pitch, int32_t height);
// Rotation 0 as stored, 1 a quarter turn clockwise, 2 a half turn, 3 a quarter turn anticlockwise; 1 and 3
// exchange width and height. Every non-zero colour has 0x8000 ORed in; turned forms write one pixel per span
// call.
void DrawGumpArtRotated(SpanRoutine span, const GumpArtImage* image, const Rectangle& clip, int32_t x,
                        int32_t y, uint16_t* destination, int32_t pitch, int32_t height, int32_t rotation);
void GetGumpArtSize(const GumpArtImage* image, int32_t& width, int32_t& height);
// The colour of the run holding the column in that row (converted to 565 with "use565"), 0 outside.
[[nodiscard]] uint16_t GetGumpArtPixel(const GumpArtImage* image, int32_t column, int32_t row);

// Raw bitmaps: pixels holds at least width x height pixels, row after row; a shorter one draws nothing.
void DrawBitmap16(SpanRoutine span, std::span<const uint16_t> pixels, int32_t width, int32_t height,
                  int32_t x, int32_t y, uint16_t* destination, int32_t pitch, int32_t destinationHeight);
void DrawBitmap16Clipped(SpanRoutine span, std::span<const uint16_t> pixels, const Rectangle& clip,
                         int32_t width, int32_t height, int32_t x, int32_t y, uint16_t* destination,
                         int32_t pitch, int32_t destinationHeight);
void DrawBitmap16Rotated(SpanRoutine span, std::span<const uint16_t> pixels, const Rectangle& clip,
                         int32_t width, int32_t height, int32_t x, int32_t y, uint16_t* destination,
                         int32_t pitch, int32_t destinationHeight, int32_t rotation);
