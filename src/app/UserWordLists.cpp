/*
 * Keeps two capped in-memory lists, obscene words and ignored speakers, that refuse new entries
 * once full.
 */
#include "app/UserWordLists.h"

#include <algorithm>

namespace
{

std::vector<std::u16string> g_obscenityWords;
std::vector<IgnoredSpeaker> g_ignoredSpeakers;

} // namespace

const std::vector<std::u16string>& GetObscenityWords()
{
    return g_obscenityWords;
}

bool AddObscenityWord(std::u16string_view word)
{
    if (word.empty() || g_obscenityWords.size() >= kMaxObscenityWords)
        return false;
    // substr stops at the end of a shorter word, so this cuts without a length check. Duplicates
    // are stored again and use up a slot.
    g_obscenityWords.emplace_back(word.substr(0, kMaxObscenityWordUnits));
    return true;
}

bool AddIgnoredSpeaker(std::string_view name, uint32_t serial)
{
    if (g_ignoredSpeakers.size() >= kMaxIgnoredSpeakers)
        return false;
    // Unlike the word list, an empty name is accepted, since IsIgnoredSerial compares the serial
    // alone.
    g_ignoredSpeakers.push_back({std::string(name.substr(0, 29)), serial});
    return true;
}

bool IsIgnoredSerial(uint32_t serial)
{
    return std::any_of(g_ignoredSpeakers.begin(), g_ignoredSpeakers.end(),
                       [serial](const IgnoredSpeaker& speaker) { return speaker.serial == serial; });
}

void ClearUserWordLists()
{
    g_obscenityWords.clear();
    g_ignoredSpeakers.clear();
}
