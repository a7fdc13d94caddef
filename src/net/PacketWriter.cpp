/*
 * Appends fields to the caller's buffer at one cursor. Every write goes through Reserve, which
 * either grants the whole size or marks the packet as failed, and that mark lasts until the next
 * BeginPacket. Call BeginPacket first, then the Put methods in wire order, then FinishPacket,
 * which checks or fills in the length.
 */
#include "net/PacketWriter.h"

#include "net/PacketTable.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

void CPacketWriter::BeginPacket(const uint8_t id)
{
    m_cursor = 0;
    m_failed = false;
    // Must come before the id is written, because Reserve refuses everything until a packet has
    // begun.
    m_begun = true;
    PutPacketByte(id);
    // Two placeholder bytes that FinishPacket overwrites once the total is known.
    if (IsVariableLengthPacket(id))
        PutPacketShort(0);
}

uint8_t* CPacketWriter::Reserve(const std::size_t size)
{
    // Comparing with the space left avoids an overflowing sum. With 10 bytes and the cursor at 8,
    // a request for 4 fails, and so does a later request for 1 that would have fitted.
    if (!m_begun || m_failed || size > m_buffer.size() - m_cursor)
    {
        m_failed = true;
        return nullptr;
    }
    uint8_t* const at = m_buffer.data() + m_cursor;
    m_cursor += size;
    return at;
}

void CPacketWriter::PutPacketByte(const uint8_t value)
{
    if (uint8_t* const at = Reserve(1))
        at[0] = value;
}

void CPacketWriter::PutPacketShort(const uint16_t value)
{
    if (uint8_t* const at = Reserve(2))
    {
        at[0] = static_cast<uint8_t>(value >> 8);
        at[1] = static_cast<uint8_t>(value);
    }
}

void CPacketWriter::PutPacketLong(const uint32_t value)
{
    if (uint8_t* const at = Reserve(4))
    {
        at[0] = static_cast<uint8_t>(value >> 24);
        at[1] = static_cast<uint8_t>(value >> 16);
        at[2] = static_cast<uint8_t>(value >> 8);
        at[3] = static_cast<uint8_t>(value);
    }
}

void CPacketWriter::PutPacketBytes(const std::span<const uint8_t> bytes)
{
    // An empty span may carry a null pointer, which memcpy must not be given even for zero bytes.
    if (uint8_t* const at = Reserve(bytes.size()); at != nullptr && !bytes.empty())
        std::memcpy(at, bytes.data(), bytes.size());
}

void CPacketWriter::PutPacketText(const std::string_view text, const std::size_t fieldSize)
{
    uint8_t* const at = Reserve(fieldSize);
    if (at == nullptr)
        return;
    // Without a NUL, find returns npos, the largest size_t, so the minimum is the full text size.
    std::size_t length = std::min(text.find('\0'), text.size());
    // A text that fills the field is written without a closing NUL.
    length = std::min(length, fieldSize);
    std::memset(at, 0, fieldSize);
    if (length > 0)
        std::memcpy(at, text.data(), length);
}

void CPacketWriter::PutPacketUnicode(const std::u16string_view units)
{
    uint8_t* at = Reserve(units.size() * 2);
    if (at == nullptr)
        return;
    for (const char16_t unit : units)
    {
        *at++ = static_cast<uint8_t>(unit);
        *at++ = static_cast<uint8_t>(unit >> 8);
    }
}

void CPacketWriter::PutPacketUnicodeBigEndian(const std::u16string_view units)
{
    uint8_t* at = Reserve(units.size() * 2);
    if (at == nullptr)
        return;
    for (const char16_t unit : units)
    {
        *at++ = static_cast<uint8_t>(unit >> 8);
        *at++ = static_cast<uint8_t>(unit);
    }
}

std::span<const uint8_t> CPacketWriter::FinishPacket()
{
    if (!m_begun || m_failed)
        return {};
    // Reading byte 0 is valid here because a packet that has begun without failing holds at least
    // its id. Id 0x38, for example, must come to 7 bytes: the id and three shorts. An id without a
    // table row has an expected length of 0 and passes at any size.
    if (IsVariableLengthPacket(m_buffer[0]))
    {
        if (m_cursor > 0xFFFF)
        {
            m_failed = true;
            return {};
        }
        // The length counts the id and itself: 300 bytes in total give 0x01, 0x2C.
        m_buffer[1] = static_cast<uint8_t>(m_cursor >> 8);
        m_buffer[2] = static_cast<uint8_t>(m_cursor);
    }
    else if (const uint16_t expected = FixedPacketLength(m_buffer[0]); expected != 0 && expected != m_cursor)
    {
        // A fixed packet of the wrong size would put every later packet of the stream out of step.
        std::fprintf(stderr, "net: packet 0x%02X built with %zu bytes instead of %u; not sent\n", m_buffer[0],
                     m_cursor, static_cast<unsigned>(expected));
        m_failed = true;
        return {};
    }
    return m_buffer.first(m_cursor);
}
