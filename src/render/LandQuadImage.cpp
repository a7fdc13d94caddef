/*
 * Keeps the filled pixels of a land cell's triangles so that later frames can copy them. Make
 * points the global draw target at a scratch buffer, fills the triangles there, restores the
 * target and packs the filled stretches into runs with their pixels in one array. Draw places
 * those runs at a view position, either straight into memory when the whole box fits or run by run
 * against the clip. The scratch buffer and the generation number are shared by all images.
 */
#include "render/LandQuadImage.h"

#include "render/DrawTarget.h"
#include "render/SpanRoutines.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

// No fill writes it: the shading packs three 5-bit channels and leaves the top bit clear.
constexpr uint16_t kUnfilled = 0x8000;
// Columns kept clear around the vertices, more than the one pixel the fill reaches left of its edge.
constexpr int32_t kMargin = 2;

// Raising it frees nothing: an image made under the old number stops matching once callers ask
// with a key carrying the new one.
uint32_t g_generation = 0;
// Kept between calls to reuse its memory. Each Make refills it, so its contents mean nothing
// afterwards.
std::vector<uint16_t> g_scratch;

} // namespace

uint32_t GetLandQuadImageGeneration()
{
    return g_generation;
}

void ForgetLandQuadImages()
{
    ++g_generation;
}

void CLandQuadImage::Make(const Key& key, std::span<const uint8_t> texels,
                          const TriangleVertex (&triangles)[2][3], const int32_t (&lights)[2][3])
{
    // The key is stored before the early return, so a cell with nothing to fill also counts as
    // held and is not made again on each draw.
    m_key = key;
    m_made = true;
    m_runs.clear();
    m_pixels.clear();
    m_box = {};
    // Starts inside out, so the first vertex sets all four sides.
    Rectangle box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (size_t t = 0; t < 2; ++t)
        if ((key.drawnTriangles >> t & 1) != 0)
            for (const TriangleVertex& v : triangles[t])
                box = {std::min(box.left, v.x - kMargin), std::min(box.top, v.y),
                       std::max(box.right, v.x + kMargin + 1), std::max(box.bottom, v.y + 1)};
    if (box.IsEmpty())
        return;
    const int32_t width = box.Width();
    g_scratch.assign(static_cast<size_t>(width) * static_cast<size_t>(box.Height()), kUnfilled);
    const CDrawTarget saved = GetDrawTarget();
    // The offset puts the box's top left pixel at scratch index 0. With left -2, top 0 and width
    // 49 it is 2, so pixel (-2, 0) lands at 0 and (0, 1) at 51.
    SetDrawTarget(CDrawTarget(g_scratch, -(ptrdiff_t{box.top} * width + box.left), width));
    for (size_t t = 0; t < 2; ++t)
        if ((key.drawnTriangles >> t & 1) != 0)
        {
            if (key.grey)
                FillTexturedTriangleGrey(texels, key.extra, triangles[t], lights[t], box);
            else
                FillTexturedTriangle(texels, key.extra, triangles[t], lights[t], box);
        }
    // The target is global, so whatever is drawn next would go to the scratch buffer without this.
    SetDrawTarget(saved);
    for (int32_t y = 0; y < box.Height(); ++y)
    {
        const uint16_t* const row = g_scratch.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int32_t x = 0; x < width;)
        {
            if (row[x] == kUnfilled)
            {
                ++x;
                continue;
            }
            int32_t end = x;
            while (end < width && row[end] != kUnfilled)
                ++end;
            const Run run{box.top + y, box.left + x, end - x, static_cast<int32_t>(m_pixels.size())};
            // Rows come in rising order, so the first run fixes the top and the latest one the
            // bottom; just left and right need comparing.
            m_box = m_runs.empty() ? Rectangle{run.x, run.row, run.x + run.count, run.row + 1}
                                   : Rectangle{std::min(m_box.left, run.x), m_box.top,
                                               std::max(m_box.right, run.x + run.count), run.row + 1};
            m_runs.push_back(run);
            m_pixels.insert(m_pixels.end(), row + x, row + end);
            x = end;
        }
    }
}

void CLandQuadImage::Draw(int32_t x, int32_t y, const Rectangle& clip) const
{
    const CDrawTarget& target = GetDrawTarget();
    const Rectangle placed{x + m_box.left, y + m_box.top, x + m_box.right, y + m_box.bottom};
    if (m_runs.empty() || IntersectRect(placed, clip).IsEmpty())
        return;
#if defined(__SSE2__)
    // The images of a view do not all stay in the cache from frame to frame: all of this one's lines are
    // asked for at once rather than missed one after another.
    const auto fetch = [](const auto& items)
    {
        const auto* const bytes = reinterpret_cast<const char*>(items.data());
        const size_t size = items.size() * sizeof items[0];
        for (size_t at = 0; at < size; at += 64)
            _mm_prefetch(bytes + at, _MM_HINT_T0);
    };
    fetch(m_runs);
    fetch(m_pixels);
#endif
    if (IntersectRect(placed, clip) == placed)
    {
        // Wholly inside the clip and the memory: no run needs holding to either.
        if (uint16_t* const first = target.BoxInMemory(placed))
        {
            const ptrdiff_t pitch = target.Pitch();
            for (const Run& run : m_runs)
                CopyShortRun(first + (run.row - m_box.top) * pitch + (run.x - m_box.left),
                             m_pixels.data() + run.offset, run.count);
            return;
        }
    }
    for (const Run& run : m_runs)
    {
        const int32_t row = y + run.row;
        if (row < clip.top)
            continue;
        // Runs are stored by rising row, so none after this one can be visible.
        if (row >= clip.bottom)
            break;
        const int32_t left = x + run.x;
        const int32_t from = std::max(left, clip.left);
        int32_t count = std::min(left + run.count, clip.right) - from;
        if (count <= 0)
            continue;
        int32_t skip = 0;
        uint16_t* const out = target.Run(from, row, count, skip);
        // The source moves by what was cut on the left: a run starting at 98 with clip.left 100
        // begins at its third pixel, plus the skip from the target.
        if (out != nullptr)
            CopyShortRun(out, m_pixels.data() + run.offset + (from - left) + skip, count);
    }
}
