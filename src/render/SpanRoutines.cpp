/*
 * Turns one row of 16-bit source pixels into destination pixels, by a plain copy, a blend, a hue
 * ramp lookup or a mix of these. The hue routines read a shared current ramp, so SetHueTable and
 * then SetCurrentHueEntry must come before the rows they are to colour. The table blends take
 * whatever blend table is current when the row starts. The transparent copy has several forms of
 * different widths that leave the same pixels; one is picked by processor at the first call and
 * kept. The dithered copy carries its phase from row to row.
 */
#include "render/SpanRoutines.h"

#include "render/ColourTables.h"
#include "render/PixelFormat.h"
#include "render/WideVectors.h"

#include <array>
#include <cstring>
#include <vector>

#if defined(__SSE2__) && defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

// A ramp of ones lets the hue lookups run before a table is set. One rather than zero, because
// zero is the transparent value to the routines that skip pixels.
constexpr std::array<uint16_t, kHueRampSize> MakeOnesRamp()
{
    std::array<uint16_t, kHueRampSize> ramp{};
    ramp.fill(1);
    return ramp;
}

constexpr std::array<uint16_t, kHueRampSize> kOnesRamp = MakeOnesRamp();

// A view only: the words must stay alive and in place while it is set, since g_currentRamp may
// point into them.
std::span<const uint16_t> g_hueTable;
// Never null: it points at kOnesRamp or at the 32 ramp words of an entry in g_hueTable, so the
// lookups need no check.
const uint16_t* g_currentRamp = kOnesRamp.data();
uint16_t g_censoredBloodColor = 0;
bool g_use565 = false;
bool g_ditherSkipFirst = true;

// The red field alone picks the ramp entry; green and blue have no say in the result.
inline uint16_t Hue(uint16_t s)
{
    return g_currentRamp[RedOf(s)];
}
inline uint16_t HueByGreen(uint16_t s)
{
    return g_currentRamp[GreenOf(s)];
}

} // namespace

void SetHueTable(std::span<const uint16_t> entryWords)
{
    // The table is stored first because HueRamp reads it. The ramp then goes back to entry 0, or
    // the pointer would still lead into the former table; a caller wanting another entry selects
    // it afterwards.
    g_hueTable = entryWords;
    g_currentRamp = HueRamp(0).data();
}

std::span<const uint16_t, kHueRampSize> HueRamp(uint32_t entry)
{
    // Whole entries only: 100 words hold two entries of 44, and the 12 words left over are never
    // read.
    const size_t entries = g_hueTable.size() / kHueEntryWords;
    if (entry >= entries || entry >= kHueEntryCount)
        entry = 0;
    // Tested after the fallback to entry 0, as an empty table has no entry 0 either.
    if (entries == 0)
        return std::span<const uint16_t, kHueRampSize>(kOnesRamp);
    // Entry 3 starts at word 132 and yields words 132 to 163; the last 12 words of the entry are
    // left out.
    return std::span<const uint16_t, kHueRampSize>(
        g_hueTable.subspan(size_t{entry} * kHueEntryWords, kHueRampSize));
}

void SetCurrentHueEntry(uint32_t entry)
{
    g_currentRamp = HueRamp(entry).data();
}

std::span<const uint16_t, kHueRampSize> CurrentHueRamp()
{
    return std::span<const uint16_t, kHueRampSize>(g_currentRamp, kHueRampSize);
}

void SetCensoredBloodColor(uint16_t colour)
{
    g_censoredBloodColor = colour;
}
void SetUse565(bool on)
{
    // Of the row routines here only HueGlyphRow looks at this flag; the others write the same
    // values either way.
    g_use565 = on;
}
bool IsUse565()
{
    return g_use565;
}
void ResetDitherPhase()
{
    g_ditherSkipFirst = true;
}

uint16_t ShadePixel(uint16_t destination, uint32_t level)
{
    // The mask keeps the row index within 0..31, so a level of 32 wraps round to row 0 instead of
    // darkening further.
    const auto& row = g_shadeTable[level & 31u];
    return MakePixel(row[RedOf(destination)], row[GreenOf(destination)], row[BlueOf(destination)]);
}

void CopyRow(uint16_t* destination, const uint16_t* source, int count)
{
    // A negative count would turn into a huge size in the cast. The two rows must not overlap, as
    // memcpy requires.
    if (count > 0)
        std::memcpy(destination, source, static_cast<size_t>(count) * sizeof(uint16_t));
}

namespace
{

// Each form answers whether every pixel of the row was opaque.
bool TransparentBaseline(uint16_t* destination, const uint16_t* source, int count)
{
    int i = 0;
    bool opaque = true;
#if defined(__SSE2__)
    // Eight pixels at a time: an opaque stretch is copied whole, a transparent one skipped, and only a
    // stretch with both keeps its transparent pixels' destination.
    const __m128i zero = _mm_setzero_si128();
    const auto eight = [zero, &opaque](uint16_t* to, const uint16_t* from)
    {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i clear = _mm_cmpeq_epi16(pixels, zero);
        // Two mask bits per pixel: 0 means none is clear, 0xFFFF all eight, and 0x0003 only the
        // first.
        const int mask = _mm_movemask_epi8(clear);
        auto* const out = reinterpret_cast<__m128i*>(to);
        opaque = opaque && mask == 0;
        if (mask == 0)
            _mm_storeu_si128(out, pixels);
        else if (mask != 0xFFFF)
            _mm_storeu_si128(out, _mm_or_si128(_mm_and_si128(clear, _mm_loadu_si128(out)),
                                               _mm_andnot_si128(clear, pixels)));
    };
    for (; i + 16 <= count; i += 16)
    {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i + 8));
        // One branch settles sixteen opaque pixels; a single clear one among them sends both
        // halves through the finer test.
        if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(first, zero), _mm_cmpeq_epi16(second, zero))) == 0)
        {
            auto* const out = reinterpret_cast<__m128i*>(destination + i);
            _mm_storeu_si128(out, first);
            _mm_storeu_si128(out + 1, second);
            continue;
        }
        eight(destination + i, source + i);
        eight(destination + i + 8, source + i + 8);
    }
    // The loop above leaves fewer than sixteen pixels, so at most one whole eight remains.
    if (i + 8 <= count)
    {
        eight(destination + i, source + i);
        i += 8;
    }
    // The last few pixels as the eight that end the row: copying a pixel twice leaves the same result.
    if (i < count && count >= 8)
    {
        // With 13 pixels, 0..7 are done above and this step takes 5..12. The count must be at
        // least 8, or the step would begin before the row.
        eight(destination + count - 8, source + count - 8);
        return opaque;
    }
#endif
    // With SSE2 only rows shorter than eight pixels have work left here; without it the whole row
    // does.
    for (; i < count; ++i)
        if (source[i] != 0)
            destination[i] = source[i];
        else
            opaque = false;
    return opaque;
}

} // namespace

#if defined(ZQ_WIDE_VECTORS)

namespace
{

// Sixteen pixels: copied whole when opaque, skipped when clear, blended by the mask when mixed.
// Answers whether all sixteen were opaque.
__attribute__((target("avx2"))) inline bool TransparentSixteen(uint16_t* to, const uint16_t* from)
{
    const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
    const __m256i clear = _mm256_cmpeq_epi16(pixels, _mm256_setzero_si256());
    // All 32 bits set reads as -1 in a signed int, which is why the all-clear case is tested
    // against that.
    const int mask = _mm256_movemask_epi8(clear);
    auto* const out = reinterpret_cast<__m256i*>(to);
    if (mask == 0)
        _mm256_storeu_si256(out, pixels);
    else if (mask != -1)
        _mm256_storeu_si256(out, _mm256_blendv_epi8(pixels, _mm256_loadu_si256(out), clear));
    return mask == 0;
}

__attribute__((target("avx2"))) bool TransparentSixteens(uint16_t* destination, const uint16_t* source,
                                                         int count)
{
    // The overlapping last step needs sixteen pixels behind the row's end, so shorter rows go to
    // the baseline.
    if (count < 16)
        return TransparentBaseline(destination, source, count);
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    bool opaque = true;
    for (; i + 32 <= count; i += 32)
    {
        const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i + 16));
        const __m256i clear =
            _mm256_or_si256(_mm256_cmpeq_epi16(first, zero), _mm256_cmpeq_epi16(second, zero));
        if (_mm256_movemask_epi8(clear) == 0)
        {
            auto* const out = reinterpret_cast<__m256i*>(destination + i);
            _mm256_storeu_si256(out, first);
            _mm256_storeu_si256(out + 1, second);
            continue;
        }
        opaque = false; // one of the thirty-two is clear
        // The answers are dropped because opaque is already false for the row.
        TransparentSixteen(destination + i, source + i);
        TransparentSixteen(destination + i + 16, source + i + 16);
    }
    // A row of 50 takes 0..31 in the loop, 32..47 here and 34..49 in the closing step.
    if (i + 16 <= count)
    {
        // The call stands left of && so that the copy runs even when opaque is already false; the
        // other way round those pixels would be left out. The closing step below keeps the same
        // order.
        opaque = TransparentSixteen(destination + i, source + i) && opaque;
        i += 16;
    }
    // As in the baseline: the last few pixels as the sixteen that end the row.
    if (i < count)
        opaque = TransparentSixteen(destination + count - 16, source + count - 16) && opaque;
    return opaque;
}

// Thirty-two pixels a move, the clear ones masked out of the store: what lies under them is never read.
__attribute__((target("avx512bw"))) bool TransparentMasked(uint16_t* destination, const uint16_t* source,
                                                           int count)
{
    int i = 0;
    // Gathers the clear lanes of all steps on top of each other; which lane it was is lost, but
    // only whether one occurred matters.
    __mmask32 clear = 0;
    for (; i + 32 <= count; i += 32)
    {
        const __m512i pixels = _mm512_loadu_si512(source + i);
        // Testing a pixel against itself sets its bit when it is not zero.
        const __mmask32 shown = _mm512_test_epi16_mask(pixels, pixels);
        _mm512_mask_storeu_epi16(destination + i, shown, pixels);
        clear |= static_cast<__mmask32>(~shown);
    }
    // Between 1 and 31 pixels are left, so the shift that builds the mask stays below 32; five
    // left give 0x1F.
    if (i < count)
    {
        // Fewer than 32 left: the load and the store both stop at the row's end.
        const auto row = static_cast<__mmask32>((1u << (count - i)) - 1u);
        const __m512i pixels = _mm512_maskz_loadu_epi16(row, source + i);
        const __mmask32 shown = _mm512_test_epi16_mask(pixels, pixels);
        _mm512_mask_storeu_epi16(destination + i, shown, pixels);
        // Lanes past the row's end were loaded as zero and would count as clear; masking with row
        // drops them, so five opaque pixels add nothing.
        clear |= static_cast<__mmask32>(row & ~shown);
    }
    return clear == 0;
}

// TransparentMasked may run only where this answers true, as its instructions do not exist
// elsewhere.
bool HasMaskedStores()
{
    static const bool has = __builtin_cpu_supports("avx512bw") != 0;
    return has;
}

} // namespace

#endif

namespace
{

// The widest form the processor supports wins. The choice is made on the first call, and later
// calls reuse it.
TransparentRowCopy ChosenTransparentCopy()
{
#if defined(ZQ_WIDE_VECTORS)
    static const TransparentRowCopy copy = HasMaskedStores()  ? TransparentMasked
                                           : HasWideVectors() ? TransparentSixteens
                                                              : TransparentBaseline;
    return copy;
#else
    return TransparentBaseline;
#endif
}

} // namespace

void CopyRowTransparent(uint16_t* destination, const uint16_t* source, int count)
{
    (void)ChosenTransparentCopy()(destination, source, count);
}

bool CopyRowTransparentOpaque(uint16_t* destination, const uint16_t* source, int count)
{
    return ChosenTransparentCopy()(destination, source, count);
}

std::span<const SpanForm> TransparentCopyForms()
{
    // Built once and never changed, so the returned span stays valid. The order must match the
    // choice in ChosenTransparentCopy for the first form to be the one in use; the baseline is
    // added regardless, so the list is never empty.
    static const std::vector<SpanForm> forms = []
    {
        std::vector<SpanForm> all;
#if defined(ZQ_WIDE_VECTORS)
        if (HasMaskedStores())
            all.push_back({"masked stores", TransparentMasked});
        if (HasWideVectors())
            all.push_back({"sixteens", TransparentSixteens});
#endif
        all.push_back({"baseline", TransparentBaseline});
        return all;
    }();
    return forms;
}

void CopyRowDithered(uint16_t* destination, const uint16_t* source, int count)
{
    // One call writes pixels 1, 3, 5 and the next 0, 2, 4, which makes a checkerboard over
    // successive rows.
    for (int i = g_ditherSkipFirst ? 1 : 0; i < count; i += 2)
        if (source[i] != 0)
            destination[i] = source[i];
    // The phase turns on every call, even for an empty row, so leaving out a call for a row shifts
    // the pattern of those after it.
    g_ditherSkipFirst = !g_ditherSkipFirst;
}

// BlendHalf clears the lowest bit of each channel before adding, so halving the sum spills nothing
// into the neighbouring channel. White over black gives 0x3DEF, 15 in each channel.
void BlendRowHalf(uint16_t* destination, const uint16_t* source, int count)
{
    for (int i = 0; i < count; ++i)
        if (source[i] != 0)
            destination[i] = BlendHalf(destination[i], source[i]);
}

// The source weighs three quarters: white over black gives 22, 22 and 23, the last raised by the
// bit that keeps a blended pixel from being zero.
void BlendRow75(uint16_t* destination, const uint16_t* source, int count)
{
    for (int i = 0; i < count; ++i)
        if (source[i] != 0)
            destination[i] = Blend75(destination[i], source[i]);
}

void BlendRow75Opaque(uint16_t* destination, const uint16_t* source, int count)
{
    // No pixel is skipped: a zero source pixel darkens the destination to about a quarter.
    for (int i = 0; i < count; ++i)
        destination[i] = Blend75(destination[i], source[i]);
}

void BlendRow25Opaque(uint16_t* destination, const uint16_t* source, int count)
{
    // The weights are the reverse of Blend75, with the destination keeping three quarters.
    for (int i = 0; i < count; ++i)
        destination[i] = Blend25(destination[i], source[i]);
}

void HueRow(uint16_t* destination, const uint16_t* source, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const uint16_t s = source[i];
        if (s == 0)
            continue;
        // A source pixel of 1 stays 1; its red field is 0, so the lookup would give it the ramp's
        // first colour.
        destination[i] = s == 1 ? uint16_t{1} : Hue(s);
    }
}

void HueRowOpaque(uint16_t* destination, const uint16_t* source, int count)
{
    // Here 0 and 1 get no exception, and both take the ramp's first colour.
    for (int i = 0; i < count; ++i)
        destination[i] = Hue(source[i]);
}

void HueGreyRow(uint16_t* destination, const uint16_t* source, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const uint16_t s = source[i];
        // Only grey pixels take the hue; coloured ones keep their own colour.
        if (s != 0)
            destination[i] = IsGreyPixel(s) ? Hue(s) : s;
    }
}

void HueGreyRowOpaque(uint16_t* destination, const uint16_t* source, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const uint16_t s = source[i];
        destination[i] = IsGreyPixel(s) ? Hue(s) : s;
    }
}

void HueBlendRow75(uint16_t* destination, const uint16_t* source, int count)
{
    // Transparency is judged on the source pixel, not on the hued colour, so a ramp entry of zero
    // is still blended in.
    for (int i = 0; i < count; ++i)
        if (source[i] != 0)
            destination[i] = Blend75(destination[i], Hue(source[i]));
}

void HueBlendRow75Opaque(uint16_t* destination, const uint16_t* source, int count)
{
    for (int i = 0; i < count; ++i)
        destination[i] = Blend75(destination[i], Hue(source[i]));
}

void HueGreyBlendRow75(uint16_t* destination, const uint16_t* source, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const uint16_t s = source[i];
        // Only the grey pixels are translucent; a coloured one replaces the destination at full
        // strength.
        if (s != 0)
            destination[i] = IsGreyPixel(s) ? Blend75(destination[i], Hue(s)) : s;
    }
}

void HueGreyBlendRow75Opaque(uint16_t* destination, const uint16_t* source, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const uint16_t s = source[i];
        destination[i] = IsGreyPixel(s) ? Blend75(destination[i], Hue(s)) : s;
    }
}

void HueRowByGreen(uint16_t* destination, const uint16_t* source, int count)
{
    for (int i = 0; i < count; ++i)
        destination[i] = HueByGreen(source[i]);
}

void HueRowByGreenBlendTable(uint16_t* destination, const uint16_t* source, int count)
{
    // Fetched once, so the whole row goes through one table. The hue is applied first and its
    // result blended.
    const BlendTable& table = CurrentBlendTable();
    for (int i = 0; i < count; ++i)
        destination[i] = BlendWithTable(table, destination[i], HueByGreen(source[i]));
}

void BlendRowTable(uint16_t* destination, const uint16_t* source, int count)
{
    const BlendTable& table = CurrentBlendTable();
    for (int i = 0; i < count; ++i)
        destination[i] = BlendWithTable(table, destination[i], source[i]);
}

void CensorBloodRow(uint16_t* destination, const uint16_t* source, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const uint16_t s = source[i];
        const uint32_t red = RedOf(s);
        // A pixel counts as blood when red exceeds green and blue together, so red is at least 1
        // and the level lies in 0..30. Red 20 with green 5 and blue 4 gives level 11, so the
        // replacement colour is as bright as the red was. A zero pixel fails the test and is
        // written as zero.
        if (red > GreenOf(s) + BlueOf(s))
            destination[i] = ShadePixel(g_censoredBloodColor, 31 - red);
        else
            destination[i] = s;
    }
}

void HueGlyphRow(uint16_t* destination, const uint16_t* source, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const uint16_t s = source[i];
        if (s == 0)
            continue;
        // The flag changes only how grey is recognised; the ramp entry still comes from red, and a
        // glyph pixel that is not grey is written unchanged.
        const bool grey = g_use565 ? (RedOf(s) == GreenOf(s) && GreenOf(s) == BlueOf(s)) : IsGreyPixel(s);
        destination[i] = grey ? Hue(s) : s;
    }
}
