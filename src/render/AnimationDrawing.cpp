#include "render/AnimationDrawing.h"

#include "render/ColourTables.h"
#include "render/DrawTarget.h"
#include "render/PixelFormat.h"
#include "render/SpanRoutines.h"

#include <algorithm>
#include <cstdint>

namespace
{

// Darkening by colour c: its red picks the shade level.
inline uint16_t DarkenBy(uint16_t destination, uint16_t c)
{
    const uint32_t red = RedOf(c);
    return ShadePixel(destination, red < 24 ? 23 - red : 0);
}

// The run's covered columns [first, first + count) and the source index of column first + i.
struct RunPlacement
{
    int32_t first;
    bool reversed;
};

inline RunPlacement Place(bool mirrored, int32_t x, int32_t column, int32_t count)
{
    if (mirrored)
        return {x - column - count, true};
    return {x + column, false};
}

// Every run of the frame inside the area with one colour rule, chosen once per frame; a shadow takes the
// even rows at half height, sheared left by half the frame row. The runs were checked when the frame was
// read; each is still held to the run data here.
template <bool kShadow, bool kMirrored, typename Rule>
void DrawRunsOneWay(int32_t x, int32_t y, const Rectangle& clip, const Rectangle& area,
                    const AnimationFrameRuns& runs, Rule rule)
{
    const CDrawTarget& target = GetDrawTarget();
    // The writable part of the current row inside the area: columns [left, right) from pixels.
    int32_t currentRow = INT32_MIN;
    uint16_t* pixels = nullptr;
    int32_t left = 0;
    int32_t right = 0;
    size_t position = 0;
    FrameRun run;
    while (NextFrameRun(runs, position, run))
    {
        const int32_t count = run.count;
        const uint8_t* const indices = run.indices;
        int32_t frameRow = run.row;
        int32_t anchorX = x;
        if constexpr (kShadow)
        {
            if ((frameRow & 1) != 0)
                continue;
            frameRow /= 2;
            anchorX -= frameRow;
        }
        const int32_t row = y + frameRow;
        if (row >= clip.bottom)
            break;
        if (row != currentRow)
        {
            currentRow = row;
            pixels = nullptr;
            if (row >= area.top && row < area.bottom)
            {
                int32_t width = area.right - area.left;
                int32_t skip = 0;
                pixels = target.Run(area.left, row, width, skip);
                left = area.left + skip;
                right = left + width;
            }
        }
        if (pixels == nullptr)
            continue;
        // The run covers [start, start + count) on screen; mirrored, its pixels go right to left.
        const int32_t start = Place(kMirrored, anchorX, run.column, count).first;
        const int32_t first = std::max(start, left);
        const int32_t last = std::min(start + count, right);
        if (last <= first)
            continue;
        uint16_t* const destination = pixels + (first - left);
        const int32_t n = last - first;
        const int32_t skipped = first - start;
        if constexpr (kMirrored)
        {
            const uint8_t* const source = indices + (count - 1 - skipped);
            for (int32_t i = 0; i < n; ++i)
                rule(destination[i], source[-i]);
        }
        else
        {
            const uint8_t* const source = indices + skipped;
            for (int32_t i = 0; i < n; ++i)
                rule(destination[i], source[i]);
        }
    }
}

// The direction is fixed per frame too, so that the run loop keeps no test of it.
template <bool kShadow, typename Rule>
void DrawRuns(bool mirrored, int32_t x, int32_t y, const Rectangle& clip, const Rectangle& area,
              const AnimationFrameRuns& runs, Rule rule)
{
    if (mirrored)
        DrawRunsOneWay<kShadow, true>(x, y, clip, area, runs, rule);
    else
        DrawRunsOneWay<kShadow, false>(x, y, clip, area, runs, rule);
}

} // namespace

void DrawAnimationFrame(bool mirrored, uint32_t mode, int32_t x, int32_t y, const Rectangle& clip,
                        const std::array<uint16_t, 256>& palette, const AnimationFrameRuns& runs)
{
    const Rectangle area = IntersectRect(clip, GetDrawTarget().Bounds());
    if (area.IsEmpty())
        return;
    const uint32_t entry = mode & 0x3FFF;
    const bool darken = (mode & kFrameModeDarken) != 0;
    const bool greyOnly = (mode & kFrameModeGreyOnly) != 0;
    const auto ramp = HueRamp(entry);
    const uint16_t* const colours = palette.data();
    if (entry == 0)
        DrawRuns<false>(mirrored, x, y, clip, area, runs,
                        [colours](uint16_t& d, uint8_t i) { d = colours[i]; });
    else if (!darken && !greyOnly)
        DrawRuns<false>(mirrored, x, y, clip, area, runs,
                        [&](uint16_t& d, uint8_t i) { d = ramp[RedOf(colours[i])]; });
    else if (!darken)
        DrawRuns<false>(mirrored, x, y, clip, area, runs,
                        [&](uint16_t& d, uint8_t i)
                        {
                            const uint16_t c = colours[i];
                            d = IsGreyPixel(c) ? ramp[RedOf(c)] : c;
                        });
    else if (!greyOnly)
        DrawRuns<false>(mirrored, x, y, clip, area, runs,
                        [&](uint16_t& d, uint8_t i) { d = DarkenBy(d, colours[i]); });
    else
        DrawRuns<false>(mirrored, x, y, clip, area, runs,
                        [&](uint16_t& d, uint8_t i)
                        {
                            const uint16_t c = colours[i];
                            d = IsGreyPixel(c) ? DarkenBy(d, c) : c;
                        });
}

void DrawAnimationFrameShadow(bool mirrored, int32_t x, int32_t y, const Rectangle& clip,
                              const AnimationFrameRuns& runs)
{
    const Rectangle area = IntersectRect(clip, GetDrawTarget().Bounds());
    if (area.IsEmpty())
        return;
    DrawRuns<true>(mirrored, x, y, clip, area, runs,
                   [](uint16_t& d, uint8_t) { d = static_cast<uint16_t>((d >> 1) & kHalveMask); });
}

bool HitTestAnimationFrame(int32_t x, int32_t y, bool mirrored, int32_t anchorX, int32_t anchorY,
                           const AnimationFrameRuns& runs)
{
    size_t position = 0;
    FrameRun run;
    while (NextFrameRun(runs, position, run))
    {
        const int32_t row = anchorY + run.row;
        if (row > y)
            return false;
        if (row != y)
            continue;
        const RunPlacement placement = Place(mirrored, anchorX, run.column, run.count);
        if (x >= placement.first && x < placement.first + run.count)
            return true;
    }
    return false;
}
