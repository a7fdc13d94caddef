/*
 * Darkens runs of 555 pixels in place, scaling each channel by (32 - level) / 32, and can write
 * the result as 565. The level is given once for the run, per pixel, or per pixel and channel. The
 * first two forms hand whole groups of sixteen to AVX2 where the processor has it; the rest goes
 * through eight-pixel SSE2 steps, or a plain loop in builds without SSE2. Input is read as 555 in
 * every case, so a run already written as 565 must not be passed in again.
 */
#include "render/ShadeRuns.h"

#include "render/WideVectors.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace
{

// Channel times 32 - level, over 32; fits 16 bits (31 x 32).
inline uint16_t ShadeChannel(uint32_t channel, uint32_t scale)
{
    // The result is rounded down: channel 31 at level 8 gives 31 * 24 = 744, and 744 >> 5 = 23.
    return static_cast<uint16_t>((channel * scale) >> 5);
}

inline uint16_t Pack(uint16_t red, uint16_t green, uint16_t blue, bool to565)
{
    // In 565 green starts at bit 6, which leaves bit 5 zero: the sixth green bit carries no extra
    // precision.
    return static_cast<uint16_t>(to565 ? red << 11 | green << 6 | blue : red << 10 | green << 5 | blue);
}

// Builds with SSE2 leave out the loops that call this, hence the attribute against an
// unused-function warning.
[[maybe_unused]] inline uint16_t ShadePixel(uint16_t p, uint32_t red, uint32_t green, uint32_t blue,
                                            bool to565)
{
    return Pack(ShadeChannel((p >> 10) & 31u, red), ShadeChannel((p >> 5) & 31u, green),
                ShadeChannel(p & 31u, blue), to565);
}

inline uint32_t ScaleOf(int32_t level)
{
    // Levels 0..31 give scales 32..1. Only ShadeRunByLevel clamps, so callers of the per-pixel
    // functions have to keep their levels in that range.
    return static_cast<uint32_t>(32 - level);
}

#if defined(__SSE2__)

constexpr int32_t kLanes = 8;

inline __m128i Load(const void* from)
{
    return _mm_loadu_si128(static_cast<const __m128i*>(from));
}
inline void Store(void* to, __m128i value)
{
    _mm_storeu_si128(static_cast<__m128i*>(to), value);
}

// Eight levels (signed bytes, 0..31) as eight 16-bit scales.
inline __m128i ScalesOf(const int8_t* levels)
{
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(levels));
    // SSE2 has no direct byte-to-word widening, so each byte is paired with itself and shifted
    // down arithmetically: 5 becomes 0x0505, then 5, and the sign is kept.
    const __m128i words = _mm_srai_epi16(_mm_unpacklo_epi8(bytes, bytes), 8);
    return _mm_sub_epi16(_mm_set1_epi16(32), words);
}

// Runs the eight-pixel step over a run; the last pixels go through a copy so nothing past the run is read
// or written.
template <typename Step> void OverRun(uint16_t* pixels, int32_t count, Step step)
{
    int32_t i = 0;
    // The step also receives the index of its first pixel, so that callers can find the matching
    // levels. A count of zero or less runs neither this loop nor the tail.
    for (; i + kLanes <= count; i += kLanes)
        Store(pixels + i, step(Load(pixels + i), i));
    if (i < count)
    {
        uint16_t tail[kLanes] = {};
        const auto rest = static_cast<size_t>(count - i);
        std::memcpy(tail, pixels + i, rest * sizeof(uint16_t));
        // The unused lanes hold zeros, and their results are dropped by the shorter copy back.
        Store(tail, step(Load(tail), i));
        std::memcpy(pixels + i, tail, rest * sizeof(uint16_t));
    }
}

#endif

#if defined(ZQ_WIDE_VECTORS)

// Where the processor has AVX2 the runs go sixteen pixels at a time; what is left over takes the
// eight-pixel step. The products are ShadeEight's.

__attribute__((target("avx2"))) inline __m256i ShadeSixteen(__m256i p, __m256i scales, bool to565)
{
    const __m256i five = _mm256_set1_epi16(31);
    // A product is at most 31 * 32 = 992, so the low 16 bits that mullo keeps are the whole of it.
    const __m256i r =
        _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi16(p, 10), five), scales), 5);
    const __m256i g =
        _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi16(p, 5), five), scales), 5);
    const __m256i b = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(p, five), scales), 5);
    return to565 ? _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(r, 11), _mm256_slli_epi16(g, 6)), b)
                 : _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(r, 10), _mm256_slli_epi16(g, 5)), b);
}

// The whole sixteens of a run, each pixel by its own level or (levels null) all by one scale; returns how
// many pixels were done.
__attribute__((target("avx2"))) int32_t ShadeSixteens(uint16_t* pixels, const int8_t* levels, uint32_t scale,
                                                      int32_t count, bool to565)
{
    const __m256i one = _mm256_set1_epi16(static_cast<int16_t>(scale));
    const __m256i thirtyTwo = _mm256_set1_epi16(32);
    int32_t i = 0;
    for (; i + 16 <= count; i += 16)
    {
        auto* const at = reinterpret_cast<__m256i*>(pixels + i);
        // The single scale is used only when levels is null; otherwise sixteen signed bytes are
        // widened and each is taken from 32.
        const __m256i scales =
            levels == nullptr
                ? one
                : _mm256_sub_epi16(thirtyTwo, _mm256_cvtepi8_epi16(_mm_loadu_si128(
                                                  reinterpret_cast<const __m128i*>(levels + i))));
        _mm256_storeu_si256(at, ShadeSixteen(_mm256_loadu_si256(at), scales, to565));
    }
    // This is a multiple of sixteen, and 0 for runs shorter than that; the caller must move its
    // pointers on by it.
    return i;
}

#endif

} // namespace

void ShadeRunByLevel(uint16_t* pixels, int32_t count, int32_t level, bool to565)
{
    const uint32_t scale = ScaleOf(std::clamp(level, 0, 31));
    // Level 0 changes no channel, so a 555 run is finished here, but a 565 run still needs the
    // pass for its conversion.
    if (scale == 32 && !to565)
        return;
#if defined(ZQ_WIDE_VECTORS)
    // The sixteen-pixel code is compiled for AVX2 whatever the rest of the build targets, so it
    // may run only after this check; elsewhere it could stop on an illegal instruction.
    if (HasWideVectors())
    {
        // For a count of 45 this does 32 pixels, and OverRun then does 8 directly and the last 5
        // through its copy.
        const int32_t done = ShadeSixteens(pixels, nullptr, scale, count, to565);
        pixels += done;
        count -= done;
    }
#endif
#if defined(__SSE2__)
    const __m128i scales = _mm_set1_epi16(static_cast<int16_t>(scale));
    OverRun(pixels, count, [&](__m128i p, int32_t) { return ShadeEight(p, scales, scales, scales, to565); });
#else
    for (int32_t i = 0; i < count; ++i)
        pixels[i] = ShadePixel(pixels[i], scale, scale, scale, to565);
#endif
}

void ShadeRunByLevels(uint16_t* pixels, const int8_t* levels, int32_t count, bool to565)
{
    // A negative count would turn into a huge size in the memcpy below.
    if (count <= 0)
        return;
#if defined(ZQ_WIDE_VECTORS)
    if (HasWideVectors())
    {
        const int32_t done = ShadeSixteens(pixels, levels, 0, count, to565);
        pixels += done;
        // The levels advance together with the pixels, or the remaining pixels would be shaded by
        // the wrong entries.
        levels += done;
        count -= done;
    }
#endif
#if defined(__SSE2__)
    // The levels of the last pixels are copied too, so that none past the run is read.
    int8_t tailLevels[kLanes] = {};
    // Taken from what the wide pass left over: 13 remaining pixels give whole = 8 and 5 levels to
    // copy.
    const int32_t whole = count - count % kLanes;
    std::memcpy(tailLevels, levels + whole, static_cast<size_t>(count - whole));
    OverRun(pixels, count,
            [&](__m128i p, int32_t i)
            {
                // The index equals whole only in the tail step. ScalesOf loads eight bytes at a
                // time, so there it has to read the padded copy instead of the caller's array.
                const __m128i scales = ScalesOf(i < whole ? levels + i : tailLevels);
                return ShadeEight(p, scales, scales, scales, to565);
            });
#else
    for (int32_t i = 0; i < count; ++i)
    {
        const uint32_t scale = ScaleOf(levels[i]);
        pixels[i] = ShadePixel(pixels[i], scale, scale, scale, to565);
    }
#endif
}

void ShadeRunByChannelLevels(uint16_t* pixels, const int8_t* red, const int8_t* green, const int8_t* blue,
                             int32_t count, bool to565)
{
    if (count <= 0)
        return;
#if defined(__SSE2__)
    // One padded copy per channel, for the same eight-byte loads. There is no sixteen-pixel pass
    // in this function, so whole counts from the start of the run.
    int8_t tail[3][kLanes] = {};
    const int32_t whole = count - count % kLanes;
    const auto rest = static_cast<size_t>(count - whole);
    std::memcpy(tail[0], red + whole, rest);
    std::memcpy(tail[1], green + whole, rest);
    std::memcpy(tail[2], blue + whole, rest);
    OverRun(pixels, count,
            [&](__m128i p, int32_t i)
            {
                const bool inside = i < whole;
                return ShadeEight(p, ScalesOf(inside ? red + i : tail[0]),
                                  ScalesOf(inside ? green + i : tail[1]),
                                  ScalesOf(inside ? blue + i : tail[2]), to565);
            });
#else
    // Each channel has its own scale here, so a pixel's tint can change as well as its brightness.
    for (int32_t i = 0; i < count; ++i)
        pixels[i] = ShadePixel(pixels[i], ScaleOf(red[i]), ScaleOf(green[i]), ScaleOf(blue[i]), to565);
#endif
}
