/*
 * Holds the table from music number to MIDI file name, either the built-in one or one read from
 * the data directory. LoadMusicConfig picks the source and replaces g_musicConfig, which
 * MidiFileName then reads. ParseMusicConfig works on text alone and checks the number and name of
 * a line before storing it, so a bad line costs only itself.
 */
#include "media/MusicConfig.h"

#include "core/FileManager.h"
#include "core/Log.h"
#include "platform/Files.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace
{

// Numbers 49..56 reuse the files of 3, 19, 5, 2, 1, 41, 40 and 29.
constexpr const char* kBuiltInMidiNames[kMusicNumberCount] = {
    "music00.mid", "music01.mid", "music02.mid", "music03.mid", "music04.mid", "music05.mid", "music06.mid",
    "music07.mid", "music08.mid", "music09.mid", "music10.mid", "music11.mid", "music12.mid", "music13.mid",
    "music14.mid", "music15.mid", "music16.mid", "music17.mid", "music18.mid", "music19.mid", "music20.mid",
    "music21.mid", "music22.mid", "music23.mid", "music24.mid", "music25.mid", "music26.mid", "music27.mid",
    "music28.mid", "music29.mid", "music30.mid", "music31.mid", "music32.mid", "music33.mid", "music34.mid",
    "music35.mid", "music36.mid", "music37.mid", "music38.mid", "music39.mid", "music40.mid", "music41.mid",
    "music42.mid", "music43.mid", "music44.mid", "music45.mid", "music46.mid", "music47.mid", "music48.mid",
    "music03.mid", "music19.mid", "music05.mid", "music02.mid", "music01.mid", "music41.mid", "music40.mid",
    "music29.mid", nullptr,       nullptr,       nullptr,       nullptr,       nullptr,       nullptr,
    nullptr,       nullptr,       nullptr,       nullptr,
};

// Filled during static initialisation, so lookups before LoadMusicConfig already get the built-in
// names.
MusicConfig g_musicConfig = BuiltInMusicConfig();

// Five characters is the least: one plus ".mid". Slashes are not among the allowed characters and
// the first may not be a dot, so a name stays inside the music folder. "Town-1.MID" passes, as the
// extension is compared in lower case.
bool IsPlainMidiName(std::string_view name)
{
    if (name.size() < 5 || name.size() > kMaxMidiNameLength || name.front() == '.')
        return false;
    for (const char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '-' || c == '.'))
            return false;
    std::string extension(name.substr(name.size() - 4));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return extension == ".mid";
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

const MusicConfig& BuiltInMusicConfig()
{
    static const MusicConfig config = []
    {
        MusicConfig built;
        // Null entries are skipped because a std::string must not be assigned a null pointer;
        // their numbers keep the empty name.
        for (int32_t i = 0; i < kMusicNumberCount; ++i)
            if (kBuiltInMidiNames[i] != nullptr)
                built.midiNames[static_cast<size_t>(i)] = kBuiltInMidiNames[i];
        return built;
    }();
    return config;
}

MusicConfig ParseMusicConfig(std::string_view text)
{
    MusicConfig config;
    int lineNumber = 0;
    while (!text.empty())
    {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNumber;
        if (const size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty())
            continue;
        // The line "12 music40.mid # x" has been cut to "12 music40.mid" by now and splits into 12
        // and the name. With no gap the name is empty and is refused below.
        const size_t gap = line.find_first_of(" \t");
        const std::string_view numberText = line.substr(0, gap);
        const std::string_view name =
            gap == std::string_view::npos ? std::string_view{} : Trim(line.substr(gap));
        int32_t number = -1;
        // from_chars stops at the first character that does not belong to the number, so the end
        // pointer is checked too: "12x" would otherwise pass as 12.
        const auto parsed = std::from_chars(numberText.data(), numberText.data() + numberText.size(), number);
        if (parsed.ec != std::errc() || parsed.ptr != numberText.data() + numberText.size() || number < 0 ||
            number >= kMusicNumberCount)
        {
            LogError("%s line %d: no music number 0..66; the line is skipped", kMusicConfigName, lineNumber);
            continue;
        }
        if (!IsPlainMidiName(name))
        {
            LogError("%s line %d: the file of music %d is not a plain .mid name; the line is skipped",
                     kMusicConfigName, lineNumber, number);
            continue;
        }
        // Only accepted lines fill a slot, so a refused line does not keep out a later one for the
        // same number.
        std::string& slot = config.midiNames[static_cast<size_t>(number)];
        if (!slot.empty())
        {
            LogError("%s line %d: music %d is named twice; the first line holds", kMusicConfigName,
                     lineNumber, number);
            continue;
        }
        slot = std::string(name);
    }
    return config;
}

void LoadMusicConfig()
{
    const std::string path =
        FileManager::ResolvePath(std::string(FileManager::GetBaseDir()) + kMusicConfigName);
    std::vector<uint8_t> bytes;
    // A missing or unreadable file gives the built-in table, but one that is read and has no
    // accepted line leaves every number without a file.
    if (!platform::StatPath(path) || !platform::ReadWholeFile(path, bytes))
    {
        g_musicConfig = BuiltInMusicConfig();
        return;
    }
    g_musicConfig =
        ParseMusicConfig(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

const MusicConfig& GetMusicConfig()
{
    return g_musicConfig;
}

// The reference points into g_musicConfig and should not be kept across a LoadMusicConfig; an
// out-of-range number gets a static empty string.
const std::string& MidiFileName(int32_t number)
{
    static const std::string kNone;
    if (number < 0 || number >= kMusicNumberCount)
        return kNone;
    return g_musicConfig.midiNames[static_cast<size_t>(number)];
}
