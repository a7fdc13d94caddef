/*
 * Pins down how CStringBuffer manages its memory: when a change stays in place, when it
 * reallocates, and what capacity results. A table of cases drives one parameterized test, which
 * applies a change to a fresh buffer and compares text, capacity and address before and after.
 * Separate tests cover what the table cannot express, such as repeated growth, null versus empty
 * text, and moves.
 */
#include "core/StringBuffer.h"

#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace
{

// Folds the null state and empty text into the same value, so a test that must tell them apart has
// to look at GetText itself.
std::string TextOf(const CStringBuffer& s)
{
    return s.GetText() != nullptr ? std::string(s.GetText()) : std::string();
}

const char* const kTen = "0123456789";

struct GrowthCase
{
    // Also becomes the generated test's name, so it must be unique in the table and hold only
    // letters, digits or underscores.
    const char* name;
    const char* start; // null: the empty state
    std::function<void(CStringBuffer&)> change;
    std::string text;
    int32_t capacity;
    // True when GetText returns a different address afterwards, which includes going from null to
    // a buffer and from a buffer to null.
    bool reallocates;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in GrowthCase's namespace;
// failures then show the case name instead of raw bytes.
void PrintTo(const GrowthCase& c, std::ostream* os)
{
    *os << c.name;
}

class StringBufferGrowth : public testing::TestWithParam<GrowthCase>
{
};

TEST_P(StringBufferGrowth, KeepsTheCapacityRule)
{
    const GrowthCase& c = GetParam();
    CStringBuffer s(c.start);
    // Kept only for comparing addresses; after a reallocation it may dangle and must not be read.
    const char* before = s.GetText();
    c.change(s);
    EXPECT_EQ(TextOf(s), c.text);
    EXPECT_EQ(s.GetCapacity(), c.capacity);
    EXPECT_EQ(s.GetText() != before, c.reallocates);
    EXPECT_EQ(s.GetLength(), static_cast<int32_t>(c.text.size()));
    if (s.GetText() != nullptr)
    {
        EXPECT_GE(s.GetCapacity(), s.GetLength() + 1);
    }
}

// Capacity counts the terminator, and growth gives new length + 64. Ten characters get 74;
// appending 63 makes 73 plus terminator, which just fits, while appending 64 needs 75 and grows to
// 74 + 64 = 138. AppendChar is the exception: from the empty state it allocates just 2. Capacity
// never shrinks on a shorter assignment. AssignOwnTail and AppendOwnText pass a pointer into the
// buffer being changed, so the source must survive the overwrite.
const GrowthCase kGrowthCases[] = {
    {"FromTextHasStepSpare", kTen, [](CStringBuffer&) {}, kTen, 74, false},
    {"EmptyStateHasNoText", nullptr, [](CStringBuffer&) {}, "", 0, false},
    {"AppendThatFitsStaysInPlace", kTen, [](CStringBuffer& s) { s.Append(std::string(63, 'x').c_str()); },
     kTen + std::string(63, 'x'), 74, false},
    {"AppendThatDoesNotFitReallocates", kTen, [](CStringBuffer& s) { s += std::string(64, 'x').c_str(); },
     kTen + std::string(64, 'x'), 138, true},
    {"AppendToEmptyState", nullptr, [](CStringBuffer& s) { s.Append("abc"); }, "abc", 67, true},
    {"AppendNullOrEmpty", "ab",
     [](CStringBuffer& s)
     {
         s.Append(nullptr);
         s.Append("");
     },
     "ab", 66, false},
    {"AppendNumber", "n=", [](CStringBuffer& s) { s.AppendNumber(INT_MIN); }, "n=-2147483648", 66, false},
    {"AssignNullKeepsText", kTen, [](CStringBuffer& s) { s.Assign(nullptr); }, "", 74, false},
    {"AssignNullToEmptyState", nullptr, [](CStringBuffer& s) { s.Assign(nullptr); }, "", 0, false},
    {"AssignShorterInPlace", kTen, [](CStringBuffer& s) { s.Assign("ab"); }, "ab", 74, false},
    {"AssignLongerGrowsByStep", "ab", [](CStringBuffer& s) { s.Assign(std::string(70, 'y').c_str()); },
     std::string(70, 'y'), 134, true},
    {"AssignOwnTail", kTen, [](CStringBuffer& s) { s.Assign(s.GetText() + 4); }, "456789", 74, false},
    {"AppendOwnText", "ab", [](CStringBuffer& s) { s.Append(s.GetText()); }, "abab", 66, false},
    {"AppendCharInPlace", "ab", [](CStringBuffer& s) { s.AppendChar('c'); }, "abc", 66, false},
    {"AppendCharToEmptyState", nullptr, [](CStringBuffer& s) { s.AppendChar('c'); }, "c", 2, true},
    {"AppendZeroCharKeepsText", "ab", [](CStringBuffer& s) { s.AppendChar('\0'); }, "ab", 66, false},
    {"FreeReleases", kTen, [](CStringBuffer& s) { s.Free(); }, "", 0, true},
};

INSTANTIATE_TEST_SUITE_P(Table, StringBufferGrowth, testing::ValuesIn(kGrowthCases),
                         [](const testing::TestParamInfo<GrowthCase>& info) { return info.param.name; });

// Each growth leaves room for the new character and the terminator alone, so every following call
// reallocates: capacities run 2, 3, 4, 5, 6.
TEST(StringBuffer, AppendCharGrowsToLengthPlusTwoWhenFull)
{
    CStringBuffer s;
    for (int i = 0; i < 5; ++i)
    {
        const char* before = s.GetText();
        s.AppendChar(static_cast<char>('a' + i));
        EXPECT_NE(s.GetText(), before);
        EXPECT_EQ(s.GetCapacity(), i + 2);
    }
    EXPECT_EQ(TextOf(s), "abcde");
}

// Assigning null to an existing buffer empties the text but keeps the buffer, a difference TextOf
// would hide.
TEST(StringBuffer, AssignNullLeavesEmptyNonNullText)
{
    CStringBuffer s("text");
    s.Assign(nullptr);
    ASSERT_NE(s.GetText(), nullptr);
    EXPECT_EQ(s.GetText()[0], '\0');
    EXPECT_EQ(s.GetLength(), 0);
}

// Construction and assignment by move must hand over the same pointer, not a copy. The capacity, 3
// + 64 = 67, travels with it.
TEST(StringBuffer, MoveTakesTheText)
{
    CStringBuffer source("abc");
    const char* text = source.GetText();
    CStringBuffer moved(std::move(source));
    EXPECT_EQ(moved.GetText(), text);
    EXPECT_EQ(moved.GetCapacity(), 67);
    CStringBuffer target("other");
    target = std::move(moved);
    EXPECT_EQ(target.GetText(), text);
    EXPECT_EQ(TextOf(target), "abc");
}

} // namespace
