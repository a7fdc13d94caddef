#pragma once

#include <array>
#include <cstdint>

struct MpegFrameHeader;

// The Layer I and II requantisation: row k and scalefactor index s give m(k) x 2^((3 - s) / 3).

constexpr int32_t kRequantisationRows = 27;
constexpr int32_t kScalefactorIndices = 64; // index 63 gives silence

[[nodiscard]] float RequantisationFactor(int32_t row, int32_t scalefactorIndex);

// The rows that the digits of a 3-, 5- or 9-level group code select, least significant digit first.
[[nodiscard]] int32_t GroupedDigitRow(int32_t levels, int32_t digit);

// One subband's row of a Layer II allocation table: how many allocation bits it reads and, per allocation
// code, the number of quantisation steps (0: nothing allocated).
struct Layer2AllocationRow
{
    int32_t allocationBits;
    std::array<uint16_t, 16> steps;
};

struct Layer2AllocationTable
{
    int32_t sblimit;
    std::array<const Layer2AllocationRow*, 32> rows; // sblimit of them
};

// How the samples of an allocation code are read: three plain codes of `bits` each, or one group code of
// `bits` holding three digits of `levels`.
struct Layer2Quantiser
{
    int32_t bits = 0;
    int32_t levels = 0; // 3, 5 or 9 for a group code, 0 for plain codes
};

[[nodiscard]] Layer2Quantiser QuantiserForSteps(uint16_t steps);

// The tables of 11172-3 (sblimit 27, 30, 8 and 12) and the one of 13818-3 (sblimit 30).
enum class Layer2Table : int32_t
{
    Sblimit27 = 0,
    Sblimit30 = 1,
    Sblimit8 = 2,
    Sblimit12 = 3,
    LowSamplingFrequency = 4,
};
[[nodiscard]] const Layer2AllocationTable& Layer2AllocationTableFor(Layer2Table table);

// The table that a frame uses: by its sampling frequency and its bitrate per channel (MPEG-1), always the
// 13818-3 table at the low sampling frequencies.
[[nodiscard]] Layer2Table SelectLayer2Table(const MpegFrameHeader& header);
