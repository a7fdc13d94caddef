// The standard MIDI file reader: lengths in time, and the files it refuses.
#include "platform/MidiFile.h"

#include "MediaTestSupport.h"

namespace
{

using mediatest::MidiFile;
using mediatest::OneNoteTrack;
using Bytes = std::vector<uint8_t>;

// Each case builds a whole file in memory and checks only its length in milliseconds. At 96 ticks
// a quarter and the default 500000 microseconds a quarter, 96 ticks last 500 ms.
TEST(MidiFileTest, LengthsInTime)
{
    // Tempo 250000 after one quarter: 500 ms, then 96 ticks at half the time.
    const Bytes tempoChange = {0x00, 0x90, 60,   100, 96, 0xFF, 0x51, 3,    0x03, 0xD0,
                               0x90, 96,   0x80, 60,  0,  0,    0xFF, 0x2F, 0};
    // Running status: the second and third note events carry no status byte.
    const Bytes running = {0x00, 0x90, 60, 100, 48, 60, 0, 0, 62, 100, 48, 62, 0, 0x00, 0xFF, 0x2F, 0};
    // The tempo is in the first track and the note in the second, so the case reaches 1000 ms only
    // if a tempo event governs the other track too; at the default tempo the note would end at 500
    // ms.
    const Bytes conductor = {0x00, 0xFF, 0x51, 3, 0x0F, 0x42, 0x40, 0x00, 0xFF, 0x2F, 0}; // 1 s a quarter
    // The delta before the note-off takes two bytes: 0x81 0x40 is 1 x 128 + 64 = 192 ticks, two
    // quarters or 1000 ms. The program change carries one data byte where a note carries two.
    const Bytes sysexAndProgram = {0x00, 0xF0, 3,    0x7E, 0x7F, 0xF7, 0x00, 0xC0, 5,    0x00, 0x90,
                                   60,   100,  0x81, 0x40, 0x80, 60,   0,    0x00, 0xFF, 0x2F, 0};
    struct Case
    {
        const char* name;
        Bytes file;
        uint32_t durationMs;
    };
    // In the frame-based case 0xE7 is -25 as a signed byte and 0x28 is 40; the delta 0x83 0x74 is
    // 3 x 128 + 116 = 500 ticks, hence 500 ms.
    const Case cases[] = {
        {"one quarter at the default tempo", MidiFile(0, 96, {OneNoteTrack(96)}), 500},
        {"a tempo change", MidiFile(0, 96, {tempoChange}), 750},
        {"running status", MidiFile(0, 96, {running}), 500},
        {"a conductor track for a second track", MidiFile(1, 96, {conductor, OneNoteTrack(96)}), 1000},
        {"system exclusive and a program change", MidiFile(0, 96, {sysexAndProgram}), 1000},
        // 25 frames a second of 40 ticks: 1000 ticks a second.
        {"frame-based time",
         MidiFile(0, 0xE728, {{0x00, 0x90, 60, 100, 0x83, 0x74, 0x80, 60, 0, 0, 0xFF, 0x2F, 0}}), 500},
    };
    for (const Case& c : cases)
    {
        const std::optional<platform::MidiFileInfo> info = platform::ReadMidiFileInfo(c.file);
        ASSERT_TRUE(info) << c.name;
        EXPECT_EQ(info->durationMs, c.durationMs) << c.name;
    }
}

TEST(MidiFileTest, FilesThatAreRefused)
{
    Bytes truncated = MidiFile(0, 96, {OneNoteTrack(96)});
    // The track header still promises 12 bytes while 9 remain, the end-of-track event being gone.
    truncated.resize(truncated.size() - 3);
    Bytes wrongTag = MidiFile(0, 96, {OneNoteTrack(96)});
    wrongTag[0] = 'X';
    const Bytes dataFirst = {0x00, 60, 100, 0x00, 0xFF, 0x2F, 0};
    // The length 0x40 asks for 64 bytes where only 5 follow.
    const Bytes longMeta = {0x00, 0xFF, 0x01, 0x40, 'a', 0x00, 0xFF, 0x2F, 0};
    // A set top bit continues the quantity, and the format allows four bytes at most.
    const Bytes longQuantity = {0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 100};
    const Bytes cutNote = {0x00, 0x90, 60};
    const struct
    {
        const char* name;
        Bytes file;
    } cases[] = {
        {"empty", {}},
        {"a track cut short", truncated},
        {"not a MIDI header", wrongTag},
        {"format 3", MidiFile(3, 96, {OneNoteTrack(96)})},
        {"no time division", MidiFile(0, 0, {OneNoteTrack(96)})},
        {"no tracks", MidiFile(0, 96, {})},
        {"data before any status", MidiFile(0, 96, {dataFirst})},
        {"a meta event past its track", MidiFile(0, 96, {longMeta})},
        {"a delta of five bytes", MidiFile(0, 96, {longQuantity})},
        {"a note cut off", MidiFile(0, 96, {cutNote})},
        {"only the header", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96}},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(platform::ReadMidiFileInfo(c.file)) << c.name;
}

} // namespace
