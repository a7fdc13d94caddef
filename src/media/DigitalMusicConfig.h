#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// "MUSIC\DIGITAL\CONFIG.TXT": for each music number, the MP3 files that may play it, one picked at
// random each time. A line is the number, then entries "name" or "name,option" separated by blanks;
// "loop" (or "lop") makes the file loop. '#' starts a comment line.

inline constexpr char kDigitalMusicFolder[] = "MUSIC/DIGITAL/";
inline constexpr char kDigitalMusicConfigName[] = "MUSIC/DIGITAL/CONFIG.TXT";
constexpr size_t kDigitalMusicLineLength = 511;

using DigitalMusicConfig = std::map<int32_t, std::vector<std::string>>;

// Reads the text; entries whose names would leave the folder are refused with one log line each, and a line
// longer than 511 characters keeps its first 511 (one log line).
[[nodiscard]] DigitalMusicConfig ParseDigitalMusicConfig(std::string_view text);

// An entry split at its first ',' into the file name and the option.
struct DigitalMusicEntry
{
    std::string name;
    std::string option;
};
[[nodiscard]] DigitalMusicEntry SplitDigitalMusicEntry(std::string_view entry);

// The name as it is looked up: ".mp3" appended when no '.' lies in its last four characters.
[[nodiscard]] std::string DigitalMusicFileName(std::string_view name);

// Whether the extension after the last '.' is "mp3" in any case.
[[nodiscard]] bool IsMp3Name(std::string_view name);

// A name that stays inside the folder: not empty, not absolute, no drive, no "." or ".." component.
[[nodiscard]] bool IsNameInsideFolder(std::string_view name);

// Whether the option makes the track loop.
[[nodiscard]] bool IsLoopOption(std::string_view option);
