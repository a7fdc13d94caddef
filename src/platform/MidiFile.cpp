/*
 * Works out how long a standard MIDI file plays, without playing it. ReadMidiFileInfo checks the
 * header and walks the chunks with a CReader, and ReadTrack collects the tempo changes and the
 * last tick of each track. The changes of the tracks read go into one list, which is sorted by
 * tick so that the time can be summed stretch by stretch. A read that would pass the end of the
 * data makes the whole result nullopt.
 */
#include "platform/MidiFile.h"

#include <algorithm>
#include <vector>

namespace platform
{
namespace
{

// In force until the first tempo event; it equals 120 quarter notes a minute.
constexpr uint32_t kDefaultTempo = 500000; // microseconds per quarter note
// Limits the work when the header declares more tracks, which its 16-bit field allows up to 65535.
constexpr uint32_t kMaxTrackChunks = 1024;

// The tick is absolute, counted from the start of the track, so changes from different tracks can
// be sorted together.
struct TempoChange
{
    uint64_t tick;
    uint32_t microsecondsPerQuarter;
};

// A forward cursor over bytes it does not own. The offset never passes the size as long as Take is
// called only after a check against Remaining, since Take has none of its own; otherwise Remaining
// would wrap.
class CReader
{
public:
    explicit CReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    [[nodiscard]] bool AtEnd() const { return m_offset >= m_bytes.size(); }
    [[nodiscard]] size_t Remaining() const { return m_bytes.size() - m_offset; }
    [[nodiscard]] bool Byte(uint8_t& value)
    {
        if (AtEnd())
            return false;
        value = m_bytes[m_offset++];
        return true;
    }
    [[nodiscard]] bool Peek(uint8_t& value) const
    {
        if (AtEnd())
            return false;
        value = m_bytes[m_offset];
        return true;
    }
    // Takes at most four bytes, the width of value. The bytes 0x01 0xE0 give 480.
    [[nodiscard]] bool BigEndian(uint32_t& value, int bytes)
    {
        if (Remaining() < static_cast<size_t>(bytes))
            return false;
        value = 0;
        for (int i = 0; i < bytes; ++i)
            value = value << 8 | m_bytes[m_offset++];
        return true;
    }
    // A variable-length quantity: at most four bytes of seven bits.
    [[nodiscard]] bool Quantity(uint32_t& value)
    {
        // The high bit of a byte says that another follows: 0x81 0x48 gives 1 * 128 + 72 = 200. A
        // fourth byte with that bit set is refused.
        value = 0;
        for (int i = 0; i < 4; ++i)
        {
            uint8_t byte = 0;
            if (!Byte(byte))
                return false;
            value = value << 7 | (byte & 0x7Fu);
            if ((byte & 0x80) == 0)
                return true;
        }
        return false;
    }
    [[nodiscard]] bool Skip(size_t bytes)
    {
        if (Remaining() < bytes)
            return false;
        m_offset += bytes;
        return true;
    }
    [[nodiscard]] std::span<const uint8_t> Take(size_t bytes)
    {
        const std::span<const uint8_t> part = m_bytes.subspan(m_offset, bytes);
        m_offset += bytes;
        return part;
    }
    // The array of five is four letters and the terminator, which is not compared. On a mismatch
    // the offset stays put, so the caller can still step over the four bytes.
    [[nodiscard]] bool Tag(const char (&tag)[5])
    {
        if (Remaining() < 4 || !std::equal(tag, tag + 4, m_bytes.begin() + static_cast<ptrdiff_t>(m_offset)))
            return false;
        m_offset += 4;
        return true;
    }

private:
    std::span<const uint8_t> m_bytes;
    size_t m_offset = 0;
};

// The events of one track; its last tick goes to endTick.
bool ReadTrack(std::span<const uint8_t> track, std::vector<TempoChange>& tempos, uint64_t& endTick)
{
    CReader reader(track);
    uint64_t tick = 0;
    // Zero means no running status; a real status byte has its high bit set.
    uint8_t running = 0;
    while (!reader.AtEnd())
    {
        uint32_t delta = 0;
        if (!reader.Quantity(delta))
            return false;
        tick += delta;
        uint8_t status = 0;
        if (!reader.Peek(status))
            return false;
        // The byte was only peeked at because under running status it is already event data. In 90
        // 3C 40 00 3E 40 the 3E belongs to a second 90 event and must be left for the Skip below.
        if ((status & 0x80) != 0)
            (void)reader.Byte(status);
        else if (running != 0)
            status = running;
        else
            return false; // data without a status
        if (status == 0xFF)
        {
            uint8_t type = 0;
            uint32_t length = 0;
            if (!reader.Byte(type) || !reader.Quantity(length) || reader.Remaining() < length)
                return false;
            const std::span<const uint8_t> data = reader.Take(length);
            // The three bytes are big-endian: 07 A1 20 is 500000.
            if (type == 0x51 && length == 3)
                tempos.push_back({tick, uint32_t{data[0]} << 16 | uint32_t{data[1]} << 8 | data[2]});
            // Bytes after the end-of-track event are ignored; a track that simply runs out without
            // one is accepted too.
            if (type == 0x2F)
                break;
            // A data byte straight after this event has no status to reuse, and the track is then
            // refused.
            running = 0;
            continue;
        }
        if (status == 0xF0 || status == 0xF7)
        {
            uint32_t length = 0;
            if (!reader.Quantity(length) || !reader.Skip(length))
                return false;
            running = 0;
            continue;
        }
        // These messages leave the running status as it was.
        if (status >= 0xF1)
        {
            const size_t dataBytes = status == 0xF2 ? 2 : (status == 0xF1 || status == 0xF3) ? 1 : 0;
            if (!reader.Skip(dataBytes))
                return false;
            continue;
        }
        running = status;
        const uint8_t kind = status & 0xF0;
        const size_t dataBytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
        if (!reader.Skip(dataBytes))
            return false;
    }
    // Keeps the latest end over the tracks read so far, so the longest track sets the duration.
    endTick = std::max(endTick, tick);
    return true;
}

uint64_t TicksToMs(uint64_t ticks, uint32_t tempo, uint16_t division)
{
    if ((division & 0x8000) != 0)
    {
        // Frames per second (negative, as a signed byte) and ticks per frame.
        const int framesPerSecond = -static_cast<int8_t>(division >> 8);
        // The tempo plays no part in this form. A division of 0xE728 is 25 frames of 40 ticks, or
        // 1000 ticks per second.
        const uint64_t ticksPerSecond = static_cast<uint64_t>(framesPerSecond) * (division & 0xFFu);
        return ticksPerSecond == 0 ? 0 : ticks * 1000 / ticksPerSecond;
    }
    // Here the division is ticks per quarter note: 960 ticks at tempo 500000 and division 480 give
    // 1000 ms. Fractions of a millisecond are dropped.
    return ticks * tempo / (uint64_t{division} * 1000);
}

} // namespace

std::optional<MidiFileInfo> ReadMidiFileInfo(std::span<const uint8_t> bytes)
{
    CReader reader(bytes);
    uint32_t headerLength = 0;
    uint32_t format = 0;
    uint32_t declaredTracks = 0;
    uint32_t division = 0;
    // The length test must stand before headerLength - 6, which would wrap for a shorter header.
    // Extra header bytes are skipped.
    if (!reader.Tag("MThd") || !reader.BigEndian(headerLength, 4) || headerLength < 6 ||
        !reader.BigEndian(format, 2) || !reader.BigEndian(declaredTracks, 2) ||
        !reader.BigEndian(division, 2) || !reader.Skip(headerLength - 6))
        return std::nullopt;
    // A zero division would make TicksToMs divide by zero.
    if (format > 2 || declaredTracks == 0 || division == 0 ||
        ((division & 0x8000) != 0 && (division & 0xFF) == 0))
        return std::nullopt;

    std::vector<TempoChange> tempos;
    uint64_t endTick = 0;
    uint32_t tracks = 0;
    while (!reader.AtEnd() && tracks < std::min(declaredTracks, kMaxTrackChunks))
    {
        if (reader.Remaining() < 8)
            return std::nullopt;
        // A chunk of another type is stepped over by its length and does not count as a track.
        const bool isTrack = reader.Tag("MTrk");
        if (!isTrack && !reader.Skip(4))
            return std::nullopt;
        uint32_t length = 0;
        if (!reader.BigEndian(length, 4) || reader.Remaining() < length)
            return std::nullopt;
        const std::span<const uint8_t> chunk = reader.Take(length);
        if (!isTrack)
            continue;
        if (!ReadTrack(chunk, tempos, endTick))
            return std::nullopt;
        ++tracks;
    }
    if (tracks == 0)
        return std::nullopt;

    // Changes on the same tick keep their reading order; the stretch between them is empty, so the
    // last one read takes effect.
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    uint64_t ms = 0;
    uint64_t tick = 0;
    uint32_t tempo = kDefaultTempo;
    for (const TempoChange& change : tempos)
    {
        // Stopping here also keeps endTick - tick below from wrapping.
        if (change.tick >= endTick)
            break;
        // Each stretch uses the tempo in force before the change. With division 480, a change to
        // 250000 at tick 480 and the end at 960, the sum is 500 + 250 = 750 ms.
        ms += TicksToMs(change.tick - tick, tempo, static_cast<uint16_t>(division));
        tick = change.tick;
        tempo = change.microsecondsPerQuarter;
    }
    ms += TicksToMs(endTick - tick, tempo, static_cast<uint16_t>(division));
    // Reports the tracks actually read, which may be fewer than declared, and caps the duration at
    // the 32-bit maximum.
    return MidiFileInfo{static_cast<uint16_t>(format), static_cast<uint16_t>(tracks),
                        static_cast<uint32_t>(std::min<uint64_t>(ms, UINT32_MAX))};
}

} // namespace platform
