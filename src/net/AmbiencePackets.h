#pragma once

#include <cstdint>
#include <span>

// The server's ambience: the game clock, the weather, sound effects with the looping ambient sound, and
// music.

// Packet 0x5B {hour, minute, second}: sets the game clock.
void HandleGameTimePacket(std::span<const uint8_t> packet);
// Packet 0x65 {kind, particle count, temperature}: starts, changes or ends the weather.
void HandleWeatherPacket(std::span<const uint8_t> packet);
// Packet 0x54 {mode, sound id, unused, x, y, z}: mode 0 switches the looping ambient sound; any other mode
// plays the sound once at the position (remapped through sound.def; recorded while an effect sequence is).
// Ids above 1488 are ignored with one log line.
void HandlePlaySoundPacket(std::span<const uint8_t> packet);
// Packet 0x6D {music word}: bits 0-11 the music number (0xFFF none), bits 12-15 the request kind.
void HandlePlayMusicPacket(std::span<const uint8_t> packet);
// Packet 0x7B {value}: 0 begins recording an effect sequence, any other value ends it and plays it that
// many times. A begin while recording, or an end while not, shows a message box and changes nothing.
void HandleSequencePacket(std::span<const uint8_t> packet);

inline constexpr int32_t kHighestPacketSoundId = 1488;
