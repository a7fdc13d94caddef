/*
 * Checks that CPacketFramer cuts a byte stream into the same packets however it arrives, and that
 * a broken stream ends in a lasting error. Bytes go in through Receive; Next is then called until
 * it stops returning Packet, and its last result tells a need for more bytes from an error. In the
 * login phase packets are cut from the plain bytes; after SetGamePhase(true) the bytes are
 * Huffman-decoded first. The Frame helper runs that loop for several tests and collects packets
 * and error for comparison.
 */
#include "net/PacketFramer.h"

#include "PacketStream.h"
#include "support/HuffmanEncoder.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

using test_support::HuffmanEncode;
using test_support::Packet;
using Bytes = std::vector<uint8_t>;
using EError = CPacketFramer::EError;
using EResult = CPacketFramer::EResult;

struct FramedStream
{
    std::vector<Packet> packets;
    EError error = EError::None;
};

// Feeds the stream in the given chunks and cuts every packet after each chunk.
FramedStream Frame(CPacketFramer& framer, const Bytes& stream, const std::vector<std::size_t>& splits)
{
    FramedStream result;
    // Counts the bytes accepted so far. The splits must not add up to more than the stream,
    // because a subspan past the end is undefined.
    std::size_t at = 0;
    for (const std::size_t chunk : splits)
    {
        if (!framer.Receive(std::span(stream).subspan(at, chunk)))
            break;
        at += chunk;
        std::span<const uint8_t> packet;
        EResult cut;
        // Drains the framer before the next chunk, so that only an unfinished packet is left
        // taking up buffer space.
        while ((cut = framer.Next(packet)) == EResult::Packet)
            result.packets.emplace_back(packet.begin(), packet.end());
        if (cut == EResult::Error)
            break;
    }
    result.error = framer.Error();
    return result;
}

Bytes Concatenate(const std::vector<Packet>& packets)
{
    Bytes stream;
    for (const Packet& packet : packets)
        stream.insert(stream.end(), packet.begin(), packet.end());
    return stream;
}

TEST(PacketFramer, LoginPhasePacketsDoNotDependOnTheChunking)
{
    const std::vector<Packet> packets = test_support::MakeMixedPackets(11, 60);
    const Bytes stream = Concatenate(packets);
    // Mode 0 feeds everything at once, mode 1 byte by byte and mode 2 in random chunks. Only mode
    // 2 uses the seed, so it alone runs 20 times, making 22 runs in all.
    for (int mode = 0; mode < 3; ++mode)
        for (uint32_t seed = 1; seed <= (mode == 2 ? 20u : 1u); ++seed)
        {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " seed " << seed);
            CPacketFramer framer;
            const FramedStream framed =
                Frame(framer, stream, test_support::MakeSplits(stream.size(), mode, seed));
            EXPECT_EQ(framed.error, EError::None);
            EXPECT_EQ(framed.packets, packets);
        }
}

TEST(PacketFramer, GamePhasePacketsDoNotDependOnTheChunking)
{
    const std::vector<Packet> packets = test_support::MakeMixedPackets(12, 60);
    test_support::CHuffmanEncoder encoder;
    for (std::size_t i = 0; i < packets.size(); ++i)
    {
        encoder.AddPacket(packets[i]);
        if (i % 10 == 3)
            encoder.AddPacket({}); // an empty packet is skipped, not delivered
    }
    const Bytes& stream = encoder.Bytes();
    for (int mode = 0; mode < 3; ++mode)
        for (uint32_t seed = 1; seed <= (mode == 2 ? 20u : 1u); ++seed)
        {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " seed " << seed);
            CPacketFramer framer;
            // Set before the first Receive, because here the stream is compressed from its first
            // byte.
            framer.SetGamePhase(true);
            const FramedStream framed =
                Frame(framer, stream, test_support::MakeSplits(stream.size(), mode, seed));
            EXPECT_EQ(framed.error, EError::None);
            EXPECT_EQ(framed.packets, packets);
        }
}

TEST(PacketFramer, AVariableHeaderInTwoReadsIsDeliveredOnce)
{
    CPacketFramer framer;
    std::span<const uint8_t> packet;
    const Bytes first{0x1C, 0x00};
    const Bytes rest{0x05, 'h', 'i', 0x29};
    ASSERT_TRUE(framer.Receive(first));
    // Two bytes of a variable header do not yet give the length; the third makes it 5, which
    // leaves 0x29 as a packet of its own.
    EXPECT_EQ(framer.Next(packet), EResult::NeedMore);
    ASSERT_TRUE(framer.Receive(rest));
    ASSERT_EQ(framer.Next(packet), EResult::Packet);
    EXPECT_EQ(Bytes(packet.begin(), packet.end()), (Bytes{0x1C, 0x00, 0x05, 'h', 'i'}));
    // A fixed one-byte packet is cut without waiting for more.
    ASSERT_EQ(framer.Next(packet), EResult::Packet);
    EXPECT_EQ(Bytes(packet.begin(), packet.end()), Bytes{0x29});
    EXPECT_EQ(framer.Next(packet), EResult::NeedMore);
}

TEST(PacketFramer, BrokenLoginStreamsAreReportedForGood)
{
    struct Case
    {
        const char* what;
        Bytes stream;
        EError error;
    };
    // The framer below holds 256 bytes: a declared 0x0101 is 257, one too many, and 0x35 fails on
    // its id alone. Both are refused from the header, without waiting for the rest. A length under
    // 3 cannot even cover the variable header.
    const std::vector<Case> cases = {
        {"id without a row", {0x29, 0xE0, 0x29}, EError::UnknownId},
        {"id 0xFF", {0xFF}, EError::UnknownId},
        {"declared length 2", {0x1C, 0x00, 0x02, 0x29}, EError::LengthTooShort},
        {"declared length 0", {0x1C, 0x00, 0x00}, EError::LengthTooShort},
        {"longer than the buffer", {0x1C, 0x01, 0x01}, EError::LengthTooLong},
        {"fixed packet longer than the buffer", {0x35}, EError::LengthTooLong}, // 653 bytes
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CPacketFramer framer(256);
        const FramedStream framed = Frame(framer, c.stream, {c.stream.size()});
        EXPECT_EQ(framed.error, c.error);
        EXPECT_EQ(framed.packets.size(), c.stream[0] == 0x29 ? 1u : 0u);
        std::span<const uint8_t> packet;
        // The error sticks: Next repeats it and even a good byte is refused until Reset, after
        // which the same framer works again.
        EXPECT_EQ(framer.Next(packet), EResult::Error);
        EXPECT_FALSE(framer.Receive(Bytes{0x29}));
        framer.Reset();
        EXPECT_EQ(Frame(framer, Bytes{0x29}, {1}).packets.size(), 1u);
    }
}

TEST(PacketFramer, MoreBytesThanTheBufferHoldsBreakTheStream)
{
    CPacketFramer framer(64);
    // Parentheses give 32 bytes of 0x29, each a whole packet; braces would give just two bytes.
    const Bytes half(32, 0x29);
    std::span<const uint8_t> packet;
    ASSERT_TRUE(framer.Receive(half));
    ASSERT_EQ(framer.Next(packet), EResult::Packet); // one byte cut, 31 wait
    // 64 - 31 = 33: the space of the byte already cut counts as free.
    EXPECT_EQ(framer.FreeSpace(), 33u);
    EXPECT_TRUE(framer.Receive(Bytes(33, 0x29))); // exactly full, moved down to fit
    EXPECT_EQ(framer.FreeSpace(), 0u);
    EXPECT_FALSE(framer.Receive(Bytes{0x29}));
    EXPECT_EQ(framer.Error(), EError::BufferFull);
}

TEST(PacketFramer, BrokenGameStreamsAreReported)
{
    struct Case
    {
        const char* what;
        Bytes packet;
        EError error;
    };
    // In the compressed stream the end of a packet is known, so its decoded size can be checked
    // against its id: 0x22 must have 3 bytes, and 2 or 4 both fail. A variable packet cut short is
    // therefore an error, not NeedMore. Declared length 1 also differs from the 3 decoded bytes,
    // yet reports LengthTooShort, so that check takes precedence.
    const std::vector<Case> cases = {
        {"id without a row", {0xE5, 0x00}, EError::UnknownId},
        {"fixed packet too short", {0x22, 0x01}, EError::LengthMismatch},
        {"fixed packet too long", {0x22, 0x01, 0x02, 0x03}, EError::LengthMismatch},
        {"variable header cut short", {0x1C, 0x00}, EError::LengthMismatch},
        {"declared length 1", {0x1C, 0x00, 0x01}, EError::LengthTooShort},
        {"declared length not the decoded one", {0x1C, 0x00, 0x05, 'a'}, EError::LengthMismatch},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        test_support::CHuffmanEncoder encoder;
        // A valid one-byte packet goes on each side of the bad one: the first must come out, the
        // second must not.
        encoder.AddPacket(Packet{0x55});
        encoder.AddPacket(c.packet);
        encoder.AddPacket(Packet{0x55});
        CPacketFramer framer;
        framer.SetGamePhase(true);
        const FramedStream framed = Frame(framer, encoder.Bytes(), {encoder.Bytes().size()});
        EXPECT_EQ(framed.error, c.error);
        EXPECT_EQ(framed.packets, std::vector<Packet>{Packet{0x55}});
    }

    CPacketFramer framer(kRawReceiveBufferSize, 64);
    framer.SetGamePhase(true);
    // With the second size down to 64, 100 raw bytes are enough to run into the decoder's limit,
    // though the raw buffer has its usual size.
    EXPECT_EQ(Frame(framer, Bytes(100, 0x00), {100}).error, EError::DecoderOverflow);
}

TEST(PacketFramer, BytesAfterTheSwitchToTheGamePhaseAreDecoded)
{
    // A relay that keeps the connection: plain packets, then the compressed stream in the same read.
    const Packet relayed{0x8C, 127, 0, 0, 2, 0x0A, 0x21, 1, 2, 3, 4};
    Bytes stream = relayed;
    for (const uint8_t byte : HuffmanEncode(Packet{0x73, 0x00}))
        stream.push_back(byte);
    for (int mode = 0; mode < 3; ++mode)
    {
        CPacketFramer framer;
        std::vector<Packet> packets;
        std::size_t at = 0;
        for (const std::size_t chunk : test_support::MakeSplits(stream.size(), mode, 3))
        {
            ASSERT_TRUE(framer.Receive(std::span(stream).subspan(at, chunk)));
            at += chunk;
            std::span<const uint8_t> packet;
            while (framer.Next(packet) == EResult::Packet)
            {
                packets.emplace_back(packet.begin(), packet.end());
                // The switch has to happen before the next call to Next: in mode 0 the compressed
                // bytes are already buffered behind the relay packet and would otherwise be cut as
                // plain ones. Frame has no place for this, so the loop is written out here.
                if (packet[0] == 0x8C)
                    framer.SetGamePhase(true);
            }
        }
        EXPECT_EQ(packets, (std::vector<Packet>{relayed, Packet{0x73, 0x00}})) << "mode " << mode;
    }
}

} // namespace
