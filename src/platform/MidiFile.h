#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace platform
{

struct MidiFileInfo
{
    uint16_t format = 0; // 0, 1 or 2
    uint16_t tracks = 0; // track chunks read
    uint32_t durationMs = 0;
};

// Walks a standard MIDI file: the header, every track chunk and every event in it, with the tempo changes,
// so that its length in time is known. Nullopt for anything that is not a whole, well-formed file.
[[nodiscard]] std::optional<MidiFileInfo> ReadMidiFileInfo(std::span<const uint8_t> bytes);

} // namespace platform
