#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The player's own word lists: the obscene words the speech filter overwrites, and the speakers whose speech
// is ignored. Their files are read by the word-list loader; the lists here are what it fills.

inline constexpr size_t kMaxObscenityWords = 120;
inline constexpr size_t kMaxObscenityWordUnits = 29;
inline constexpr size_t kMaxIgnoredSpeakers = 20;

struct IgnoredSpeaker
{
    std::string name; // at most 29 characters
    uint32_t serial = 0;
};

[[nodiscard]] const std::vector<std::u16string>& GetObscenityWords();
// False when the list is full or the word empty; a longer word keeps its first 29 units.
bool AddObscenityWord(std::u16string_view word);
bool AddIgnoredSpeaker(std::string_view name, uint32_t serial);
[[nodiscard]] bool IsIgnoredSerial(uint32_t serial);
void ClearUserWordLists();
