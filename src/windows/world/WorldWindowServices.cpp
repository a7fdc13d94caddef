/*
 * Keeps the targeting record, the macro wait flag and the current target, and sends context menu
 * requests. The window functions hold no state and give fixed answers: null, false, -1 or nothing
 * done.
 */
#include "windows/world/WorldWindowServices.h"

#include "app/MouseButtons.h"
#include "net/GameConnection.h"
#include "net/PacketBuilders.h"
#include "world/Item.h"

#include <array>

TargetingState g_targeting;
bool g_macroTargetWait = false;

void TickTargetWait() {}

namespace
{
// Kept as a serial and not as a pointer, so it cannot dangle once the object is deleted; the
// object has to be looked up again by whoever needs it.
uint32_t g_currentTargetSerial = 0;
} // namespace

void SetCurrentTarget(const CWorldObject* object)
{
    g_currentTargetSerial = SerialOfObject(object);
}

uint32_t GetCurrentTargetSerial()
{
    return g_currentTargetSerial;
}

void ClearCurrentTarget()
{
    g_currentTargetSerial = 0;
}

bool IsInSecondTargetList(const CWorldObject*)
{
    return false;
}

void RequestContextMenu(uint32_t serial)
{
    std::array<uint8_t, 16> buffer{};
    const PacketSpan packet = BuildContextMenuRequestPacket(buffer, serial);
    // An empty span means there is nothing to send. The result of the send is dropped, so the
    // caller does not learn whether the request went out.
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

int32_t ClassifyTargetCandidate(const CWorldObject*)
{
    return -1;
}

void RemoveTargetCandidate(uint32_t, int32_t) {}

CGump* CreateDragGump()
{
    return nullptr;
}
