#include "render/TexturedTriangle.h"

#include "data/Hues.h"
#include "render/ColourTables.h"
#include "render/DrawTarget.h"

#include <algorithm>
#include <utility>

namespace
{

constexpr int32_t kFraction = 12;
constexpr int32_t kOne = 1 << kFraction;

// Position, texture coordinates and light of a point on an edge, all with 12 fractional bits.
struct EdgePoint
{
    int32_t x = 0;
    int32_t u = 0;
    int32_t v = 0;
    int32_t light = 0;
};

struct Vertex
{
    int32_t x;
    int32_t y;
    int32_t u;
    int32_t v;
    int32_t light;
};

// An edge from a to b (a above b): its start and its fixed-point steps per row, the divisions done once.
struct Edge
{
    EdgePoint start;
    EdgePoint step;
    int32_t top = 0;

    Edge(const Vertex& a, const Vertex& b) : top(a.y)
    {
        const int32_t rows = b.y - a.y;
        const auto perRow = [rows](int32_t from, int32_t to)
        { return rows > 0 ? (to - from) * kOne / rows : 0; };
        start = {a.x * kOne, a.u * kOne, a.v * kOne, a.light * kOne};
        step = {perRow(a.x, b.x), perRow(a.u, b.u), perRow(a.v, b.v), perRow(a.light, b.light)};
    }
    [[nodiscard]] EdgePoint At(int32_t y) const
    {
        const int32_t done = y - top;
        return {start.x + step.x * done, start.u + step.u * done, start.v + step.v * done,
                start.light + step.light * done};
    }
};

template <bool Grey>
void Fill(std::span<const uint8_t> texels, uint32_t extra, const TriangleVertex (&vertices)[3],
          const int32_t (&lights)[3], const Rectangle& clip)
{
    const size_t bytes = TextureRecordBytes(extra);
    if (bytes == 0 || texels.size() < bytes)
        return;
    const int32_t rowLength = 1 << (6 + extra);
    const int32_t m = rowLength - 1;
    Vertex v[3];
    for (int i = 0; i < 3; ++i)
    {
        const int32_t corner = vertices[i].corner;
        v[i] = {vertices[i].x, vertices[i].y, corner == 2 || corner == 3 ? m : 0,
                corner == 3 || corner == 4 ? m : 0, std::clamp(lights[i], 0, 31)};
    }
    if (v[1].y < v[0].y)
        std::swap(v[0], v[1]);
    if (v[2].y < v[1].y)
        std::swap(v[1], v[2]);
    if (v[1].y < v[0].y)
        std::swap(v[0], v[1]);
    if (v[0].y == v[2].y)
        return;
    // Which side the long edge lies on, from where it crosses the middle vertex's row.
    const Edge longEdgeLine(v[0], v[2]);
    const Edge upperEdge(v[0], v[1]);
    const Edge lowerEdge(v[1], v[2]);
    const EdgePoint longAtMiddle = longEdgeLine.At(v[1].y);
    const bool longIsLeft = longAtMiddle.x < v[1].x * kOne;
    const CDrawTarget& target = GetDrawTarget();
    const int32_t firstRow = std::max(v[0].y, clip.top);
    const int32_t lastRow = std::min(v[2].y, clip.bottom - 1);
    for (int32_t y = firstRow; y <= lastRow; ++y)
    {
        const EdgePoint longEdge = longEdgeLine.At(y);
        const EdgePoint shortEdge =
            (y <= v[1].y && v[1].y > v[0].y) ? upperEdge.At(y)
            : v[2].y > v[1].y                ? lowerEdge.At(y)
                              : EdgePoint{v[1].x * kOne, v[1].u * kOne, v[1].v * kOne, v[1].light * kOne};
        EdgePoint left = longIsLeft ? longEdge : shortEdge;
        const EdgePoint& right = longIsLeft ? shortEdge : longEdge;
        left.x -= kOne; // the left edge runs one pixel left of its line
        const int32_t xl = left.x >> kFraction;
        const int32_t xr = right.x >> kFraction;
        if (xr <= xl)
            continue;
        const int32_t reciprocal = kOne / (xr - xl + 1);
        const int32_t du = ((right.u - left.u) * reciprocal) >> kFraction;
        const int32_t dv = ((right.v - left.v) * reciprocal) >> kFraction;
        const int32_t dl = ((right.light - left.light) * reciprocal) >> kFraction;
        const int32_t from = std::max(xl, clip.left);
        const int32_t to = std::min(xr, clip.right);
        if (to <= from)
            continue;
        int32_t count = to - from;
        int32_t skip = 0;
        uint16_t* const out = target.Run(from, y, count, skip);
        if (out == nullptr)
            continue;
        const int32_t start = from - xl + skip;
        int32_t u = left.u + du * start;
        int32_t tv = left.v + dv * start;
        int32_t light = left.light + dl * start;
        for (int32_t i = 0; i < count; ++i, u += du, tv += dv, light += dl)
        {
            // Stepping can stray a fraction past the texture's last texel: held to it.
            const int32_t tu = std::clamp(u >> kFraction, 0, m);
            const int32_t tw = std::clamp(tv >> kFraction, 0, m);
            const size_t at =
                (static_cast<size_t>(tw) * static_cast<size_t>(rowLength) + static_cast<size_t>(tu)) * 2;
            auto texel = static_cast<uint16_t>((texels[at] | (texels[at + 1] << 8)) & 0x7FFF);
            if constexpr (Grey)
                texel = g_greyTable[texel];
            const auto& shade = g_shadeTable[static_cast<size_t>(std::clamp(light >> kFraction, 0, 31))];
            out[i] = static_cast<uint16_t>(shade[(texel >> 10) & 31] << 10 | shade[(texel >> 5) & 31] << 5 |
                                           shade[texel & 31]);
        }
    }
}

} // namespace

void FillTexturedTriangle(std::span<const uint8_t> texels, uint32_t extra,
                          const TriangleVertex (&vertices)[3], const int32_t (&lights)[3],
                          const Rectangle& clip)
{
    Fill<false>(texels, extra, vertices, lights, clip);
}

void FillTexturedTriangleGrey(std::span<const uint8_t> texels, uint32_t extra,
                              const TriangleVertex (&vertices)[3], const int32_t (&lights)[3],
                              const Rectangle& clip)
{
    Fill<true>(texels, extra, vertices, lights, clip);
}
