/*
 * Routes a received packet to the handler registered for its first byte. The dispatch rows are
 * spread once over a 256-entry table, so a lookup is one index and an id without a row stays null.
 * Dispatching first selects the session that owns the connection, then filters, records statistics
 * and calls the handler.
 */
#include "net/PacketDispatcher.h"

#include "net/GameConnection.h"
#include "net/PacketReader.h"
#include "net/ShardSession.h"

#include <algorithm>

namespace
{

std::array<PacketHandler, 256> MakeHandlers()
{
    std::array<PacketHandler, 256> handlers{};
    for (const DispatchRow& row : kDispatchTable)
        handlers[row.id] = row.handler;
    return handlers;
}

std::array<PacketHandler, 256> g_handlers = MakeHandlers();

} // namespace

void HandleByteOnlyPacket(const std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    (void)reader.ReadByte();
}

void HandleIgnoredPacket(std::span<const uint8_t> /*packet*/) {}

bool IsBackgroundPacket(const uint8_t id)
{
    return std::find(kBackgroundPacketIds.begin(), kBackgroundPacketIds.end(), id) !=
           kBackgroundPacketIds.end();
}

PacketHandler GetPacketHandler(const uint8_t id)
{
    return g_handlers[id];
}

PacketHandler SetPacketHandlerForTests(const uint8_t id, const PacketHandler handler)
{
    const PacketHandler previous = g_handlers[id];
    g_handlers[id] = handler;
    return previous;
}

void CGameConnection::DispatchPacket(const std::span<const uint8_t> packet)
{
    if (packet.empty())
        return;
    CShardSession* owner = nullptr;
    for (CShardSession* const session : ShardSessions())
        if (session->connection == this)
            owner = session;
    SetProcessedSession(owner);

    const uint8_t id = packet[0];
    // Drops the packet before it is counted: in the game phase a connection that is not current
    // loses 0x11 but still gets 0x73.
    if (this != GetCurrentConnection() && IsGamePhase() && !IsBackgroundPacket(id))
        return;
    RecordReceiveStats(packet);
    // Returns whether or not it pauses, so a handler placed in this slot is not called.
    if (id == kPauseControlPacket)
    {
        if (packet.size() >= 2 && packet[1] != 0)
            Pause();
        return;
    }
    if (const PacketHandler handler = g_handlers[id])
        handler(packet);
}
