#include "net/AmbiencePackets.h"

#include "app/GameStep.h"
#include "app/Log.h"
#include "media/Music.h"
#include "media/SoundEffects.h"
#include "net/PacketReader.h"
#include "render/Weather.h"

void HandleGameTimePacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    g_gameClock.hour = reader.ReadByte();
    g_gameClock.minute = reader.ReadByte();
    g_gameClock.second = reader.ReadByte();
}

void HandleWeatherPacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    const uint8_t kind = reader.ReadByte();
    const uint8_t count = reader.ReadByte();
    const uint8_t temperature = reader.ReadByte();
    if (count > kMaxWeatherParticles)
        LogMessage("Weather: particle count %u taken as %d", count, kMaxWeatherParticles);
    SetWeather(kind, count, temperature);
}

void HandlePlaySoundPacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    const uint8_t mode = reader.ReadByte();
    const uint16_t id = reader.ReadShort();
    (void)reader.ReadShort();
    const uint16_t x = reader.ReadShort();
    const uint16_t y = reader.ReadShort();
    (void)reader.ReadShort(); // z: world sounds are heard by their map distance only
    if (mode == 0)
    {
        SwitchLoopSound(id);
        return;
    }
    if (id > kHighestPacketSoundId)
    {
        LogMessage("PlaySound: sound %u is past the sound table, ignored", id);
        return;
    }
    PlayWorldSoundEffect(id, x, y, 1.0f, false, 0, true);
}

void HandlePlayMusicPacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    const uint16_t word = reader.ReadShort();
    const uint16_t number = word & 0x0FFF;
    const int32_t kind = word >> 12;
    ApplyMusicRequest(number == 0x0FFF ? kNoMusic : number, kind);
}
