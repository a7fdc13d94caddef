#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The player's own word lists, kept per character: the words the speech filter hides, and the players
// whose speech is ignored.

inline constexpr size_t kMaxUserObsceneWords = 120;
inline constexpr size_t kMaxUserObsceneWordUnits = 29;
inline constexpr size_t kMaxIgnoreEntries = 20;
inline constexpr size_t kIgnoreNameBytes = 30;

struct IgnoreEntry
{
    std::array<char, kIgnoreNameBytes> name{}; // zero-terminated
    uint32_t serial = 0;
};

struct UserWordLists
{
    std::vector<std::u16string> obsceneWords;
    std::vector<IgnoreEntry> ignored;
};

// The lists as loaded; the options window edits them and then saves one.
[[nodiscard]] UserWordLists& GetUserWordLists();

// Reads both files of the selected character ("zqobscene.lst", "ignore.lst"); a missing file, or no
// character selected, leaves its list empty.
void LoadUserWordLists();
// 0 writes the word list, 1 the ignore list; anything else does nothing. A file that cannot be written
// is left as it was.
void SaveUserWordList(int which);
[[nodiscard]] bool IsIgnoredSerial(uint32_t serial);

// The files' forms. Words: UTF-16 little-endian units, each line ending in a line feed, every unit stored
// shifted; lines may also end in CR, CR LF or LF CR; empty lines are skipped; at most 120 words of at most
// 29 units are kept. Ignore list: 34-byte records {name[30], serial (little-endian)}, at most 20.
[[nodiscard]] std::vector<std::u16string> ParseUserObsceneWords(std::span<const uint8_t> bytes);
[[nodiscard]] std::string BuildUserObsceneWordsFile(std::span<const std::u16string> words);
[[nodiscard]] std::vector<IgnoreEntry> ParseIgnoreList(std::span<const uint8_t> bytes);
[[nodiscard]] std::string BuildIgnoreListFile(std::span<const IgnoreEntry> entries);
