#include "net/LightPackets.h"

#include "app/Log.h"
#include "render/BackBuffer.h"
#include "render/Lighting.h"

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
