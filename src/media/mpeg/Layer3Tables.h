#pragma once

#include <cstdint>

// The band and scalefactor tables of Layer III (11172-3, and 13818-3 for the low sampling frequencies).

// Line boundaries of the 22 long bands and the 13 short bands (per window), by sampling frequency:
// 44100, 48000, 32000, 22050, 24000, 16000 Hz.
struct Layer3BandTable
{
    int16_t longBands[23];
    int16_t shortBands[14];
};

[[nodiscard]] const Layer3BandTable& Layer3Bands(int32_t sampleRateIndex);

// MPEG-1: slen1 and slen2 of scalefac_compress 0..15.
struct Layer3SlenPair
{
    int32_t slen1;
    int32_t slen2;
};
[[nodiscard]] Layer3SlenPair Layer3Slen(int32_t scalefacCompress);

// The pretab of the long bands (added when preflag is set).
[[nodiscard]] int32_t Layer3Pretab(int32_t band);

// 13818-3: the scalefactor counts of the four partitions, by partition table 0..5 and block kind
// (0 long, 1 short, 2 mixed).
[[nodiscard]] const int32_t* Layer3PartitionCounts(int32_t table, int32_t blockKind);
