#include "media/mpeg/Synthesis.h"

#include "render/WideVectors.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#if defined(ZQ_WIDE_VECTORS)
#include <emmintrin.h>
#endif

namespace
{

// The standard's window D[0..256] times 65536 (every value is a whole multiple of 2^-16); the rest follows
// from its symmetry: D[512 - i] = -D[i], except at multiples of 64 where D[512 - i] = D[i].
constexpr std::array<int32_t, 257> kWindowCoefficients = {
    0,      -1,     -1,     -1,     -1,     -1,     -1,     -2,     -2,     -2,     -2,     -3,     -3,
    -4,     -4,     -5,     -5,     -6,     -7,     -7,     -8,     -9,     -10,    -11,    -13,    -14,
    -16,    -17,    -19,    -21,    -24,    -26,    -29,    -31,    -35,    -38,    -41,    -45,    -49,
    -53,    -58,    -63,    -68,    -73,    -79,    -85,    -91,    -97,    -104,   -111,   -117,   -125,
    -132,   -139,   -147,   -154,   -161,   -169,   -176,   -183,   -190,   -196,   -202,   -208,   213,
    218,    222,    225,    227,    228,    228,    227,    224,    221,    215,    208,    200,    189,
    177,    163,    146,    127,    106,    83,     57,     29,     -2,     -36,    -72,    -111,   -153,
    -197,   -244,   -294,   -347,   -401,   -459,   -519,   -581,   -645,   -711,   -779,   -848,   -919,
    -991,   -1064,  -1137,  -1210,  -1283,  -1356,  -1428,  -1498,  -1567,  -1634,  -1698,  -1759,  -1817,
    -1870,  -1919,  -1962,  -2001,  -2032,  -2057,  -2075,  -2085,  -2087,  -2080,  -2063,  2037,   2000,
    1952,   1893,   1822,   1739,   1644,   1535,   1414,   1280,   1131,   970,    794,    605,    402,
    185,    -45,    -288,   -545,   -814,   -1095,  -1388,  -1692,  -2006,  -2330,  -2663,  -3004,  -3351,
    -3705,  -4063,  -4425,  -4788,  -5153,  -5517,  -5879,  -6237,  -6589,  -6935,  -7271,  -7597,  -7910,
    -8209,  -8491,  -8755,  -8998,  -9219,  -9416,  -9585,  -9727,  -9838,  -9916,  -9959,  -9966,  -9935,
    -9863,  -9750,  -9592,  -9389,  -9139,  -8840,  -8492,  -8092,  -7640,  -7134,  6574,   5959,   5288,
    4561,   3776,   2935,   2037,   1082,   70,     -998,   -2122,  -3300,  -4533,  -5818,  -7154,  -8540,
    -9975,  -11455, -12980, -14548, -16155, -17799, -19478, -21189, -22929, -24694, -26482, -28289, -30112,
    -31947, -33791, -35640, -37489, -39336, -41176, -43006, -44821, -46617, -48390, -50137, -51853, -53534,
    -55178, -56778, -58333, -59838, -61289, -62684, -64019, -65290, -66494, -67629, -68692, -69679, -70590,
    -71420, -72169, -72835, -73415, -73908, -74313, -74630, -74856, -74992, 75038,
};

int32_t WindowTimes65536(int32_t i)
{
    if (i <= 256)
        return kWindowCoefficients[static_cast<size_t>(i)];
    const int32_t mirrored = kWindowCoefficients[static_cast<size_t>(512 - i)];
    return i % 64 == 0 ? mirrored : -mirrored;
}

struct SynthesisTables
{
    // D[i] x 32768, so that the windowed sums are 16-bit sample values.
    alignas(32) float window[512];
    // The integer window, D x 16384 truncated toward zero, in the order the windowing reads it: per pair of
    // ages (2i, 2i + 1) and output j, D[64i + j] and D[64i + 32 + j] side by side, as the history's pairs.
    alignas(32) int16_t integerWindow[8][32][2];
    // The integer matrixing, 16384 cos(k (2n + 1) pi / 32) (even outputs y[2k], from the sums) and
    // 16384 cos((2k + 1)(2n + 1) pi / 64) (odd outputs y[2k + 1], from the differences), truncated after
    // adding 0.5: per pair of inputs (2m, 2m + 1), per output y[i], the two coefficients side by side.
    alignas(32) int16_t matrix[8][32][2];
    // 1 / (2 cos((2k + 1) pi / (2N))) for N = 32, 16, 8, 4, 2.
    float dct32[16];
    float dct16[8];
    float dct8[4];
    float dct4[2];
    float dct2[1];
};

SynthesisTables BuildSynthesisTables()
{
    SynthesisTables tables{};
    for (int32_t i = 0; i < 512; ++i)
    {
        const int32_t d = WindowTimes65536(i);
        tables.window[i] = static_cast<float>(d) / 2.0f;
        tables.integerWindow[i / 64][i % 32][(i / 32) % 2] = static_cast<int16_t>(d / 4);
    }
    const double pi = std::numbers::pi;
    for (int32_t i = 0; i < 32; ++i)
        for (int32_t n = 0; n < 16; ++n)
        {
            const int32_t k = i / 2;
            const double angle = i % 2 == 0 ? k * (2 * n + 1) * pi / 32 : (2 * k + 1) * (2 * n + 1) * pi / 64;
            tables.matrix[n / 2][i][n % 2] = static_cast<int16_t>(16384.0 * std::cos(angle) + 0.5);
        }
    const auto fill = [pi](float* out, int32_t n)
    {
        for (int32_t k = 0; k < n / 2; ++k)
            out[k] = static_cast<float>(1.0 / (2.0 * std::cos((2 * k + 1) * pi / (2.0 * n))));
    };
    fill(tables.dct32, 32);
    fill(tables.dct16, 16);
    fill(tables.dct8, 8);
    fill(tables.dct4, 4);
    fill(tables.dct2, 2);
    return tables;
}

const SynthesisTables g_synthesis = BuildSynthesisTables();

template <int N> const float* DctFactors()
{
    if constexpr (N == 32)
        return g_synthesis.dct32;
    else if constexpr (N == 16)
        return g_synthesis.dct16;
    else if constexpr (N == 8)
        return g_synthesis.dct8;
    else if constexpr (N == 4)
        return g_synthesis.dct4;
    else
        return g_synthesis.dct2;
}

// Y[m] = sum over k of x[k] cos(m (2k + 1) pi / (2N)), by Lee's decimation: the sums and the scaled
// differences each go through a DCT of half the size; Y[2m] is the first, Y[2m + 1] = B[m] + B[m + 1].
template <int N> void Dct(const float* x, float* y)
{
    if constexpr (N == 1)
        y[0] = x[0];
    else
    {
        constexpr int H = N / 2;
        const float* factors = DctFactors<N>();
        float sums[H];
        float differences[H];
        for (int k = 0; k < H; ++k)
        {
            sums[k] = x[k] + x[N - 1 - k];
            differences[k] = (x[k] - x[N - 1 - k]) * factors[k];
        }
        float even[H];
        float odd[H];
        Dct<H>(sums, even);
        Dct<H>(differences, odd);
        for (int m = 0; m < H - 1; ++m)
        {
            y[2 * m] = even[m];
            y[2 * m + 1] = odd[m] + odd[m + 1];
        }
        y[N - 2] = even[H - 1];
        y[N - 1] = odd[H - 1];
    }
}

// The two halves of the standard's V vector, V[i] = sum over k of cos((16 + i)(2k + 1) pi / 64) S[k], from
// Y[m] = V's DCT-II: V[i] = Y[16 + i] for i < 16, 0 at 16, -Y[48 - i] up to 47, -Y[i - 48] from 48.
template <typename T> void SpreadVector(const T* y, T* low, T* high)
{
    for (int j = 0; j < 16; ++j)
    {
        low[j] = y[16 + j];
        high[j] = static_cast<T>(-y[16 - j]);
        high[16 + j] = static_cast<T>(-y[j]);
    }
    low[16] = 0;
    for (int j = 17; j < 32; ++j)
        low[j] = static_cast<T>(-y[48 - j]);
    high[0] = static_cast<T>(-y[16]);
}

int16_t Saturate16(int64_t value)
{
    return static_cast<int16_t>(std::clamp<int64_t>(value, -32768, 32767));
}

// The integer history of one channel is kept as pairs: bank p serves the calls whose ring index has parity p,
// and its row q holds, for each output j, V[j] of slot 2q + p (an even age at those calls) beside
// V[32 + j] of slot 2q + p + 1 (the odd age after it), so that one multiply-add takes both products.
// A new vector goes into slot `ring`: its V[0..31] into bank ring & 1, its V[32..63] into the other bank.
int16_t* LowRow(IntegerSynthesisHistory& history, uint32_t ring)
{
    return history[ring & 1][ring >> 1];
}

int16_t* HighRow(IntegerSynthesisHistory& history, uint32_t ring)
{
    const uint32_t bank = (ring & 1) ^ 1;
    return history[bank][((ring - 1 - bank) & (kSynthesisSlots - 1)) >> 1];
}

// The rows of the sixteen ages at a call, in age pairs: row (ring / 2 + i) mod 8 of bank ring & 1.
const int16_t* AgePairRow(const IntegerSynthesisHistory& history, uint32_t ring, uint32_t pair)
{
    return history[ring & 1][((ring >> 1) + pair) & (kSynthesisSlots / 2 - 1)];
}

// Sums of 16-bit products in 32 bits, which wrap there as the packed multiply-add does; unsigned words make
// the wrap defined.
uint32_t Product(int16_t a, int16_t b)
{
    return static_cast<uint32_t>(int32_t{a} * int32_t{b});
}

void IntegerChannelPortable(IntegerSynthesisHistory& history, uint32_t ring, int16_t* out, const int16_t* x)
{
    int16_t sums[16];
    int16_t differences[16];
    for (int k = 0; k < 16; ++k)
    {
        sums[k] = Saturate16(int32_t{x[k]} + x[31 - k]);
        differences[k] = Saturate16(int32_t{x[k]} - x[31 - k]);
    }
    int32_t y[32];
    for (int i = 0; i < 32; ++i)
    {
        const int16_t* in = i % 2 == 0 ? sums : differences;
        uint32_t sum = 0;
        for (int m = 0; m < 8; ++m)
            sum += Product(g_synthesis.matrix[m][i][0], in[2 * m]) +
                   Product(g_synthesis.matrix[m][i][1], in[2 * m + 1]);
        y[i] = Saturate16(static_cast<int32_t>(sum) >> 14);
    }
    int32_t spread[64];
    SpreadVector(y, spread, spread + 32);
    int16_t* low = LowRow(history, ring);
    int16_t* high = HighRow(history, ring);
    for (int j = 0; j < 32; ++j)
    {
        low[2 * j] = Saturate16(spread[j]);
        high[2 * j + 1] = Saturate16(spread[32 + j]);
    }
    uint32_t sum[32] = {};
    for (uint32_t i = 0; i < kSynthesisSlots / 2; ++i)
    {
        const int16_t* values = AgePairRow(history, ring, i);
        const int16_t* window = g_synthesis.integerWindow[i][0];
        for (int j = 0; j < 64; j += 2)
            sum[j / 2] += Product(window[j], values[j]) + Product(window[j + 1], values[j + 1]);
    }
    for (int j = 0; j < 32; ++j)
        out[j] = Saturate16(static_cast<int32_t>(sum[j]) >> 13);
}

void IntegerPortable(IntegerSynthesisHistory* history, uint32_t ring, int16_t* pcm, const int16_t* samples,
                     int32_t channels)
{
    for (int32_t c = 0; c < channels; ++c)
    {
        int16_t out[32];
        IntegerChannelPortable(history[c], ring, out, samples + 32 * c);
        for (int j = 0; j < 32; ++j)
            pcm[j * channels + c] = out[j];
    }
}

#if defined(ZQ_WIDE_VECTORS)

__m128i Reverse(__m128i v)
{
    v = _mm_shufflelo_epi16(v, 0x1B);
    v = _mm_shufflehi_epi16(v, 0x1B);
    return _mm_shuffle_epi32(v, 0x4E);
}

// The last value of a, then the first seven of b.
__m128i Join(__m128i a, __m128i b)
{
    return _mm_or_si128(_mm_srli_si128(a, 14), _mm_slli_si128(b, 2));
}

// The same sums as the portable form, eight products a multiply-add. Answers the 32 outputs as four
// vectors.
void IntegerChannelPacked(IntegerSynthesisHistory& history, uint32_t ring, __m128i* out, const int16_t* x)
{
    const auto* in = reinterpret_cast<const __m128i*>(x);
    const __m128i x3 = Reverse(_mm_loadu_si128(in + 3));
    const __m128i x2 = Reverse(_mm_loadu_si128(in + 2));
    const __m128i x0 = _mm_loadu_si128(in);
    const __m128i x1 = _mm_loadu_si128(in + 1);
    const __m128i sums0 = _mm_adds_epi16(x0, x3);
    const __m128i sums1 = _mm_adds_epi16(x1, x2);
    const __m128i differences0 = _mm_subs_epi16(x0, x3);
    const __m128i differences1 = _mm_subs_epi16(x1, x2);
    // Per pair of inputs m: its two sums and its two differences, twice, for the even and odd outputs.
    const __m128i pairs[4] = {
        _mm_unpacklo_epi32(sums0, differences0),
        _mm_unpackhi_epi32(sums0, differences0),
        _mm_unpacklo_epi32(sums1, differences1),
        _mm_unpackhi_epi32(sums1, differences1),
    };
    const auto* matrix = reinterpret_cast<const __m128i*>(g_synthesis.matrix);
    __m128i y[8];
    for (__m128i& v : y)
        v = _mm_setzero_si128();
    for (int m = 0; m < 8; ++m)
    {
        const __m128i both =
            m % 2 == 0 ? _mm_shuffle_epi32(pairs[m / 2], 0x44) : _mm_shuffle_epi32(pairs[m / 2], 0xEE);
        for (int g = 0; g < 8; ++g)
            y[g] = _mm_add_epi32(y[g], _mm_madd_epi16(_mm_load_si128(matrix + 8 * m + g), both));
    }
    __m128i packed[4];
    for (int a = 0; a < 4; ++a)
        packed[a] = _mm_packs_epi32(_mm_srai_epi32(y[2 * a], 14), _mm_srai_epi32(y[2 * a + 1], 14));
    const __m128i zero = _mm_setzero_si128();
    const auto negate = [zero](__m128i v) { return _mm_subs_epi16(zero, v); };
    const __m128i reversed0 = Reverse(packed[0]);
    const __m128i reversed1 = Reverse(packed[1]);
    const __m128i reversed2 = Reverse(packed[2]);
    const __m128i reversed3 = Reverse(packed[3]);
    // V[0..31] = y[16..31], 0, -y[31..17]; V[32..63] = -y[16..0], -y[1..15] (as SpreadVector).
    const __m128i low[4] = {packed[2], packed[3], negate(_mm_slli_si128(reversed3, 2)),
                            negate(Join(reversed3, reversed2))};
    const __m128i high[4] = {negate(Join(reversed2, reversed1)), negate(Join(reversed1, reversed0)),
                             negate(packed[0]), negate(packed[1])};
    auto* lowRow = reinterpret_cast<__m128i*>(LowRow(history, ring));
    auto* highRow = reinterpret_cast<__m128i*>(HighRow(history, ring));
    const __m128i firsts = _mm_set1_epi32(0x0000FFFF);
    for (int a = 0; a < 4; ++a)
    {
        lowRow[2 * a] =
            _mm_or_si128(_mm_andnot_si128(firsts, lowRow[2 * a]), _mm_unpacklo_epi16(low[a], zero));
        lowRow[2 * a + 1] =
            _mm_or_si128(_mm_andnot_si128(firsts, lowRow[2 * a + 1]), _mm_unpackhi_epi16(low[a], zero));
        highRow[2 * a] =
            _mm_or_si128(_mm_and_si128(firsts, highRow[2 * a]), _mm_unpacklo_epi16(zero, high[a]));
        highRow[2 * a + 1] =
            _mm_or_si128(_mm_and_si128(firsts, highRow[2 * a + 1]), _mm_unpackhi_epi16(zero, high[a]));
    }
    __m128i sum[8];
    for (__m128i& v : sum)
        v = _mm_setzero_si128();
    const auto* window = reinterpret_cast<const __m128i*>(g_synthesis.integerWindow);
    for (uint32_t i = 0; i < kSynthesisSlots / 2; ++i)
    {
        const auto* values = reinterpret_cast<const __m128i*>(AgePairRow(history, ring, i));
        for (int v = 0; v < 8; ++v)
            sum[v] = _mm_add_epi32(
                sum[v], _mm_madd_epi16(_mm_load_si128(window + 8 * i + v), _mm_load_si128(values + v)));
    }
    for (int a = 0; a < 4; ++a)
        out[a] = _mm_packs_epi32(_mm_srai_epi32(sum[2 * a], 13), _mm_srai_epi32(sum[2 * a + 1], 13));
}

void IntegerPacked(IntegerSynthesisHistory* history, uint32_t ring, int16_t* pcm, const int16_t* samples,
                   int32_t channels)
{
    auto* to = reinterpret_cast<__m128i*>(pcm);
    __m128i first[4];
    IntegerChannelPacked(history[0], ring, first, samples);
    if (channels == 1)
    {
        for (int a = 0; a < 4; ++a)
            _mm_storeu_si128(to + a, first[a]);
        return;
    }
    __m128i second[4];
    IntegerChannelPacked(history[1], ring, second, samples + 32);
    for (int a = 0; a < 4; ++a)
    {
        _mm_storeu_si128(to + 2 * a, _mm_unpacklo_epi16(first[a], second[a]));
        _mm_storeu_si128(to + 2 * a + 1, _mm_unpackhi_epi16(first[a], second[a]));
    }
}

#endif

} // namespace

const std::array<int32_t, 257>& SynthesisWindowCoefficients()
{
    return kWindowCoefficients;
}

const std::array<double, 512>& SynthesisWindow()
{
    static const std::array<double, 512> window = []
    {
        std::array<double, 512> d{};
        for (int32_t i = 0; i < 512; ++i)
            d[static_cast<size_t>(i)] = WindowTimes65536(i) / 65536.0;
        return d;
    }();
    return window;
}

void CSynthesisFilterBank::Reset()
{
    for (auto& channel : m_history)
        for (auto& slot : channel)
            std::fill(std::begin(slot), std::end(slot), 0.0f);
    for (auto& channel : m_integerHistory)
        for (auto& bank : channel)
            for (auto& row : bank)
                std::fill(std::begin(row), std::end(row), int16_t{0});
    m_ring = 1;
}

void CSynthesisFilterBank::SynthesizeFloat(int16_t* pcm, const float* samples, int32_t channels)
{
    m_ring = (m_ring - 1) & (kSynthesisSlots - 1);
    for (int32_t c = 0; c < channels; ++c)
    {
        float y[32];
        Dct<32>(samples + 32 * c, y);
        float* slot = m_history[c][m_ring];
        SpreadVector(y, slot, slot + 32);
        if (pcm == nullptr)
            continue;
        // Pairs of ages: the even one reads V[0..31] of its slot, the odd one V[32..63].
        alignas(32) float sum[32] = {};
        for (uint32_t t = 0; t < kSynthesisSlots; t += 2)
        {
            const float* even = m_history[c][(m_ring + t) & (kSynthesisSlots - 1)];
            const float* odd = m_history[c][(m_ring + t + 1) & (kSynthesisSlots - 1)] + 32;
            const float* windowEven = g_synthesis.window + 32 * t;
            const float* windowOdd = windowEven + 32;
            for (int j = 0; j < 32; ++j)
                sum[j] += windowEven[j] * even[j] + windowOdd[j] * odd[j];
        }
        // Truncated toward zero after the clamp.
        alignas(32) int32_t rounded[32];
        for (int j = 0; j < 32; ++j)
            rounded[j] = static_cast<int32_t>(std::min(std::max(sum[j], -32768.0f), 32767.0f));
        int16_t* out = pcm + c;
        for (int j = 0; j < 32; ++j)
            out[j * channels] = static_cast<int16_t>(rounded[j]);
    }
}

void CSynthesisFilterBank::SynthesizeInteger(int16_t* pcm, const int16_t* samples, int32_t channels)
{
    static const IntegerSynthesisRoutine chosen = IntegerSynthesisForms().front().routine;
    SynthesizeInteger(pcm, samples, channels, chosen);
}

void CSynthesisFilterBank::SynthesizeInteger(int16_t* pcm, const int16_t* samples, int32_t channels,
                                             IntegerSynthesisRoutine routine)
{
    m_ring = (m_ring - 1) & (kSynthesisSlots - 1);
    routine(m_integerHistory, m_ring, pcm, samples, channels);
}

std::span<const IntegerSynthesisForm> IntegerSynthesisForms()
{
    static const std::vector<IntegerSynthesisForm> forms = []
    {
        std::vector<IntegerSynthesisForm> all;
#if defined(ZQ_WIDE_VECTORS)
        all.push_back({"packed", IntegerPacked});
#endif
        all.push_back({"portable", IntegerPortable});
        return all;
    }();
    return forms;
}
