/*
 * Owns the client's connections and keeps the current one, on which most of the free functions
 * act. g_connections holds the objects; the current pointer, the shard sessions and the deletion
 * queue only borrow them, so DeleteConnection clears those borrowed pointers before it frees the
 * object. A lost connection is queued instead of freed at once, because its own method is still
 * running, and DeleteQueuedConnections frees it later. SendPacket prefers an installed sink to the
 * current connection. The time stored by SetTickTime paces the keep-alive.
 */
#include "net/GameConnection.h"

#include "core/Log.h"
#include "net/LoginFlow.h"
#include "net/PacketBuilders.h"
#include "net/ShardSession.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

bool g_inWorld = false;
bool g_sessionActive = false;
bool g_playing = false;

namespace
{

NetworkHooks g_hooks;
IPacketSink* g_packetSink = nullptr;
std::vector<std::unique_ptr<CGameConnection>> g_connections; // every connection not yet deleted
CGameConnection* g_currentConnection = nullptr;
std::vector<CGameConnection*> g_deletionQueue;
uint32_t g_tickMs = 0;
int64_t g_tickSeconds = 0;
// Tick second of the last ping, or of the last tick on which pings were not wanted.
int64_t g_keepAliveStamp = 0;
int g_connectionLostCalls = 0;

constexpr int64_t kKeepAliveSeconds = 60;
constexpr int kConnectionLostRepeat = 13;

void DeleteConnection(CGameConnection* const connection)
{
    if (connection == nullptr)
        return;
    if (g_currentConnection == connection)
        g_currentConnection = nullptr;
    // Sessions hold plain pointers, which would dangle once the owner in g_connections is erased
    // below.
    for (CShardSession* const session : ShardSessions())
        if (session->connection == connection)
            session->connection = nullptr;
    std::erase(g_deletionQueue, connection);
    std::erase_if(g_connections, [connection](const std::unique_ptr<CGameConnection>& owned)
                  { return owned.get() == connection; });
}

} // namespace

void SetNetworkHooks(const NetworkHooks& hooks)
{
    g_hooks = hooks;
}

const NetworkHooks& GetNetworkHooks()
{
    return g_hooks;
}

void CGameConnection::OnConnectionLost(const char* /*text*/)
{
    // The session is the one being processed, not one looked up from this connection; without one,
    // only the reporting at the end runs.
    if (CShardSession* const session = GetProcessedSession())
    {
        RemoveShardSession(session);
        if (CGameConnection* const connection = session->connection)
        {
            if (connection->IsOpen())
                connection->Close();
            QueueConnectionForDeletion(connection);
        }
        SetProcessedSession(nullptr);
        // A background session's loss stops here: the current connection, the world and the
        // message box are left alone.
        if (this != g_currentConnection)
            return;
        if (!ShardSessions().empty())
        {
            // The first remaining session takes over. The current connection is set before the
            // hook runs, so code called from the hook already sees the new one.
            CShardSession* const next = ShardSessions().front();
            g_currentConnection = next->connection;
            if (g_hooks.switchToSession != nullptr)
                g_hooks.switchToSession(next);
            return;
        }
    }
    if (!g_sessionActive)
        return;
    LogMessage("net: connection lost");
    ShowConnectionLostBox();
    // The counter starts at 0, so the first loss passes the test and sets it to 13; the next to
    // pass are the 14th and the 27th. The box above is requested on every call, but the close is
    // tried only on those, and only while not playing.
    if (--g_connectionLostCalls <= 0)
    {
        g_connectionLostCalls = kConnectionLostRepeat;
        if (!g_playing)
            CloseGameConnection();
    }
}

CGameConnection* NewGameConnection()
{
    g_connections.push_back(std::make_unique<CGameConnection>());
    // The vector holds owning pointers, so this address stays valid when the vector grows.
    return g_connections.back().get();
}

CGameConnection* CreateGameConnection()
{
    g_currentConnection = NewGameConnection();
    return g_currentConnection;
}

CGameConnection* EnsureGameConnection()
{
    return g_currentConnection != nullptr ? g_currentConnection : CreateGameConnection();
}

CGameConnection* GetCurrentConnection()
{
    return g_currentConnection;
}

void SetCurrentConnection(CGameConnection* const connection)
{
    g_currentConnection = connection;
}

bool IsLiveConnection(const CLiveRef<CGameConnection>& connection)
{
    const CGameConnection* const live = connection.Get();
    return live != nullptr &&
           std::any_of(g_connections.begin(), g_connections.end(),
                       [live](const std::unique_ptr<CGameConnection>& owned) { return owned.get() == live; });
}

void SetPacketSink(IPacketSink* const sink)
{
    g_packetSink = sink;
}

bool HasOpenConnection()
{
    if (g_packetSink != nullptr)
        return g_packetSink->IsOpen();
    return g_currentConnection != nullptr && g_currentConnection->IsOpen();
}

bool IsConnectionOpen()
{
    return HasOpenConnection();
}

void CloseGameConnection()
{
    // A test's packet sink may answer open while there is no connection.
    if (HasOpenConnection() && g_currentConnection != nullptr)
        g_currentConnection->Close();
}

bool SendPacket(const std::span<const uint8_t> packet)
{
    if (g_packetSink != nullptr)
        return g_packetSink->Send(packet);
    return g_currentConnection != nullptr && g_currentConnection->QueuePacket(packet);
}

void SendSerialPacket(PacketSpan (*build)(PacketBuffer, uint32_t), uint32_t serial)
{
    // The builder gets 16 bytes, so only packets up to that length can be made through here.
    std::array<uint8_t, 16> buffer{};
    const PacketSpan packet = build(buffer, serial);
    if (!packet.empty())
        static_cast<void>(SendPacket(packet));
}

bool ConnectGameConnection(const uint32_t ipv4, const uint16_t port)
{
    return g_currentConnection != nullptr && g_currentConnection->Connect(ipv4, port);
}

void SetConnectionSeedMode(const int mode)
{
    if (g_currentConnection != nullptr)
        g_currentConnection->SetSeedMode(mode);
}

void SetConnectionGamePhase(const bool on)
{
    if (g_currentConnection != nullptr)
        g_currentConnection->SetGamePhase(on);
}

uint32_t GetLocalIPv4Address()
{
    return platform::LocalIpv4Address();
}

void QueueConnectionForDeletion(CGameConnection* const connection)
{
    // Null is ignored, and a connection already queued is not added twice.
    if (connection != nullptr &&
        std::find(g_deletionQueue.begin(), g_deletionQueue.end(), connection) == g_deletionQueue.end())
        g_deletionQueue.push_back(connection);
}

void DeleteQueuedConnections()
{
    // The loop runs over a copy because DeleteConnection erases from g_deletionQueue, which would
    // invalidate the loop's iterators.
    const std::vector<CGameConnection*> queued = g_deletionQueue;
    for (CGameConnection* const connection : queued)
        DeleteConnection(connection);
    g_deletionQueue.clear();
}

void DestroyCurrentConnectionAtExit()
{
    if (g_currentConnection == nullptr)
        return;
    if (g_currentConnection->IsOpen())
        g_currentConnection->Close();
    // The pointer is passed by value, so DeleteConnection can clear g_currentConnection and still
    // find the object by its own copy.
    DeleteConnection(g_currentConnection);
}

void DestroyAllConnections()
{
    DeleteQueuedConnections();
    DestroyCurrentConnectionAtExit();
}

void RequestRelayConnect(const uint32_t ipv4, const uint16_t port)
{
    // Only records the target; with no session being processed the request is dropped.
    if (CShardSession* const session = GetProcessedSession())
    {
        session->relayPending = true;
        session->relayAddress = ipv4;
        session->relayPort = port;
    }
}

void SetTickTime(const uint32_t milliseconds, const int64_t seconds)
{
    g_tickMs = milliseconds;
    g_tickSeconds = seconds;
}

uint32_t GetTickTimeMs()
{
    return g_tickMs;
}

int64_t GetTickTimeSeconds()
{
    return g_tickSeconds;
}

void SendKeepAlive()
{
    const bool due = g_inWorld || (g_currentConnection != nullptr && g_currentConnection->IsGamePhase());
    if (!due)
    {
        // While pings are not wanted the stamp follows the clock, so the wait starts on entering
        // the phase: with a stamp of 100, second 160 sends nothing and 161 sends the first ping.
        g_keepAliveStamp = g_tickSeconds;
        return;
    }
    if (g_tickSeconds - g_keepAliveStamp <= kKeepAliveSeconds)
        return;
    // Stamped before the send, whose result is ignored, so a failed ping waits for the next
    // interval.
    g_keepAliveStamp = g_tickSeconds;
    std::array<uint8_t, 2> buffer{};
    (void)SendPacket(BuildPingPacket(buffer, 0));
}
