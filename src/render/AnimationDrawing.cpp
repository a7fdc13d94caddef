#include "render/AnimationDrawing.h"

#include "data/ArtLoader.h"
#include "render/DecodedFrameCache.h"
#include "render/DrawTarget.h"
#include "render/PixelFormat.h"
#include "render/SpanRoutines.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

// Darkening by colour c: its red picks the shade level.
inline uint16_t DarkenBy(uint16_t destination, uint16_t c)
{
    const uint32_t red = RedOf(c);
    return ShadePixel(destination, red < 24 ? 23 - red : 0);
}

inline uint16_t Halve(uint16_t d)
{
    return static_cast<uint16_t>((d >> 1) & kHalveMask);
}

// The first screen column a run covers from anchor x; mirrored, its pixels then go right to left.
inline int32_t RunStart(bool mirrored, int32_t x, int32_t column, int32_t count)
{
    return mirrored ? x - column - count : x + column;
}

// Runs are short (a few pixels to a few tens), so each operation below takes a run in as few wide steps as
// its length allows; a pixel that two overlapping steps cover gets the same value from both.
#if defined(__SSE2__)
inline __m128i Load8(const uint16_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void Store8(uint16_t* p, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}
inline __m128i Load4(const uint16_t* p)
{
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}
inline void Store4(uint16_t* p, __m128i v)
{
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
}
inline __m128i Reverse8(__m128i v)
{
    v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
    v = _mm_shufflehi_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
    return _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2));
}
inline __m128i Reverse4(__m128i v)
{
    return _mm_shufflelo_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
}
inline __m128i Halve8(__m128i v)
{
    return _mm_and_si128(_mm_srli_epi16(v, 1), _mm_set1_epi16(static_cast<int16_t>(kHalveMask)));
}
#endif

// d[i] = s[n - 1 - i].
void CopyColoursReversed(uint16_t* d, const uint16_t* s, int32_t n)
{
#if defined(__SSE2__)
    if (n >= 8)
    {
        for (int32_t i = 0; i < n - 8; i += 8)
            Store8(d + i, Reverse8(Load8(s + n - 8 - i)));
        Store8(d + n - 8, Reverse8(Load8(s)));
        return;
    }
    if (n >= 4)
    {
        const __m128i head = Reverse4(Load4(s + n - 4));
        Store4(d + n - 4, Reverse4(Load4(s)));
        Store4(d, head);
        return;
    }
#endif
    for (int32_t i = 0; i < n; ++i)
        d[i] = s[n - 1 - i];
}

// In place: every pixel is read before any step writes over it, so none is halved twice.
void HalvePixels(uint16_t* d, int32_t n)
{
#if defined(__SSE2__)
    if (n >= 8)
    {
        const __m128i tail = Load8(d + n - 8);
        for (int32_t i = 0; i < n - 8; i += 8)
            Store8(d + i, Halve8(Load8(d + i)));
        Store8(d + n - 8, Halve8(tail));
        return;
    }
    if (n >= 4)
    {
        const __m128i head = Load4(d);
        const __m128i tail = Load4(d + n - 4);
        Store4(d + n - 4, Halve8(tail));
        Store4(d, Halve8(head));
        return;
    }
#endif
    for (int32_t i = 0; i < n; ++i)
        d[i] = Halve(d[i]);
}

// One clipped piece of a run: n screen pixels from destination, showing the run's colours
// [skipped, skipped + n) (right to left when mirrored).
struct RunPiece
{
    uint16_t* destination;
    int32_t n;
    int32_t skipped;
};

// Every run of the decoded frame inside the area, row by row; a shadow takes the even rows at half height,
// sheared left by half the frame row. Rows at or past the clip's bottom end the walk.
template <bool kShadow, typename Piece>
void ForEachPiece(const CDecodedFrame& frame, bool mirrored, int32_t x, int32_t y, const Rectangle& clip,
                  const Rectangle& area, Piece piece)
{
    const CDrawTarget& target = GetDrawTarget();
    const std::span<const DecodedRun> runs = frame.Runs();
    for (const DecodedRow& group : frame.Rows())
    {
        int32_t frameRow = group.row;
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
        if (row < area.top || row >= area.bottom)
            continue;
        int32_t width = area.right - area.left;
        int32_t skip = 0;
        uint16_t* const pixels = target.Run(area.left, row, width, skip);
        if (pixels == nullptr)
            continue;
        const int32_t left = area.left + skip;
        const int32_t right = left + width;
        for (uint32_t r = group.firstRun; r < group.endRun; ++r)
        {
            const DecodedRun& run = runs[r];
            // The run covers [start, start + count) on screen; mirrored, its pixels go right to left.
            const int32_t start = RunStart(mirrored, anchorX, run.column, run.count);
            const int32_t first = std::max(start, left);
            const int32_t last = std::min(start + run.count, right);
            if (last <= first)
                continue;
            const int32_t skipped = mirrored ? start + run.count - last : first - start;
            piece(run, RunPiece{pixels + (first - left), last - first, skipped});
        }
    }
}

// The top-left pixel of the picture's box on screen when the whole box is inside the area and the target's
// memory; null when it is not, or when its runs must keep their order.
uint16_t* BoxOrigin(const PlacedRuns& placed, bool mirrored, int32_t x, int32_t y, const Rectangle& area)
{
    if (placed.runs.empty() || placed.overlapping)
        return nullptr;
    const size_t m = mirrored ? 1 : 0;
    const Rectangle box{x + placed.left[m], y + placed.top, x + placed.right[m], y + placed.bottom};
    if (box.left < area.left || box.right > area.right || box.top < area.top || box.bottom > area.bottom)
        return nullptr;
    return GetDrawTarget().BoxInMemory(box);
}

// Every run of a picture inside the area: when its box is, run after run by length; otherwise row by row,
// held to the area.
template <bool kShadow, typename Op>
void DrawPicture(const CDecodedFrame& frame, bool mirrored, int32_t x, int32_t y, const Rectangle& clip,
                 const Rectangle& area, Op op)
{
    const PlacedRuns& placed = kShadow ? frame.Shadow() : frame.Body();
    uint16_t* const origin = BoxOrigin(placed, mirrored, x, y, area);
    if (origin == nullptr)
    {
        ForEachPiece<kShadow>(frame, mirrored, x, y, clip, area,
                              [&](const DecodedRun& run, const RunPiece& p)
                              { op(p.destination, run.pixel + uint32_t(p.skipped), p.n); });
        return;
    }
    const ptrdiff_t pitch = GetDrawTarget().Pitch();
    const size_t m = mirrored ? 1 : 0;
    for (const PlacedRun& run : placed.runs)
        op(origin + run.row * pitch + run.offset[m], run.pixel, run.count);
}

// Key 0: nothing stands for the palette and runs, so what is kept of them is compared with them.
void DrawFrame(bool mirrored, uint32_t mode, int32_t x, int32_t y, const Rectangle& clip,
               const std::array<uint16_t, 256>& palette, const AnimationFrameRuns& runs, uint64_t key)
{
    const Rectangle area = IntersectRect(clip, GetDrawTarget().Bounds());
    if (area.IsEmpty())
        return;
    // Made only for a frame too large to keep: an empty frame held in place cost clearing 2.5 KB a draw.
    std::unique_ptr<CDecodedFrame> large;
    CDecodedFrame& frame = DecodedFrameOf(runs, key, large);
    const uint16_t* const colours = frame.Colours(mode, palette, key, HueRamp(mode & 0x3FFF)).data();
    // Each op writes n pixels from d with the colours [pixel, pixel + n), right to left when mirrored.
    const bool darken = (mode & 0x3FFF) != 0 && (mode & kFrameModeDarken) != 0;
    if (!darken)
    {
        if (mirrored)
            DrawPicture<false>(frame, true, x, y, clip, area,
                               [colours](uint16_t* d, uint32_t pixel, int32_t n)
                               { CopyColoursReversed(d, colours + pixel, n); });
        else
            DrawPicture<false>(frame, false, x, y, clip, area,
                               [colours](uint16_t* d, uint32_t pixel, int32_t n)
                               { CopyShortRun(d, colours + pixel, n); });
        return;
    }
    const bool greyOnly = (mode & kFrameModeGreyOnly) != 0;
    DrawPicture<false>(frame, mirrored, x, y, clip, area,
                       [&](uint16_t* d, uint32_t pixel, int32_t n)
                       {
                           const uint16_t* const source = colours + pixel;
                           for (int32_t i = 0; i < n; ++i)
                           {
                               const uint16_t c = source[mirrored ? n - 1 - i : i];
                               d[i] = !greyOnly || IsGreyPixel(c) ? DarkenBy(d[i], c) : c;
                           }
                       });
}

void DrawShadow(bool mirrored, int32_t x, int32_t y, const Rectangle& clip, const AnimationFrameRuns& runs,
                uint64_t key)
{
    const Rectangle area = IntersectRect(clip, GetDrawTarget().Bounds());
    if (area.IsEmpty())
        return;
    // Made only for a frame too large to keep: an empty frame held in place cost clearing 2.5 KB a draw.
    std::unique_ptr<CDecodedFrame> large;
    DrawPicture<true>(DecodedFrameOf(runs, key, large), mirrored, x, y, clip, area,
                      [](uint16_t* d, uint32_t, int32_t n) { HalvePixels(d, n); });
}

} // namespace

void DrawAnimationFrame(bool mirrored, uint32_t mode, int32_t x, int32_t y, const Rectangle& clip,
                        const std::array<uint16_t, 256>& palette, const AnimationFrameRuns& runs)
{
    DrawFrame(mirrored, mode, x, y, clip, palette, runs, 0);
}

void DrawAnimationFrameShadow(bool mirrored, int32_t x, int32_t y, const Rectangle& clip,
                              const AnimationFrameRuns& runs)
{
    DrawShadow(mirrored, x, y, clip, runs, 0);
}

void DrawAnimationFrame(bool mirrored, uint32_t mode, int32_t x, int32_t y, const Rectangle& clip,
                        const AnimationFrame& frame)
{
    DrawFrame(mirrored, mode, x, y, clip, frame.palette, frame.runs, frame.key);
}

void DrawAnimationFrameShadow(bool mirrored, int32_t x, int32_t y, const Rectangle& clip,
                              const AnimationFrame& frame)
{
    DrawShadow(mirrored, x, y, clip, frame.runs, frame.key);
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
        const int32_t start = RunStart(mirrored, anchorX, run.column, run.count);
        if (x >= start && x < start + run.count)
            return true;
    }
    return false;
}
