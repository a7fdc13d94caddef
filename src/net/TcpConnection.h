#pragma once

#include "net/GameStreamCipher.h"
#include "net/LoginCipher.h"
#include "net/NetLimits.h"
#include "net/PacketFramer.h"
#include "net/PauseQueue.h"
#include "net/ReceivePad.h"
#include "net/TrafficMeters.h"
#include "platform/Socket.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

// The socket class family of the game protocol: a socket, its traffic meters, and a TCP connection with
// its seed, ciphers, buffers, framer and pause queue.

class CSocket
{
public:
    CSocket() = default;
    virtual ~CSocket() = default;
    CSocket(const CSocket&) = delete;
    CSocket& operator=(const CSocket&) = delete;

    // Forgets the state that belongs to one connection; the socket itself is closed by Close.
    virtual void Reset() {}
    // Closes an open socket, then Reset.
    virtual void Close();

    [[nodiscard]] bool IsOpen() const { return m_socket.IsOpen(); }
    [[nodiscard]] bool SetNonBlocking() { return m_socket.SetBlocking(false); }
    [[nodiscard]] bool SetBlocking() { return m_socket.SetBlocking(true); }
    [[nodiscard]] const platform::CSocketHandle& Handle() const { return m_socket; }

protected:
    platform::CSocketHandle m_socket;
};

class CMeteredSocket : public CSocket
{
public:
    CByteRateMeter m_receiveMeter;
    CByteRateMeter m_sendMeter;
    CPacketStatistics m_receiveStatistics;
    CPacketStatistics m_sendStatistics;
    CTrafficTotals m_receiveTotals;
    CTrafficTotals m_sendTotals;
};

// While set, a closed connection is not reported as lost (a gump deleting its children, the vendor
// purchase closing its window, no login server chosen).
extern bool g_suppressConnectionLost;

// The client's connection seed: 0 until first needed, then the local IPv4 address, replaced by the
// key of a server relay.
[[nodiscard]] uint32_t GetConnectionSeed();
void SetConnectionSeed(uint32_t seed);

// How long a connect may take before it fails; a setting ("ConnectTimeoutMs" under the network key),
// 5 s by default.
[[nodiscard]] uint32_t ConnectTimeoutMs();

class CTcpConnection : public CMeteredSocket
{
public:
    CTcpConnection();
    ~CTcpConnection() override = default;

    void Reset() override;
    void Close() override;

    // The connection was closed as lost (peer closed, send or receive failed, the stream cannot be cut).
    virtual void OnConnectionLost(const char* text);
    // An error reported on the socket: Close, then OnConnectionLost; false.
    virtual bool OnSocketError();
    // Reads what has arrived and cuts and delivers the complete packets; false when the connection was
    // closed meanwhile.
    virtual bool OnReadable();
    // Sends what is queued; true while bytes remain.
    virtual bool OnWritable();
    [[nodiscard]] virtual bool HasPendingOutput() const { return m_sendLength > 0; }
    // One complete packet, valid during the call only.
    virtual void HandlePacket(std::span<const uint8_t> packet);

    // Opens the connection, sends the seed and keys the ciphers (unless an EditServer is configured:
    // then nothing is enciphered and no seed is sent). False when the connection cannot be made.
    [[nodiscard]] bool Connect(uint32_t ipv4, uint16_t port);

    // Copies a finished packet (wire form) into the send buffer, enciphered at once in the login phase.
    // False when it is dropped: malformed, or the send buffer has no room for it.
    bool QueuePacket(std::span<const uint8_t> packet);

    // Sends what the socket takes now; true while bytes remain.
    bool SendPending();
    // Sends everything queued, waiting at most the connect timeout; false when bytes remain.
    bool FlushOutput();

    // Cuts and delivers every complete packet received so far.
    void ProcessReceived();

    // Bytes as they came from the socket: the pad is removed in the game phase, then they are cut and
    // delivered. False when they do not fit or the connection was closed meanwhile.
    bool FeedReceivedBytes(std::span<uint8_t> bytes);

    // Called by the dispatcher for a pause packet.
    void Pause() { m_pauseQueue.Pause(); }
    [[nodiscard]] bool IsPaused() const { return m_pauseQueue.IsPaused(); }

    void SetSeedMode(const int mode) { m_seedMode = mode; }
    [[nodiscard]] int SeedMode() const { return m_seedMode; }
    void SetGamePhase(bool on);
    [[nodiscard]] bool IsGamePhase() const { return m_gamePhase; }
    [[nodiscard]] bool IsEncryptionOn() const { return m_encryptionOn; }

    [[nodiscard]] std::size_t SendLength() const { return m_sendLength; }
    [[nodiscard]] std::span<const uint8_t> SendBuffer() const { return {m_sendBuffer.get(), m_sendLength}; }

    // Counts a dispatched packet at the time its receive pass began.
    void RecordReceiveStats(const std::span<const uint8_t> packet)
    {
        if (packet.empty())
            return;
        const auto length = static_cast<uint32_t>(packet.size());
        m_receiveStatistics.Add(packet[0], length);
        m_receiveTotals.Add(length, m_receiveTicks);
    }

    bool m_multiShard = false; // opened for a shard session that logs in by itself
    bool m_loggedIn = false;   // the world was entered on this connection

private:
    void ClearConnectionState();
    [[nodiscard]] bool TakeReceivedBytes(std::span<uint8_t> bytes);

    uint32_t m_closeCount = 0; // tells a handler's close from a connection that was never open

    std::size_t m_encipheredCount = 0; // bytes at the head of the send buffer already enciphered
    int m_seedMode = 0;
    bool m_gamePhase = false;
    bool m_encryptionOn = false;
    CPacketFramer m_framer;
    CPauseQueue m_pauseQueue;
    std::unique_ptr<uint8_t[]> m_sendBuffer;
    std::size_t m_sendLength = 0;
    CLoginCipher m_loginCipher;
    CGameStreamCipher m_streamCipher;
    CReceivePad m_receivePad;
    std::unique_ptr<std::array<uint8_t, 16384>> m_readChunk;
    uint32_t m_receiveTicks = 0; // the clock, read once per receive pass, for the receive meters
};
