/*
 * Turns the server's effect and drag packets into calls that create graphic effects. The three
 * effect handlers share layered readers, the common fields first and then hue and mode, which fill
 * one EffectArgs and resolve each end's serial to a mobile. Fields come from a single
 * forward-moving reader, so a read that is moved or dropped shifts every field after it. The drag
 * handler decodes its own layout and chooses the creation call by which ends turned out to be
 * mobiles.
 */
#include "net/EffectPackets.h"

#include "core/Log.h"
#include "net/PacketReader.h"
#include "render/GraphicEffects.h"
#include "world/Mobile.h"
#include "world/ObjectStore.h"

namespace
{

constexpr uint8_t kDragSpeed = 5;

// Only a mobile counts as an end; any other serial leaves that end at the packet's location.
CMobile* MobileBySerial(uint32_t serial)
{
    // Serial 0 means an end without an object, so it returns before the lookup and is not logged
    // as an unknown serial.
    if (serial == 0)
        return nullptr;
    CItem* const object = FindObjectBySerial(serial);
    if (object == nullptr)
    {
        LogMessage("effect: serial 0x%08X names no object; its location is used", serial);
        return nullptr;
    }
    // An object that is not a mobile gives null without a log line; the cast is valid only behind
    // the IsMobile test.
    return object->IsMobile() ? static_cast<CMobile*>(object) : nullptr;
}

// Bytes 1-27, common to the three effect packets.
uint8_t ReadEffect(CPacketReader& reader, EffectArgs& args)
{
    const uint8_t type = reader.ReadByte();
    args.source = MobileBySerial(reader.ReadLong());
    args.target = MobileBySerial(reader.ReadLong());
    args.graphic = reader.ReadShort();
    // Positions are sign-extended here: x 0xFFFF becomes -1 and z 0xFB becomes -5.
    args.sourceX = static_cast<int16_t>(reader.ReadShort());
    args.sourceY = static_cast<int16_t>(reader.ReadShort());
    args.sourceZ = static_cast<int8_t>(reader.ReadByte());
    args.targetX = static_cast<int16_t>(reader.ReadShort());
    args.targetY = static_cast<int16_t>(reader.ReadShort());
    args.targetZ = static_cast<int8_t>(reader.ReadByte());
    args.speed = reader.ReadByte();
    args.duration = reader.ReadByte();
    args.reverse = reader.ReadByte();
    args.bounce = reader.ReadByte();
    args.fixedDirection = reader.ReadByte();
    args.explode = reader.ReadByte();
    return type;
}

// Bytes 1-35 of the hued effects.
uint8_t ReadHuedEffect(CPacketReader& reader, EffectArgs& args)
{
    const uint8_t type = ReadEffect(reader, args);
    args.hue = reader.ReadLong();
    args.mode = reader.ReadLong();
    return type;
}

} // namespace

void HandleGraphicalEffectPacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    EffectArgs args;
    const uint8_t type = ReadEffect(reader, args);
    CreateGraphicEffect(type, args);
}

void HandleHuedEffectPacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    EffectArgs args;
    const uint8_t type = ReadHuedEffect(reader, args);
    CreateHuedGraphicEffect(type, args);
}

void HandleParticleEffectPacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    EffectArgs args;
    // The particle fields after the hued effect's are not read.
    const uint8_t type = ReadHuedEffect(reader, args);
    // The test is made here and not in the shared reader, so a 0xC0 packet with graphic 0 or 1 is
    // still passed on.
    if (args.graphic <= 1)
        return;
    CreateHuedGraphicEffect(type, args);
}

void HandleDragAnimationPacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    const uint16_t graphic = reader.ReadShort();
    const auto increment = static_cast<uint16_t>(reader.ReadByte());
    (void)reader.ReadShort();
    (void)reader.ReadShort();
    CMobile* const source = MobileBySerial(reader.ReadLong());
    // x and y are widened without a sign, so 0xFFFF is 65535 here, while z stays signed.
    const int32_t sourceX = reader.ReadShort();
    const int32_t sourceY = reader.ReadShort();
    const int32_t sourceZ = static_cast<int8_t>(reader.ReadByte());
    CMobile* const target = MobileBySerial(reader.ReadLong());
    const int32_t targetX = reader.ReadShort();
    const int32_t targetY = reader.ReadShort();
    const int32_t targetZ = static_cast<int8_t>(reader.ReadByte());
    // The sum is cut back to 16 bits: graphic 0x0EED with increment 2 shows 0x0EEF, and 0xFFFF
    // with 1 wraps to 0.
    const auto shown = static_cast<uint16_t>(graphic + increment);
    if (source != nullptr && target != nullptr)
        CreateDragEffectObjectToObject(shown, source, target, kDragSpeed, true, false);
    else if (source != nullptr)
        CreateDragEffectObjectToLoc(shown, source, targetX, targetY, targetZ, kDragSpeed, true, false);
    else if (target != nullptr)
        CreateDragEffectLocToObject(shown, sourceX, sourceY, sourceZ, target, kDragSpeed, true, false);
    else
        CreateDragEffectLocToLoc(shown, sourceX, sourceY, sourceZ, targetX, targetY, targetZ, kDragSpeed,
                                 true, false);
}
