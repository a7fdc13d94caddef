#pragma once

#include <cstdint>
#include <span>

// Packet 0x6E {serial, action, frame count, repeat count, backward, repeat, frame delay}: the mobile plays
// the action (recorded instead while an effect sequence is); other serials do nothing.
void HandleMobileAnimationPacket(std::span<const uint8_t> packet);

// The direction from the first map point to the second on the 256-step scale plus 64: 0 straight up the
// screen, growing clockwise, -63..192 (-64 only for points farther apart than any facet).
[[nodiscard]] int32_t ComputeDirectionAngle256(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
