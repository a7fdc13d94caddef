#include "media/mpeg/Layer2Tables.h"

#include "media/mpeg/MpegHeader.h"

#include <cmath>

namespace
{

// Allocation rows of 11172-3 Tables 3-B.2a to d (steps per allocation code).
constexpr Layer2AllocationRow kRowA0 = {
    4, {0, 3, 7, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383, 32767, 65535}};
constexpr Layer2AllocationRow kRowA3 = {
    4, {0, 3, 5, 7, 9, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 65535}};
constexpr Layer2AllocationRow kRowA11 = {3, {0, 3, 5, 7, 9, 15, 31, 65535}};
constexpr Layer2AllocationRow kRowA23 = {2, {0, 3, 5, 65535}};
constexpr Layer2AllocationRow kRowC0 = {
    4, {0, 3, 5, 9, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383, 32767}};
constexpr Layer2AllocationRow kRowC2 = {3, {0, 3, 5, 9, 15, 31, 63, 127}};
// 13818-3 Table B.1.
constexpr Layer2AllocationRow kRowL0 = {
    4, {0, 3, 5, 7, 9, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383}};
constexpr Layer2AllocationRow kRowL4 = {3, {0, 3, 5, 9, 15, 31, 63, 127}};
constexpr Layer2AllocationRow kRowL11 = {2, {0, 3, 5, 9}};

// The row of each subband below sblimit: first subbands take `first` up to the next boundary, and so on.
struct Span
{
    int32_t from;
    const Layer2AllocationRow* row;
};

// Spans must ascend from subband 0. With sblimit 8 the C spans give subbands 0 and 1 to kRowC0 and
// 2 to 7 to kRowC2; entries from sblimit up stay null and must not be followed.
template <size_t N> constexpr Layer2AllocationTable MakeTable(int32_t sblimit, const Span (&spans)[N])
{
    Layer2AllocationTable table{sblimit, {}};
    for (size_t i = 0; i < N; ++i)
    {
        const int32_t to = i + 1 < N ? spans[i + 1].from : sblimit;
        for (int32_t sb = spans[i].from; sb < to; ++sb)
            table.rows[static_cast<size_t>(sb)] = spans[i].row;
    }
    return table;
}

constexpr Span kSpansA[] = {{0, &kRowA0}, {3, &kRowA3}, {11, &kRowA11}, {23, &kRowA23}};
constexpr Span kSpansC[] = {{0, &kRowC0}, {2, &kRowC2}};
constexpr Span kSpansL[] = {{0, &kRowL0}, {4, &kRowL4}, {11, &kRowL11}};

// Indexed by the Layer2Table enumerators, so the order here must be theirs.
constexpr Layer2AllocationTable kTables[5] = {
    MakeTable(27, kSpansA), MakeTable(30, kSpansA), MakeTable(8, kSpansC),
    MakeTable(12, kSpansC), MakeTable(30, kSpansL),
};

struct RequantisationTable
{
    float values[kRequantisationRows][kScalefactorIndices];
};

RequantisationTable BuildRequantisation()
{
    // Row 1 is free for -2/3 because plain codes have at least 2 bits; row 2 becomes 2 / (4 - 1) =
    // 2/3 and so serves group codes too.
    double m[kRequantisationRows] = {0.0, -2.0 / 3.0};
    for (int k = 2; k <= 16; ++k)
        m[k] = 2.0 / (std::ldexp(1.0, k) - 1.0);
    const double fives[] = {-4.0 / 5.0, -2.0 / 5.0, 2.0 / 5.0, 4.0 / 5.0};
    const double nines[] = {-8.0 / 9.0, -4.0 / 9.0, -2.0 / 9.0, 2.0 / 9.0, 4.0 / 9.0, 8.0 / 9.0};
    for (int i = 0; i < 4; ++i)
        m[17 + i] = fives[i];
    for (int i = 0; i < 6; ++i)
        m[21 + i] = nines[i];
    RequantisationTable table{};
    // The last index is left out and keeps its zero. Three steps halve the factor: index 0 gives
    // 2, index 3 gives 1, index 6 gives 1/2.
    for (int k = 0; k < kRequantisationRows; ++k)
        for (int s = 0; s < kScalefactorIndices - 1; ++s)
            table.values[k][s] = static_cast<float>(m[k] * std::exp2((3.0 - s) / 3.0));
    return table;
}

const RequantisationTable g_requantisation = BuildRequantisation();

constexpr int32_t kThreeLevelRows[3] = {1, 0, 2};
constexpr int32_t kFiveLevelRows[5] = {17, 18, 0, 19, 20};
// Digit d of nine stands for (2d - 8) / 9: digit 1 is -6/9, which is row 1, and digit 4 is zero.
constexpr int32_t kNineLevelRows[9] = {21, 1, 22, 23, 0, 24, 25, 2, 26};

} // namespace

float RequantisationFactor(int32_t row, int32_t scalefactorIndex)
{
    if (row < 0 || row >= kRequantisationRows || scalefactorIndex < 0 ||
        scalefactorIndex >= kScalefactorIndices)
        return 0.0f;
    return g_requantisation.values[row][scalefactorIndex];
}

int32_t GroupedDigitRow(int32_t levels, int32_t digit)
{
    switch (levels)
    {
    case 3:
        return kThreeLevelRows[digit % 3];
    case 5:
        return kFiveLevelRows[digit % 5];
    case 9:
        return kNineLevelRows[digit % 9];
    default:
        return 0;
    }
}

Layer2Quantiser QuantiserForSteps(uint16_t steps)
{
    switch (steps)
    {
    case 0:
        return {};
    // Three digits fit each group code: 27 combinations in 5 bits, 125 in 7 bits, 729 in 10 bits.
    case 3:
        return {5, 3};
    case 5:
        return {7, 5};
    case 9:
        return {10, 9};
    default:
        break;
    }
    // 2^k - 1 steps: k bits.
    int32_t bits = 0;
    // For 7 steps the loop passes 0, 1 and 3 and stops at 3 bits; 65535 steps give 16 bits, the
    // last plain row.
    while ((1u << bits) - 1 < steps)
        ++bits;
    return {bits, 0};
}

const Layer2AllocationTable& Layer2AllocationTableFor(Layer2Table table)
{
    return kTables[static_cast<int32_t>(table)];
}

Layer2Table SelectLayer2Table(const MpegFrameHeader& header)
{
    if (header.lowSamplingFrequency != 0)
        return Layer2Table::LowSamplingFrequency;
    const int32_t perChannel = header.channels == 2 ? header.bitrate / 2 : header.bitrate;
    if (perChannel <= 48)
        return header.samplingIndex == 2 ? Layer2Table::Sblimit12 : Layer2Table::Sblimit8;
    if (perChannel <= 80 || header.samplingIndex == 1)
        return Layer2Table::Sblimit27;
    return Layer2Table::Sblimit30;
}
