#include "render/TexturedTriangle.h"

#include "data/Hues.h"
#include "render/ColourTables.h"
#include "render/DrawTarget.h"
#include "render/ShadeRuns.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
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

// 4096 / w for the row widths a view can hold, so a row takes no division.
constexpr int32_t kReciprocals = 2048;
const std::array<int32_t, kReciprocals>& ReciprocalTable()
{
    static const std::array<int32_t, kReciprocals> table = []
    {
        std::array<int32_t, kReciprocals> t{};
        for (int32_t w = 1; w < kReciprocals; ++w)
            t[static_cast<size_t>(w)] = kOne / w;
        return t;
    }();
    return table;
}

int32_t Reciprocal(int32_t width)
{
    return width < kReciprocals ? ReciprocalTable()[static_cast<size_t>(width)] : kOne / width;
}

// Texel at (little-endian 16-bit); the top bit is not part of the colour.
inline uint16_t Texel(const uint8_t* texels, uint32_t at)
{
    const uint8_t* const p = texels + 2 * size_t{at};
    uint16_t texel = 0;
    if constexpr (std::endian::native == std::endian::little)
        std::memcpy(&texel, p, sizeof texel);
    else
        texel = static_cast<uint16_t>(p[0] | p[1] << 8);
    return static_cast<uint16_t>(texel & 0x7FFF);
}

// Where u and v (12 fractional bits) fall in a texture of row length 1 << shift. Stepping can stray a
// fraction past the texture's last texel: Clamped holds it there (rows whose ends stay inside skip that).
template <bool Clamped> inline uint32_t TexelIndex(int32_t u, int32_t v, uint32_t shift, int32_t m)
{
    if constexpr (Clamped)
        return static_cast<uint32_t>(std::clamp(v >> kFraction, 0, m)) << shift |
               static_cast<uint32_t>(std::clamp(u >> kFraction, 0, m));
    else
        return static_cast<uint32_t>(v >> kFraction) << shift | static_cast<uint32_t>(u >> kFraction);
}

template <bool Grey, bool Clamped>
inline uint16_t FetchTexel(const uint8_t* texels, int32_t u, int32_t v, uint32_t shift, int32_t m)
{
    const uint16_t texel = Texel(texels, TexelIndex<Clamped>(u, v, shift, m));
    if constexpr (Grey)
        return g_greyTable[texel];
    else
        return texel;
}

// One row of the fill: count pixels from texel coordinates (u, v) and light, each stepping per pixel.
template <bool Grey, bool Clamped>
void DrawSpan(uint16_t* out, const uint8_t* texels, uint32_t shift, int32_t m, int32_t u, int32_t v,
              int32_t du, int32_t dv, int32_t light, int32_t dl, int32_t count)
{
#if defined(__SSE2__)
    // Eight texels at a time straight into a register, shaded together.
    int32_t i = 0;
    const auto fetch = [&](int32_t lane)
    { return FetchTexel<Grey, Clamped>(texels, u + lane * du, v + lane * dv, shift, m); };
    if constexpr (!Grey && !Clamped && std::endian::native == std::endian::little)
    {
        // Inside the texture the eight texel offsets are worked out together; the top bit of a texel is
        // left for the shading, which takes only the three channels.
        const __m128i shiftCount = _mm_cvtsi32_si128(static_cast<int32_t>(shift));
        const __m128i uSteps = _mm_setr_epi32(0, du, 2 * du, 3 * du);
        const __m128i vSteps = _mm_setr_epi32(0, dv, 2 * dv, 3 * dv);
        const __m128i uFour = _mm_set1_epi32(4 * du);
        const __m128i vFour = _mm_set1_epi32(4 * dv);
        const auto offsets = [&](__m128i us, __m128i vs)
        {
            return _mm_or_si128(_mm_sll_epi32(_mm_srli_epi32(vs, kFraction), shiftCount),
                                _mm_srli_epi32(us, kFraction));
        };
        const auto at = [texels](int32_t offset)
        {
            uint16_t texel = 0;
            std::memcpy(&texel, texels + 2 * static_cast<size_t>(offset), sizeof texel);
            return texel;
        };
        for (; i + 8 <= count; i += 8, u += 8 * du, v += 8 * dv)
        {
            const __m128i us = _mm_add_epi32(_mm_set1_epi32(u), uSteps);
            const __m128i vs = _mm_add_epi32(_mm_set1_epi32(v), vSteps);
            // Offsets stay below 128 x 128, so they pack into 16-bit lanes unchanged.
            const __m128i offset =
                _mm_packs_epi32(offsets(us, vs), offsets(_mm_add_epi32(us, uFour), _mm_add_epi32(vs, vFour)));
            __m128i eight = _mm_cvtsi32_si128(at(_mm_extract_epi16(offset, 0)));
            eight = _mm_insert_epi16(eight, at(_mm_extract_epi16(offset, 1)), 1);
            eight = _mm_insert_epi16(eight, at(_mm_extract_epi16(offset, 2)), 2);
            eight = _mm_insert_epi16(eight, at(_mm_extract_epi16(offset, 3)), 3);
            eight = _mm_insert_epi16(eight, at(_mm_extract_epi16(offset, 4)), 4);
            eight = _mm_insert_epi16(eight, at(_mm_extract_epi16(offset, 5)), 5);
            eight = _mm_insert_epi16(eight, at(_mm_extract_epi16(offset, 6)), 6);
            eight = _mm_insert_epi16(eight, at(_mm_extract_epi16(offset, 7)), 7);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                             ShadeEightByScales(eight, SteppedScales(light + i * dl, dl)));
        }
    }
    for (; i + 8 <= count; i += 8, u += 8 * du, v += 8 * dv)
    {
        __m128i eight = _mm_cvtsi32_si128(fetch(0));
        eight = _mm_insert_epi16(eight, fetch(1), 1);
        eight = _mm_insert_epi16(eight, fetch(2), 2);
        eight = _mm_insert_epi16(eight, fetch(3), 3);
        eight = _mm_insert_epi16(eight, fetch(4), 4);
        eight = _mm_insert_epi16(eight, fetch(5), 5);
        eight = _mm_insert_epi16(eight, fetch(6), 6);
        eight = _mm_insert_epi16(eight, fetch(7), 7);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         ShadeEightByScales(eight, SteppedScales(light + i * dl, dl)));
    }
    if (i < count)
    {
        // The last few through a copy, so no texel past the row is read and no pixel past it written.
        const int32_t rest = count - i;
        const auto lane = [&](int32_t k) { return k < rest ? fetch(k) : uint16_t{0}; };
        __m128i eight = _mm_cvtsi32_si128(lane(0));
        eight = _mm_insert_epi16(eight, lane(1), 1);
        eight = _mm_insert_epi16(eight, lane(2), 2);
        eight = _mm_insert_epi16(eight, lane(3), 3);
        eight = _mm_insert_epi16(eight, lane(4), 4);
        eight = _mm_insert_epi16(eight, lane(5), 5);
        eight = _mm_insert_epi16(eight, lane(6), 6);
        uint16_t tail[8];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(tail),
                         ShadeEightByScales(eight, SteppedScales(light + i * dl, dl)));
        for (int32_t k = 0; k < rest; ++k)
            out[i + k] = tail[k];
    }
#else
    for (int32_t i = 0; i < count; ++i, u += du, v += dv, light += dl)
        out[i] = ShadeTexel(FetchTexel<Grey, Clamped>(texels, u, v, shift, m), light);
#endif
}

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
    const auto advance = [](EdgePoint& p, const EdgePoint& step)
    {
        p.x += step.x;
        p.u += step.u;
        p.v += step.v;
        p.light += step.light;
    };
    // Both edges are walked a row at a time; the short one is the upper edge down to the middle vertex's
    // row (when that edge has rows), the lower one below it.
    const auto shortEdgeAt = [&](int32_t y)
    {
        return (y <= v[1].y && v[1].y > v[0].y) ? upperEdge.At(y)
               : v[2].y > v[1].y                ? lowerEdge.At(y)
                                 : EdgePoint{v[1].x * kOne, v[1].u * kOne, v[1].v * kOne, v[1].light * kOne};
    };
    const bool upperHasRows = v[1].y > v[0].y;
    EdgePoint longEdge = longEdgeLine.At(firstRow);
    EdgePoint shortEdge = shortEdgeAt(firstRow);
    const uint32_t shift = 6 + extra;
    const auto inside = [m](int32_t first, int32_t step, int32_t steps)
    {
        const int32_t end = first + step * steps;
        return std::min(first, end) >= 0 && (std::max(first, end) >> kFraction) <= m;
    };
    for (int32_t y = firstRow; y <= lastRow; ++y, advance(longEdge, longEdgeLine.step))
    {
        if (y > firstRow)
        {
            if (upperHasRows && y <= v[1].y)
                advance(shortEdge, upperEdge.step);
            else if (upperHasRows && y == v[1].y + 1)
                shortEdge = shortEdgeAt(y);
            else if (v[2].y > v[1].y)
                advance(shortEdge, lowerEdge.step);
        }
        EdgePoint left = longIsLeft ? longEdge : shortEdge;
        const EdgePoint& right = longIsLeft ? shortEdge : longEdge;
        left.x -= kOne; // the left edge runs one pixel left of its line
        const int32_t xl = left.x >> kFraction;
        const int32_t xr = right.x >> kFraction;
        if (xr <= xl)
            continue;
        const int32_t reciprocal = Reciprocal(xr - xl + 1);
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
        const int32_t u = left.u + du * start;
        const int32_t tv = left.v + dv * start;
        const int32_t light = left.light + dl * start;
        const int32_t last = count - 1;
        if (inside(u, du, last) && inside(tv, dv, last))
            DrawSpan<Grey, false>(out, texels.data(), shift, m, u, tv, du, dv, light, dl, count);
        else
            DrawSpan<Grey, true>(out, texels.data(), shift, m, u, tv, du, dv, light, dl, count);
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
