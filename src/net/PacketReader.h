#pragma once

#include "net/PacketTable.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Reads the fields of one received packet in wire order. Offsets count payload bytes after the
// header (the id, and the length of a variable-length id). Nothing is ever read outside the packet:
// a number past the end reads as 0, a run or a text is cut at the end, and the reader remembers that
// it ran past the end so that a handler can tell a short packet from a real zero.
class CPacketReader
{
public:
    // The field readers are here in the header: handlers call them for every field of every packet.
    explicit CPacketReader(const std::span<const uint8_t> packet) : m_packet(packet)
    {
        if (!packet.empty())
            m_payload = packet.subspan(std::min(PacketHeaderSize(packet[0]), packet.size()));
    }

    // False, with out := 0 and the offset unchanged, when the value does not lie wholly in the packet.
    [[nodiscard]] bool GetPacketByte(uint8_t& out)
    {
        uint32_t value = 0;
        const bool taken = TakeBigEndian(1, value);
        out = static_cast<uint8_t>(value);
        return taken;
    }
    [[nodiscard]] bool GetPacketShort(uint16_t& out)
    {
        uint32_t value = 0;
        const bool taken = TakeBigEndian(2, value);
        out = static_cast<uint16_t>(value);
        return taken;
    }
    [[nodiscard]] bool GetPacketLong(uint32_t& out)
    {
        uint32_t value = 0;
        const bool taken = TakeBigEndian(4, value);
        out = value;
        return taken;
    }

    // The same, for handlers that go on with 0.
    uint8_t ReadByte()
    {
        uint8_t value = 0;
        (void)GetPacketByte(value);
        return value;
    }
    uint16_t ReadShort()
    {
        uint16_t value = 0;
        (void)GetPacketShort(value);
        return value;
    }
    uint32_t ReadLong()
    {
        uint32_t value = 0;
        (void)GetPacketLong(value);
        return value;
    }

    // A run of n bytes, cut at the packet's end.
    std::span<const uint8_t> GetPacketBytes(std::size_t n);

    // An 8-bit text ended by NUL; the offset moves past the NUL. Without a NUL in the packet the text
    // runs to the end (and the reader has run past the end).
    std::string_view GetPacketString();

    // As GetPacketString, but the text and its NUL must lie in the packet; otherwise false, out empty
    // and the offset unchanged.
    [[nodiscard]] bool GetPacketBoundedString(std::string_view& out);

    // A fixed n-byte text field: the text up to its first NUL; the offset moves past the whole field.
    std::string_view GetPacketFixedText(std::size_t n);

    // n UTF-16 units, little-endian (as they lie in memory) or big-endian (unit by unit).
    std::u16string GetPacketUnicode(std::size_t units);
    std::u16string GetPacketUnicodeBigEndian(std::size_t units);

    [[nodiscard]] uint8_t Id() const { return m_packet.empty() ? 0 : m_packet[0]; }
    [[nodiscard]] std::size_t Offset() const { return m_offset; }
    [[nodiscard]] std::size_t Remaining() const { return m_payload.size() - m_offset; }
    [[nodiscard]] bool RanPastEnd() const { return m_ranPastEnd; }

private:
    [[nodiscard]] std::span<const uint8_t> Take(std::size_t n);
    // The next size bytes (at most 4) as a big-endian number; false (value 0) when fewer remain. A bool
    // and an out value rather than an optional: GCC kept the optional's flag in memory.
    [[nodiscard]] bool TakeBigEndian(const std::size_t size, uint32_t& value)
    {
        // A number that does not fit reads as 0 and leaves the position where it was.
        value = 0;
        if (Remaining() < size)
        {
            m_ranPastEnd = true;
            return false;
        }
        for (std::size_t i = 0; i < size; ++i)
            value = (value << 8) | m_payload[m_offset + i];
        m_offset += size;
        return true;
    }

    std::span<const uint8_t> m_packet;
    std::span<const uint8_t> m_payload;
    std::size_t m_offset = 0;
    bool m_ranPastEnd = false;
};
