#pragma once

#include "sampledata/ByteWriter.h"

#include <cstdint>
#include <span>

namespace sampledata
{

struct MelodyNote
{
    uint8_t key;        // MIDI key number; 0 is a rest
    uint8_t sixteenths; // length
};

struct Melody
{
    uint32_t microsecondsPerQuarter = 500000;
    uint8_t program = 0; // General MIDI instrument, 0-based
    std::span<const MelodyNote> notes;
};

// A type-0 standard MIDI file of one melody line on channel 0, 96 ticks per quarter note, with its tempo,
// its instrument and an end-of-track event.
[[nodiscard]] Bytes EncodeMidiMelody(const Melody& melody);

} // namespace sampledata
