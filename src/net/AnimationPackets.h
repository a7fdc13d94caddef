#pragma once

#include <cstdint>
#include <span>

// Packet 0x6E {serial, action, frame count, repeat count, backward, repeat, frame delay}: the mobile plays
// the action (recorded instead while an effect sequence is); other serials do nothing.
void HandleMobileAnimationPacket(std::span<const uint8_t> packet);
