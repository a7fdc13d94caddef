#include "net/PauseQueue.h"

#include "net/PacketTable.h"

#include <algorithm>
#include <cstring>

CPauseQueue::CPauseQueue(const std::size_t loginLimit, const std::size_t gameLimit)
    : m_loginLimit(loginLimit), m_gameLimit(gameLimit),
      m_held(std::make_unique_for_overwrite<uint8_t[]>(std::max(loginLimit, gameLimit)))
{
}

void CPauseQueue::Reset()
{
    m_heldBytes = 0;
    m_heldCount = 0;
    m_paused = false;
}

bool CPauseQueue::DeliverPacket(const std::span<const uint8_t> packet, const bool gamePhase,
                                const Dispatch& dispatch)
{
    if (packet.empty())
        return true;
    if (m_paused && m_heldBytes + packet.size() > (gamePhase ? m_gameLimit : m_loginLimit))
    {
        m_paused = false;
        if (!FlushPausedPackets(dispatch))
            return false;
    }
    if (!m_paused)
        return dispatch(packet);

    if (packet[0] == kPauseControlId && packet.size() >= 2)
    {
        if (packet[1] == 0)
        {
            m_paused = false;
            return FlushPausedPackets(dispatch);
        }
        return true; // a second pause: the first one goes on
    }
    QueuePausedPacket(packet);
    return true;
}

void CPauseQueue::QueuePausedPacket(const std::span<const uint8_t> packet)
{
    std::memcpy(m_held.get() + m_heldBytes, packet.data(), packet.size());
    m_heldBytes += packet.size();
    ++m_heldCount;
}

bool CPauseQueue::FlushPausedPackets(const Dispatch& dispatch)
{
    // Held packets were cut by the framer, so each one's length is known from its bytes. None of them
    // is a pause packet, so nothing here pauses again.
    std::size_t at = 0;
    while (at < m_heldBytes)
    {
        const std::span<const uint8_t> rest(m_held.get() + at, m_heldBytes - at);
        const std::size_t length = std::min(GetPacketLength(rest), rest.size());
        if (length == 0 || !dispatch(rest.first(length)))
            return false;
        at += length;
    }
    m_heldBytes = 0;
    m_heldCount = 0;
    return true;
}
