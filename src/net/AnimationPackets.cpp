/*
 * Decodes an animation request and hands it to the mobile with the given serial. The frame delay
 * comes last in the packet but is PlayAction's third argument, so the two orders must not be mixed
 * up.
 */
#include "net/AnimationPackets.h"

#include "core/Log.h"
#include "net/PacketReader.h"
#include "world/Mobile.h"
#include "world/ObjectStore.h"

void HandleMobileAnimationPacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    const uint32_t serial = reader.ReadLong();
    const uint16_t action = reader.ReadShort();
    const uint16_t frameCount = reader.ReadShort();
    const uint16_t repeatCount = reader.ReadShort();
    const bool backward = reader.ReadByte() != 0;
    const bool repeat = reader.ReadByte() != 0;
    const uint8_t frameDelay = reader.ReadByte();
    CItem* const object = FindObjectBySerial(serial);
    // The type test must come before the cast to CMobile below, since a serial can also name
    // another kind of item.
    if (object == nullptr || !object->IsMobile())
    {
        LogMessage("MobileAnimation: 0x%08X names no mobile; ignored", serial);
        return;
    }
    (void)static_cast<CMobile*>(object)->PlayAction(action, frameCount, frameDelay, repeatCount, backward,
                                                    repeat);
}
