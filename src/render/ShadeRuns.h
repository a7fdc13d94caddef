#pragma once

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Shading of whole runs of 5-5-5 pixels by darkness levels: the shade table's product
// floor(v x (32 - level) / 32) worked out per channel, so that the loops take many pixels at once. Each
// writes 5-5-5, or red << 11 | green << 6 | blue with to565. Levels are 0..31.

// Every pixel by one level.
void ShadeRunByLevel(uint16_t* pixels, int32_t count, int32_t level, bool to565);
// Each pixel by its own level.
void ShadeRunByLevels(uint16_t* pixels, const int8_t* levels, int32_t count, bool to565);
// Each channel of each pixel by its own level.
void ShadeRunByChannelLevels(uint16_t* pixels, const int8_t* red, const int8_t* green, const int8_t* blue,
                             int32_t count, bool to565);

// A texel of land by the level of its light (12 fractional bits, clamped to 0..31).
[[nodiscard]] inline uint16_t ShadeTexel(uint16_t texel, int32_t light)
{
    const auto scale = static_cast<uint32_t>(32 - std::clamp(light >> 12, 0, 31));
    const auto channel = [scale](uint32_t v) { return (v * scale) >> 5; };
    return static_cast<uint16_t>(channel((texel >> 10) & 31u) << 10 | channel((texel >> 5) & 31u) << 5 |
                                 channel(texel & 31u));
}

#if defined(__SSE2__)
// Eight 5-5-5 pixels in 16-bit lanes, each channel times its lane's scale (32 - level) over 32; the
// product fits 16 bits (31 x 32).
[[nodiscard]] inline __m128i ShadeEight(__m128i p, __m128i red, __m128i green, __m128i blue, bool to565)
{
    const __m128i five = _mm_set1_epi16(31);
    const __m128i r = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(p, 10), five), red), 5);
    const __m128i g = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(p, 5), five), green), 5);
    const __m128i b = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(p, five), blue), 5);
    return to565 ? _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, 11), _mm_slli_epi16(g, 6)), b)
                 : _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, 10), _mm_slli_epi16(g, 5)), b);
}

[[nodiscard]] inline __m128i ShadeEightByScales(__m128i p, __m128i scales)
{
    return ShadeEight(p, scales, scales, scales, false);
}

// The scales of eight pixels whose light (12 fractional bits) starts at light and steps per pixel: the
// levels are packed to 16 bits with saturation, which the clamp to 0..31 then makes exact.
[[nodiscard]] inline __m128i SteppedScales(int32_t light, int32_t step)
{
    const __m128i low = _mm_setr_epi32(light, light + step, light + 2 * step, light + 3 * step);
    const __m128i high = _mm_add_epi32(low, _mm_set1_epi32(4 * step));
    __m128i levels = _mm_packs_epi32(_mm_srai_epi32(low, 12), _mm_srai_epi32(high, 12));
    levels = _mm_min_epi16(_mm_max_epi16(levels, _mm_setzero_si128()), _mm_set1_epi16(31));
    return _mm_sub_epi16(_mm_set1_epi16(32), levels);
}
#endif
