// The character-name rules: letters and single separators, the leading titles, and reserved words that
// count only where they stand as words of their own at their first occurrence.

#include "app/NameRules.h"

#include <gtest/gtest.h>
#include <string_view>

namespace
{

// One name with the verdict expected of it; the reason is printed when the check fails, so a
// broken rule can be told from the output.
struct NameCase
{
    std::string_view name;
    int verdict; // 0 accepted, 1 refused
    const char* why;
};

// Refused and accepted names stand in pairs that differ in one point, such as "Lordan" and "Ela
// Lordsworth", so a rule that grows too strict fails as surely as one that grows too loose.
TEST(NameRulesTest, NamesAreJudgedByTheRulesInOrder)
{
    // In "Magelyn Mage" the first "mage" starts at offset 0 and is followed by "l", so it is no
    // word of its own, and the whole word at offset 8 is not considered.
    const NameCase cases[] = {
        {"Brannoc", 0, "letters only"},
        {"brannoc", 0, "the first letter's case does not matter"},
        {"Ela Morrow-Tane", 0, "single separators between words"},
        {"O'Dara", 0, "an apostrophe is a separator"},
        {"Tane.", 0, "the last character is not tested against a follower"},
        {"", 1, "empty"},
        {"7Seas", 1, "starts with a digit"},
        {"-Ela", 1, "starts with a separator"},
        {"Ela--Tane", 1, "two hyphens"},
        {"Ela .Tane", 1, "a blank before a full stop"},
        {"Ela9", 1, "a digit inside"},
        {"Ela_Tane", 1, "an underscore is no name character"},
        {"Lordan", 1, "begins with the letters of a title"},
        {"gmork", 1, "titles are compared without case"},
        {"Ela Lordsworth", 0, "a title later in the name passes the leading test"},
        {"Mage", 1, "a reserved word as the whole name"},
        {"Ela mage", 1, "a reserved word after a blank"},
        {"Mage-Ela", 1, "a reserved word before a hyphen"},
        {"Imagery", 0, "a reserved word inside a longer word"},
        {"Ela Archmage", 0, "a reserved word only as the tail of a longer word"},
        {"Magelyn Mage", 0, "only the first occurrence counts: it is glued to other letters"},
        {"Ela ZQ", 1, "the maker's short name"},
        {"Ela Shitty", 1, "an obscene word of the first list"},
        {"Ela Dipshit", 1, "an obscene word of the second list"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(ValidateCharacterName(c.name), c.verdict) << "\"" << c.name << "\": " << c.why;
}

// A separator is also a name character, so the two functions are not opposites: a letter gets
// false from both.
TEST(NameRulesTest, NameCharactersAreLettersAndTheFourSeparators)
{
    for (const char c : std::string_view(" -.'"))
    {
        EXPECT_TRUE(IsNameSeparator(c)) << c;
        EXPECT_FALSE(IsNotNameCharacter(c)) << c;
    }
    for (const char c : std::string_view("AZaz"))
    {
        EXPECT_FALSE(IsNameSeparator(c)) << c;
        EXPECT_FALSE(IsNotNameCharacter(c)) << c;
    }
    // The character is printed as a number because a tab, 0x7F or 0xE9 would not show up legibly
    // in the failure text.
    for (const char c : std::string_view("09_,!\t\x7f\xe9"))
        EXPECT_TRUE(IsNotNameCharacter(c)) << int(c);
}

} // namespace
