#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

class CPacketReader;

// The property-list packets: the list itself (0xD6), its revision (0xDC, and GeneralInfo 0xBF sub-command
// 0x10), and the server's view range (0xC8).

// Packet 0xD6: kind (0 or 1, else ignored), serial, two bytes, revision, then lines {cliloc (0 ends),
// byte length, UTF-16 little-endian arguments} until the packet ends; the serial's cached list is replaced
// by the lines. A line whose length runs past the packet ends the list there with one log line.
void HandlePropertyListPacket(std::span<const uint8_t> packet);
// Packet 0xDC: serial and revision; later requests go batched.
void HandlePropertyRevisionPacket(std::span<const uint8_t> packet);
// GeneralInfo 0xBF sub-command 0x10, its fields after the sub-command: serial and revision; later requests
// go one packet per serial.
void HandlePropertyRevisionSubcommand(CPacketReader& reader);
// Packet 0xC8: the server's update range (18 when the packet holds no byte).
void HandleViewRangePacket(std::span<const uint8_t> packet);

// At most this many argument bytes of a line are kept (511 units and room for the terminator).
inline constexpr std::size_t kMaxPropertyArgumentBytes = 1024;
