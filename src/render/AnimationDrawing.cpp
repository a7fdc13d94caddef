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

// The writable part of one target row inside the area, fetched once per row: columns [left, right) at
// pixels. Runs of a frame come row by row, so most runs reuse it.
class CRowWindow
{
public:
    CRowWindow(const CDrawTarget& target, const Rectangle& area) : m_target(target), m_area(area) {}
    // The pixel of column x in row y, and the last column (exclusive) writable from it; null when none.
    [[nodiscard]] uint16_t* Span(int32_t row, int32_t& first, int32_t& end)
    {
        if (row != m_row)
        {
            m_row = row;
            int32_t width = m_area.right - m_area.left;
            int32_t skip = 0;
            m_pixels = m_target.Run(m_area.left, row, width, skip);
            m_left = m_area.left + skip;
            m_right = m_left + width;
        }
        if (m_pixels == nullptr)
            return nullptr;
        first = std::max(first, m_left);
        end = std::min(end, m_right);
        return end > first ? m_pixels + (first - m_left) : nullptr;
    }

private:
    const CDrawTarget& m_target;
    Rectangle m_area;
    int32_t m_row = INT32_MIN;
    uint16_t* m_pixels = nullptr;
    int32_t m_left = 0;
    int32_t m_right = 0;
};

} // namespace

// One run's pixels with one colour rule: source index i of the run lands at destination[i - first].
template <typename Rule>
void WriteRun(uint16_t* destination, const uint8_t* indices, int32_t first, int32_t count, bool reversed,
              int32_t runCount, Rule rule)
{
    if (reversed)
        for (int32_t i = 0; i < count; ++i)
            rule(destination[i], indices[runCount - 1 - (first + i)]);
    else
        for (int32_t i = 0; i < count; ++i)
            rule(destination[i], indices[first + i]);
}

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
    CRowWindow window(target, area);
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
        int32_t start = placement.first;
        int32_t end = placement.first + run.count;
        uint16_t* const destination = window.Span(row, start, end);
        if (destination == nullptr)
            continue;
        const int32_t count = end - start;
        // The first source pixel written, counted from the run's left end on screen.
        const int32_t first = start - placement.first;
        const uint8_t* const indices = run.indices;
        const bool reversed = placement.reversed;
        if (entry == 0)
            WriteRun(destination, indices, first, count, reversed, run.count,
                     [&](uint16_t& d, uint8_t i) { d = palette[i]; });
        else if (!darken && !greyOnly)
            WriteRun(destination, indices, first, count, reversed, run.count,
                     [&](uint16_t& d, uint8_t i) { d = ramp[RedOf(palette[i])]; });
        else if (!darken)
            WriteRun(destination, indices, first, count, reversed, run.count,
                     [&](uint16_t& d, uint8_t i)
                     {
                         const uint16_t c = palette[i];
                         d = IsGreyPixel(c) ? ramp[RedOf(c)] : c;
                     });
        else if (!greyOnly)
            WriteRun(destination, indices, first, count, reversed, run.count,
                     [&](uint16_t& d, uint8_t i) { d = DarkenBy(d, palette[i]); });
        else
            WriteRun(destination, indices, first, count, reversed, run.count,
                     [&](uint16_t& d, uint8_t i)
                     {
                         const uint16_t c = palette[i];
                         d = IsGreyPixel(c) ? DarkenBy(d, c) : c;
                     });
    }
}

void DrawAnimationFrameShadow(bool mirrored, int32_t x, int32_t y, const Rectangle& clip,
                              const AnimationFrameRuns& runs)
{
    const CDrawTarget& target = GetDrawTarget();
    const Rectangle area = IntersectRect(clip, target.Bounds());
    if (area.IsEmpty())
        return;
    CRowWindow window(target, area);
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
        int32_t start = placement.first;
        int32_t end = placement.first + run.count;
        uint16_t* const destination = window.Span(row, start, end);
        if (destination == nullptr)
            continue;
        const int32_t count = end - start;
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
