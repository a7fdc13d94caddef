#pragma once

#include <cstdint>
#include <span>

// 0x72 from the server: the war flag the player is now in (byte 1); the rest is not read.
void HandleWarModePacket(std::span<const uint8_t> packet);
