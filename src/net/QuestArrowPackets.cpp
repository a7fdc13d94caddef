/*
 * Turns the server's quest arrow packet into a call to the arrow display, and reports clicks on
 * the arrow back to the server.
 */
#include "net/QuestArrowPackets.h"

#include "net/GameConnection.h"
#include "net/PacketBuilders.h"
#include "net/PacketReader.h"
#include "render/PointerGump.h"

#include <array>

void HandleQuestArrowPacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    const uint8_t active = reader.ReadByte();
    const uint16_t x = reader.ReadShort();
    const uint16_t y = reader.ReadShort();
    // The first byte goes along twice, as a shown flag and unchanged.
    ShowQuestArrow(x, y, active != 0, active);
}

void SendQuestArrowClick(uint8_t button)
{
    if (!HasOpenConnection())
        return;
    std::array<uint8_t, 6> buffer{};
    (void)SendPacket(BuildQuestArrowClickPacket(buffer, button));
}
