/*
 * Draws land and static art into the current draw target and reads single pixels from run-coded
 * static images. Unrotated drawing walks the rows and hands each visible piece of a run to a span
 * routine. Rotated drawing works backwards: for each visible screen pixel it computes which image
 * pixel lands there, fetches it with GetArtPixel and writes it in one of four colour modes. The
 * draw target, the blend table and the sine tables are shared state that has to be set up before
 * drawing.
 */
#include "render/ArtDrawing.h"

#include "render/ColourTables.h"
#include "render/DrawTarget.h"
#include "render/PixelFormat.h"

#include <algorithm>

namespace
{

// Hands the visible part [from, to) of a run starting at image column runColumn to the span routine.
inline void EmitRun(SpanRoutine span, const CDrawTarget& target, const uint16_t* pixels, int32_t runColumn,
                    int32_t runCount, int32_t from, int32_t to, int32_t x, int32_t y)
{
    // Both limits are image columns. A run of 8 at column 10 with [12, 15) visible gives start 12
    // and end 15: three pixels, read from pixels + 2.
    const int32_t start = std::max(runColumn, from);
    const int32_t end = std::min(runColumn + runCount, to);
    if (end <= start)
        return;
    int32_t count = end - start;
    int32_t skip = 0;
    // Run may shorten count and reports in skip how many pixels it dropped on the left. The source
    // has to advance by the same amount, or the colours would shift sideways.
    uint16_t* destination = target.Run(x + start, y, count, skip);
    if (destination != nullptr)
        span(destination, pixels + (start - runColumn) + skip, count);
}

// How a rotated pixel is combined with the screen. It is passed down to one shared writer, so the
// two rotation loops need no copy for each mode.
enum class RotatedColour
{
    Plain,
    Blend,
    HueBlend,
    GreyHue
};

inline void WriteRotated(RotatedColour colour, uint16_t* destination, uint16_t source,
                         std::span<const uint16_t, kHueRampSize> ramp)
{
    switch (colour)
    {
    case RotatedColour::Plain:
        *destination = source;
        break;
    case RotatedColour::Blend:
        *destination = BlendWithTable(CurrentBlendTable(), *destination, source);
        break;
    // The green channel of the source picks the ramp entry, which is then blended with what is on
    // screen.
    case RotatedColour::HueBlend:
        *destination = BlendWithTable(CurrentBlendTable(), *destination, ramp[GreenOf(source)]);
        break;
    // The source's grey level picks the ramp entry, and the screen pixel is replaced without being
    // read. The mask holds the index to 0 to 31.
    case RotatedColour::GreyHue:
        *destination = ramp[g_blendGrey[source] & 31u];
        break;
    }
}

// Rotates about the point (x, y), where the middle of the image lands, and draws only inside the
// unrotated box that has this point as its top left corner. What turns out of that box is cut off.
void DrawRotatedQuarterBox(RotatedColour colour, const StaticArtImage* image, const Rectangle& clip,
                           int32_t x, int32_t y, uint32_t angle, uint32_t hueEntry)
{
    if (image == nullptr)
        return;
    const CDrawTarget& target = GetDrawTarget();
    const auto ramp = HueRamp(hueEntry);
    // Table values are scaled by 65536, hence the shifts by 16 below, and the angle wraps at 256.
    // The products are 64 bits wide because an offset above 32767 times 65536 no longer fits in
    // 32.
    const int64_t sine = g_sinTable[angle & 255u];
    const int64_t cosine = g_cosTable[angle & 255u];
    const int32_t width = image->width;
    const int32_t height = image->height;
    const Rectangle visible =
        IntersectRect(IntersectRect(clip, target.Bounds()), {x, y, x + width, y + height});
    for (int32_t dy = visible.top; dy < visible.bottom; ++dy)
    {
        const int64_t Y = dy - y;
        for (int32_t dx = visible.left; dx < visible.right; ++dx)
        {
            const int64_t X = dx - x;
            // With sine 0, cosine 65536 and a 44 by 44 image, the box pixel (10, 5) reads column
            // 22 + 10 = 32 and row 22 - 5 = 17.
            const auto column = static_cast<int32_t>(width / 2 + ((X * cosine - Y * sine) >> 16));
            const auto row = static_cast<int32_t>(height / 2 - ((X * sine + Y * cosine) >> 16));
            // Rotated coordinates often fall outside the image. GetArtPixel answers 0 for those as
            // it does for gaps, so one test skips both.
            const uint16_t source = GetArtPixel(image, column, row);
            if (source == 0)
                continue;
            if (uint16_t* destination = target.Pixel(dx, dy))
                WriteRotated(colour, destination, source, ramp);
        }
    }
}

// Here bounds is the part of the rotated picture to show, in image coordinates, and (x, y) is
// where its top left corner goes on screen. The rotation is about the middle of the image.
void DrawRotatedInRect(RotatedColour colour, const StaticArtImage* image, const Rectangle& bounds, int32_t x,
                       int32_t y, uint32_t angle, const Rectangle& clip, uint32_t hueEntry)
{
    if (image == nullptr || bounds.IsEmpty())
        return;
    const CDrawTarget& target = GetDrawTarget();
    const auto ramp = HueRamp(hueEntry);
    const int64_t sine = g_sinTable[angle & 255u];
    const int64_t cosine = g_cosTable[angle & 255u];
    const int32_t width = image->width;
    const int32_t height = image->height;
    const Rectangle placed{x, y, x + bounds.Width(), y + bounds.Height()};
    const Rectangle visible = IntersectRect(IntersectRect(clip, target.Bounds()), placed);
    for (int32_t dy = visible.top; dy < visible.bottom; ++dy)
    {
        // Screen to bounds, then relative to the image's middle. Widening the first operand makes
        // the whole sum 64-bit.
        const int64_t Y = int64_t{dy} - y + bounds.top - height / 2;
        for (int32_t dx = visible.left; dx < visible.right; ++dx)
        {
            const int64_t X = int64_t{dx} - x + bounds.left - width / 2;
            // The formula of DrawRotatedQuarterBox with Y negated, which keeps the picture upright
            // at sine 0. For width 44, bounds.left 8 and dx equal to x, X is 8 - 22 = -14 and the
            // column is 22 - 14 = 8.
            const auto column = static_cast<int32_t>(width / 2 + ((X * cosine + Y * sine) >> 16));
            const auto row = static_cast<int32_t>(height / 2 - ((X * sine - Y * cosine) >> 16));
            const uint16_t source = GetArtPixel(image, column, row);
            if (source == 0)
                continue;
            if (uint16_t* destination = target.Pixel(dx, dy))
                WriteRotated(colour, destination, source, ramp);
        }
    }
}

} // namespace

void DrawArt(SpanRoutine span, const StaticArtImage* image, int32_t x, int32_t y)
{
    DrawArtClipped(span, image, GetDrawTarget().Bounds(), x, y);
}

// A null image or span routine draws nothing, so callers can pass on a failed art lookup directly.
void DrawArtClipped(SpanRoutine span, const StaticArtImage* image, const Rectangle& clip, int32_t x,
                    int32_t y)
{
    if (image == nullptr || span == nullptr)
        return;
    ForEachClippedArtRun(*image, clip, x, y,
                         [span](uint16_t* destination, const uint16_t* source, int32_t count, int32_t,
                                int32_t) { span(destination, source, count); });
}

// Returns 0 for a position outside the image and for a gap alike. A row is a series of runs, each
// a skip, a count and then count colours; a zero count ends it. For the row 3, 2, p0, p1, 0, 0,
// column 4 leaves 1 after the skip and gives p1, while column 2 goes negative and gives 0.
uint16_t GetArtPixel(const StaticArtImage* image, int32_t column, int32_t row)
{
    if (image == nullptr || row < 0 || row >= image->height || column < 0 || column >= image->width)
        return 0;
    const uint16_t* words = image->words.data();
    size_t position = image->RowStart(row);
    int32_t remainder = column;
    // The loop ends only through a return, so a row needs its closing zero count for columns past
    // the last run.
    for (;;)
    {
        const int32_t skip = words[position];
        const int32_t count = words[position + 1];
        position += 2;
        if (count == 0)
            return 0;
        remainder -= skip;
        if (remainder < 0)
            return 0;
        if (remainder < count)
            return words[position + static_cast<size_t>(remainder)];
        // Past this run: the remainder now counts from its end, which is where the next skip
        // starts.
        remainder -= count;
        position += static_cast<size_t>(count);
    }
}

// Land art carries no run headers: its colours lie row after row, and the position and length of
// each row come from the row number alone.
void DrawLandArtClipped(SpanRoutine span, const LandArtImage* image, const Rectangle& clip, int32_t x,
                        int32_t y)
{
    if (image == nullptr || span == nullptr)
        return;
    const CDrawTarget& target = GetDrawTarget();
    const Rectangle area = IntersectRect(clip, target.Bounds());
    size_t start = 0;
    for (int row = 0; row < kLandSize; ++row)
    {
        const int32_t column = LandRowColumn(row);
        const int32_t length = LandRowLength(row);
        // Subtracting x turns the clip's screen edges into image columns, as EmitRun expects.
        if (y + row >= area.top && y + row < area.bottom)
            EmitRun(span, target, image->pixels.data() + start, column, length, area.left - x, area.right - x,
                    x, y + row);
        // Clipped rows advance too, since every later row's colours are found by this running sum.
        start += static_cast<size_t>(length);
    }
}

void DrawArtRotated(const StaticArtImage* image, const Rectangle& clip, int32_t x, int32_t y, uint32_t angle)
{
    // Hue entry 0 only fills the parameter: the plain and blend modes don't read the ramp.
    DrawRotatedQuarterBox(RotatedColour::Plain, image, clip, x, y, angle, 0);
}

void DrawArtRotatedBlend(const StaticArtImage* image, const Rectangle& clip, int32_t x, int32_t y,
                         uint32_t angle)
{
    DrawRotatedQuarterBox(RotatedColour::Blend, image, clip, x, y, angle, 0);
}

void DrawArtRotatedHueBlend(const StaticArtImage* image, const Rectangle& clip, int32_t x, int32_t y,
                            uint32_t angle, uint32_t hueEntry)
{
    DrawRotatedQuarterBox(RotatedColour::HueBlend, image, clip, x, y, angle, hueEntry);
}

void DrawArtRotatedGreyHue(const StaticArtImage* image, const Rectangle& clip, int32_t x, int32_t y,
                           uint32_t angle, uint32_t hueEntry)
{
    DrawRotatedQuarterBox(RotatedColour::GreyHue, image, clip, x, y, angle, hueEntry);
}

void DrawArtRotatedInRect(const StaticArtImage* image, const Rectangle& bounds, int32_t x, int32_t y,
                          uint32_t angle, const Rectangle& clip)
{
    DrawRotatedInRect(RotatedColour::Plain, image, bounds, x, y, angle, clip, 0);
}

void DrawArtRotatedBlendInRect(const StaticArtImage* image, const Rectangle& bounds, int32_t x, int32_t y,
                               uint32_t angle, const Rectangle& clip)
{
    DrawRotatedInRect(RotatedColour::Blend, image, bounds, x, y, angle, clip, 0);
}

void DrawArtRotatedHueBlendInRect(const StaticArtImage* image, const Rectangle& bounds, int32_t x, int32_t y,
                                  uint32_t angle, const Rectangle& clip, uint32_t hueEntry)
{
    DrawRotatedInRect(RotatedColour::HueBlend, image, bounds, x, y, angle, clip, hueEntry);
}

void DrawArtRotatedGreyHueInRect(const StaticArtImage* image, const Rectangle& bounds, int32_t x, int32_t y,
                                 uint32_t angle, const Rectangle& clip, uint32_t hueEntry)
{
    DrawRotatedInRect(RotatedColour::GreyHue, image, bounds, x, y, angle, clip, hueEntry);
}

// Turns the four corners about the rectangle's centre, with the same formula as
// DrawRotatedQuarterBox, and returns the box around them. For {0, 0, 10, 20} with sine 65536 and
// cosine 0, the centre is (5, 10) and the result is {-5, 5, 15, 15}.
Rectangle RotateRectBounds(uint32_t angle, const Rectangle& rectangle)
{
    const int64_t sine = g_sinTable[angle & 255u];
    const int64_t cosine = g_cosTable[angle & 255u];
    const int64_t cx = (int64_t{rectangle.left} + rectangle.right) / 2;
    const int64_t cy = (int64_t{rectangle.top} + rectangle.bottom) / 2;
    // Starts inside out so that the first corner replaces all four sides. This holds for corners
    // between -9999 and 9999.
    Rectangle result{9999, 9999, -9999, -9999};
    const int32_t xs[2] = {rectangle.left, rectangle.right};
    const int32_t ys[2] = {rectangle.top, rectangle.bottom};
    for (const int32_t cornerY : ys)
        for (const int32_t cornerX : xs)
        {
            const int64_t dx = cornerX - cx;
            const int64_t dy = cornerY - cy;
            const auto px = static_cast<int32_t>(cx + ((dx * cosine - dy * sine) >> 16));
            const auto py = static_cast<int32_t>(cy - ((dx * sine + dy * cosine) >> 16));
            result.left = std::min(result.left, px);
            result.top = std::min(result.top, py);
            result.right = std::max(result.right, px);
            result.bottom = std::max(result.bottom, py);
        }
    return result;
}
