/*
 * Passes the two walking packets on to the network builders; the result lies in the caller's
 * buffer, which must outlive it.
 */
#include "world/WalkPackets.h"

#include "net/PacketBuilders.h"

std::span<const uint8_t> BuildWalkRequestPacket(std::span<uint8_t> buffer, uint8_t direction,
                                                uint8_t sequence, uint32_t walkKey)
{
    return BuildMoveRequestPacket(buffer, direction, sequence, walkKey);
}

std::span<const uint8_t> BuildWalkResyncPacket(std::span<uint8_t> buffer)
{
    return BuildResyncRequestPacket(buffer);
}
