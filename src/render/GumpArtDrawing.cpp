/*
 * Draws gump art and 16-bit bitmaps into a pixel buffer, clipped and optionally turned by quarter
 * steps. The public drawing functions check their input and supply a row source, which either
 * expands a run-length coded art row into a reused row buffer or points straight into the bitmap.
 * DrawRows passes clipped stretches of a row to the span routine, DrawRowsRotated single pixels.
 */
#include "render/GumpArtDrawing.h"

#include "render/DrawTarget.h"
#include "render/PixelFormat.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace
{

using RowBuffer = std::array<uint16_t, kGumpRowPixels>;

// Draws rows unrotated: rowSource(row, buffer) returns the row's pixels.
template <typename RowSource>
void DrawRows(SpanRoutine span, const Rectangle& clip, int32_t width, int32_t height, int32_t x, int32_t y,
              uint16_t* destination, int32_t pitch, int32_t destinationHeight, bool convert565,
              RowSource rowSource)
{
    if (span == nullptr || destination == nullptr || pitch <= 0 || destinationHeight <= 0)
        return;
    const CDrawTarget target(destination, pitch, destinationHeight);
    // Cutting the clip to the destination first replaces kNoClip's extreme bounds before x and y
    // are subtracted from them, where INT32_MIN could overflow.
    const Rectangle area = IntersectRect(clip, {0, 0, pitch, destinationHeight});
    // Columns and rows are counted within the image: drawn at x = -5 with the area starting at 0,
    // it begins at column 5.
    const int32_t from = std::max(area.left - x, 0);
    const int32_t to = std::min(area.right - x, width);
    const int32_t firstRow = std::max(area.top - y, 0);
    const int32_t endRow = std::min(area.bottom - y, height);
    if (from >= to)
        return;
    RowBuffer buffer;
    for (int32_t row = firstRow; row < endRow; ++row)
    {
        const uint16_t* source = rowSource(row, buffer);
        int32_t count = to - from;
        int32_t skip = 0;
        // Run may shorten count and report in skip how many leading pixels it dropped, so the
        // source advances by the same number to stay in step with out.
        uint16_t* out = target.Run(x + from, y + row, count, skip);
        if (out == nullptr)
            continue;
        span(out, source + from + skip, count);
        // Conversion runs after the span, on the destination. A zero source pixel counts as
        // transparent and is passed over: what lies there was stored earlier, and converting it a
        // second time would spoil its colour.
        if (convert565)
            for (int32_t i = 0; i < count; ++i)
                if (source[from + skip + i] != 0)
                    out[i] = Convert555To565(out[i]);
    }
}

// Turned forms: one pixel per span call.
template <typename RowSource>
void DrawRowsRotated(SpanRoutine span, const Rectangle& clip, int32_t width, int32_t height, int32_t x,
                     int32_t y, uint16_t* destination, int32_t pitch, int32_t destinationHeight,
                     int32_t rotation, RowSource rowSource)
{
    if (span == nullptr || destination == nullptr || pitch <= 0 || destinationHeight <= 0)
        return;
    const CDrawTarget target(destination, pitch, destinationHeight);
    const Rectangle area = IntersectRect(clip, {0, 0, pitch, destinationHeight});
    // Quarter turns swap the sides, so a 3 by 2 image fills a box 2 wide and 3 high.
    const bool exchanged = rotation == 1 || rotation == 3;
    const Rectangle box{x, y, x + (exchanged ? height : width), y + (exchanged ? width : height)};
    if (IntersectRect(area, box).IsEmpty())
        return;
    RowBuffer buffer;
    for (int32_t row = 0; row < height; ++row)
    {
        const uint16_t* source = rowSource(row, buffer);
        for (int32_t column = 0; column < width; ++column)
        {
            int32_t dx = 0;
            int32_t dy = 0;
            // 1 turns clockwise, 2 by half, 3 counter-clockwise. In a 3 by 2 image the pixel at
            // column 2, row 0 goes to (1, 2), (0, 1) and (0, 0) in turn. The callers send rotation
            // 0 to DrawRows, as it would land in the last case here.
            switch (rotation)
            {
            case 1:
                dx = height - 1 - row;
                dy = column;
                break;
            case 2:
                dx = width - 1 - column;
                dy = height - 1 - row;
                break;
            default: // 3
                dx = row;
                dy = width - 1 - column;
                break;
            }
            dx += x;
            dy += y;
            if (dx < area.left || dx >= area.right || dy < area.top || dy >= area.bottom)
                continue;
            // Using the span routine even for one pixel gives turned images the same treatment of
            // source pixels as unturned ones.
            if (uint16_t* out = target.Pixel(dx, dy))
                span(out, source + column, 1);
        }
    }
}

bool BitmapFits(std::span<const uint16_t> pixels, int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0)
        return false;
    // The product is taken in 64 bits so that it cannot wrap: 70000 by 70000 is 4,900,000,000,
    // more than 32 bits hold. Surplus pixels are accepted.
    if (uint64_t(width) * uint64_t(height) > pixels.size())
    {
        std::fprintf(stderr, "render: bitmap of %dx%d refused: %zu pixels given\n", width, height,
                     pixels.size());
        return false;
    }
    return true;
}

// Meant for intersection alone: the width of this rectangle does not fit in an int32_t.
constexpr Rectangle kNoClip{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};

} // namespace

void DrawGumpArt(SpanRoutine span, const GumpArtImage* image, int32_t x, int32_t y, uint16_t* destination,
                 int32_t pitch, int32_t height)
{
    DrawGumpArtClipped(span, image, kNoClip, x, y, destination, pitch, height);
}

void DrawGumpArtClipped(SpanRoutine span, const GumpArtImage* image, const Rectangle& clip, int32_t x,
                        int32_t y, uint16_t* destination, int32_t pitch, int32_t height)
{
    if (image == nullptr)
        return;
    DrawRows(span, clip, image->width, image->height, x, y, destination, pitch, height, IsUse565(),
             [image](int32_t row, RowBuffer& buffer)
             {
                 ExpandGumpArtRow(*image, row, buffer);
                 return buffer.data();
             });
}

void DrawGumpArtRotated(SpanRoutine span, const GumpArtImage* image, const Rectangle& clip, int32_t x,
                        int32_t y, uint16_t* destination, int32_t pitch, int32_t height, int32_t rotation)
{
    if (image == nullptr || rotation < 0 || rotation > 3)
        return;
    const auto rowSource = [image](int32_t row, RowBuffer& buffer)
    {
        // Rows are expanded with 0x8000 as a further argument here, and the convert flag is false
        // for rotation 0 as well, so the pixels stay as the span routine wrote them.
        ExpandGumpArtRow(*image, row, buffer, 0x8000);
        return buffer.data();
    };
    if (rotation == 0)
        DrawRows(span, clip, image->width, image->height, x, y, destination, pitch, height, false, rowSource);
    else
        DrawRowsRotated(span, clip, image->width, image->height, x, y, destination, pitch, height, rotation,
                        rowSource);
}

void GetGumpArtSize(const GumpArtImage* image, int32_t& width, int32_t& height)
{
    width = image != nullptr ? image->width : 0;
    height = image != nullptr ? image->height : 0;
}

uint16_t GetGumpArtPixel(const GumpArtImage* image, int32_t column, int32_t row)
{
    if (image == nullptr || row < 0 || row >= image->height || column < 0 || column >= image->width)
        return 0;
    // Walks the row's runs of 4 bytes each, length in the high half and colour in the low half.
    // With runs of 3 and 5, column 3 passes the first (3 is not above 3) and takes the second at
    // 8. The loop has no other end, so a row's runs must cover the image's width.
    uint32_t position = image->RowOffsetBytes(row);
    int32_t sum = 0;
    for (;;)
    {
        const uint32_t run = image->RunAt(position);
        position += 4;
        sum += static_cast<int32_t>(run >> 16);
        if (sum > column)
        {
            const auto colour = static_cast<uint16_t>(run & 0xFFFF);
            return IsUse565() ? Convert555To565(colour) : colour;
        }
    }
}

void DrawBitmap16(SpanRoutine span, std::span<const uint16_t> pixels, int32_t width, int32_t height,
                  int32_t x, int32_t y, uint16_t* destination, int32_t pitch, int32_t destinationHeight)
{
    DrawBitmap16Clipped(span, pixels, kNoClip, width, height, x, y, destination, pitch, destinationHeight);
}

void DrawBitmap16Clipped(SpanRoutine span, std::span<const uint16_t> pixels, const Rectangle& clip,
                         int32_t width, int32_t height, int32_t x, int32_t y, uint16_t* destination,
                         int32_t pitch, int32_t destinationHeight)
{
    if (!BitmapFits(pixels, width, height))
        return;
    // The rows are read in place with width as the stride, so the row buffer stays unused, and no
    // format conversion is applied.
    DrawRows(span, clip, width, height, x, y, destination, pitch, destinationHeight, false,
             [&pixels, width](int32_t row, RowBuffer&)
             { return pixels.data() + size_t(row) * size_t(width); });
}

void DrawBitmap16Rotated(SpanRoutine span, std::span<const uint16_t> pixels, const Rectangle& clip,
                         int32_t width, int32_t height, int32_t x, int32_t y, uint16_t* destination,
                         int32_t pitch, int32_t destinationHeight, int32_t rotation)
{
    if (rotation < 0 || rotation > 3 || !BitmapFits(pixels, width, height))
        return;
    const auto rowSource = [&pixels, width](int32_t row, RowBuffer&)
    { return pixels.data() + size_t(row) * size_t(width); };
    if (rotation == 0)
        DrawRows(span, clip, width, height, x, y, destination, pitch, destinationHeight, false, rowSource);
    else
        DrawRowsRotated(span, clip, width, height, x, y, destination, pitch, destinationHeight, rotation,
                        rowSource);
}
