#include "net/AnimationPackets.h"

#include "app/Log.h"
#include "net/PacketReader.h"
#include "render/ColourTables.h"
#include "world/Mobile.h"
#include "world/ObjectStore.h"

#include <cmath>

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
    if (object == nullptr || !object->IsMobile())
    {
        LogMessage("MobileAnimation: 0x%08X names no mobile; ignored", serial);
        return;
    }
    (void)static_cast<CMobile*>(object)->PlayAction(action, frameCount, frameDelay, repeatCount, backward,
                                                    repeat);
}

int32_t ComputeDirectionAngle256(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    return RadiansToSignedAngle256(std::atan2(static_cast<double>(y2 - y1), static_cast<double>(x2 - x1))) +
           64;
}
