#pragma once

#include "core/Liveness.h"
#include "net/TcpConnection.h"

#include <cstdint>
#include <span>

struct CShardSession;

// The connection of a shard session: packets go to the dispatcher, and a loss removes the session.
class CGameConnection : public CTcpConnection, public CLiveObject
{
public:
    void OnConnectionLost(const char* text) override;
    void HandlePacket(std::span<const uint8_t> packet) override { DispatchPacket(packet); }

    // Filters what a background session may receive, counts the packet and calls its handler.
    void DispatchPacket(std::span<const uint8_t> packet);
};

// What the network core calls in the parts of the client around it that are not built yet (session
// switching, the GM socket). Unset entries do nothing.
struct NetworkHooks
{
    // The current session was lost and another remains: clear the world and switch to it.
    void (*switchToSession)(CShardSession* session) = nullptr;
    // One pass of the GM socket's own pump.
    void (*pumpGmSocket)() = nullptr;
};
void SetNetworkHooks(const NetworkHooks& hooks);
[[nodiscard]] const NetworkHooks& GetNetworkHooks();

// Flags the login flow and the world handlers keep.
extern bool g_inWorld;       // LoginConfirm or ServerChange arrived
extern bool g_sessionActive; // a login is under way or done: losses are reported
extern bool g_playing;       // LoginComplete arrived; cleared when the main menu opens

// Connections are owned here from creation until deletion; every function on the current connection
// does nothing (or answers 0 or false) when there is none.
[[nodiscard]] CGameConnection* NewGameConnection(); // not current
CGameConnection* CreateGameConnection();            // made current
CGameConnection* EnsureGameConnection();
[[nodiscard]] CGameConnection* GetCurrentConnection();
void SetCurrentConnection(CGameConnection* connection);
// True while that very connection is one of the client's connections.
[[nodiscard]] bool IsLiveConnection(const CLiveRef<CGameConnection>& connection);

[[nodiscard]] bool HasOpenConnection();
[[nodiscard]] bool IsConnectionOpen();
void CloseGameConnection();
bool SendPacket(std::span<const uint8_t> packet);
// Builds the packet of one serial (double click, attack request, ...) and sends it; a build that fails
// sends nothing.
void SendSerialPacket(std::span<const uint8_t> (*build)(std::span<uint8_t>, uint32_t), uint32_t serial);

// Tests of code that sends: while a sink is set, SendPacket hands every packet to it instead of the current
// connection, and HasOpenConnection answers the sink's IsOpen.
class IPacketSink
{
public:
    virtual ~IPacketSink() = default;
    [[nodiscard]] virtual bool IsOpen() const = 0;
    virtual bool Send(std::span<const uint8_t> packet) = 0;
};
void SetPacketSink(IPacketSink* sink);
[[nodiscard]] bool ConnectGameConnection(uint32_t ipv4, uint16_t port);
void SetConnectionSeedMode(int mode);
void SetConnectionGamePhase(bool on);
[[nodiscard]] uint32_t GetLocalIPv4Address();

// Deleted at the start of the next pump (never while the pump or a handler uses it).
void QueueConnectionForDeletion(CGameConnection* connection);
void DeleteQueuedConnections();
void DestroyCurrentConnectionAtExit();
void DestroyAllConnections();

// Marks the session being processed; the next pump connects it to the game server.
void RequestRelayConnect(uint32_t ipv4, uint16_t port);

// The clock of the current game tick, stored by the game step at the start of each tick.
void SetTickTime(uint32_t milliseconds, int64_t seconds);
[[nodiscard]] uint32_t GetTickTimeMs();
[[nodiscard]] int64_t GetTickTimeSeconds();

// Queues Ping 0x73 when more than 60 s passed since the last, while in the world or the game phase.
void SendKeepAlive();
