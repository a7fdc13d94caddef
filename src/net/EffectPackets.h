#pragma once

#include <cstdint>
#include <span>

// The server's graphical effects and the flying item of a drag. A source or target serial counts only when
// it names a mobile; otherwise that end is the packet's location.

// Packet 0x70 {type, source, target, graphic, source x, y, z, target x, y, z, speed, duration, two bytes
// passed on as reverse and bounce, fixed direction, explode}: a plain effect.
void HandleGraphicalEffectPacket(std::span<const uint8_t> packet);
// Packet 0xC0: bytes as 0x70, then the hue and the render mode.
void HandleHuedEffectPacket(std::span<const uint8_t> packet);
// Packet 0xC7: as 0xC0 with thirteen further bytes that are read and not used; graphics 0 and 1 make nothing.
void HandleParticleEffectPacket(std::span<const uint8_t> packet);
// Packet 0x23 {graphic, increment, two words not used, source serial, x, y, z, target serial, x, y, z}: the
// item flies from one end to the other at speed 5, unrotated.
void HandleDragAnimationPacket(std::span<const uint8_t> packet);
