#include "media/mpeg/Synthesis.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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
    // D[i] x 16384 truncated toward zero.
    alignas(32) int16_t integerWindow[512];
    // 16384 cos(k (2n + 1) pi / 32) and 16384 cos((2k + 1)(2n + 1) pi / 64), truncated after adding 0.5.
    int16_t cosineEven[16][16];
    int16_t cosineOdd[16][16];
    // The same transposed ([n][k]), so that the matrixing sums all 16 rows at once, column by column.
    alignas(32) int16_t cosineEvenByColumn[16][16];
    alignas(32) int16_t cosineOddByColumn[16][16];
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
        tables.integerWindow[i] = static_cast<int16_t>(d / 4);
    }
    const double pi = std::numbers::pi;
    for (int32_t k = 0; k < 16; ++k)
        for (int32_t n = 0; n < 16; ++n)
        {
            tables.cosineEven[k][n] =
                static_cast<int16_t>(16384.0 * std::cos(k * (2 * n + 1) * pi / 32) + 0.5);
            tables.cosineOdd[k][n] =
                static_cast<int16_t>(16384.0 * std::cos((2 * k + 1) * (2 * n + 1) * pi / 64) + 0.5);
        }
    for (int32_t k = 0; k < 16; ++k)
        for (int32_t n = 0; n < 16; ++n)
        {
            tables.cosineEvenByColumn[n][k] = tables.cosineEven[k][n];
            tables.cosineOddByColumn[n][k] = tables.cosineOdd[k][n];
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
        for (auto& slot : channel)
            std::fill(std::begin(slot), std::end(slot), int16_t{0});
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
    m_ring = (m_ring - 1) & (kSynthesisSlots - 1);
    for (int32_t c = 0; c < channels; ++c)
    {
        const int16_t* x = samples + 32 * c;
        alignas(32) int16_t sums[16];
        alignas(32) int16_t differences[16];
        for (int k = 0; k < 16; ++k)
        {
            sums[k] = Saturate16(int32_t{x[k]} + x[31 - k]);
            differences[k] = Saturate16(int32_t{x[k]} - x[31 - k]);
        }
        // Sums of 16-bit products in 32 bits, which wrap there as the packed multiply-add does; unsigned
        // words make the wrap defined.
        alignas(32) uint32_t even[16] = {};
        alignas(32) uint32_t odd[16] = {};
        for (int n = 0; n < 16; ++n)
        {
            const int32_t sum = sums[n];
            const int32_t difference = differences[n];
            const int16_t* evenColumn = g_synthesis.cosineEvenByColumn[n];
            const int16_t* oddColumn = g_synthesis.cosineOddByColumn[n];
            for (int k = 0; k < 16; ++k)
            {
                even[k] += static_cast<uint32_t>(evenColumn[k] * sum);
                odd[k] += static_cast<uint32_t>(oddColumn[k] * difference);
            }
        }
        int16_t y[32];
        for (int k = 0; k < 16; ++k)
        {
            y[2 * k] = Saturate16(static_cast<int32_t>(even[k]) >> 14);
            y[2 * k + 1] = Saturate16(static_cast<int32_t>(odd[k]) >> 14);
        }
        int16_t* slot = m_integerHistory[c][m_ring];
        int32_t spread[64];
        int32_t wide[32];
        for (int i = 0; i < 32; ++i)
            wide[i] = y[i];
        SpreadVector(wide, spread, spread + 32);
        for (int i = 0; i < 64; ++i)
            slot[i] = Saturate16(spread[i]);
        // Pairs of ages, as in the float path: the even one reads V[0..31] of its slot, the odd one
        // V[32..63].
        alignas(32) uint32_t sum[32] = {};
        for (uint32_t t = 0; t < kSynthesisSlots; t += 2)
        {
            const int16_t* even = m_integerHistory[c][(m_ring + t) & (kSynthesisSlots - 1)];
            const int16_t* odd = m_integerHistory[c][(m_ring + t + 1) & (kSynthesisSlots - 1)] + 32;
            const int16_t* windowEven = g_synthesis.integerWindow + 32 * t;
            const int16_t* windowOdd = windowEven + 32;
            for (int j = 0; j < 32; ++j)
                sum[j] += static_cast<uint32_t>(windowEven[j] * even[j]) +
                          static_cast<uint32_t>(windowOdd[j] * odd[j]);
        }
        for (int j = 0; j < 32; ++j)
            pcm[j * channels + c] = Saturate16(static_cast<int32_t>(sum[j]) >> 13);
    }
}
