/*
 * Checks the Huffman code table for being a complete prefix code, then the decoder against streams
 * with known contents. The hand-worked vectors come first and also prove the test encoder, on
 * which the round-trip, split and capacity tests rely. DecodeAll drives the decoder in those
 * tests: it feeds a stream in chunks and collects the packets that complete. The decoder carries
 * unfinished codes and output from one call to the next, and stays in its overflow state until it
 * is reset, so nearly every case starts with a new decoder.
 */
#include "PacketStream.h"
#include "net/HuffmanDecoder.h"
#include "net/HuffmanTable.h"
#include "support/HuffmanEncoder.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace
{

using test_support::HuffmanEncode;
using Bytes = std::vector<uint8_t>;

// Packets and their encodings worked out by hand from the code table (end symbol 1101, zero padding).
struct GoldenVector
{
    Bytes packet;
    // For the first vector 0x76, 0x34 is 0111 0110 0011 0100: 0111 0110 for the byte 0x73, 00 for
    // the byte 0, the end symbol 1101 and two padding bits. The empty packet is the end symbol and
    // four padding bits, 0xD0.
    Bytes encoded;
};

const std::vector<GoldenVector>& GoldenVectors()
{
    static const std::vector<GoldenVector> vectors = {
        {{0x73, 0x00}, {0x76, 0x34}},
        {{0x55}, {0x44, 0x68}},
        {{0x33, 0x01}, {0x4F, 0xFA}},
        {{0x1D, 0x40, 0x00, 0x00, 0x01}, {0x7B, 0x50, 0x7F, 0x40}},
        {{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07}, {0x3F, 0x13, 0x4E, 0xB4, 0x76, 0xCB, 0x40}},
        {{}, {0xD0}},
    };
    return vectors;
}

// Decodes the input fed in the given chunk sizes and returns every completed packet, empty ones
// included.
std::vector<Bytes> DecodeAll(CHuffmanDecoder& decoder, const Bytes& input,
                             const std::vector<std::size_t>& splits)
{
    std::vector<Bytes> packets;
    std::size_t at = 0;
    for (const std::size_t chunk : splits)
    {
        // The chunk sizes must not add up to more than the input holds, since the span is made
        // without a check. Bytes past their sum are never fed.
        std::span<const uint8_t> rest(input.data() + at, chunk);
        at += chunk;
        // One chunk may finish several packets, so the decoder is called again on what is left
        // until it asks for more.
        for (;;)
        {
            std::size_t consumed = 0;
            const CHuffmanDecoder::EResult result = decoder.HuffmanDecode(rest, consumed);
            EXPECT_LE(consumed, rest.size());
            rest = rest.subspan(consumed);
            // Asking for more is allowed only once the whole chunk is used up. An overflow fails
            // the check and leaves the loop as well, so a decoder that is stuck cannot hang the
            // test.
            if (result != CHuffmanDecoder::EResult::PacketComplete)
            {
                EXPECT_EQ(result, CHuffmanDecoder::EResult::NeedMore);
                EXPECT_TRUE(rest.empty());
                break;
            }
            // Copied before the next call, because the span only points at the packet and the
            // decoder goes on working.
            const std::span<const uint8_t> packet = decoder.Packet();
            packets.emplace_back(packet.begin(), packet.end());
        }
    }
    return packets;
}

// Writes each code as a string of its bits and checks three things: no two are equal, none begins
// another, and the lengths fill the code space. In a complete prefix code the sum of 1 / 2^length
// is exactly 1, so no bit sequence is left without a meaning; the four-bit end symbol contributes
// 1/16.
TEST(HuffmanCodeTable, IsACompletePrefixCode)
{
    std::set<std::string> codes;
    double kraft = 0;
    for (const HuffmanCode& code : kHuffmanCodeTable)
    {
        ASSERT_GE(code.bitCount, 2);
        ASSERT_LE(code.bitCount, kHuffmanMaxBits);
        ASSERT_LT(code.code, 1u << code.bitCount);
        std::string bits;
        // Highest bit first, the order in which the bits appear in a stream. The sorted neighbour
        // check below needs the strings to start with the first bit.
        for (int bit = code.bitCount - 1; bit >= 0; --bit)
            bits += ((code.code >> bit) & 1) ? '1' : '0';
        codes.insert(bits);
        kraft += 1.0 / (1 << code.bitCount);
    }
    // Equal codes would collapse in the set, so the size reveals duplicates.
    EXPECT_EQ(codes.size(), static_cast<std::size_t>(kHuffmanSymbolCount));
    EXPECT_DOUBLE_EQ(kraft, 1.0);
    // In sorted order a code that is the prefix of another comes right before one of them.
    for (auto it = codes.begin(), next = std::next(it); next != codes.end(); ++it, ++next)
        EXPECT_NE(next->rfind(*it, 0), 0u) << *it << " is a prefix of " << *next;
}

TEST(HuffmanDecoder, DecodesTheGoldenVectors)
{
    for (const GoldenVector& vector : GoldenVectors())
    {
        CHuffmanDecoder decoder;
        EXPECT_EQ(DecodeAll(decoder, vector.encoded, {vector.encoded.size()}),
                  std::vector<Bytes>{vector.packet});
        // The test encoder agrees, so streams it makes are fit to test the decoder with.
        EXPECT_EQ(HuffmanEncode(vector.packet), vector.encoded);
    }
}

TEST(HuffmanDecoder, EveryByteValueSurvivesTheRoundTrip)
{
    Bytes all(256);
    // Counts down from 255 to 0, so each byte value occurs exactly once.
    for (int i = 0; i < 256; ++i)
        all[static_cast<std::size_t>(i)] = static_cast<uint8_t>(255 - i);
    CHuffmanDecoder decoder;
    const Bytes encoded = HuffmanEncode(all);
    EXPECT_EQ(DecodeAll(decoder, encoded, {encoded.size()}), std::vector<Bytes>{all});
}

TEST(HuffmanDecoder, AnyChunkingGivesTheSamePackets)
{
    const std::vector<test_support::Packet> packets = test_support::MakeMixedPackets(7, 40);
    test_support::CHuffmanEncoder encoder;
    for (const test_support::Packet& packet : packets)
        encoder.AddPacket(packet);
    encoder.AddPacket({}); // two end symbols in a row
    const Bytes& stream = encoder.Bytes();
    std::vector<Bytes> expected(packets.begin(), packets.end());
    // The extra end symbol must come out as an empty packet of its own and not be swallowed.
    expected.emplace_back();

    for (int mode = 0; mode < 3; ++mode)
        for (uint32_t seed = 1; seed <= (mode == 2 ? 20u : 1u); ++seed)
        {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " seed " << seed);
            CHuffmanDecoder decoder;
            EXPECT_EQ(DecodeAll(decoder, stream, test_support::MakeSplits(stream.size(), mode, seed)),
                      expected);
        }
}

TEST(HuffmanDecoder, ASplitAtEveryByteOfAShortStreamGivesTheSamePackets)
{
    // 0xA6 has an 11-bit code, so some splits fall inside a code that spans three bytes.
    const Bytes first{0xA6, 0xA7, 0x00, 0xFF};
    const Bytes second{0x1D, 0x40, 0x00, 0x00, 0x01};
    test_support::CHuffmanEncoder encoder;
    encoder.AddPacket(first);
    encoder.AddPacket(second);
    const Bytes& stream = encoder.Bytes();
    // The first and the last split give one empty chunk, which the decoder must answer with
    // NeedMore and nothing consumed.
    for (std::size_t split = 0; split <= stream.size(); ++split)
    {
        CHuffmanDecoder decoder;
        EXPECT_EQ(DecodeAll(decoder, stream, {split, stream.size() - split}),
                  (std::vector<Bytes>{first, second}))
            << "split at " << split;
    }
}

TEST(HuffmanDecoder, ACodeSplitAcrossReadsWaitsForTheRest)
{
    CHuffmanDecoder decoder;
    const Bytes encoded = HuffmanEncode(Bytes{0x73, 0x00}); // 0111 0110 | 0011 0100
    std::size_t consumed = 0;
    EXPECT_EQ(decoder.HuffmanDecode(std::span(encoded).first(1), consumed),
              CHuffmanDecoder::EResult::NeedMore);
    EXPECT_EQ(consumed, 1u);
    // The first byte is the whole code of 0x73, yet the packet stays empty to the caller until the
    // end symbol in the second byte has been read.
    EXPECT_TRUE(decoder.Packet().empty());
    EXPECT_EQ(decoder.HuffmanDecode(std::span(encoded).subspan(1), consumed),
              CHuffmanDecoder::EResult::PacketComplete);
    EXPECT_EQ(consumed, 1u);
    EXPECT_EQ(Bytes(decoder.Packet().begin(), decoder.Packet().end()), (Bytes{0x73, 0x00}));
}

TEST(HuffmanDecoder, APacketThatOutgrowsTheOutputIsReportedForGood)
{
    CHuffmanDecoder decoder(16);
    // 5 bytes are 40 bits, so 20 bytes of output against a capacity of 16.
    const Bytes zeros(5, 0x00); // twenty two-bit codes of the byte 0, no end symbol
    std::size_t consumed = 0;
    EXPECT_EQ(decoder.HuffmanDecode(zeros, consumed), CHuffmanDecoder::EResult::Overflow);
    // A good packet does not bring the decoder back, since its place in the stream is lost. Only
    // Reset does, as the next two lines show.
    EXPECT_EQ(decoder.HuffmanDecode(HuffmanEncode(Bytes{0x55}), consumed),
              CHuffmanDecoder::EResult::Overflow);
    decoder.Reset();
    EXPECT_EQ(DecodeAll(decoder, HuffmanEncode(Bytes{0x55}), {2}), std::vector<Bytes>{Bytes{0x55}});

    // Exactly the capacity still fits.
    CHuffmanDecoder exact(16);
    // 16 bytes of output and then the end symbol, which must take no room in the output.
    const Bytes full(16, 0x00);
    const Bytes encoded = HuffmanEncode(full);
    EXPECT_EQ(DecodeAll(exact, encoded, {encoded.size()}), std::vector<Bytes>{full});
}

TEST(HuffmanDecoder, LongPacketsGiveTheSameBytesAtEverySplit)
{
    // Long enough for the decoder's wide reads: short codes many to a read, long ones across reads.
    Bytes values(256);
    for (int i = 0; i < 256; ++i)
        values[static_cast<std::size_t>(i)] = static_cast<uint8_t>(i * 37);
    // The 300 zeros are 600 bits of two-bit codes, and the 40 bytes of 0xA6 are 440 bits of 11-bit
    // codes. The empty packet between them checks that an end symbol directly after another one is
    // not missed at a split.
    const std::vector<Bytes> packets = {values, Bytes(300, 0x00), {}, Bytes(40, 0xA6), {0x55}, values};
    test_support::CHuffmanEncoder encoder;
    for (const Bytes& packet : packets)
        encoder.AddPacket(packet);
    const Bytes& stream = encoder.Bytes();
    for (std::size_t split = 0; split <= stream.size(); ++split)
    {
        CHuffmanDecoder decoder;
        ASSERT_EQ(DecodeAll(decoder, stream, {split, stream.size() - split}), packets)
            << "split at " << split;
    }
}

// The packet grows by one byte a round, so its length equals the capacity. The same bytes must fit
// a decoder of that size and overflow one that is a byte smaller, which in the first round has no
// room at all.
TEST(HuffmanDecoder, EveryOutputSizeUpToTheCapacityFitsAndOneMoreOverflows)
{
    Bytes packet;
    for (std::size_t capacity = 1; capacity <= 48; ++capacity)
    {
        // Every third byte is 0 with its two-bit code and the others vary, for instance 4 * 71 =
        // 284, cut to 28. The limit is thus met after different mixtures of code lengths.
        packet.push_back(static_cast<uint8_t>(capacity % 3 == 0 ? 0x00 : capacity * 71));
        const Bytes encoded = HuffmanEncode(packet);
        CHuffmanDecoder fits(capacity);
        EXPECT_EQ(DecodeAll(fits, encoded, {encoded.size()}), std::vector<Bytes>{packet}) << capacity;
        CHuffmanDecoder tooSmall(capacity - 1);
        std::size_t consumed = 0;
        EXPECT_EQ(tooSmall.HuffmanDecode(encoded, consumed), CHuffmanDecoder::EResult::Overflow) << capacity;
    }
}

} // namespace
