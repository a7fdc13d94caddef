// The test shard's own codec against fixed vectors, so that the shard and the client cannot share a
// fault and still agree.

#include "testshard/ShardCodec.h"

#include <gtest/gtest.h>

namespace
{

using testshard::Bytes;

TEST(TestShardCodecTest, CompressionMatchesKnownVectors)
{
    const struct
    {
        Bytes packet;
        Bytes wire;
    } cases[] = {
        {{0x73, 0x00}, {0x76, 0x34}},
        {{0x55}, {0x44, 0x68}},
        {{0x33, 0x01}, {0x4F, 0xFA}},
        {{0x1D, 0x40, 0x00, 0x00, 0x01}, {0x7B, 0x50, 0x7F, 0x40}},
        {{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07}, {0x3F, 0x13, 0x4E, 0xB4, 0x76, 0xCB, 0x40}},
        {{}, {0xD0}},
    };
    for (const auto& c : cases)
    {
        Bytes wire;
        testshard::CompressPacket(c.packet, wire);
        EXPECT_EQ(wire, c.wire);
    }
}

TEST(TestShardCodecTest, StreamKeysMatchKnownVectors)
{
    ASSERT_TRUE(testshard::PrepareCryptoLibrary());
    testshard::CStreamKeys keys;
    ASSERT_TRUE(keys.Key(0x7F000001u, 1, kDefaultCipherConstants));
    const std::array<uint8_t, 16> pad = {0x05, 0x92, 0x66, 0x23, 0x67, 0x14, 0xe3, 0x62,
                                         0xdc, 0x60, 0x8c, 0xd6, 0xfe, 0x7c, 0x25, 0x69};
    EXPECT_EQ(keys.Pad(), pad);

    // The server's 0x55 and then 0x73 00, compressed and padded with the running pad index.
    Bytes wire;
    testshard::CompressPacket(Bytes{0x55}, wire);
    testshard::CompressPacket(Bytes{0x73, 0x00}, wire);
    keys.PadToClient(wire);
    EXPECT_EQ(wire, (Bytes{0x41, 0xFA, 0x10, 0x17}));

    // The client's first game-phase bytes.
    Bytes fromClient = {0xC0, 0x1D};
    keys.DecipherFromClient(fromClient);
    EXPECT_EQ(fromClient, (Bytes{0x73, 0x00}));
}

TEST(TestShardCodecTest, TheClientFramerWaitsForWholePackets)
{
    testshard::CClientFramer framer;
    framer.Add(Bytes{0x73, 0x00, 0x12, 0x00});
    ASSERT_EQ(framer.Next(), (Bytes{0x73, 0x00}));
    EXPECT_FALSE(framer.Next());
    framer.Add(Bytes{0x05, 0x01, 0x41});
    EXPECT_EQ(framer.Next(), (Bytes{0x12, 0x00, 0x05, 0x01, 0x41}));
    EXPECT_FALSE(framer.IsBad());
}

} // namespace
