#pragma once

#include "net/NetLimits.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

// Decodes the game-phase stream from the server, one packet at a time. The decoder keeps the bits of
// an unfinished code between calls, so the same bytes give the same packets however they are split.
class CHuffmanDecoder
{
public:
    enum class EResult
    {
        NeedMore,       // every input byte was taken; no packet is complete yet
        PacketComplete, // Packet() holds the packet; input bytes after it were not taken
        Overflow,       // a packet outgrew the output buffer: the stream is broken
    };

    explicit CHuffmanDecoder(std::size_t outputCapacity = kDecompressedBufferSize);

    // Decodes from the input until a packet is complete or the input is used up; consumed tells how
    // many input bytes were taken. After PacketComplete the next call starts a new packet. After
    // Overflow every call answers Overflow until Reset.
    [[nodiscard]] EResult HuffmanDecode(std::span<const uint8_t> input, std::size_t& consumed);

    // The packet completed by the last call, valid until the next call. Empty when the end symbol
    // followed another end symbol at once.
    [[nodiscard]] std::span<const uint8_t> Packet() const
    {
        if (!m_packetDone)
            return {};
        return {m_output.get(), m_length};
    }

    // Forgets the partial packet and the pending bits (a new connection).
    void Reset();

private:
    std::unique_ptr<uint8_t[]> m_output;
    std::size_t m_capacity;
    std::size_t m_length = 0;
    bool m_packetDone = false;
    bool m_broken = false;
    uint64_t m_bits = 0;     // pending bits from the top down; the bits below them are zero
    unsigned m_bitCount = 0; // how many of m_bits are pending (fewer than a code's length)
};
