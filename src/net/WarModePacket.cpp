/*
 * Passes the packet's war flag on as 0 or 1, once byte 1 is known to exist.
 */
#include "net/WarModePacket.h"

#include "app/KeyCommands.h"
#include "app/Log.h"

void HandleWarModePacket(std::span<const uint8_t> packet)
{
    if (packet.size() < 2)
    {
        LogError("war-mode packet of %zu bytes has no war flag; ignored", packet.size());
        return;
    }
    SetWarModeFromServer(packet[1] != 0 ? 1 : 0);
}
