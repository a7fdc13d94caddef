/*
 * Sends a help request built in a zeroed local buffer, ignoring the send result.
 */
#include "comm/CommServices.h"

#include "net/GameConnection.h"
#include "net/PacketBuilders.h"

#include <array>

void SendHelpRequestPacket()
{
    std::array<uint8_t, 260> buffer{};
    static_cast<void>(SendPacket(BuildHelpRequestPacket(buffer, 0, "")));
}
