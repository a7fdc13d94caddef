#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Which MIDI file plays each music number. The built-in table names one file per number 0..56 (eight
// numbers share an earlier number's file) and none for 57..66. A data directory that has its own
// "music/music.cfg" replaces the whole table with that file's lines:
//     <number> <file name>      # a comment
// where the number is 0..66 and the name a plain ".mid" file name inside the "music" folder.

constexpr int32_t kMusicNumberCount = 67;
constexpr size_t kMaxMidiNameLength = 63;
inline constexpr char kMusicConfigName[] = "music/music.cfg";

struct MusicConfig
{
    std::array<std::string, kMusicNumberCount> midiNames; // empty: the number has no file
};

[[nodiscard]] const MusicConfig& BuiltInMusicConfig();

// Reads the configuration text; bad lines get one log line each and are skipped; the first line for a
// number wins.
[[nodiscard]] MusicConfig ParseMusicConfig(std::string_view text);

// The configuration of the data directory: its own file when it has one, else the built-in table.
void LoadMusicConfig();
[[nodiscard]] const MusicConfig& GetMusicConfig();
// The MIDI file name of a number, or empty.
[[nodiscard]] const std::string& MidiFileName(int32_t number);
