/*
 * Keeps one character's word list and ignore list in memory and converts both to and from the
 * bytes of their files. Loading reads a file, parses it and fills g_lists; saving builds the bytes
 * of one list from g_lists and writes them. GetUserWordLists hands out that same object for
 * editing, so edits take effect before they are saved. The parsers and builders touch no shared
 * state and apply the same limits.
 */
#include "core/UserWordLists.h"

#include "core/SettingsFiles.h"

#include <algorithm>
#include <optional>

namespace
{

constexpr const char* kObsceneFileName = "zqobscene.lst";
constexpr const char* kIgnoreFileName = "ignore.lst";
// Every unit of the word file is stored this much higher, so the file is not plain text at a glance.
constexpr char16_t kWordFileShift = 7;
// Summed by hand because the struct is larger: where uint32_t is aligned to 4 bytes, padding
// before serial makes IgnoreEntry 36 bytes, not 34.
constexpr size_t kIgnoreRecordBytes = kIgnoreNameBytes + 4;

UserWordLists g_lists;

std::span<const uint8_t> AsBytes(const std::string& text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::optional<std::string> ReadCharacterFile(const char* name)
{
    const std::optional<std::string> path = GetPerCharacterFileName(name);
    std::string bytes;
    if (!path || !ReadConfigFileBytes(*path, bytes))
        return std::nullopt;
    return bytes;
}

void PutUnit(std::string& out, char16_t unit)
{
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>(unit >> 8));
}

} // namespace

UserWordLists& GetUserWordLists()
{
    return g_lists;
}

std::vector<std::u16string> ParseUserObsceneWords(std::span<const uint8_t> bytes)
{
    std::vector<std::u16string> words;
    const size_t units = bytes.size() / 2;
    // Undoes the shift modulo 65536: the bytes 68 00 give 0x68 - 7 = 0x61, which is 'a'.
    const auto unitAt = [&](size_t i)
    { return static_cast<char16_t>((bytes[2 * i] | bytes[2 * i + 1] << 8) - kWordFileShift); };
    size_t i = 0;
    while (i < units)
    {
        std::u16string line;
        while (i < units)
        {
            const char16_t unit = unitAt(i++);
            if (unit == u'\n' || unit == u'\r')
            {
                // Only the opposite terminator belongs to the same line end. Two line feeds in a
                // row make an empty line, which is dropped below.
                const char16_t partner = unit == u'\n' ? u'\r' : u'\n';
                if (i < units && unitAt(i) == partner)
                    ++i;
                break;
            }
            // Units past the limit are still consumed, so the tail of a long line does not become
            // a word of its own.
            if (line.size() < kMaxUserObsceneWordUnits)
                line.push_back(unit);
        }
        if (!line.empty() && words.size() < kMaxUserObsceneWords)
            words.push_back(std::move(line));
    }
    return words;
}

std::string BuildUserObsceneWordsFile(std::span<const std::u16string> words)
{
    std::string out;
    for (const std::u16string& word : words.first(std::min(words.size(), kMaxUserObsceneWords)))
    {
        for (const char16_t unit : std::u16string_view(word).substr(0, kMaxUserObsceneWordUnits))
            PutUnit(out, static_cast<char16_t>(unit + kWordFileShift));
        PutUnit(out, static_cast<char16_t>(u'\n' + kWordFileShift));
    }
    return out;
}

std::vector<IgnoreEntry> ParseIgnoreList(std::span<const uint8_t> bytes)
{
    std::vector<IgnoreEntry> entries;
    // A record counts once its name is complete: 66 bytes give two entries, the second with only
    // the low 2 bytes of its serial.
    for (size_t at = 0; at + kIgnoreNameBytes <= bytes.size() && entries.size() < kMaxIgnoreEntries;
         at += kIgnoreRecordBytes)
    {
        IgnoreEntry entry;
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), kIgnoreNameBytes, entry.name.begin());
        entry.name.back() = '\0';
        // A serial cut off by the end of the file reads its missing bytes as 0.
        for (size_t b = 0; b < 4 && at + kIgnoreNameBytes + b < bytes.size(); ++b)
            entry.serial |= uint32_t{bytes[at + kIgnoreNameBytes + b]} << (8 * b);
        entries.push_back(entry);
    }
    return entries;
}

std::string BuildIgnoreListFile(std::span<const IgnoreEntry> entries)
{
    std::string out;
    for (const IgnoreEntry& entry : entries.first(std::min(entries.size(), kMaxIgnoreEntries)))
    {
        std::array<char, kIgnoreNameBytes> name = entry.name;
        name.back() = '\0';
        out.append(name.data(), name.size());
        for (int b = 0; b < 4; ++b)
            out.push_back(static_cast<char>(entry.serial >> (8 * b)));
    }
    return out;
}

void LoadUserWordLists()
{
    // Cleared first, so that entries of the previously loaded character do not stay when a file
    // cannot be read. References to list elements taken earlier become invalid here.
    g_lists = {};
    if (const std::optional<std::string> bytes = ReadCharacterFile(kObsceneFileName))
        g_lists.obsceneWords = ParseUserObsceneWords(AsBytes(*bytes));
    if (const std::optional<std::string> bytes = ReadCharacterFile(kIgnoreFileName))
        g_lists.ignored = ParseIgnoreList(AsBytes(*bytes));
}

void SaveUserWordList(int which)
{
    if (which != 0 && which != 1)
        return;
    const char* const name = which == 0 ? kObsceneFileName : kIgnoreFileName;
    const std::optional<std::string> path = GetPerCharacterFileName(name);
    if (!path)
        return;
    // The builders apply the limits to the file only; g_lists keeps any surplus entries until the
    // next load.
    const std::string bytes =
        which == 0 ? BuildUserObsceneWordsFile(g_lists.obsceneWords) : BuildIgnoreListFile(g_lists.ignored);
    (void)WriteConfigFileBytes(*path, bytes);
}

bool IsIgnoredSerial(uint32_t serial)
{
    return std::any_of(g_lists.ignored.begin(), g_lists.ignored.end(),
                       [serial](const IgnoreEntry& entry) { return entry.serial == serial; });
}
