/*
 * Checks conversion between UTF-8 and UTF-16 and the escaping of text for the log. Malformed input
 * is the main subject: the conversions put U+FFFD in its place and carry on, while the log form
 * spells out the offending bytes so that nothing is lost. Tables pair an input with its exact
 * expected output and a label that names the row in a failure.
 */
#include "platform/Text.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace
{

// Decodes from a heap buffer of exactly the input's length, so that a read past its end shows under ASan.
std::u16string DecodeExact(const std::string& bytes)
{
    // A std::string keeps a terminating NUL behind its text, which would hide a read of one byte
    // too many. This buffer has no such spare byte.
    auto buffer = std::make_unique<char[]>(bytes.size());
    std::memcpy(buffer.get(), bytes.data(), bytes.size());
    return platform::Utf8ToUtf16(std::string_view(buffer.get(), bytes.size()));
}

TEST(TextConversionTest, Utf8ToUtf16)
{
    struct Case
    {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    };
    // A sequence that is cut short gives one U+FFFD for all its bytes, as E2 82 does. A byte that
    // cannot follow its lead ends the sequence and is read anew: in E2 28 A1, E2 is replaced, 28
    // is an ordinary bracket and A1 is replaced alone. E0 80 AF therefore gives three, as 80 may
    // not follow E0.
    const Case cases[] = {
        {"ascii", "Vantor", u"Vantor"},
        {"two bytes", "\xC3\xA9", u"\u00E9"},
        {"three bytes", "\xE2\x82\xAC", u"\u20AC"},
        {"four bytes make a surrogate pair", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
        {"highest code point", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
        {"truncated three-byte at the end", "a\xE2\x82", u"a\uFFFD"},
        {"truncated four-byte at the end", "\xF0\x9F\x98", u"\uFFFD"},
        {"lead byte alone at the end", "ab\xC3", u"ab\uFFFD"},
        {"truncated sequence before ascii", "\xE2\x82x", u"\uFFFDx"},
        {"lone continuation bytes", "\x80\xBF", u"\uFFFD\uFFFD"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"overlong three-byte", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"invalid bytes", "\xFE\xFF", u"\uFFFD\uFFFD"},
        {"bad continuation is read again", "\xE2\x28\xA1", u"\uFFFD(\uFFFD"},
        {"nul is kept", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"empty", "", u""},
    };
    for (const Case& row : cases)
        EXPECT_EQ(DecodeExact(row.utf8), row.utf16) << row.name;
}

TEST(TextConversionTest, Utf16ToUtf8)
{
    EXPECT_EQ(platform::Utf16ToUtf8(u"Vantor Online"), "Vantor Online");
    EXPECT_EQ(platform::Utf16ToUtf8(u"\u00E9\u20AC"), "\xC3\xA9\xE2\x82\xAC");
    // The pair stands for 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which takes four bytes in
    // UTF-8.
    EXPECT_EQ(platform::Utf16ToUtf8(u"\xD83D\xDE00"), "\xF0\x9F\x98\x80");
    // Unpaired surrogates, at the end and in the middle.
    EXPECT_EQ(platform::Utf16ToUtf8(u"a\xD83D"), "a\xEF\xBF\xBD");
    EXPECT_EQ(platform::Utf16ToUtf8(u"\xDE00z"), "\xEF\xBF\xBDz");
    // The first high surrogate is followed by another one and is replaced by EF BF BD, the UTF-8
    // form of U+FFFD. The second must still pair with the low surrogate after it.
    EXPECT_EQ(platform::Utf16ToUtf8(u"\xD83D\xD83D\xDE00"), "\xEF\xBF\xBD\xF0\x9F\x98\x80");
}

} // namespace

namespace
{

TEST(TextConversionTest, LogTextKeepsUtf8AndEscapesTheRest)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::string logged;
    };
    // Where a hex escape stands before a letter that is also a hex digit, the letter is written as
    // an escape too, as \x65 for e, or the compiler would read it as part of the number. Strings
    // with an explicit length keep an embedded NUL. The C1 control is valid UTF-8 and is escaped
    // all the same, and the backslash is doubled so that a logged \x41 cannot be mistaken for an
    // escaped byte.
    const Case cases[] = {
        {"plain text", "hues.mul: not found", "hues.mul: not found"},
        {"valid UTF-8 stays", "Gr\xC3\xBC\xC3\x9F\x65 \xE2\x82\xAC", "Gr\xC3\xBC\xC3\x9F\x65 \xE2\x82\xAC"},
        {"control characters", std::string("a\x01\x1B[2Jb\x7F", 8), "a\\x01\\x1B[2Jb\\x7F"},
        {"a NUL byte", std::string("a\0b", 3), "a\\x00b"},
        {"line breaks and tabs", "a\nb\rc\td", "a\\x0Ab\\x0Dc\\x09d"},
        {"a lone continuation byte", "a\x80z", "a\\x80z"},
        {"a truncated sequence", "a\xE2\x82", "a\\xE2\\x82"},
        {"an overlong form", "\xC0\xAF", "\\xC0\\xAF"},
        {"a surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"a C1 control", "\xC2\x85", "\\xC2\\x85"},
        {"a backslash is doubled", "a\\x41", "a\\\\x41"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::EscapeForLog(c.text), c.logged);
    }
}

} // namespace
