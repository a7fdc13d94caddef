#include "windows/world/WorldWindowServices.h"

#include "net/GameConnection.h"
#include "net/PacketBuilders.h"

#include <array>

TargetingState g_targeting;
bool g_macroTargetWait = false;

void TickTargetWait() {}

void ClearCurrentTarget()
{
    g_targeting = {};
}

void RequestContextMenu(uint32_t serial)
{
    std::array<uint8_t, 16> buffer{};
    const PacketSpan packet = BuildContextMenuRequestPacket(buffer, serial);
    if (!packet.empty())
        static_cast<void>(SendPacket(packet));
}

void CloseUnreachableContainers() {}

bool IsHouseDesignerActive()
{
    return false;
}

CGump* CreateJournalGump(int32_t, int32_t)
{
    return nullptr;
}

CGump* CreateShopGump(CWorldObject*, int32_t, int32_t)
{
    return nullptr;
}

CGump* CreateContainerGump(CWorldObject*, int32_t, int32_t, int32_t, int32_t, int32_t)
{
    return nullptr;
}

bool IsListedByShopWindow(uint32_t)
{
    return false;
}

void RelayoutWindowsForPropertyList(uint32_t) {}
