#pragma once

// The server side of the game-phase compression, for tests and benchmarks only: the client never
// compresses. Written from the shared code table, independently of the client's decoder.

#include "net/HuffmanTable.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace test_support
{

class CHuffmanEncoder
{
public:
    // Appends one packet: the codes of its bytes and the end symbol, padded with zero bits to a
    // whole byte.
    void AddPacket(const std::span<const uint8_t> packet)
    {
        for (const uint8_t byte : packet)
            PutCode(kHuffmanCodeTable[byte]);
        PutCode(kHuffmanCodeTable[kHuffmanEndSymbol]);
        if (m_bitCount > 0)
        {
            m_bytes.push_back(static_cast<uint8_t>(m_bits << (8 - m_bitCount)));
            m_bits = 0;
            m_bitCount = 0;
        }
    }

    [[nodiscard]] const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    void PutCode(const HuffmanCode code)
    {
        for (int bit = code.bitCount - 1; bit >= 0; --bit)
        {
            m_bits = (m_bits << 1) | ((code.code >> bit) & 1u);
            if (++m_bitCount == 8)
            {
                m_bytes.push_back(static_cast<uint8_t>(m_bits));
                m_bits = 0;
                m_bitCount = 0;
            }
        }
    }

    std::vector<uint8_t> m_bytes;
    uint32_t m_bits = 0;
    int m_bitCount = 0;
};

[[nodiscard]] inline std::vector<uint8_t> HuffmanEncode(const std::span<const uint8_t> packet)
{
    CHuffmanEncoder encoder;
    encoder.AddPacket(packet);
    return encoder.Bytes();
}

} // namespace test_support
