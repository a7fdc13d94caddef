#include "net/HuffmanDecoder.h"

#include "net/HuffmanTable.h"

#include <array>

namespace
{

// Every code is at most kHuffmanMaxBits long, so the next kHuffmanMaxBits bits of the stream select
// one entry: the symbol whose code begins them and the code's length.
struct DecodeEntry
{
    uint16_t symbol;
    uint8_t bitCount; // 0: no code begins with these bits
};

constexpr std::size_t kDecodeTableSize = std::size_t{1} << kHuffmanMaxBits;

constexpr std::array<DecodeEntry, kDecodeTableSize> kDecodeTable = []
{
    std::array<DecodeEntry, kDecodeTableSize> table{};
    for (int symbol = 0; symbol < kHuffmanSymbolCount; ++symbol)
    {
        const HuffmanCode code = kHuffmanCodeTable[static_cast<std::size_t>(symbol)];
        const int spare = kHuffmanMaxBits - code.bitCount;
        const std::size_t first = std::size_t{code.code} << spare;
        for (std::size_t i = 0; i < (std::size_t{1} << spare); ++i)
            table[first + i] = DecodeEntry{static_cast<uint16_t>(symbol), code.bitCount};
    }
    return table;
}();

static_assert(
    []
    {
        for (const DecodeEntry& entry : kDecodeTable)
            if (entry.bitCount == 0)
                return false;
        return true;
    }(),
    "the code must be complete");

} // namespace

CHuffmanDecoder::CHuffmanDecoder(const std::size_t outputCapacity)
    : m_output(std::make_unique_for_overwrite<uint8_t[]>(outputCapacity)), m_capacity(outputCapacity)
{
}

void CHuffmanDecoder::Reset()
{
    m_length = 0;
    m_packetDone = false;
    m_broken = false;
    m_bits = 0;
    m_bitCount = 0;
}

std::span<const uint8_t> CHuffmanDecoder::Packet() const
{
    if (!m_packetDone)
        return {};
    return {m_output.get(), m_length};
}

CHuffmanDecoder::EResult CHuffmanDecoder::HuffmanDecode(const std::span<const uint8_t> input,
                                                        std::size_t& consumed)
{
    consumed = 0;
    if (m_broken)
        return EResult::Overflow;
    if (m_packetDone)
    {
        m_packetDone = false;
        m_length = 0;
    }

    std::size_t next = 0;
    for (;;)
    {
        while (m_bitCount < kHuffmanMaxBits && next < input.size())
        {
            m_bits = (m_bits << 8) | input[next++];
            m_bitCount += 8;
        }
        // Pending bits, left-aligned in an 11-bit window (missing bits as zeros).
        const uint32_t window = m_bitCount >= kHuffmanMaxBits
                                    ? (m_bits >> (m_bitCount - kHuffmanMaxBits)) & (kDecodeTableSize - 1)
                                    : (m_bits << (kHuffmanMaxBits - m_bitCount)) & (kDecodeTableSize - 1);
        const DecodeEntry entry = kDecodeTable[window];
        if (entry.bitCount > m_bitCount)
        {
            // The code continues in bytes not yet received.
            consumed = next;
            return EResult::NeedMore;
        }
        m_bitCount -= entry.bitCount;
        m_bits &= (uint32_t{1} << m_bitCount) - 1;

        if (entry.symbol == kHuffmanEndSymbol)
        {
            // The rest of the byte that holds the end symbol is padding.
            m_bitCount -= m_bitCount % 8;
            m_bits &= (uint32_t{1} << m_bitCount) - 1;
            m_packetDone = true;
            consumed = next;
            return EResult::PacketComplete;
        }
        if (m_length == m_capacity)
        {
            m_broken = true;
            consumed = next;
            return EResult::Overflow;
        }
        m_output[m_length++] = static_cast<uint8_t>(entry.symbol);
    }
}
