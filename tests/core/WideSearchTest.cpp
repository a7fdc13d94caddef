/*
 * Checks case-insensitive search in UTF-16 text, first through the folding of single units and
 * then through whole searches. Fixed cases pin known positions, and a randomized test compares
 * FindWideNoCase with a brute-force reference. Both sides of that comparison fold with
 * FoldWideCase, so the fold table test is what establishes the folding itself.
 */
#include "core/WideSearch.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace
{

// Reference search that tries each start from the left and so returns the leftmost match. An empty
// pattern gives -1, the same answer FindWideNoCase must give.
int32_t NaiveFind(const std::u16string& pattern, const std::u16string& text)
{
    if (pattern.empty() || text.size() < pattern.size())
        return -1;
    // Adding to start, rather than subtracting the sizes, keeps the unsigned arithmetic from
    // wrapping.
    for (size_t start = 0; start + pattern.size() <= text.size(); ++start)
    {
        size_t k = 0;
        while (k < pattern.size() && FoldWideCase(pattern[k]) == FoldWideCase(text[start + k]))
            ++k;
        if (k == pattern.size())
            return static_cast<int32_t>(start);
    }
    return -1;
}

TEST(WideSearch, FoldTable)
{
    // Folding goes beyond ASCII and can merge several units: 0x81, 0x9A and 0xDC all become 0xFC.
    // In the 0x100 range the pairing changes parity: 0x176 folds up by one, 0x178 stays, and 0x179
    // folds to 0x17A. Neighbours such as '@', '[' and 0xDE guard the range edges.
    const std::pair<char16_t, char16_t> cases[] = {
        {u'A', u'a'},   {u'Z', u'z'},   {u'a', u'a'},   {u'[', u'['},   {u'@', u'@'},   {0xC0, 0xE0},
        {0xDD, 0xFD},   {0xDE, 0xDE},   {0xDF, 0xDF},   {0xD7, 0xF7},   {0x81, 0xFC},   {0x9A, 0xFC},
        {0xDC, 0xFC},   {0x80, 0xE7},   {0x8E, 0xE4},   {0x99, 0xF6},   {0x90, 0xEB},   {0x82, 0xE9},
        {0x86, 0x86},   {0x9B, 0x9B},   {0x100, 0x101}, {0x101, 0x101}, {0x176, 0x177}, {0x177, 0x177},
        {0x178, 0x178}, {0x179, 0x17A}, {0x17A, 0x17A}, {0x17D, 0x17E}, {0x17E, 0x17E}, {0x4E00, 0x4E00},
    };
    for (const auto& [unit, folded] : cases)
        EXPECT_EQ(FoldWideCase(unit), folded) << std::hex << static_cast<int>(unit);
}

TEST(WideSearch, FindsLeftmostFoldedOccurrence)
{
    struct Case
    {
        const char16_t* pattern;
        const char16_t* text;
        int32_t position;
    };
    // The last two cases catch a search that skips too far after a partial match: "aab" in
    // "aaaaaab" is found only at 4, and "abab" in "abaabab" at 3, overlapping the failed attempt
    // at 0.
    const Case cases[] = {
        {u"ABA", u"bbbababbb", 3},
        {u"HeLLo", u"say hello there", 4},
        {u"\u0081ber", u"\u00DCBER \u00FCber", 0},
        {u"x\u0081", u"ax\u00FC", 1},
        {u"abc", u"abc", 0},
        {u"abcd", u"abc", -1},
        {u"", u"abc", -1},
        {u"a", u"", -1},
        {u"aab", u"aaaaaab", 4},
        {u"abab", u"abaabab", 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindWideNoCase(c.pattern, c.text), c.position)
            << testing::PrintToString(std::u16string(c.text));
}

TEST(WideSearch, AcceptsPatternsLongerThanOneHundredUnits)
{
    std::u16string pattern;
    for (int i = 0; i < 150; ++i)
        pattern += static_cast<char16_t>(i % 3 == 0 ? u'A' : u'b');
    // The 200 leading units match the pattern's first unit but not its second, so the first full
    // match is at 200.
    std::u16string text(200, u'a');
    for (char16_t unit : pattern)
        text += static_cast<char16_t>(unit == u'A' ? u'a' : u'B');
    EXPECT_EQ(FindWideNoCase(pattern.c_str(), text.c_str()), 200);
}

TEST(WideSearch, AgreesWithNaiveSearch)
{
    const char16_t alphabet[] = {u'a', u'A', u'b', u'B', 0x81, 0xFC, 0xDC, 0x100, 0x101, u'c'};
    // The fixed seed makes a failing round repeatable.
    std::mt19937 random(20260616);
    auto pick = [&] { return alphabet[random() % std::size(alphabet)]; };
    auto randomText = [&](size_t length)
    {
        std::u16string text;
        for (size_t i = 0; i < length; ++i)
            text += pick();
        return text;
    };
    int matches = 0;
    for (int round = 0; round < 4000; ++round)
    {
        // Every fortieth round uses a pattern of 101 to 130 units, the others 1 to 8. Random text
        // has at most 59 units, so long patterns can match only through the embedded copy;
        // multiples of 40 are even and always get one.
        const size_t patternLength = round % 40 == 0 ? 101 + random() % 30 : 1 + random() % 8;
        const std::u16string pattern = randomText(patternLength);
        std::u16string text = randomText(random() % 60);
        if (round % 2 == 0)
        {
            // Embed a case-changed copy so that long patterns match as well.
            std::u16string copy = pattern;
            for (char16_t& unit : copy)
            {
                // Each replacement folds to the same value as the unit it replaces: 'a' to 'A',
                // and 0x81 to 0xDC, which both fold to 0xFC.
                if (unit == u'a' || unit == u'b')
                    unit = static_cast<char16_t>(unit - 0x20);
                else if (unit == 0x81)
                    unit = 0xDC;
            }
            text.insert(random() % (text.size() + 1), copy);
        }
        // The insertion point cannot serve as the expected value, since chance may produce an
        // earlier match.
        const int32_t expected = NaiveFind(pattern, text);
        matches += expected >= 0;
        ASSERT_EQ(FindWideNoCase(pattern.c_str(), text.c_str()), expected)
            << "round " << round << " pattern " << testing::PrintToString(pattern) << " text "
            << testing::PrintToString(text);
    }
    // The 2000 even rounds each hold a copy and must match, so passing 2000 also takes a match in
    // an odd round. This guards against a test that compares little but -1.
    EXPECT_GT(matches, 2000);
}

} // namespace
