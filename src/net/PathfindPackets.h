#pragma once

#include <cstdint>
#include <span>

// Packet 0x38: the server asks the client to walk the player to x, y, z (three 16-bit values).
void HandlePathfindToPacket(std::span<const uint8_t> packet);
