/*
 * Checks the UTF-16 text routines against tables of literal inputs and results: comparison,
 * bounded copying, conversion to and from bytes and UTF-8, number parsing and printing, line
 * breaking and tick arithmetic. The tests are independent of one another and share only two
 * helpers, which build heap buffers of exactly the needed size so that an access one element too
 * far leaves the allocation. Many expected values fix the result for malformed or cut input, such
 * as lone surrogates and broken UTF-8 sequences, so a change in those rules shows up here as a
 * failure.
 */
#include "core/WideText.h"

#include <climits>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

// A heap copy of exactly the bytes given (terminator included), so that ASan reports any read past them.
std::unique_ptr<char[]> ExactBytes(const std::string& bytesWithTerminator)
{
    auto copy = std::make_unique<char[]>(bytesWithTerminator.size());
    std::memcpy(copy.get(), bytesWithTerminator.data(), bytesWithTerminator.size());
    return copy;
}

// Adds the terminator itself, whereas ExactBytes expects it among the bytes passed in. u"ab"
// becomes a three-unit allocation ending in 0, so reading a fourth unit is already outside it.
std::unique_ptr<char16_t[]> ExactUnits(const std::u16string& text)
{
    auto copy = std::make_unique<char16_t[]>(text.size() + 1);
    std::copy(text.begin(), text.end(), copy.get());
    copy[text.size()] = 0;
    return copy;
}

TEST(WideText, LengthAndComparison)
{
    EXPECT_EQ(WideLen(u""), 0);
    EXPECT_EQ(WideLen(u"ab\u00E9"), 3);

    struct Case
    {
        const char16_t* a;
        const char16_t* b;
        int exact;
        int noCase;
    };
    // The results are exactly -1, 0 or 1, because EXPECT_EQ compares values and not signs. Units
    // compare as unsigned, so 0xFFFF sorts after 'a'. The pair "A" and "[" shows that case is
    // folded downwards: 0x41 is below 0x5B, but the folded 0x61 is above it. U+00C9 and U+00E9
    // stay different, so folding covers ASCII letters only.
    const Case cases[] = {
        {u"abc", u"abc", 0, 0},  {u"abc", u"abd", -1, -1}, {u"abd", u"abc", 1, 1},
        {u"ab", u"abc", -1, -1}, {u"abc", u"ab", 1, 1},    {u"ABC", u"abc", -1, 0},
        {u"\uFFFF", u"a", 1, 1}, {u"A", u"[", -1, 1},      {u"\u00C9", u"\u00E9", -1, -1},
        {u"", u"", 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(WideCompare(c.a, c.b), c.exact) << testing::PrintToString(std::u16string(c.a));
        EXPECT_EQ(WideCompareNoCase(c.a, c.b), c.noCase) << testing::PrintToString(std::u16string(c.a));
    }
}

TEST(WideText, CompareNoCaseNStopsAtCountOrTerminator)
{
    struct Case
    {
        const char16_t* a;
        const char16_t* b;
        int32_t count;
        int expected;
    };
    // The count and the terminator both end the comparison, whichever comes first. With count 3
    // the fourth letters are not looked at; with count 4, 'x' against 'y' gives -1. Against a
    // longer text, the terminator compares as 0 and so sorts first.
    const Case cases[] = {
        {u"abcX", u"ABCy", 3, 0}, {u"abcX", u"ABCy", 4, -1}, {u"abc", u"xyz", 0, 0},
        {u"ab", u"AB", 10, 0},    {u"ab", u"abc", 3, -1},    {u"b", u"A", 1, 1},
    };
    // The temporary buffers live until the end of the full expression, so the raw pointers stay
    // valid during the call. With count 10 and three-unit buffers, going on past the terminator
    // would read outside them.
    for (const Case& c : cases)
        EXPECT_EQ(WideCompareNoCaseN(ExactUnits(c.a).get(), ExactUnits(c.b).get(), c.count), c.expected);
}

TEST(WideText, CopyNWritesAtMostCountPlusTerminator)
{
    char16_t out[8];
    // The filler marks units that were not written. Three units and the terminator take out[0] to
    // out[3], so out[4] is the first that must still hold '#'.
    std::fill(std::begin(out), std::end(out), u'#');
    WideCopyN(out, u"abcdef", 3);
    EXPECT_EQ(std::u16string(out), u"abc");
    EXPECT_EQ(out[4], u'#');

    std::fill(std::begin(out), std::end(out), u'#');
    // A source shorter than the count is terminated once and not padded with zeros up to the count
    // as strncpy would do: out[2] is the terminator and out[3] keeps its filler.
    WideCopyN(out, u"ab", 5);
    EXPECT_EQ(std::u16string(out), u"ab");
    EXPECT_EQ(out[3], u'#');

    // A null on either side makes the call do nothing. With a null source not even a terminator is
    // written, so out[0] keeps its filler.
    WideCopyN(nullptr, u"ab", 5);
    std::fill(std::begin(out), std::end(out), u'#');
    WideCopyN(out, nullptr, 5);
    EXPECT_EQ(out[0], u'#');
}

TEST(WideText, CopyTailNeverExceedsSizeMinusOne)
{
    struct Case
    {
        const char16_t* existing;
        const char16_t* source;
        int32_t size;
        const char16_t* expected;
    };
    // The size counts the whole destination with its terminator, and not the room left after the
    // existing text. "ab" plus "cdef" with size 5 leaves four text units, giving "abcd". Existing
    // text that is already too long is cut as well: "abcdef" with size 4 becomes "abc" and nothing
    // is appended.
    const Case cases[] = {
        {u"ab", u"cd", 5, u"abcd"},   {u"ab", u"cdef", 5, u"abcd"}, {u"abcdef", u"x", 4, u"abc"},
        {u"abc", u"x", 4, u"abc"},    {u"", u"hello", 1, u""},      {u"abc", u"", 4, u"abc"},
        {u"", u"hello", 6, u"hello"},
    };
    for (const Case& c : cases)
    {
        // Exactly size units, plus whatever the existing text needs beyond it (the cut case).
        const size_t existingUnits = std::u16string(c.existing).size() + 1;
        // For "abcdef" with size 4 this allocates seven units, since the starting text must fit
        // before the call can cut it. In the other cases the larger value is the size itself, so a
        // write past it leaves the buffer.
        auto destination = std::make_unique<char16_t[]>(std::max<size_t>(c.size, existingUnits));
        std::copy_n(c.existing, existingUnits, destination.get());
        WideCopyTail(destination.get(), c.source, c.size);
        EXPECT_EQ(std::u16string(destination.get()), c.expected);
    }

    // Size 0 has no room even for a terminator, so the destination must stay as it was.
    char16_t untouched[2] = {u'x', 0};
    WideCopyTail(untouched, u"abc", 0);
    EXPECT_EQ(untouched[0], u'x');
}

TEST(WideText, CopyCatDupAndByteConversions)
{
    char16_t wide[16];
    WideCopy(wide, u"ab");
    WideCat(wide, u"cd");
    // Bytes widen as unsigned values: 0xE9 becomes U+00E9. Sign extension through a signed char
    // would give 0xFFE9 instead.
    WideCatAscii(wide, "\xE9!");
    EXPECT_EQ(std::u16string(wide), u"abcd\u00E9!");

    const auto copy = WideDup(wide);
    ASSERT_NE(copy, nullptr);
    // The duplicate is an allocation of its own, so later writes to the source buffer do not reach
    // it.
    EXPECT_NE(copy.get(), wide);
    EXPECT_EQ(std::u16string(copy.get()), u"abcd\u00E9!");
    EXPECT_EQ(WideDup(nullptr), nullptr);

    AsciiToWide(wide, "x\xFF");
    EXPECT_EQ(std::u16string(wide), u"x\u00FF");
    std::fill(std::begin(wide), std::end(wide), u'#');
    // Two units and a terminator fill wide[0] to wide[2]; the filler in wide[3] shows that nothing
    // more was written.
    AsciiToWideN(wide, "abcdef", 2);
    EXPECT_EQ(std::u16string(wide), u"ab");
    EXPECT_EQ(wide[3], u'#');

    char narrow[16];
    // Only the low byte of each unit is kept, whatever the unit was: 0x1234 becomes 0x34, which is
    // the character '4'.
    WideToAscii(narrow, u"a\u1234\u00E9");
    EXPECT_EQ(std::string(narrow), "a\x34\xE9");
    // The strict form drops units above 0x7F instead of cutting them down, so 0x1234 and 0xE9
    // vanish while 0x7F itself stays.
    WideToAsciiStrict(narrow, u"a\u1234\u00E9\u007Fb");
    // The literal is split because a hex escape takes in every hex digit that follows it, and 'b'
    // would become part of the number.
    EXPECT_EQ(std::string(narrow), "a\x7F"
                                   "b");
}

// The size is the room in the destination in bytes, and the result counts the written bytes
// together with the terminator.
struct EncodeCase
{
    std::u16string text;
    int32_t size;
    std::string bytes; // written before the terminator
    int32_t result;
};

TEST(WideText, Utf8EncodingTable)
{
    // Text may take at most size - 2 bytes: one goes to the terminator and one stays unused. With
    // size 8, "abcdefgh" is cut to six bytes and the result is 7. A character is written whole or
    // not at all: "a" and the three-byte euro sign need four bytes, so size 5 keeps only "a" and
    // size 6 keeps both. A lone surrogate is encoded like any other three-byte unit.
    const EncodeCase cases[] = {
        {u"abcdefgh", 8, "abcdef", 7},
        {u"abcdefgh", 10, "abcdefgh", 9},
        {u"\u007F", 4, "\x7F", 2},
        {u"\u20AC", 5, "\xE2\x82\xAC", 4},
        {u"\u00E9", 4, "\xC3\xA9", 3},
        {u"\u07FF\u0800", 8, "\xDF\xBF\xE0\xA0\x80", 6},
        {u"\xD800", 5, "\xED\xA0\x80", 4},
        {u"a\u20AC", 5, "a", 2},
        {u"a\u20ACb", 6, "a\xE2\x82\xAC", 5},
        {u"abc", 1, "", 1},
        {u"abc", 2, "", 1},
        {u"", 4, "", 1},
    };
    for (const EncodeCase& c : cases)
    {
        auto destination = std::make_unique<char[]>(static_cast<size_t>(c.size));
        // The buffer starts without a zero byte, so the terminator that ends the string read back
        // below must come from the call.
        std::memset(destination.get(), '#', static_cast<size_t>(c.size));
        const int32_t result = WideToUtf8(destination.get(), ExactUnits(c.text).get(), c.size);
        EXPECT_EQ(result, c.result) << testing::PrintToString(c.text) << " size " << c.size;
        EXPECT_EQ(std::string(destination.get()), c.bytes) << testing::PrintToString(c.text);
    }
}

TEST(WideText, Utf8EncodingCountsAndRejects)
{
    // A null destination with size 0 only measures, terminator included: eight letters give 9, and
    // one, two and three bytes plus the terminator give 7. A null destination with any other size
    // tested is refused with 0.
    EXPECT_EQ(WideToUtf8(nullptr, u"abcdefgh", 0), 9);
    EXPECT_EQ(WideToUtf8(nullptr, u"a\u00E9\u20AC", 0), 7);
    EXPECT_EQ(WideToUtf8(nullptr, u"abc", 4), 0);
    EXPECT_EQ(WideToUtf8(nullptr, nullptr, 0), 0);
    char out[4] = {'#', '#', '#', '#'};
    // A null source still empties a destination that has room. A negative size writes nothing,
    // which is why out[0] is set back to the filler before that call.
    EXPECT_EQ(WideToUtf8(out, nullptr, 4), 0);
    EXPECT_EQ(out[0], 0);
    out[0] = '#';
    EXPECT_EQ(WideToUtf8(out, u"abc", -1), 0);
    EXPECT_EQ(out[0], '#');
}

// Here the size counts UTF-16 units with the terminator, so size 4 holds three characters of text.
struct DecodeCase
{
    std::string bytes; // without the terminator
    int32_t size;
    std::u16string text;
};

TEST(WideText, Utf8DecodingTable)
{
    // A lead byte decides how many bytes are taken, and the followers only give their low six
    // bits: 0xC3 and 'A' make 3 << 6 | 1, which is 0xC1. There is no four-byte form: F0 9F 98 is
    // read as three bytes, 0x1F << 6 | 0x18, giving 0x07D8, and the left-over 0x80 adds nothing. A
    // sequence cut by the end of the text is dropped whole.
    const DecodeCase cases[] = {
        {"abcdef", 4, u"abc"},
        {"abcdef", 16, u"abcdef"},
        {"\xC3\xA9x", 8, u"\u00E9x"},
        {"\xE2\x82\xAC", 8, u"\u20AC"},
        {"\xED\xA0\x80", 8, u"\xD800"},
        {"\xC3"
         "A",
         8, u"\u00C1"}, // continuation bytes are not checked
        {"\xF0\x9F\x98\x80", 8, u"\u07D8"},
        {"a\xC3", 8, u"a"},
        {"a\xE2", 8, u"a"},
        {"a\xE2\x82", 8, u"a"},
        {"\xE2\x82", 8, u""},
        {"abc", 1, u""},
    };
    for (const DecodeCase& c : cases)
    {
        // The terminator is the last byte of the allocation, so a decoder that takes the followers
        // of a cut sequence without checking for the end reads outside it.
        const auto source = ExactBytes(c.bytes + '\0');
        auto destination = std::make_unique<char16_t[]>(static_cast<size_t>(c.size));
        Utf8ToWide(destination.get(), source.get(), c.size);
        EXPECT_EQ(std::u16string(destination.get()), c.text) << testing::PrintToString(c.bytes);
    }
}

TEST(WideText, Utf8DecodingNullArguments)
{
    char16_t out[2] = {u'#', u'#'};
    // Size 0 leaves the destination alone, whereas a null source with room empties it. The call
    // with a null destination only has to return.
    Utf8ToWide(out, "abc", 0);
    EXPECT_EQ(out[0], u'#');
    Utf8ToWide(nullptr, "abc", 2);
    Utf8ToWide(out, nullptr, 2);
    EXPECT_EQ(out[0], 0);
}

TEST(WideText, Utf8RoundTripsEveryUnit)
{
    std::u16string all;
    // Unit 0 is left out because it would end the text. The surrogates D800 to DFFF are included
    // and must survive one by one.
    for (uint32_t unit = 1; unit <= 0xFFFF; ++unit)
        all += static_cast<char16_t>(unit);
    // The measured size is 127 one-byte, 1920 two-byte and 63488 three-byte units plus the
    // terminator, 194432 bytes in all.
    const int32_t needed = WideToUtf8(nullptr, all.c_str(), 0);
    // One byte of the room always stays unused.
    std::vector<char> bytes(static_cast<size_t>(needed) + 1);
    ASSERT_EQ(WideToUtf8(bytes.data(), all.c_str(), static_cast<int32_t>(bytes.size())), needed);
    std::vector<char16_t> back(all.size() + 1);
    Utf8ToWide(back.data(), bytes.data(), static_cast<int32_t>(back.size()));
    // EXPECT_TRUE keeps a failure from printing two texts of 65535 units each.
    EXPECT_TRUE(std::u16string(back.data()) == all);
}

TEST(WideText, NumberParsing)
{
    struct Case
    {
        const char16_t* text;
        int32_t decimal;
        int32_t hex;
    };
    // Two minus signs cancel, even with digits between them: "-1-2" is 12. A character that is no
    // digit in the base ends the number, so "12ab" is 12 in decimal, and a leading space gives 0.
    // Hex values keep the low 32 bits: the digits 2147483648 leave 0x47483648, and the minus sign
    // turns that into 0xB8B7C9B8.
    const Case cases[] = {
        {u"-1-2", 12, 0x12},
        {u"+7x9", 7, 7},
        {u"", 0, 0},
        {nullptr, 0, 0},
        {u"2147483647", INT_MAX, 0x47483647},
        {u"-2147483648", INT_MIN, static_cast<int32_t>(0xB8B7C9B8)},
        {u"--5", 5, 5},
        {u"12ab", 12, 0x12AB},
        {u" 5", 0, 0},
        {u"7FFFFFFF", 7, INT_MAX},
        {u"80000000", 80000000, INT_MIN},
        {u"-1A", -1, -26},
        {u"fFg1", 0, 0xFF},
    };
    for (const Case& c : cases)
    {
        // A string cannot be built from a null pointer, so that case needs a label of its own.
        const std::string shown = c.text != nullptr ? testing::PrintToString(std::u16string(c.text)) : "null";
        EXPECT_EQ(WideToInt(c.text), c.decimal) << shown;
        EXPECT_EQ(WideHexToInt(c.text), c.hex) << shown;
    }
}

TEST(WideText, NumberFormatting)
{
    struct Case
    {
        int32_t value;
        int base;
        std::u16string text;
    };
    // Every base prints a minus sign and the magnitude, so -256 in base 16 is "-100" and not a
    // two's complement pattern. The magnitude of INT_MIN does not fit in an int32_t, which makes
    // it the case to watch. Bases 1 and 37 fall back to decimal.
    const Case cases[] = {
        {-45, 10, u"-45"},
        {0, 10, u"0"},
        {9, 10, u"9"},
        {10, 10, u"10"},
        {INT_MAX, 10, u"2147483647"},
        {INT_MIN, 10, u"-2147483648"},
        {1000000000, 10, u"1000000000"},
        {255, 16, u"ff"},
        {-256, 16, u"-100"},
        {5, 2, u"101"},
        {1024, 2, u"10000000000"},
        {INT_MIN, 2, u"-1" + std::u16string(31, u'0')},
        {INT_MAX, 8, u"17777777777"},
        {10, 1, u"10"},
        {10, 37, u"10"},
    };
    for (const Case& c : cases)
    {
        // The buffer holds the expected text and its terminator and no more, so the digits cannot
        // be built with spare room in the destination.
        auto destination = std::make_unique<char16_t[]>(c.text.size() + 1);
        IntToWide(c.value, destination.get(), c.base);
        EXPECT_EQ(std::u16string(destination.get()), c.text) << c.value << " base " << c.base;
    }
}

TEST(WideText, SmallPredicates)
{
    // The predicates know ASCII only: the ideographic space 0x3000 and the fullwidth zero 0xFF10
    // are refused, and 0xE9 has no capital. '/' and '{' are the direct neighbours of '0' and 'z'
    // and catch a range that is one too wide.
    EXPECT_EQ(LowByte(0x12345678u), 0x78);
    EXPECT_TRUE(IsWideSpace(u' '));
    EXPECT_FALSE(IsWideSpace(u'\t'));
    EXPECT_FALSE(IsWideSpace(0x3000));
    EXPECT_TRUE(IsWideDigit(u'0'));
    EXPECT_TRUE(IsWideDigit(u'9'));
    EXPECT_FALSE(IsWideDigit(u'/'));
    EXPECT_FALSE(IsWideDigit(0xFF10));
    EXPECT_EQ(WideCharToUpper(u'a'), u'A');
    EXPECT_EQ(WideCharToUpper(u'z'), u'Z');
    EXPECT_EQ(WideCharToUpper(u'{'), u'{');
    EXPECT_EQ(WideCharToUpper(0xE9), 0xE9);
}

TEST(WideText, LineBreakRule)
{
    struct Case
    {
        char16_t previous;
        char16_t next;
        bool allowed;
    };
    // A break after a space is allowed even before 0x3002, which otherwise may not start a line.
    // Without a space, one of the two characters must be in an East Asian range, and neither
    // opening marks before the break nor closing marks after it are accepted. Several pairs sit on
    // range ends: 0xD7A3 counts and 0xD7A4 does not, 0x309E may not start a line and 0x309F may.
    const Case cases[] = {
        {u'a', u'b', false},     {u' ', u'b', true},      {u' ', 0x3002, true},    {0x4E00, 0x3002, false},
        {0x300C, 0x4E00, false}, {0x4E00, 0x4E01, true},  {0x4E00, 0, true},       {0, u'a', false},
        {0, 0x4E00, true},       {u'a', 0x4E00, true},    {u'(', 0x4E00, false},   {0x4E00, u',', false},
        {0x4E00, 0xFF64, false}, {0x4E00, 0x309E, false}, {0x4E00, 0x309F, true},  {u'"', 0x4E00, false},
        {0x4E00, u'"', false},   {0xAC00, 0xD7A3, true},  {0xF900, u'x', true},    {0x2FFF, u'x', false},
        {0xD7A4, u'x', false},   {0x9FFF, u'x', true},    {0xFFE5, 0x4E00, false}, {0x4E00, 0xFFE0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsLineBreakAllowed(c.previous, c.next), c.allowed)
            << std::hex << static_cast<int>(c.previous) << " " << static_cast<int>(c.next);
}

TEST(WideText, TickDiffIsModular)
{
    // The later tick comes first, and the subtraction wraps at 32 bits: from 0xFFFFFFFE it takes
    // two ticks to reach 0 and five more to reach 5, so 7.
    EXPECT_EQ(TickDiff(5, 0xFFFFFFFEu), 7u);
    EXPECT_EQ(TickDiff(10, 4), 6u);
    EXPECT_EQ(TickDiff(0, 0xFFFFFFFFu), 1u);
    EXPECT_EQ(TickDiff(7, 7), 0u);
}

} // namespace
