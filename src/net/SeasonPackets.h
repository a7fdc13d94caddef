#pragma once

#include <cstdint>
#include <span>

// Packet 0xBC {season, sound flag}: a new season remaps land and statics, so the world around the player is
// built again; entering season 4 with the sound flag plays its sound.
void HandleSeasonChangePacket(std::span<const uint8_t> packet);
