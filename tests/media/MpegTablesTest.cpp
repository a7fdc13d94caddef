// The decoder's tables as the standards give them: the Layer III Huffman codes, the Layer II allocation
// tables and their selection, the requantisation factors and the band boundaries.
#include "media/mpeg/Layer2Tables.h"
#include "media/mpeg/Layer3Huffman.h"
#include "media/mpeg/Layer3Tables.h"
#include "media/mpeg/MpegHeader.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// Every code of a table as a string of bits.
std::vector<std::string> Codes(const HuffmanSourceTable& table, int32_t count)
{
    std::vector<std::string> codes;
    for (int32_t i = 0; i < count; ++i)
    {
        std::string bits;
        // Bits come out from the highest down and leading zeros stay, because the length is part
        // of the code: value 1 with length 3 gives "001", not "1". A length of zero gives an empty
        // string.
        for (int32_t b = table.lengths[i] - 1; b >= 0; --b)
            bits += ((table.codes[i] >> b) & 1) != 0 ? '1' : '0';
        codes.push_back(bits);
    }
    return codes;
}

// Complete (the lengths' Kraft sum is exactly 1) and prefix-free: a wrongly copied code breaks one of them.
void ExpectCompletePrefixCode(const HuffmanSourceTable& table, int32_t count)
{
    uint64_t kraft = 0; // in units of 2^-19, the longest code
    for (int32_t i = 0; i < count; ++i)
    {
        // These range checks come before the shifts below: a length above 19 would make 19 -
        // length negative, which is undefined. A failed ASSERT leaves this function only, so the
        // caller goes on with its next table.
        ASSERT_GE(table.lengths[i], 1);
        ASSERT_LE(table.lengths[i], 19);
        ASSERT_LT(table.codes[i], 1u << table.lengths[i]);
        // A code of length L covers 2^(19 - L) of the 2^19 possible words. In table 1 the lengths
        // 1, 3, 2 and 3 give 262144 + 65536 + 131072 + 65536 = 524288, exactly 2^19.
        kraft += uint64_t{1} << (19 - table.lengths[i]);
    }
    // A smaller sum would leave bit patterns that no code begins; a larger one cannot belong to a
    // prefix-free code.
    EXPECT_EQ(kraft, uint64_t{1} << 19);
    const std::vector<std::string> codes = Codes(table, count);
    for (size_t i = 0; i < codes.size(); ++i)
        for (size_t j = 0; j < codes.size(); ++j)
            if (i != j)
            {
                // rfind from position 0 can match only at the start, so a result of 0 means that
                // codes[j] begins with codes[i]. Two equal codes are caught too, which the sum of
                // lengths alone would not show.
                EXPECT_NE(codes[j].rfind(codes[i], 0), 0u) << i << " is a prefix of " << j;
            }
}

TEST(MpegTables, HuffmanTableShapes)
{
    // Size (values per coordinate) and linbits of tables 0..31; 0, 4 and 14 have no codes.
    const int32_t sizes[32] = {0,  2,  3,  3,  0,  4,  4,  6,  6,  6,  8,  8,  8,  16, 0,  16,
                               16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16};
    // Linbits are the extra bits that extend a coordinate of 15. With 13 of them, table 23 reaches
    // 15 + 8191 = 8206.
    const int32_t linbits[32] = {0, 0, 0, 0, 0, 0, 0,  0,  0, 0, 0, 0, 0, 0, 0,  0,
                                 1, 2, 3, 4, 6, 8, 10, 13, 4, 5, 6, 7, 8, 9, 11, 13};
    // The table count must not exceed the 32 entries of the two arrays above.
    for (int32_t t = 0; t < kHuffmanTableCount; ++t)
    {
        SCOPED_TRACE(t);
        const HuffmanSourceTable& table = Layer3HuffmanSource(t);
        EXPECT_EQ(table.size, sizes[t]);
        EXPECT_EQ(table.linbits, linbits[t]);
        // Tables without codes are left out, since their sum of 0 could never equal 2^19.
        if (table.size != 0)
            ExpectCompletePrefixCode(table, table.size * table.size);
    }
    // 16..23 share the codes of 16, 24..31 those of 24.
    EXPECT_EQ(Layer3HuffmanSource(23).codes, Layer3HuffmanSource(16).codes);
    EXPECT_EQ(Layer3HuffmanSource(31).lengths, Layer3HuffmanSource(24).lengths);
    // Without this, a lookup that gave one set of codes to both groups would still pass the two
    // checks above.
    EXPECT_NE(Layer3HuffmanSource(24).codes, Layer3HuffmanSource(16).codes);
    // A quad code stands for four values of 0 or 1 each, which together form the index, hence 16
    // entries.
    ExpectCompletePrefixCode(Layer3QuadSource(0), 16);
    ExpectCompletePrefixCode(Layer3QuadSource(1), 16);
}

TEST(MpegTables, HuffmanRowsOfTheStandard)
{
    // The shape test cannot tell when two codes have changed places, as the set stays complete and
    // prefix-free. These rows tie single codes to their coordinates.
    struct Row
    {
        int32_t table;
        int32_t x;
        int32_t y;
        const char* code;
    };
    const Row rows[] = {
        {1, 0, 0, "1"},
        {1, 0, 1, "001"},
        {1, 1, 0, "01"},
        {1, 1, 1, "000"},
        {2, 2, 2, "000000"},
        {3, 0, 0, "11"},
        {5, 2, 3, "00000001"},
        {6, 1, 1, "10"},
        {7, 0, 0, "1"},
        {7, 5, 5, "0000000000"},
        {8, 1, 1, "01"},
        {9, 0, 0, "111"},
        {10, 0, 1, "010"},
        {11, 0, 0, "11"},
        {12, 0, 0, "1001"},
        {13, 0, 0, "1"},
        {13, 15, 14, "0000000000000000000"},
        {15, 0, 0, "111"},
        {16, 0, 15, "000010001"},
        {16, 15, 15, "00000011"},
        {24, 0, 0, "1111"},
        {24, 15, 15, "0011"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "table " << row.table << " x " << row.x << " y " << row.y);
        const HuffmanSourceTable& table = Layer3HuffmanSource(row.table);
        const std::vector<std::string> codes = Codes(table, table.size * table.size);
        // Entries lie row by row with x as the row: table 13 at x 15, y 14 is entry 15 * 16 + 14 =
        // 254. Table 1 would expose swapped coordinates, as (0, 1) is "001" and (1, 0) is "01".
        EXPECT_EQ(codes[static_cast<size_t>(row.x * table.size + row.y)], row.code);
    }
    const std::vector<std::string> quadA = Codes(Layer3QuadSource(0), 16);
    EXPECT_EQ(quadA[0], "1");
    EXPECT_EQ(quadA[0b0001], "0101");
    EXPECT_EQ(quadA[0b1011], "000000");
    EXPECT_EQ(quadA[0b1111], "000001");
    const std::vector<std::string> quadB = Codes(Layer3QuadSource(1), 16);
    EXPECT_EQ(quadB[0], "1111");
    EXPECT_EQ(quadB[0b1111], "0000");
}

TEST(MpegTables, HuffmanLookupDecodesEveryCode)
{
    // Tables 4 and 14 need no special case: their size is 0, so the inner loop does not run.
    for (int32_t t = 1; t < kHuffmanTableCount; ++t)
    {
        const HuffmanSourceTable& table = Layer3HuffmanSource(t);
        for (int32_t i = 0; i < table.size * table.size; ++i)
        {
            // The code followed by ones: only the code's own bits may be used.
            const int32_t length = table.lengths[i];
            // The code sits at the top of the 64-bit word, where the decoder expects the next
            // unread bit. Both shifts need a length from 1 to 63, as a shift by 64 is undefined.
            const uint64_t word = (uint64_t{table.codes[i]} << (64 - length)) | (~uint64_t{0} >> length);
            int32_t used = 0;
            // The result packs x into the high four bits and y into the low four: entry 5 of table
            // 3 is x 1, y 2, so 0x12.
            ASSERT_EQ(DecodeHuffman(Layer3HuffmanLookup(t), word, used),
                      ((i / table.size) << 4) | (i % table.size))
                << "table " << t << " entry " << i;
            // The count covers the code alone, even for a coordinate of 15 in a table with
            // linbits; those bits are left to the caller.
            ASSERT_EQ(used, length);
        }
    }
}

TEST(MpegTables, Layer2AllocationTables)
{
    struct Expected
    {
        Layer2Table table;
        int32_t sblimit;
        std::vector<int32_t> allocationBits; // per subband
    };
    // Expands pairs of count and value into one entry per subband: {11, 4}, {12, 3}, {4, 2} become
    // 27 entries. The counts must add up to the sblimit beside them, because the loop below
    // indexes the result that far.
    const auto repeat = [](std::initializer_list<std::pair<int32_t, int32_t>> runs)
    {
        std::vector<int32_t> bits;
        for (const auto& [count, value] : runs)
            bits.insert(bits.end(), static_cast<size_t>(count), value);
        return bits;
    };
    const Expected tables[] = {
        {Layer2Table::Sblimit27, 27, repeat({{11, 4}, {12, 3}, {4, 2}})},
        {Layer2Table::Sblimit30, 30, repeat({{11, 4}, {12, 3}, {7, 2}})},
        {Layer2Table::Sblimit8, 8, repeat({{2, 4}, {6, 3}})},
        {Layer2Table::Sblimit12, 12, repeat({{2, 4}, {10, 3}})},
        {Layer2Table::LowSamplingFrequency, 30, repeat({{4, 4}, {7, 3}, {19, 2}})},
    };
    for (const Expected& e : tables)
    {
        const Layer2AllocationTable& table = Layer2AllocationTableFor(e.table);
        // Fatal on purpose: with a larger sblimit the loop would read past the end of the expected
        // list.
        ASSERT_EQ(table.sblimit, e.sblimit);
        for (int32_t sb = 0; sb < table.sblimit; ++sb)
            EXPECT_EQ(table.rows[static_cast<size_t>(sb)]->allocationBits,
                      e.allocationBits[static_cast<size_t>(sb)])
                << "sblimit " << e.sblimit << " subband " << sb;
    }
    // Rows of the standard's tables, step counts per allocation code.
    const auto steps = [](Layer2Table t, int32_t sb)
    { return Layer2AllocationTableFor(t).rows[static_cast<size_t>(sb)]->steps; };
    // The index is the allocation code as read, so the highest is 15 in a 4-bit row, 7 in a 3-bit
    // row and 3 in a 2-bit row. Rows of equal width can still differ: code 2 means 7 steps in
    // subband 0, while subband 3 has 9 steps at code 4.
    EXPECT_EQ(steps(Layer2Table::Sblimit27, 0)[15], 65535);
    EXPECT_EQ(steps(Layer2Table::Sblimit27, 0)[2], 7);
    EXPECT_EQ(steps(Layer2Table::Sblimit27, 3)[4], 9);
    EXPECT_EQ(steps(Layer2Table::Sblimit27, 3)[15], 65535);
    EXPECT_EQ(steps(Layer2Table::Sblimit27, 3)[14], 8191);
    EXPECT_EQ(steps(Layer2Table::Sblimit30, 22)[7], 65535);
    EXPECT_EQ(steps(Layer2Table::Sblimit30, 29)[3], 65535);
    EXPECT_EQ(steps(Layer2Table::Sblimit8, 1)[15], 32767);
    EXPECT_EQ(steps(Layer2Table::Sblimit12, 11)[7], 127);
    EXPECT_EQ(steps(Layer2Table::LowSamplingFrequency, 3)[15], 16383);
    EXPECT_EQ(steps(Layer2Table::LowSamplingFrequency, 4)[3], 9);
    EXPECT_EQ(steps(Layer2Table::LowSamplingFrequency, 29)[3], 9);
    // How the codes are read.
    EXPECT_EQ(QuantiserForSteps(3).bits, 5);
    // A nonzero level count marks a grouped code that carries three samples: 3^3 = 27 fits 5 bits,
    // 5^3 = 125 fits 7 and 9^3 = 729 fits 10. Zero levels, as for 7 steps, mean that each sample
    // has its own code.
    EXPECT_EQ(QuantiserForSteps(3).levels, 3);
    EXPECT_EQ(QuantiserForSteps(5).bits, 7);
    EXPECT_EQ(QuantiserForSteps(9).bits, 10);
    EXPECT_EQ(QuantiserForSteps(7).bits, 3);
    EXPECT_EQ(QuantiserForSteps(7).levels, 0);
    EXPECT_EQ(QuantiserForSteps(65535).bits, 16);
    EXPECT_EQ(QuantiserForSteps(0).bits, 0);
}

TEST(MpegTables, Layer2TableSelection)
{
    // The expected sblimit depends on the rate of one channel, not of the whole stream, so mono at
    // 96 and stereo at 192 kbit/s both select 30 at 44.1 kHz.
    struct Case
    {
        int32_t id;
        int32_t samplingIndex;
        int32_t mode;
        int32_t bitrateIndex;
        int32_t sblimit;
    };
    // Layer II bitrate indices: 1 32, 3 56, 4 64, 5 80, 6 96, 10 192, 14 384 kbit/s.
    const Case cases[] = {
        {1, 1, 3, 3, 27},  // 48 kHz, one channel, 56 kbit/s
        {1, 1, 3, 1, 8},   // 48 kHz, 32 kbit/s
        {1, 2, 3, 1, 12},  // 32 kHz, 32 kbit/s
        {1, 0, 3, 5, 27},  // 44.1 kHz, 80 kbit/s
        {1, 0, 3, 6, 30},  // 44.1 kHz, 96 kbit/s
        {1, 0, 0, 10, 30}, // 44.1 kHz stereo 192: 96 a channel
        {1, 2, 0, 10, 30}, // 32 kHz stereo 192
        {1, 1, 0, 14, 27}, // 48 kHz stereo 384: 192 a channel
        {1, 0, 1, 4, 8},   // 44.1 kHz joint stereo 64: 32 a channel
        {0, 1, 0, 14, 30}, // MPEG-2: always its own table
        {0, 2, 3, 1, 30},
    };
    for (const Case& c : cases)
    {
        MpegFrameHeader header;
        // The 2 at bit 17 is the layer code of Layer II, and the 1 at bit 16 says that no CRC
        // follows. The first case gives 0xFFFD34C0.
        const uint32_t word = 0xFFF00000u | static_cast<uint32_t>(c.id) << 19 | 2u << 17 | 1u << 16 |
                              static_cast<uint32_t>(c.bitrateIndex) << 12 |
                              static_cast<uint32_t>(c.samplingIndex) << 10 |
                              static_cast<uint32_t>(c.mode) << 6;
        ASSERT_EQ(ParseMpegHeader(word, header), MpegHeaderResult::Accepted);
        EXPECT_EQ(Layer2AllocationTableFor(SelectLayer2Table(header)).sblimit, c.sblimit)
            << header.sampleRate << " Hz, " << header.bitrate << " kbit/s, " << header.channels
            << " channels";
    }
}

TEST(MpegTables, RequantisationFactors)
{
    // m(k) x 2^((3 - s) / 3).
    EXPECT_FLOAT_EQ(RequantisationFactor(1, 0), -4.0f / 3.0f);
    // Scalefactor index 3 makes the power of two equal 1, so the result is m(k) itself. Index 0
    // doubles it and index 6 halves it, as in 2/7 to 1/7 for row 3.
    EXPECT_FLOAT_EQ(RequantisationFactor(2, 3), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(RequantisationFactor(3, 6), 1.0f / 7.0f);
    EXPECT_FLOAT_EQ(RequantisationFactor(16, 0), 4.0f / 65535.0f);
    EXPECT_FLOAT_EQ(RequantisationFactor(17, 3), -0.8f);
    EXPECT_FLOAT_EQ(RequantisationFactor(26, 3), 8.0f / 9.0f);
    EXPECT_FLOAT_EQ(RequantisationFactor(0, 10), 0.0f);
    // Index 63 is an exception to the formula, which would give m(k) x 2^-20; exact zero is
    // required in each row.
    for (int32_t row = 0; row < kRequantisationRows; ++row)
        EXPECT_EQ(RequantisationFactor(row, 63), 0.0f);
    // The digits of group codes: 3 levels -2/3, 0, 2/3; 5 and 9 levels in order.
    EXPECT_EQ(GroupedDigitRow(3, 0), 1);
    // The middle digit maps to row 0, whose factor is zero; rows 1 and 2 hold -2/3 and 2/3.
    EXPECT_EQ(GroupedDigitRow(3, 1), 0);
    EXPECT_EQ(GroupedDigitRow(3, 2), 2);
    // Digits 1 and 7 reuse rows 1 and 2 of the 3-level set, since -6/9 = -2/3 and 6/9 = 2/3.
    const int32_t nine[9] = {21, 1, 22, 23, 0, 24, 25, 2, 26};
    for (int32_t d = 0; d < 9; ++d)
    {
        EXPECT_EQ(GroupedDigitRow(9, d), nine[d]);
        EXPECT_NEAR(RequantisationFactor(GroupedDigitRow(9, d), 3), (2.0 * d - 8.0) / 9.0, 1e-6);
    }
    // The five levels run from -4/5 to 4/5 in steps of 2/5, with zero at digit 2.
    for (int32_t d = 0; d < 5; ++d)
        EXPECT_NEAR(RequantisationFactor(GroupedDigitRow(5, d), 3), (2.0 * d - 4.0) / 5.0, 1e-6);
}

TEST(MpegTables, Layer3Bands)
{
    for (int32_t rate = 0; rate < 6; ++rate)
    {
        const Layer3BandTable& bands = Layer3Bands(rate);
        EXPECT_EQ(bands.longBands[0], 0);
        EXPECT_EQ(bands.longBands[22], 576);
        // Short bands count the lines of one window; three windows of 192 make the same 576 lines
        // as the long bands.
        EXPECT_EQ(bands.shortBands[13], 192);
        EXPECT_EQ(bands.shortBands[3], 12); // mixed blocks: the short bands start at line 36
        // 22 bands need 23 boundaries, and strict growth rules out an empty band.
        for (int32_t b = 0; b < 22; ++b)
            EXPECT_LT(bands.longBands[b], bands.longBands[b + 1]);
    }
    EXPECT_EQ(Layer3Bands(0).longBands[8], 36);
    EXPECT_EQ(Layer3Bands(1).longBands[21], 384);
    EXPECT_EQ(Layer3Bands(2).shortBands[12], 180);
    EXPECT_EQ(Layer3Bands(3).longBands[6], 36);
    EXPECT_EQ(Layer3Bands(4).longBands[21], 540);
    EXPECT_EQ(Layer3Bands(5).shortBands[11], 134);
    EXPECT_EQ(Layer3Slen(15).slen1, 4);
    EXPECT_EQ(Layer3Slen(15).slen2, 3);
    // A width of 0 is valid: the second group of scalefactors then takes no bits.
    EXPECT_EQ(Layer3Slen(4).slen1, 3);
    EXPECT_EQ(Layer3Slen(4).slen2, 0);
    EXPECT_EQ(Layer3Pretab(17), 3);
    EXPECT_EQ(Layer3PartitionCounts(2, 2)[0], 15);
    EXPECT_EQ(Layer3PartitionCounts(5, 1)[2], 9);
}

} // namespace
