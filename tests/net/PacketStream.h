#pragma once

#include "net/PacketTable.h"

#include <cstdint>
#include <random>
#include <vector>

namespace test_support
{

using Packet = std::vector<uint8_t>;

// A deterministic mix of valid packets: fixed ones of every size the table has (one-byte ones
// included), variable ones from the bare header to a few hundred bytes.
inline std::vector<Packet> MakeMixedPackets(const uint32_t seed, const int count)
{
    std::mt19937 random(seed);
    std::vector<Packet> packets;
    for (int i = 0; i < count; ++i)
    {
        uint8_t id = 0;
        switch (i % 4)
        {
        case 0:
            id = 0x29; // one byte
            break;
        case 1:
            id = 0x1C; // variable
            break;
        default:
            id = static_cast<uint8_t>(random() % kPacketTableRows);
            break;
        }
        std::size_t length = FixedPacketLength(id);
        if (IsVariableLengthPacket(id))
            length = kVariableHeaderSize + random() % (i % 8 == 1 ? 1 : 300);
        Packet packet(length);
        packet[0] = id;
        for (std::size_t b = 1; b < length; ++b)
            packet[b] = static_cast<uint8_t>(random());
        if (IsVariableLengthPacket(id))
        {
            packet[1] = static_cast<uint8_t>(length >> 8);
            packet[2] = static_cast<uint8_t>(length);
        }
        packets.push_back(packet);
    }
    return packets;
}

// Chunk sizes that cover a stream of the given size: all at once, byte by byte, or random splits.
inline std::vector<std::size_t> MakeSplits(const std::size_t size, const int mode, const uint32_t seed)
{
    std::vector<std::size_t> splits;
    if (mode == 0)
    {
        splits.push_back(size);
        return splits;
    }
    std::mt19937 random(seed);
    std::size_t done = 0;
    while (done < size)
    {
        const std::size_t chunk = mode == 1 ? 1 : std::min<std::size_t>(size - done, 1 + random() % 97);
        splits.push_back(chunk);
        done += chunk;
    }
    return splits;
}

} // namespace test_support
