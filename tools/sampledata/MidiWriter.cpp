/*
 * Turns a melody into the bytes of a complete one-track MIDI file. The events go into a separate
 * buffer first, because the track header must state their length in bytes before they appear.
 * Rests write no event of their own; their time is carried into the delay before the next event.
 */
#include "sampledata/MidiWriter.h"

namespace sampledata
{
namespace
{

constexpr uint16_t kTicksPerQuarter = 96;
constexpr uint8_t kVelocity = 96;

void PutBigEndian(Bytes& bytes, uint32_t value, int count)
{
    for (int i = count - 1; i >= 0; --i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Variable-length quantity: seven bits per byte, high group first, with the top bit set on all but
// the last. 200 becomes 0x81 0x48, and 0 still takes one byte. Four groups hold 28 bits; higher
// bits are dropped.
void PutQuantity(Bytes& bytes, uint32_t value)
{
    uint8_t groups[4] = {};
    int count = 0;
    do
    {
        groups[count++] = static_cast<uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0 && count < 4);
    for (int i = count - 1; i >= 0; --i)
        bytes.push_back(static_cast<uint8_t>(groups[i] | (i > 0 ? 0x80 : 0)));
}

} // namespace

Bytes EncodeMidiMelody(const Melody& melody)
{
    Bytes track;
    PutQuantity(track, 0);
    track.insert(track.end(), {0xFF, 0x51, 0x03});
    PutBigEndian(track, melody.microsecondsPerQuarter, 3);
    PutQuantity(track, 0);
    track.insert(track.end(), {0xC0, melody.program});
    uint32_t restTicks = 0;
    for (const MelodyNote& note : melody.notes)
    {
        const uint32_t ticks = uint32_t{note.sixteenths} * kTicksPerQuarter / 4;
        if (note.key == 0)
        {
            // Consecutive rests add up, and a trailing rest delays the end-of-track event. A
            // sixteenth is 96 / 4 = 24 ticks.
            restTicks += ticks;
            continue;
        }
        PutQuantity(track, restTicks);
        track.insert(track.end(), {0x90, note.key, kVelocity});
        PutQuantity(track, ticks);
        track.insert(track.end(), {0x80, note.key, 0x40});
        restTicks = 0;
    }
    PutQuantity(track, restTicks);
    track.insert(track.end(), {0xFF, 0x2F, 0x00});

    Bytes file = {'M', 'T', 'h', 'd'};
    PutBigEndian(file, 6, 4);
    PutBigEndian(file, 0, 2); // one track
    PutBigEndian(file, 1, 2);
    PutBigEndian(file, kTicksPerQuarter, 2);
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    PutBigEndian(file, static_cast<uint32_t>(track.size()), 4);
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

} // namespace sampledata
