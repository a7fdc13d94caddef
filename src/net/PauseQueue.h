#pragma once

#include "net/NetLimits.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

// Holds the packets that arrive while the server has paused delivery (packet 0x33 with a non-zero
// byte 1), and hands them on in arrival order when it releases it (0x33 with byte 1 = 0). The
// release packet is dropped with the held ones; a second pause while paused is dropped. A backlog that
// the next packet would push past the buffer of the current phase is handed on first.
class CPauseQueue
{
public:
    // Passes one packet to the dispatcher; false when the connection was closed meanwhile.
    using Dispatch = std::function<bool(std::span<const uint8_t> packet)>;

    static constexpr uint8_t kPauseControlId = 0x33;

    explicit CPauseQueue(std::size_t loginLimit = kRawReceiveBufferSize,
                         std::size_t gameLimit = kDecompressedBufferSize);

    // Delivers one packet cut by the framer: to the dispatcher, or into the backlog while paused.
    // False when the connection was closed by a packet it dispatched.
    [[nodiscard]] bool DeliverPacket(std::span<const uint8_t> packet, bool gamePhase,
                                     const Dispatch& dispatch);

    // Called by the dispatcher for a pause packet that reached it.
    void Pause() { m_paused = true; }

    [[nodiscard]] bool IsPaused() const { return m_paused; }
    [[nodiscard]] std::size_t HeldCount() const { return m_heldCount; }

    // Not paused, nothing held (a new connection).
    void Reset();

private:
    [[nodiscard]] bool FlushPausedPackets(const Dispatch& dispatch);
    void QueuePausedPacket(std::span<const uint8_t> packet);

    std::size_t m_loginLimit;
    std::size_t m_gameLimit;
    std::unique_ptr<uint8_t[]> m_held; // the held packets, one after another
    std::size_t m_heldBytes = 0;
    std::size_t m_heldCount = 0;
    bool m_paused = false;
};
