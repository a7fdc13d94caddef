#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// Builds one packet in a caller's buffer, fields big-endian. A variable-length packet gets its total
// length in bytes 1-2 when it is finished; a fixed-length packet must match its table length. A write that
// would not fit writes nothing and marks the packet as failed; FinishPacket then yields nothing, so a
// half-built packet is never sent.
class CPacketWriter
{
public:
    explicit CPacketWriter(std::span<uint8_t> buffer) : m_buffer(buffer) {}

    // Starts the packet: the id, and room for the length when the id is variable-length.
    void BeginPacket(uint8_t id);

    void PutPacketByte(uint8_t value);
    void PutPacketShort(uint16_t value);
    void PutPacketLong(uint32_t value);
    void PutPacketBytes(std::span<const uint8_t> bytes);

    // A fixed 8-bit text field of fieldSize bytes: the text up to its first NUL (cut to the field),
    // then zeros, so nothing that followed the text in memory goes on the wire.
    void PutPacketText(std::string_view text, std::size_t fieldSize);

    // UTF-16 runs: little-endian (units as they lie in memory) or big-endian (unit by unit).
    void PutPacketUnicode(std::u16string_view units);
    void PutPacketUnicodeBigEndian(std::u16string_view units);

    // The finished packet (length written for a variable-length id); empty when any write failed or
    // no packet was begun.
    [[nodiscard]] std::span<const uint8_t> FinishPacket();

    [[nodiscard]] bool Failed() const { return m_failed; }
    [[nodiscard]] std::size_t Size() const { return m_cursor; }

private:
    [[nodiscard]] uint8_t* Reserve(std::size_t size);

    std::span<uint8_t> m_buffer;
    std::size_t m_cursor = 0;
    bool m_begun = false;
    bool m_failed = false;
};
