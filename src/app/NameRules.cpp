/*
 * Decides whether a character name is acceptable: first its characters and separators, then titles
 * at its start, then lists of reserved words searched for over the whole name.
 * ValidateCharacterName gives up at the first rule that fails. The word search and the character
 * check share IsNameSeparator, so whatever may stand between two words also marks the edge of a
 * word. Nothing is stored between calls.
 */
#include "app/NameRules.h"

#include "data/FindSubstring.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace
{

// Checked at the start of the name only.
constexpr std::array<std::string_view, 5> kLeadingTitles{"Lord", "Lady", "GM", "Counselor", "Seer"};

// Checked as whole words anywhere in the name, list by list. Titles of professions and skill ranks, and
// the realm's two rulers (one with a second spelling, the other by initials).
constexpr std::array<std::string_view, 32> kReservedTitles{
    "Neophyte", "Novice",    "Apprentice", "Journeyman", "Expert",   "Adept",     "Master",  "Grandmaster",
    "Elder",    "Legendary", "Warrior",    "Mage",       "Sorcerer", "Wizard",    "Paladin", "Knight",
    "Ranger",   "Bard",      "Healer",     "Tinker",     "Smith",    "Alchemist", "Scribe",  "Thief",
    "King",     "Queen",     "Duke",       "Baron",      "Kaelmar",  "Kaelmarr",  "Ysolde",  "KY"};
// The maker and the staff.
constexpr std::array<std::string_view, 6> kReservedStaffWords{"Zerquill", "ZQ",     "Admin",
                                                              "Staff",    "Helper", "Developer"};
constexpr std::array<std::string_view, 23> kObsceneWords{
    "fuck",  "fucker", "fucking",  "shit",  "shitty",  "cunt",    "cock",     "dick",
    "prick", "twat",   "wanker",   "bitch", "bastard", "asshole", "arsehole", "slut",
    "whore", "piss",   "bollocks", "tits",  "crap",    "bugger",  "skank"};
constexpr std::array<std::string_view, 22> kMoreObsceneWords{
    "motherfucker", "bullshit", "dickhead", "cocksucker", "jackass", "dipshit", "shithead", "douchebag",
    "arse",         "ass",      "butthole", "dildo",      "jizz",    "cum",     "spunk",    "knob",
    "boner",        "rape",     "rapist",   "scumbag",    "tosser",  "shag"};

// Folds A-Z only and leaves every other byte alone, so the result does not depend on the locale.
char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    // Without this test a name such as "Lo" would be read past its end when compared with "Lord".
    if (prefix.size() > text.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Lower(text[i]) != Lower(prefix[i]))
            return false;
    return true;
}

// The first occurrence of the word in the text without regard to case; npos when there is none.
size_t FindNoCase(std::string_view text, std::string_view word)
{
    if (word.empty())
        return std::string_view::npos;
    const int32_t at = FindSubstringBmh(word, text);
    return at < 0 ? std::string_view::npos : static_cast<size_t>(at);
}

template <size_t N>
bool HoldsReservedWord(std::string_view name, const std::array<std::string_view, N>& words)
{
    for (const std::string_view word : words)
    {
        const size_t at = FindNoCase(name, word);
        if (at == std::string_view::npos)
            continue;
        const size_t end = at + word.size();
        // In "Viking" the word King is found at 2 and the i before it rules it out. In "Sir King"
        // it is found at 4, after a blank, and ends at 8, the end of the name. The tests against 0
        // and the size come first to keep both index accesses in range.
        const bool startsWord = at == 0 || IsNameSeparator(name[at - 1]);
        const bool endsWord = end == name.size() || IsNameSeparator(name[end]);
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

} // namespace

bool IsNameSeparator(char c)
{
    return c == ' ' || c == '-' || c == '.' || c == '\'';
}

bool IsNotNameCharacter(char c)
{
    return !IsLetter(c) && !IsNameSeparator(c);
}

int ValidateCharacterName(std::string_view name)
{
    // The empty test has to come first, since front() needs at least one character.
    if (name.empty() || !IsLetter(name.front()))
        return 1;
    for (size_t i = 0; i < name.size(); ++i)
    {
        if (IsNotNameCharacter(name[i]))
            return 1;
        // One separator at the very end passes: "Anna-" is accepted, "Anna--" is not.
        if (IsNameSeparator(name[i]) && i + 1 < name.size() && IsNameSeparator(name[i + 1]))
            return 1;
    }
    // No separator has to follow the title, so "Ladybird" is refused as well as "Lady Ann".
    for (const std::string_view title : kLeadingTitles)
        if (StartsWithNoCase(name, title))
            return 1;
    if (HoldsReservedWord(name, kReservedTitles) || HoldsReservedWord(name, kReservedStaffWords) ||
        HoldsReservedWord(name, kObsceneWords) || HoldsReservedWord(name, kMoreObsceneWords))
        return 1;
    return 0;
}
