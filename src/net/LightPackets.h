#pragma once

#include <cstdint>
#include <span>

// Packet 0x4F: the global light level of the time of day. A level above 30, or the current one, changes
// nothing; a new one redraws the whole view.
void HandleGlobalLightPacket(std::span<const uint8_t> packet);
// Packet 0x4E: the personal light of an object; only the player's counts. The renderer's personal light
// moves by the change of the player's level, held to 0..31.
void HandlePersonalLightPacket(std::span<const uint8_t> packet);
