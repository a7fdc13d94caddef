#include "render/RectangleCover.h"

#include <algorithm>
#include <array>

namespace
{

struct Stretch
{
    int32_t left;
    int32_t right;
    [[nodiscard]] bool operator==(const Stretch&) const = default;
};

// The uncovered stretches [left, right) of one band, left to right. Only the first count are set: a band
// is made for every edge, so the rest are not filled each time.
struct Stretches
{
    std::array<Stretch, kMaxCovers + 1> at;
    size_t count = 0;

    [[nodiscard]] bool operator==(const Stretches& other) const
    {
        return count == other.count && std::equal(at.begin(), at.begin() + count, other.at.begin());
    }
    void CopyFrom(const Stretches& other)
    {
        count = other.count;
        std::copy(other.at.begin(), other.at.begin() + count, at.begin());
    }
};

} // namespace

void ForEachUncoveredPiece(const Rectangle& area, std::span<const Rectangle> covers,
                           const std::function<void(const Rectangle&)>& piece)
{
    if (area.IsEmpty())
        return;
    // Filled before use: an array of Rectangle would be zeroed on every call, which is most of a short one.
    struct Box
    {
        int32_t left, top, right, bottom;
    };
    std::array<Box, kMaxCovers> met;
    size_t metCount = 0;
    for (const Rectangle& cover : covers)
    {
        const Rectangle part = IntersectRect(cover, area);
        if (part == area)
            return; // wholly covered: nothing is left
        if (!part.IsEmpty() && metCount < met.size())
            met[metCount++] = {part.left, part.top, part.right, part.bottom};
    }
    if (metCount == 0)
    {
        piece(area);
        return;
    }
    // Left to right once: each band then meets its covers in order.
    std::sort(met.begin(), met.begin() + metCount,
              [](const Box& a, const Box& b) { return a.left < b.left; });

    std::array<int32_t, 2 * kMaxCovers + 2> edges; // filled before use
    size_t edgeCount = 0;
    edges[edgeCount++] = area.top;
    edges[edgeCount++] = area.bottom;
    for (size_t i = 0; i < metCount; ++i)
    {
        edges[edgeCount++] = met[i].top;
        edges[edgeCount++] = met[i].bottom;
    }
    std::sort(edges.begin(), edges.begin() + edgeCount);
    edgeCount = static_cast<size_t>(std::unique(edges.begin(), edges.begin() + edgeCount) - edges.begin());

    Stretches open;
    int32_t openTop = area.top;
    const auto flush = [&](int32_t bottom)
    {
        for (size_t k = 0; k < open.count; ++k)
            piece({open.at[k].left, openTop, open.at[k].right, bottom});
    };
    for (size_t b = 0; b + 1 < edgeCount; ++b)
    {
        const int32_t top = edges[b];
        const int32_t bottom = edges[b + 1];
        Stretches band;
        int32_t x = area.left;
        for (size_t i = 0; i < metCount; ++i)
        {
            if (met[i].top > top || met[i].bottom < bottom)
                continue;
            if (met[i].left > x)
                band.at[band.count++] = {x, met[i].left};
            x = std::max(x, met[i].right);
        }
        if (x < area.right)
            band.at[band.count++] = {x, area.right};
        if (b != 0 && band == open)
            continue;
        flush(top);
        open.CopyFrom(band);
        openTop = top;
    }
    flush(area.bottom);
}
