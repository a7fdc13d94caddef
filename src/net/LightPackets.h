#pragma once

#include <cstdint>
#include <span>

// Packet 0x4F: the global light level of the time of day. A level above 30, or the current one, changes
// nothing; a new one redraws the whole view.
void HandleGlobalLightPacket(std::span<const uint8_t> packet);
