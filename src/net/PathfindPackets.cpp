/*
 * Starts a walk only when all three coordinates could be read, so a short packet moves nothing.
 */
#include "net/PathfindPackets.h"

#include "core/Log.h"
#include "net/PacketReader.h"
#include "world/Pathfinder.h"

void HandlePathfindToPacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    uint16_t x = 0;
    uint16_t y = 0;
    uint16_t z = 0;
    if (!reader.GetPacketShort(x) || !reader.GetPacketShort(y) || !reader.GetPacketShort(z))
    {
        LogError("PathfindTo: packet of %zu bytes is too short", packet.size());
        return;
    }
    // z is signed: 0xFFFB on the wire becomes -5.
    StartPathfinding(x, y, static_cast<int16_t>(z));
}
