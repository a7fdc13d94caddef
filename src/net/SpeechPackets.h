#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Speech from the server.

// Packet 0xAE: serial, body, type, hue, font, language, name and the UTF-16 text (big-endian), which ends at
// its first zero unit, the packet's end or kMaxSpeechUnits units. A packet shorter than its fixed fields is
// refused with a log line.
void HandleUnicodeMessagePacket(std::span<const uint8_t> packet);

inline constexpr std::size_t kMaxSpeechUnits = 5000;
