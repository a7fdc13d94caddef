// The figurine table of bodies, and the case-insensitive substring search of the name rules.
#include "data/BodyFigurines.h"

#include "data/FindSubstring.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace
{

TEST(BodyFigurinesTest, BodiesInTheTableAndAroundIt)
{
    struct Case
    {
        int32_t body;
        uint16_t graphic;
    };
    // Read off the table: single bodies, ranges (753-755, 107-113) and both ends of the body range.
    const Case cases[] = {
        {1, 8415},   {135, 8415}, {400, 8454}, {754, 9613}, {110, 8407}, {269, 11662}, {808, 9730},
        {799, 9753}, {0, 0},      {809, 0},    {268, 0},    {-1, 0},     {70000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetBodyFigurineGraphic(c.body), c.graphic) << c.body;
}

TEST(FindSubstringTest, Cases)
{
    struct Case
    {
        const char* pattern;
        const char* text;
        int32_t index;
    };
    const Case cases[] = {
        {"lord", "THE LORD OF LORDS", 4}, // lower case found in capitals, the first of two
        {"", "anything", 0},
        {"", "", 0},
        {"longer than", "short", -1},
        {"abc", "ababcabc", 2},
        {"aab", "aaaab", 2},
        {"xyz", "abcdef", -1},
        {"ZZ", "azzz", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindSubstringBmh(c.pattern, c.text), c.index) << c.pattern << " in " << c.text;
}

TEST(FindSubstringTest, AgreesWithAPlainSearchOverRandomTexts)
{
    // Small alphabets make many partial matches, which the shift tables must not skip past.
    std::mt19937 random(7);
    const std::string alphabet = "aAbB";
    const auto word = [&](size_t length)
    {
        std::string s;
        for (size_t i = 0; i < length; ++i)
            s += alphabet[random() % alphabet.size()];
        return s;
    };
    const auto lower = [](std::string s)
    {
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    for (int i = 0; i < 2000; ++i)
    {
        const std::string pattern = word(1 + random() % 5);
        const std::string text = word(random() % 20);
        const size_t found = lower(text).find(lower(pattern));
        const int32_t expected = found == std::string::npos ? -1 : static_cast<int32_t>(found);
        ASSERT_EQ(FindSubstringBmh(pattern, text), expected) << pattern << " in " << text;
    }
}

} // namespace
