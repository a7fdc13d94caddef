/*
 * Fixes the behaviour of CWideString, a UTF-16 string that can be in a state with no buffer at all
 * as well as empty with one. A parameterized table checks text, capacity and reallocation after
 * each change, with ExpectConsistent applied to every result. The remaining tests cover copying,
 * the shared result of operator+, comparisons, case changes and small parsing helpers. Most of
 * them include the bufferless state, because each operation has to define what it does there.
 */
#include "core/WideString.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// Bufferless and empty both come out as empty text, so tests that care about the difference check
// GetText for null.
std::u16string TextOf(const CWideString& s)
{
    return s.GetText() != nullptr ? std::u16string(s.GetText()) : std::u16string();
}

// Gives a string whose GetText is null, unlike the default constructor, which allocates one unit.
// The cast selects the UTF-16 constructor, since there is an 8-bit one as well.
CWideString WithoutBuffer()
{
    return CWideString(static_cast<const char16_t*>(nullptr));
}

// Checks the invariants every operation must keep.
void ExpectConsistent(const CWideString& s)
{
    // Without a buffer both length and capacity must be 0. The early return also keeps the null
    // pointer from reaching the std::u16string constructor below.
    if (s.GetText() == nullptr)
    {
        EXPECT_EQ(s.GetLength(), 0);
        EXPECT_EQ(s.GetCapacity(), 0);
        return;
    }
    // The stored length is compared with one measured up to the first zero unit, which exposes a
    // stale length or a misplaced terminator.
    EXPECT_EQ(s.GetLength(), static_cast<int32_t>(std::u16string(s.GetText()).size()));
    EXPECT_GE(s.GetCapacity(), s.GetLength() + 1);
}

// StringBufferTest.cpp has a type of the same name; the unnamed namespaces keep the two apart when
// linked into one program.
struct GrowthCase
{
    const char* name;
    // A factory rather than a ready string, so that each case builds its own start state,
    // including the bufferless one.
    std::function<CWideString()> start;
    std::function<void(CWideString&)> change;
    std::u16string text;
    int32_t capacity;
    bool reallocates;
};

void PrintTo(const GrowthCase& c, std::ostream* os)
{
    *os << c.name;
}

class WideStringGrowth : public testing::TestWithParam<GrowthCase>
{
};

TEST_P(WideStringGrowth, KeepsTheCapacityRule)
{
    const GrowthCase& c = GetParam();
    CWideString s = c.start();
    // Address before the change, for comparison only, as the buffer behind it may be gone
    // afterwards.
    const char16_t* before = s.GetText();
    c.change(s);
    EXPECT_EQ(TextOf(s), c.text);
    EXPECT_EQ(s.GetCapacity(), c.capacity);
    EXPECT_EQ(s.GetText() != before, c.reallocates);
    ExpectConsistent(s);
}

// Unlike CStringBuffer, growth here is tight: capacity is normally length + 1 with no spare. "n="
// plus the 11 characters of the smallest int gives 13 + 1 = 14. Appending a zero character still
// makes room for one: length 6 at capacity 7 becomes capacity 8, while the length stays 6. Shorter
// or null assignments keep the old capacity.
const GrowthCase kGrowthCases[] = {
    {"EmptyHasOneUnit", [] { return CWideString(); }, [](CWideString&) {}, u"", 1, false},
    {"Utf16CopyIsExact", [] { return CWideString(u"abc"); }, [](CWideString&) {}, u"abc", 4, false},
    {"EightBitWidens", [] { return CWideString("\xE9t\xE9"); }, [](CWideString&) {}, u"\u00E9t\u00E9", 4,
     false},
    {"AssignLongerGrowsByStep", [] { return CWideString(u"ab"); }, [](CWideString& s) { s = u"abcdef"; },
     u"abcdef", 7, true},
    {"AssignShorterStaysInPlace", [] { return CWideString(u"abcdef"); }, [](CWideString& s) { s = u"xy"; },
     u"xy", 7, false},
    {"AssignNullKeepsBuffer", [] { return CWideString(u"abc"); },
     [](CWideString& s) { s = static_cast<const char16_t*>(nullptr); }, u"", 4, false},
    {"AssignNullWithoutBuffer", WithoutBuffer,
     [](CWideString& s) { s = static_cast<const char16_t*>(nullptr); }, u"", 0, false},
    {"AssignBufferlessKeepsBuffer", [] { return CWideString(u"abc"); },
     [](CWideString& s) { s = WithoutBuffer(); }, u"", 4, false},
    {"AssignInteger", [] { return CWideString(); }, [](CWideString& s) { s = -45; }, u"-45", 4, true},
    {"AssignEightBit", [] { return CWideString(u"abcdef"); }, [](CWideString& s) { s = "\xFCz"; }, u"\u00FCz",
     7, false},
    {"AppendReallocatesWhenTight", [] { return CWideString(u"abc"); }, [](CWideString& s) { s.Append(u"d"); },
     u"abcd", 5, true},
    {"AppendInPlaceWhenRoom", [] { return CWideString(u"abcdef"); },
     [](CWideString& s)
     {
         // The shorter assignment leaves 2 units in a buffer of 7, so appending 4 fills it
         // exactly, terminator included, without reallocating.
         s = u"ab";
         s.Append(u"cdef");
     },
     u"abcdef", 7, false},
    {"AppendToBufferless", WithoutBuffer, [](CWideString& s) { s += u"xyz"; }, u"xyz", 4, true},
    {"AppendNullOrEmpty", [] { return CWideString(u"ab"); },
     [](CWideString& s)
     {
         // Null, empty and bufferless sources must all leave text, capacity and address untouched.
         s.Append(nullptr);
         s.Append(u"");
         s += WithoutBuffer();
     },
     u"ab", 3, false},
    {"AppendSelf", [] { return CWideString(u"ab"); }, [](CWideString& s) { s += s; }, u"abab", 5, true},
    {"AppendNumber", [] { return CWideString(u"n="); },
     [](CWideString& s) { s.AppendNumber(-2147483647 - 1); }, u"n=-2147483648", 14, true},
    {"AppendCharToBufferless", WithoutBuffer, [](CWideString& s) { s.AppendChar(u'x'); }, u"x", 2, true},
    {"AppendCharInPlace", [] { return CWideString(u"abcdef"); },
     [](CWideString& s)
     {
         // Shortening first creates the spare room that a freshly built string lacks, so the
         // character is stored in place.
         s = u"ab";
         s.AppendChar(u'c');
     },
     u"abc", 7, false},
    {"AppendZeroCharKeepsLength", [] { return CWideString(u"abcdef"); },
     [](CWideString& s) { s.AppendChar(0); }, u"abcdef", 8, true},
    {"PrependGrowsByTheLargerPart", [] { return CWideString(u"world"); },
     [](CWideString& s) { s.Prepend(CWideString(u"hello ")); }, u"hello world", 12, true},
    {"PrependKeepsCapacityWithRoom", [] { return CWideString(u"abcdefghij"); },
     [](CWideString& s)
     {
         // Three units fit easily in the capacity of 11, yet Prepend still moves to a new buffer;
         // only the capacity is kept. Pointers from GetText are therefore invalid after it.
         s = u"ab";
         s.Prepend(CWideString(u"x"));
     },
     u"xab", 11, true},
    {"PrependToBufferlessHasRoomForTerminator", WithoutBuffer,
     [](CWideString& s) { s.Prepend(CWideString(u"abc")); }, u"abc", 4, true},
    {"PrependSelf", [] { return CWideString(u"ab"); }, [](CWideString& s) { s.Prepend(s); }, u"abab", 5,
     true},
};

INSTANTIATE_TEST_SUITE_P(Table, WideStringGrowth, testing::ValuesIn(kGrowthCases),
                         [](const testing::TestParamInfo<GrowthCase>& info) { return info.param.name; });

// The default string starts with capacity 1, so the first character grows it to 2, and each step
// leaves no spare. Ten digits end at capacity 11 after ten reallocations.
TEST(WideString, AppendCharGrowsToLengthPlusTwoEachTime)
{
    CWideString s;
    std::u16string expected;
    for (char16_t unit = u'0'; unit <= u'9'; ++unit)
    {
        const char16_t* before = s.GetText();
        s.AppendChar(unit);
        expected += unit;
        EXPECT_NE(s.GetText(), before);
        EXPECT_EQ(s.GetCapacity(), s.GetLength() + 1);
        EXPECT_EQ(s.GetLength(), static_cast<int32_t>(expected.size()));
    }
    EXPECT_EQ(TextOf(s), u"0123456789");
    EXPECT_EQ(s.GetCapacity(), 11);
}

TEST(WideString, CopiesAreDeep)
{
    const CWideString source(u"abc");
    CWideString copy(source);
    EXPECT_NE(copy.GetText(), source.GetText());
    // Changing the copy shows that the source has its own storage, beyond the differing addresses.
    copy.ToUpper();
    EXPECT_EQ(TextOf(source), u"abc");
    EXPECT_EQ(TextOf(copy), u"ABC");

    const CWideString bufferless = WithoutBuffer();
    const CWideString copyOfBufferless(bufferless);
    // Copying keeps the bufferless state instead of turning it into an allocated empty string.
    EXPECT_EQ(copyOfBufferless.GetText(), nullptr);
    EXPECT_TRUE(copyOfBufferless.IsEmpty());
}

TEST(WideString, SumIsSharedAndOverwritten)
{
    const CWideString a(u"ab");
    const CWideString b(u"cd");
    // operator+ returns a reference to one shared object, so this result lasts only until the next
    // sum. Code that needs it longer must copy it.
    const CWideString& first = a + b;
    EXPECT_EQ(TextOf(first), u"abcd");
    const CWideString& second = b + a;
    EXPECT_EQ(&first, &second);
    // The second sum has replaced the text seen through the first reference.
    EXPECT_EQ(TextOf(first), u"cdab");

    // Either operand may be the shared result itself.
    EXPECT_EQ(TextOf((a + b) + a), u"abcdab");
    // Here the right operand is the object being overwritten, so its "abcd" must still be readable
    // after "cd" is placed in front.
    EXPECT_EQ(TextOf(b + (a + b)), u"cdabcd");
    EXPECT_EQ(TextOf(WithoutBuffer() + WithoutBuffer()), u"");
}

// The text is the string under test and ascii the argument; the two expectations are separate
// because each comparison ends at a different string's end.
struct AsciiCase
{
    const char16_t* text;
    const char* ascii;
    bool equals;
    bool startsWith;
};

TEST(WideString, AsciiComparisonsFollowThisStringsEnd)
{
    // EqualsAscii stops where this string ends, so "Sound" equals "SoundVol" and an empty string
    // equals anything. StartsWithAscii stops where the argument ends, so "SoundVol" starts with
    // "Sound" but not the reverse. A bufferless string fails both, even against "". The 8-bit 0xE9
    // does not match U+00E9, although the 8-bit constructor widens it to that unit.
    const AsciiCase cases[] = {
        {u"Sound", "SoundVol", true, false}, {u"SoundVol", "Sound", false, true},
        {u"", "anything", true, false},      {u"", "", true, true},
        {u"abc", "abd", false, false},       {u"abc", "ABC", false, false},
        {u"\u00E9", "\xE9", false, false},   {u"x\u00E9", "x", false, true},
        {nullptr, "", false, false},
    };
    for (const AsciiCase& c : cases)
    {
        const CWideString s(c.text);
        EXPECT_EQ(s.EqualsAscii(c.ascii), c.equals) << c.ascii;
        EXPECT_EQ(s.StartsWithAscii(c.ascii), c.startsWith) << c.ascii;
    }
}

TEST(WideString, NoCaseComparisonTreatsBufferlessAsEmpty)
{
    EXPECT_TRUE(CWideString(u"HeLLo").EqualsNoCase(CWideString(u"hello")));
    EXPECT_FALSE(CWideString(u"hello").DiffersNoCase(CWideString(u"HELLO")));
    // Accented letters are not folded here, whereas FoldWideCase does map 0xC0 to 0xE0; the two
    // kinds of case-insensitive matching are not interchangeable.
    EXPECT_TRUE(CWideString(u"\u00C9").DiffersNoCase(CWideString(u"\u00E9")));
    EXPECT_TRUE(WithoutBuffer().EqualsNoCase(CWideString()));
    EXPECT_TRUE(CWideString(u"a").DiffersNoCase(WithoutBuffer()));
}

TEST(WideString, CharAtOutOfRangeGivesTheSharedZero)
{
    const CWideString s(u"abc");
    EXPECT_EQ(s.CharAt(0), s.GetText());
    EXPECT_EQ(*s.CharAt(2), u'c');
    // Index 3 is this string's own terminator, but it already counts as out of range and gives the
    // shared zero unit instead.
    const char16_t* zero = s.CharAt(3);
    EXPECT_EQ(*zero, 0);
    EXPECT_NE(zero, s.GetText() + 3);
    // The largest index would wrap to 0 if the bounds check added one to it.
    EXPECT_EQ(s.CharAt(static_cast<uint32_t>(-1)), zero);
    EXPECT_EQ(WithoutBuffer().CharAt(0), zero);
    EXPECT_EQ(CWideString().CharAt(0), zero);
}

TEST(WideString, CaseChangesTouchOnlyAsciiLetters)
{
    // '[' directly follows 'Z' in ASCII, so an upper bound one too high in ToLower would alter it.
    CWideString s(u"aZ\u00E9\u00C9[z]");
    s.ToUpper();
    EXPECT_EQ(TextOf(s), u"AZ\u00E9\u00C9[Z]");
    s.ToLower();
    EXPECT_EQ(TextOf(s), u"az\u00E9\u00C9[z]");
}

TEST(WideString, CapitalizeAfterSeparators)
{
    // A letter is raised at the start and after a space, hyphen, '[' or newline. After ']', '.' or
    // '_' it stays, as in "[Of]x" and "X.y_z". A leading accented letter is left alone, and the
    // letter following it is not treated as a word start.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"hello world", u"Hello World"},
        {u"jean-luc [of]x\nnew", u"Jean-Luc [Of]x\nNew"},
        {u"a  b", u"A  B"},
        {u"\u00E9t\u00E9 x.y_z", u"\u00E9t\u00E9 X.y_z"},
        {u"", u""},
    };
    for (const auto& [input, expected] : cases)
    {
        CWideString s(input);
        s.Capitalize();
        EXPECT_EQ(TextOf(s), expected);
    }
}

TEST(WideString, TextAfterFirstOccurrence)
{
    struct Case
    {
        const char16_t* text;
        char16_t unit;
        const char16_t* expected;
    };
    // Only the first occurrence counts, so the later '=' stays in the result. Searching for 0 does
    // not find the terminator and gives empty text, like any unit that is absent.
    const Case cases[] = {
        {u"key=value=more", u'=', u"value=more"},
        {u"key", u'=', u""},
        {u"key=", u'=', u""},
        {u"abc", 0, u""},
        {nullptr, u'=', u""},
    };
    for (const Case& c : cases)
    {
        const CWideString s(c.text);
        // Old contents show that the target is cleared even when nothing is found; it must then
        // hold empty text, not null.
        CWideString target(u"old text");
        s.TextAfter(target, c.unit);
        EXPECT_EQ(TextOf(target), c.expected);
        EXPECT_NE(target.GetText(), nullptr);
    }

    CWideString self(u"a:b:c");
    // Source and target are the same object, so "b:c" is copied out of the very buffer it is
    // written to.
    self.TextAfter(self, u':');
    EXPECT_EQ(TextOf(self), u"b:c");
    ExpectConsistent(self);
}

TEST(WideString, ParseRangeReadsBracketedPair)
{
    struct Case
    {
        const char16_t* text;
        int32_t first;
        int32_t second;
    };
    // Reading starts at the first '[', so "3-12" without one gives 0 and 0. The hyphen is a
    // separator, not a sign: "[-5]" has an empty first number, read as 0, and 5 as the second. A
    // missing ']' or second number is tolerated, and a later pair is ignored.
    const Case cases[] = {
        {u"[3-12]", 3, 12}, {u"Level [10-250] x", 10, 250}, {u"3-12", 0, 0}, {u"[7", 7, 0},   {u"[3-1", 3, 1},
        {u"[-5]", 0, 5},    {u"[1-2] [8-9]", 1, 2},         {u"", 0, 0},     {nullptr, 0, 0},
    };
    for (const Case& c : cases)
    {
        // The values of -99 reveal an output left unwritten, since ParseRange must set both even
        // when it finds nothing.
        int32_t first = -99;
        int32_t second = -99;
        CWideString(c.text).ParseRange(first, second);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
    }
}

TEST(WideString, DropLastCharOnlyWhenItMatches)
{
    CWideString s(u"abc");
    EXPECT_FALSE(s.DropLastChar(u'b'));
    EXPECT_TRUE(s.DropLastChar(u'c'));
    EXPECT_EQ(TextOf(s), u"ab");
    EXPECT_EQ(s.GetLength(), 2);
    EXPECT_TRUE(s.DropLastChar(u'b'));
    EXPECT_TRUE(s.DropLastChar(u'a'));
    EXPECT_FALSE(s.DropLastChar(u'a'));
    // Asking for 0 on an empty string must not match the terminator, or the length would drop
    // below zero.
    EXPECT_FALSE(s.DropLastChar(0));
    EXPECT_TRUE(s.IsEmpty());
    CWideString bufferless = WithoutBuffer();
    EXPECT_FALSE(bufferless.DropLastChar(0));
}

} // namespace
