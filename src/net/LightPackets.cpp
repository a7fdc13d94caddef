/*
 * Applies the server's two light packets to the renderer's light levels, asking for a full redraw
 * once a level that counts has changed.
 */
#include "net/LightPackets.h"

#include "core/Log.h"
#include "net/PacketReader.h"
#include "render/BackBuffer.h"
#include "render/Lighting.h"
#include "world/Mobile.h"

#include <algorithm>
#include <cstdint>

void HandleGlobalLightPacket(std::span<const uint8_t> packet)
{
    if (packet.size() < 2)
    {
        LogError("global light packet of %zu bytes holds no level; ignored", packet.size());
        return;
    }
    const int32_t level = packet[1];
    if (level > 30 || level == GetGlobalLightLevel())
        return;
    SetGlobalLightLevel(level);
    g_backBuffer.RedrawWholeView();
}

void HandlePersonalLightPacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    const uint32_t serial = reader.ReadLong();
    const int32_t level = reader.ReadByte();
    CPlayerMobile* const player = g_playerMobile;
    if (player == nullptr || player->GetSerial() != serial || level == player->GetPersonalLight())
        return;
    // With the renderer at 10, a player going from 4 to 9 gives 15; from 28 it would reach 33 and
    // is held at 31.
    SetPersonalLightLevel(std::clamp(GetPersonalLightLevel() + level - player->GetPersonalLight(), 0, 31));
    // Stored only now, because the step above needs the old level.
    player->SetPersonalLight(level);
    if (player->IsInGrid())
        g_backBuffer.RedrawWholeView();
}
