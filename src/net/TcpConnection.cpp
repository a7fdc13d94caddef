/*
 * Runs one connection to the server, from the seed handshake to whole packets. Outgoing packets
 * are gathered by QueuePacket in a fixed buffer that SendPending empties as the socket allows; the
 * login cipher works when a packet is queued, the stream cipher just before sending. Incoming
 * bytes lose their pad in TakeReceivedBytes, enter the framer, and leave ProcessReceived as
 * packets for HandlePacket or the pause queue. A handler may close the connection, so loops that
 * call one compare m_closeCount before going on. The seed is shared by all connections.
 */
#include "net/TcpConnection.h"

#include "core/ClientConfig.h"
#include "core/Log.h"
#include "net/CipherConstants.h"
#include "net/PacketTable.h"
#include "platform/Clock.h"
#include "platform/Settings.h"

#include <cstring>

// Silences only the report SendPending makes when it finds the connection already closed; losses
// noticed while it is open are still reported.
bool g_suppressConnectionLost = false;

namespace
{

// Zero means not chosen yet: Connect then fills in the local address, which later connections
// reuse.
uint32_t g_connectionSeed = 0;

constexpr const char* kConnectTimeoutSetting = "ConnectTimeoutMs";

// With an EditServer configured the client speaks to it in the clear.
bool IsEditServerSet()
{
    return g_clientConfig.editServer.address != 0 || !g_clientConfig.editServer.host.empty();
}

} // namespace

uint32_t GetConnectionSeed()
{
    return g_connectionSeed;
}

void SetConnectionSeed(const uint32_t seed)
{
    g_connectionSeed = seed;
}

uint32_t ConnectTimeoutMs()
{
    const std::optional<std::string> text =
        platform::ReadSetting(kNetworkSettingsKey, kConnectTimeoutSetting);
    if (!text)
        return platform::kDefaultConnectTimeoutMs;
    const std::optional<uint32_t> value = ParseCipherConstant(*text, 600000);
    // Zero is refused like unreadable text, so both give the default.
    if (!value || *value == 0)
    {
        LogError("net: setting %s is not a time in ms up to 600000; %u is used", kConnectTimeoutSetting,
                 platform::kDefaultConnectTimeoutMs);
        return platform::kDefaultConnectTimeoutMs;
    }
    return *value;
}

void CSocket::Close()
{
    m_socket.Close();
    Reset();
}

CTcpConnection::CTcpConnection()
    : m_sendBuffer(std::make_unique<uint8_t[]>(kSendBufferSize)),
      m_readChunk(std::make_unique<std::array<uint8_t, 16384>>())
{
}

// Drops what belongs to one stream but keeps the phase and the seed mode, so values set on a
// closed connection survive into Connect.
void CTcpConnection::ClearConnectionState()
{
    m_encipheredCount = 0;
    m_sendLength = 0;
    m_framer.Reset();
    // The framer is told the phase again after its reset, so that it agrees with m_gamePhase.
    m_framer.SetGamePhase(m_gamePhase);
    m_pauseQueue.Reset();
    m_streamCipher.Reset();
    m_receivePad.Reset();
}

void CTcpConnection::Reset()
{
    CMeteredSocket::Reset();
    m_multiShard = false;
    m_loggedIn = false;
    m_seedMode = 0;
    // Must be cleared before ClearConnectionState, which passes it on to the framer.
    m_gamePhase = false;
    m_encryptionOn = false;
    ClearConnectionState();
}

void CTcpConnection::Close()
{
    // The count shows a close even if a handler has connected again since, when IsOpen would
    // answer true.
    ++m_closeCount;
    CMeteredSocket::Close();
}

void CTcpConnection::SetGamePhase(const bool on)
{
    m_gamePhase = on;
    m_framer.SetGamePhase(on);
}

void CTcpConnection::OnConnectionLost(const char* /*text*/) {}

void CTcpConnection::HandlePacket(std::span<const uint8_t> /*packet*/) {}

bool CTcpConnection::OnSocketError()
{
    // Closed first, so that OnConnectionLost finds the connection already down.
    Close();
    OnConnectionLost("");
    return false;
}

bool CTcpConnection::Connect(const uint32_t ipv4, const uint16_t port)
{
    if (IsOpen())
        Close();
    ClearConnectionState();

    // A failed connect is told by the result alone, without OnConnectionLost.
    if (!platform::ConnectTcp(m_socket, ipv4, port, ConnectTimeoutMs()))
        return false;

    if (IsEditServerSet())
    {
        // No seed is sent and no cipher keyed here; the flag keeps the send and receive paths from
        // using them.
        m_encryptionOn = false;
        return true;
    }

    m_encryptionOn = true;
    if (g_connectionSeed == 0)
        g_connectionSeed = platform::LocalIpv4Address();
    const uint32_t seed = g_connectionSeed;
    const CipherConstants constants = ReadCipherConstants();
    m_loginCipher.Init(seed, constants);

    // The highest byte goes first: seed 0xC0A80102 is sent as C0 A8 01 02.
    const std::array<uint8_t, 4> seedBytes{static_cast<uint8_t>(seed >> 24), static_cast<uint8_t>(seed >> 16),
                                           static_cast<uint8_t>(seed >> 8), static_cast<uint8_t>(seed)};
    // A fresh socket takes 4 bytes at once; anything else is a broken connection.
    const platform::IoResult sent = platform::SendBytes(m_socket, seedBytes);
    if (sent.status != platform::EIoStatus::Done || sent.bytes != seedBytes.size())
    {
        LogError("net: the connection seed could not be sent");
        Close();
        OnConnectionLost("");
        return false;
    }
    m_sendMeter.Add(4, platform::Ticks());

    // Without its ciphers the connection could only send what the server cannot read.
    if (!m_streamCipher.Init(StreamKeyWord(seed, m_seedMode, constants)) ||
        !m_receivePad.Init(m_streamCipher.Block()))
    {
        // The pad is hashed from the stream cipher's block, so the cipher has to be keyed first,
        // and the pad is not tried when that fails.
        LogError("net: the game-phase ciphers could not be keyed; the connection is closed");
        Close();
        return false;
    }
    return true;
}

bool CTcpConnection::QueuePacket(const std::span<const uint8_t> packet)
{
    // The packet's own length decides: bytes of the span beyond it are not queued, and a span
    // shorter than it is refused.
    const std::size_t length = GetPacketLength(packet);
    if (packet.empty() || length == 0 || length > packet.size())
    {
        LogError("net: a malformed packet 0x%02X was not queued", packet.empty() ? 0u : packet[0]);
        return false;
    }
    m_sendStatistics.Add(packet[0], static_cast<uint32_t>(length));
    m_sendTotals.Add(static_cast<uint32_t>(length), platform::Ticks());
    // m_sendLength never exceeds the buffer size, so the subtraction cannot wrap.
    if (length > kSendBufferSize - m_sendLength)
        return false; // no room: dropped, as a full queue always has been
    uint8_t* const at = m_sendBuffer.get() + m_sendLength;
    std::memcpy(at, packet.data(), length);
    // Enciphers the copy, leaving the caller's bytes alone, and only after the room check, so the
    // cipher advances just for bytes that will be sent. Game-phase bytes stay plain until
    // SendPending.
    if (m_encryptionOn && !m_gamePhase)
        m_loginCipher.Encipher({at, length});
    m_sendLength += length;
    return true;
}

// Sends what the socket takes now. True means bytes are still waiting; false means the buffer is
// empty or the connection is closed.
bool CTcpConnection::SendPending()
{
    if (!IsOpen())
    {
        if (!g_suppressConnectionLost)
            OnConnectionLost("");
        return false;
    }
    // The first m_encipheredCount bytes are already enciphered and must not be done twice. If 100
    // are enciphered and 60 go out, 40 stay marked; after 30 more are queued, only bytes 40 to 69
    // are enciphered.
    if (m_encryptionOn && m_gamePhase && m_encipheredCount < m_sendLength)
    {
        m_streamCipher.Encipher({m_sendBuffer.get() + m_encipheredCount, m_sendLength - m_encipheredCount});
        m_encipheredCount = m_sendLength;
    }
    const platform::IoResult sent = platform::SendBytes(m_socket, {m_sendBuffer.get(), m_sendLength});
    if (sent.status == platform::EIoStatus::Failed)
    {
        Close();
        OnConnectionLost("");
        return false;
    }
    // A socket that would block counts as 0 bytes sent, and the buffer waits for the next call.
    const std::size_t count = sent.status == platform::EIoStatus::Done ? sent.bytes : 0;
    if (count > 0)
    {
        // The unsent rest moves to the front, where QueuePacket appends behind it; the ranges can
        // overlap, hence memmove.
        std::memmove(m_sendBuffer.get(), m_sendBuffer.get() + count, m_sendLength - count);
        m_sendLength -= count;
        std::memset(m_sendBuffer.get() + m_sendLength, 0, count);
        m_encipheredCount = m_encipheredCount > count ? m_encipheredCount - count : 0;
        m_sendMeter.Add(static_cast<uint32_t>(count), platform::Ticks());
    }
    return m_sendLength > 0;
}

bool CTcpConnection::OnWritable()
{
    return SendPending();
}

// Blocks until the buffer is empty, the connection closes or the connect timeout has passed; true
// only when nothing is left to send.
bool CTcpConnection::FlushOutput()
{
    const uint32_t limit = ConnectTimeoutMs();
    const uint32_t start = platform::Ticks();
    while (IsOpen() && m_sendLength > 0)
    {
        // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 ms.
        const uint32_t spent = platform::Ticks() - start;
        if (spent >= limit)
            break;
        platform::PollEntry entry{&m_socket, false, true};
        // Each wait is at most 100 ms and never passes the limit: with 5000 allowed and 4950
        // spent, it is 50.
        if (platform::PollSockets({&entry, 1}, std::min<uint32_t>(limit - spent, 100)) < 0)
            break;
        if (entry.failed)
        {
            (void)OnSocketError();
            return false;
        }
        // False covers both an emptied buffer and a lost connection; the checks after the loop
        // tell them apart.
        if (entry.writable && !SendPending())
            break;
    }
    if (m_sendLength > 0 && IsOpen())
        LogError("net: %zu bytes could not be sent in time", m_sendLength);
    return m_sendLength == 0;
}

bool CTcpConnection::OnReadable()
{
    m_receiveTicks = platform::Ticks();
    bool peerClosed = false;
    bool failed = false;
    bool received = false;
    while (IsOpen())
    {
        // No more is read than the framer can hold, so the remainder stays in the socket.
        const std::size_t room = std::min(m_framer.FreeSpace(), m_readChunk->size());
        if (room == 0)
            break; // the rest waits until the framer has cut what it holds
        const platform::IoResult result = platform::ReceiveBytes(m_socket, {m_readChunk->data(), room});
        if (result.status == platform::EIoStatus::WouldBlock)
            break;
        if (result.status == platform::EIoStatus::Closed)
        {
            peerClosed = true;
            break;
        }
        if (result.status == platform::EIoStatus::Failed)
        {
            failed = true;
            break;
        }
        if (!TakeReceivedBytes({m_readChunk->data(), result.bytes}))
        {
            failed = true;
            break;
        }
        received = true;
    }
    // What arrived before a close still counts.
    if (received && IsOpen())
        ProcessReceived();
    // Asked again because a handler in ProcessReceived may have closed the connection already, and
    // the loss should not be handled twice.
    if (IsOpen() && (peerClosed || failed))
    {
        LogMessage("net: %s", peerClosed ? "the server closed the connection" : "receiving failed");
        Close();
        OnConnectionLost("");
    }
    return IsOpen();
}

bool CTcpConnection::TakeReceivedBytes(const std::span<uint8_t> bytes)
{
    // The pad comes off in place before framing, since the framer needs the readable bytes.
    if (m_encryptionOn && m_gamePhase)
        m_receivePad.Apply(bytes);
    if (!m_framer.Receive(bytes))
        return false;
    m_receiveMeter.Add(static_cast<uint32_t>(bytes.size()), m_receiveTicks);
    return true;
}

// Takes bytes down the same path as OnReadable but without a socket read; false when the framer
// refuses them or the connection was closed on the way.
bool CTcpConnection::FeedReceivedBytes(const std::span<uint8_t> bytes)
{
    m_receiveTicks = platform::Ticks();
    const uint32_t closes = m_closeCount;
    if (!TakeReceivedBytes(bytes))
        return false;
    ProcessReceived();
    return m_closeCount == closes;
}

void CTcpConnection::ProcessReceived()
{
    const uint32_t closes = m_closeCount;
    const CPauseQueue::Dispatch dispatch = [this, closes](const std::span<const uint8_t> packet)
    {
        HandlePacket(packet);
        // False tells the pause queue to stop, as the connection this packet came from is gone.
        return m_closeCount == closes;
    };
    std::span<const uint8_t> packet;
    for (;;)
    {
        const CPacketFramer::EResult result = m_framer.Next(packet);
        if (result == CPacketFramer::EResult::NeedMore)
            return;
        if (result == CPacketFramer::EResult::Error)
        {
            LogError("net: the stream from the server cannot be read (%s); the connection is closed",
                     CPacketFramer::ErrorText(m_framer.Error()));
            Close();
            OnConnectionLost("");
            return;
        }
        if (!m_pauseQueue.IsPaused() && !packet.empty())
        {
            // Nothing held: the packet goes to the dispatcher as the pause queue would send it.
            HandlePacket(packet);
            // After a close the framer no longer holds the stream this loop was reading, so it
            // must not be asked for another packet.
            if (m_closeCount != closes)
                return;
            continue;
        }
        // While paused, packets go through the queue, which keeps them behind those already held.
        if (!m_pauseQueue.DeliverPacket(packet, m_framer.IsGamePhase(), dispatch) || m_closeCount != closes)
            return;
    }
}
