#include "render/AnimationDrawing.h"

#include "render/ColourTables.h"
#include "render/DrawTarget.h"
#include "render/PixelFormat.h"
#include "render/SpanRoutines.h"

#include <algorithm>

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

} // namespace

void DrawAnimationFrame(bool mirrored, uint32_t mode, int32_t x, int32_t y, const Rectangle& clip,
                        const std::array<uint16_t, 256>& palette, const AnimationFrameRuns& runs)
{
    const CDrawTarget& target = GetDrawTarget();
    const Rectangle area = IntersectRect(clip, target.Bounds());
    if (area.IsEmpty())
        return;
    const uint32_t entry = mode & 0x3FFF;
    const bool darken = (mode & kFrameModeDarken) != 0;
    const bool greyOnly = (mode & kFrameModeGreyOnly) != 0;
    const auto ramp = HueRamp(entry);
    size_t position = 0;
    FrameRun run;
    while (NextFrameRun(runs, position, run))
    {
        const int32_t row = y + run.row;
        if (row >= clip.bottom)
            break;
        if (row < area.top || row >= area.bottom)
            continue;
        const RunPlacement placement = Place(mirrored, x, run.column, run.count);
        const int32_t start = std::max(placement.first, area.left);
        const int32_t end = std::min(placement.first + run.count, area.right);
        for (int32_t column = start; column < end; ++column)
        {
            const int32_t i = column - placement.first;
            const uint16_t c = palette[run.indices[placement.reversed ? run.count - 1 - i : i]];
            uint16_t* destination = target.Pixel(column, row);
            if (destination == nullptr)
                continue;
            if (entry == 0)
                *destination = c;
            else if (!darken && !greyOnly)
                *destination = ramp[RedOf(c)];
            else if (!darken)
                *destination = IsGreyPixel(c) ? ramp[RedOf(c)] : c;
            else if (!greyOnly)
                *destination = DarkenBy(*destination, c);
            else
                *destination = IsGreyPixel(c) ? DarkenBy(*destination, c) : c;
        }
    }
}

void DrawAnimationFrameShadow(bool mirrored, int32_t x, int32_t y, const Rectangle& clip,
                              const AnimationFrameRuns& runs)
{
    const CDrawTarget& target = GetDrawTarget();
    const Rectangle area = IntersectRect(clip, target.Bounds());
    if (area.IsEmpty())
        return;
    size_t position = 0;
    FrameRun run;
    while (NextFrameRun(runs, position, run))
    {
        if ((run.row & 1) != 0)
            continue;
        const int32_t half = run.row / 2;
        const int32_t row = y + half;
        if (row >= clip.bottom)
            break;
        if (row < area.top || row >= area.bottom)
            continue;
        const RunPlacement placement = Place(mirrored, x - half, run.column, run.count);
        const int32_t start = std::max(placement.first, area.left);
        const int32_t end = std::min(placement.first + run.count, area.right);
        if (end <= start)
            continue;
        int32_t count = end - start;
        int32_t skip = 0;
        uint16_t* destination = target.Run(start, row, count, skip);
        if (destination == nullptr)
            continue;
        for (int32_t i = 0; i < count; ++i)
            destination[i] = static_cast<uint16_t>((destination[i] >> 1) & kHalveMask);
    }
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
