#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Packet 0xDF: adds, updates or removes one of the player's buffs. Each entry becomes a buff record for the
// buff repository (world/DataRepository.h); a count of 0 removes the buff. At most 20 entries are read, a
// text keeps at most 100 units, and an entry that runs past the packet's end ends the packet with one log
// line.
void HandleBuffUpdatePacket(std::span<const uint8_t> packet);

inline constexpr std::size_t kMaxBuffEntries = 20;
