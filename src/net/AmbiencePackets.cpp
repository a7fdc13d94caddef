/*
 * Turns server packets into changes of the game clock, weather, sounds and music. Each handler
 * reads its fields in wire order through a CPacketReader and passes them on. The recording state
 * links two handlers: between a begin and an end taken by HandleSequencePacket, one-shot sounds
 * are appended to the sequence instead of being played.
 */
#include "net/AmbiencePackets.h"

#include "app/GameStep.h"
#include "core/Log.h"
#include "data/DefTable.h"
#include "gump/WaitingGump.h"
#include "media/Music.h"
#include "media/SoundEffects.h"
#include "net/PacketReader.h"
#include "render/EffectSequence.h"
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
    const uint16_t z = reader.ReadShort(); // world sounds are heard by their map distance only
    // Mode 0 returns before the remapping and the range check below, so the loop id is passed on
    // as received.
    if (mode == 0)
    {
        SwitchLoopSound(id);
        return;
    }
    const uint16_t sound =
        g_defTables.sound && g_defTables.sound->Has(id) ? g_defTables.sound->PickReplacement(id, 0) : id;
    // The limit applies to the id after remapping, so a replacement can bring a high id into range
    // or take a low one out.
    if (sound > kHighestPacketSoundId)
    {
        LogMessage("PlaySound: sound %u is past the sound table, ignored", sound);
        return;
    }
    if (IsSequencing())
    {
        // The casts keep the 16 bits but make them signed: 0xFFFF is recorded as -1.
        AppendSoundRecord({sound, static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(z)});
        return;
    }
    PlayWorldSoundEffect(sound, x, y, 1.0f, false, 0, true);
}

void HandlePlayMusicPacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    const uint16_t word = reader.ReadShort();
    const uint16_t number = word & 0x0FFF;
    const int32_t kind = word >> 12;
    // For example, 0x2005 asks for music 5 with kind 2, while 0x1FFF gives kNoMusic with kind 1.
    ApplyMusicRequest(number == 0x0FFF ? kNoMusic : number, kind);
}

void HandleSequencePacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    const uint8_t value = reader.ReadByte();
    if (value == 0)
    {
        if (IsSequencing())
        {
            LogMessage("Sequence: a begin while already recording one");
            (void)ShowMessageBox("already sequencing!", nullptr, false, false);
            return;
        }
        BeginSequencing();
        return;
    }
    if (!IsSequencing())
    {
        LogMessage("Sequence: an end while none is recorded");
        (void)ShowMessageBox("not sequencing!", nullptr, false, false);
        return;
    }
    // The value is nonzero here, so the count passed on is 1 to 255.
    EndSequencing(value);
}
