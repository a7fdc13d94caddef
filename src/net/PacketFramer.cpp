/*
 * Collects one connection's bytes and cuts login-phase packets from them without copying. The
 * unread bytes lie from m_start up to m_end; Receive appends at the end and cutting advances the
 * start. A cut packet points into the raw buffer, so a later Receive may move or overwrite it. The
 * first error blocks further work until Reset.
 */
#include "net/PacketFramer.h"

#include "net/PacketTable.h"

#include <cstring>

CPacketFramer::CPacketFramer(const std::size_t rawCapacity, const std::size_t decodedCapacity)
    : m_raw(std::make_unique_for_overwrite<uint8_t[]>(rawCapacity)), m_capacity(rawCapacity),
      m_decoder(decodedCapacity), m_decodedCapacity(decodedCapacity)
{
}

void CPacketFramer::Reset()
{
    m_start = 0;
    m_end = 0;
    m_decoder.Reset();
    m_gamePhase = false;
    m_error = EError::None;
}

const char* CPacketFramer::ErrorText(const EError error)
{
    switch (error)
    {
    case EError::None:
        return "no error";
    case EError::UnknownId:
        return "a packet id without a length";
    case EError::LengthTooShort:
        return "a packet length below 3";
    case EError::LengthTooLong:
        return "a packet longer than the receive buffer";
    case EError::LengthMismatch:
        return "a decoded packet of the wrong length";
    case EError::BufferFull:
        return "the receive buffer overflowed";
    case EError::DecoderOverflow:
        return "a decoded packet overflowed its buffer";
    }
    return "unknown error";
}

CPacketFramer::EResult CPacketFramer::Fail(const EError error)
{
    // Keeps the first error, so a later one cannot hide the cause.
    if (m_error == EError::None)
        m_error = error;
    return EResult::Error;
}

void CPacketFramer::Compact()
{
    if (m_start == 0)
        return;
    const std::size_t unread = m_end - m_start;
    if (unread > 0)
        std::memmove(m_raw.get(), m_raw.get() + m_start, unread);
    m_start = 0;
    m_end = unread;
}

std::size_t CPacketFramer::FreeSpace() const
{
    // Counts the already cut bytes at the front as free: capacity 100, start 40 and end 90 give
    // 50, though only 10 lie behind m_end.
    return m_capacity - (m_end - m_start);
}

bool CPacketFramer::Receive(const std::span<const uint8_t> bytes)
{
    if (m_error != EError::None)
        return false;
    if (bytes.size() > FreeSpace())
    {
        (void)Fail(EError::BufferFull);
        return false;
    }
    // Moves data only when the tail is too short: with those numbers, 30 new bytes shift the 50
    // unread ones to the front.
    if (bytes.size() > m_capacity - m_end)
        Compact();
    // An empty span may hold a null pointer, which memcpy must not get even for zero bytes.
    if (!bytes.empty())
        std::memcpy(m_raw.get() + m_end, bytes.data(), bytes.size());
    m_end += bytes.size();
    return true;
}

CPacketFramer::EResult CPacketFramer::NextLoginPacket(std::span<const uint8_t>& packet)
{
    const std::span<const uint8_t> unread(m_raw.get() + m_start, m_end - m_start);
    if (unread.empty())
        return EResult::NeedMore;
    const uint8_t id = unread[0];
    if (!HasPacketTableRow(id))
        return Fail(EError::UnknownId);
    std::size_t length = FixedPacketLength(id);
    if (IsVariableLengthPacket(id))
    {
        if (unread.size() < kVariableHeaderSize)
            return EResult::NeedMore;
        length = GetPacketLength(unread);
        // A declared length of 0 would otherwise yield empty packets without advancing m_start.
        if (length < kVariableHeaderSize)
            return Fail(EError::LengthTooShort);
    }
    // Must come before the wait below, since a packet larger than the buffer would never become
    // complete.
    if (length > m_capacity)
        return Fail(EError::LengthTooLong);
    if (unread.size() < length)
        return EResult::NeedMore;
    packet = unread.first(length);
    m_start += length;
    if (m_start == m_end)
        m_start = m_end = 0;
    return EResult::Packet;
}
