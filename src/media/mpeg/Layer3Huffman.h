#pragma once

#include "media/mpeg/BitReader.h"

#include <cstdint>

// The Huffman code tables of Layer III: the big-value tables 0..31 (pairs x, y; tables 16..23 share the
// codes of 16, 24..31 those of 24, each with its own linbits; 4 and 14 are not used) and the count1 tables
// A and B (quadruples v, w, x, y).

constexpr int32_t kHuffmanTableCount = 32;

// The codes as the standard lists them: for each value x (rows) and y (columns) of a size x size table, the
// code word and its length in bits, row-major. Size 0: the table has no codes (0 always decodes as 0, 4 and
// 14 are not used).
struct HuffmanSourceTable
{
    int32_t size;
    int32_t linbits;
    const uint16_t* codes;
    const uint8_t* lengths;
};

[[nodiscard]] const HuffmanSourceTable& Layer3HuffmanSource(int32_t table);
// Table A (0) and table B (1) of the count1 region: 16 values v x 8 + w x 4 + x x 2 + y.
[[nodiscard]] const HuffmanSourceTable& Layer3QuadSource(int32_t table);

// A table made for decoding: a first level indexed by the next firstBits bits, with links to second levels
// for the longer codes.
struct HuffmanLookup
{
    const uint32_t* entries = nullptr;
    int32_t firstBits = 0;
};

[[nodiscard]] const HuffmanLookup& Layer3HuffmanLookup(int32_t table);
[[nodiscard]] const HuffmanLookup& Layer3QuadLookup(int32_t table);

constexpr uint32_t kHuffmanLink = 0x80000000u;

// The value of the code at the top of a left-aligned word (x x 16 + y, or the quadruple's four bits) and
// its length through `length`, or -1 when the bits are no code of the table.
inline int32_t DecodeHuffman(const HuffmanLookup& lookup, uint64_t word, int32_t& length)
{
    const int32_t first = lookup.firstBits;
    uint32_t entry = lookup.entries[word >> (64 - first)];
    length = 0;
    if ((entry & kHuffmanLink) != 0)
    {
        const int32_t more = static_cast<int32_t>((entry >> 24) & 31);
        entry = lookup.entries[(entry & 0xFFFFFF) + ((word << first) >> (64 - more))];
        length = first;
    }
    if (entry == 0)
        return -1;
    length += static_cast<int32_t>((entry >> 8) & 0xFF);
    return static_cast<int32_t>(entry & 0xFF);
}
