/*
 * Implements an owning UTF-16 string on top of the WideText functions. Assignments go through
 * Replace or ReplaceWidened and most appends through AppendUnits; these allocate only when the
 * text and its terminator do not fit. After each change of the text's extent the length is
 * measured again with WideLen, so it matches the first zero unit. Without a buffer, length and
 * capacity are both 0, and the methods test for that state before they read units. operator+
 * leaves its result in one static string.
 */
#include "core/WideString.h"

#include "core/WideText.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{

const char16_t kZeroUnit = 0;

// Released by the runtime at exit, after the exit list has run.
CWideString& SharedSum()
{
    static CWideString sum;
    return sum;
}

bool IsCapitalizeSeparator(char16_t unit)
{
    return unit == u'\n' || unit == u' ' || unit == u'-' || unit == u'[';
}

} // namespace

// Makes a real one-unit buffer, so GetText is not null and EqualsAscii can succeed. A string built
// from a null pointer has no buffer, and EqualsAscii is false for it.
CWideString::CWideString() : m_buffer(new char16_t[1]{0}), m_capacity(1) {}

CWideString::CWideString(const CWideString& other)
{
    if (other.m_buffer != nullptr)
        Replace(other.m_buffer, WideLen(other.m_buffer));
}

// The source is left in the valid state without a buffer; with capacity 0, its next non-null
// assignment allocates again.
CWideString::CWideString(CWideString&& other) noexcept
    : m_buffer(std::exchange(other.m_buffer, nullptr)), m_length(std::exchange(other.m_length, 0)),
      m_growStep(other.m_growStep), m_capacity(std::exchange(other.m_capacity, 0))
{
}

CWideString::CWideString(const char16_t* text)
{
    if (text != nullptr)
        Replace(text, WideLen(text));
}

CWideString::CWideString(const char* text)
{
    ReplaceWidened(text);
}

CWideString::~CWideString()
{
    delete[] m_buffer;
    m_buffer = nullptr;
}

CWideString& CWideString::operator=(const CWideString& other)
{
    if (this != &other)
        *this = other.m_buffer;
    return *this;
}

CWideString& CWideString::operator=(const char16_t* text)
{
    if (text == nullptr)
    {
        if (m_buffer != nullptr)
            m_buffer[0] = 0;
        m_length = 0;
        return *this;
    }
    Replace(text, WideLen(text));
    return *this;
}

CWideString& CWideString::operator=(const char* text)
{
    ReplaceWidened(text);
    return *this;
}

CWideString& CWideString::operator=(int32_t value)
{
    // The longest result, "-2147483648", takes 11 units plus the terminator.
    char16_t digits[12];
    IntToWide(value, digits, 10);
    Replace(digits, WideLen(digits));
    return *this;
}

// Needs a non-null text and its length. With a grow step of 1 a new buffer fits exactly ("abc"
// gets 4 units), while a text that fits reuses the old buffer and leaves the capacity alone.
void CWideString::Replace(const char16_t* text, int32_t length)
{
    if (m_capacity < length + 1)
    {
        // The new buffer is filled before the old one goes, in case the text lies inside it.
        const int32_t capacity = length + m_growStep;
        auto* buffer = new char16_t[static_cast<size_t>(capacity)];
        std::copy_n(text, length, buffer);
        buffer[length] = 0;
        delete[] m_buffer;
        m_buffer = buffer;
        m_capacity = capacity;
    }
    else
    {
        // The text may be part of this very buffer, for example when TextAfter is given its own
        // string as target, so the ranges can overlap.
        std::memmove(m_buffer, text, static_cast<size_t>(length) * sizeof(char16_t));
        m_buffer[length] = 0;
    }
    m_length = WideLen(m_buffer);
}

void CWideString::ReplaceWidened(const char* text)
{
    if (text == nullptr)
    {
        if (m_buffer != nullptr)
            m_buffer[0] = 0;
        m_length = 0;
        return;
    }
    const auto length = static_cast<int32_t>(std::strlen(text));
    if (m_capacity < length + 1)
    {
        delete[] m_buffer;
        m_capacity = length + m_growStep;
        m_buffer = new char16_t[static_cast<size_t>(m_capacity)];
    }
    AsciiToWide(m_buffer, text);
    m_length = WideLen(m_buffer);
}

// The count is taken before anything moves, which lets a string be appended to itself: the copy in
// place may overwrite the old terminator, and the other branch reads both parts before the old
// buffer goes. "ab" plus "cd" needs 5 units and gets 2 + 2 + 1 = 5.
void CWideString::AppendUnits(const char16_t* text, int32_t count)
{
    if (count <= 0)
        return;
    const int32_t length = m_length;
    if (m_capacity < length + count + 1)
    {
        const int32_t capacity = length + count + m_growStep;
        auto* buffer = new char16_t[static_cast<size_t>(capacity)];
        std::copy_n(m_buffer, length, buffer);
        std::copy_n(text, count, buffer + length);
        buffer[length + count] = 0;
        delete[] m_buffer;
        m_buffer = buffer;
        m_capacity = capacity;
    }
    else
    {
        std::memmove(m_buffer + length, text, static_cast<size_t>(count) * sizeof(char16_t));
        m_buffer[length + count] = 0;
    }
    m_length = WideLen(m_buffer);
}

const char16_t* CWideString::Append(const char16_t* text)
{
    if (text != nullptr)
        AppendUnits(text, WideLen(text));
    // This is null when the string had no buffer and nothing was appended.
    return m_buffer;
}

CWideString& CWideString::operator+=(const CWideString& other)
{
    Append(other.m_buffer);
    return *this;
}

CWideString& CWideString::operator+=(const char16_t* text)
{
    Append(text);
    return *this;
}

void CWideString::AppendNumber(int32_t value)
{
    char16_t digits[12];
    IntToWide(value, digits, 10);
    Append(digits);
}

void CWideString::AppendChar(char16_t unit)
{
    const int32_t length = m_length;
    if (m_capacity < length + 2)
    {
        const int32_t capacity = length + 2;
        auto* buffer = new char16_t[static_cast<size_t>(capacity)];
        std::copy_n(m_buffer, length, buffer);
        delete[] m_buffer;
        m_buffer = buffer;
        m_capacity = capacity;
    }
    m_buffer[length] = unit;
    m_buffer[length + 1] = 0;
    // Appending a zero unit leaves the length as it was, which length + 1 would get wrong.
    m_length = WideLen(m_buffer);
}

void CWideString::Prepend(const CWideString& other)
{
    const int32_t length = m_length;
    const int32_t otherLength = other.m_buffer != nullptr ? other.m_length : 0;
    const int32_t spare = std::max(m_growStep, otherLength);
    // With "ab" put before "cd" in a buffer of 3, spare is 2; 2 + 2 is not below 3, so the
    // capacity becomes 3 + 2 = 5, exactly four units and the terminator.
    int32_t capacity = length + spare < m_capacity ? m_capacity : m_capacity + spare;
    // A string without a buffer has no room for the terminator in the rule above.
    capacity = std::max(capacity, length + otherLength + 1);
    // A new buffer is made even when the old one has room, so both sources stay intact until they
    // are copied, also when other is this string.
    auto* buffer = new char16_t[static_cast<size_t>(capacity)];
    std::copy_n(other.m_buffer, otherLength, buffer);
    std::copy_n(m_buffer, length, buffer + otherLength);
    buffer[otherLength + length] = 0;
    delete[] m_buffer;
    m_buffer = buffer;
    m_capacity = capacity;
    m_length = WideLen(m_buffer);
}

const CWideString& CWideString::operator+(const CWideString& other) const
{
    // Built apart from the shared result, since either operand may be that result.
    CWideString sum(*this);
    sum += other;
    CWideString& shared = SharedSum();
    shared = sum;
    return shared;
}

bool CWideString::EqualsNoCase(const CWideString& other) const
{
    // A string without a buffer counts as empty here and equals any other empty one, whereas
    // EqualsAscii rejects it.
    const char16_t* a = m_buffer != nullptr ? m_buffer : u"";
    const char16_t* b = other.m_buffer != nullptr ? other.m_buffer : u"";
    return WideCompareNoCase(a, b) == 0;
}

bool CWideString::DiffersNoCase(const CWideString& other) const
{
    return !EqualsNoCase(other);
}

bool CWideString::EqualsAscii(const char* text) const
{
    if (m_buffer == nullptr)
        return false;
    if (text == nullptr)
        return m_length == 0;
    // A mismatch at the 8-bit text's terminator stops the loop before it reads further.
    for (int32_t i = 0; i < m_length; ++i)
    {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80 || byte != m_buffer[i])
            return false;
    }
    return true;
}

bool CWideString::StartsWithAscii(const char* text) const
{
    if (m_buffer == nullptr)
        return false;
    if (text == nullptr)
        return true;
    // If this string ends first, its terminator differs from the non-zero byte, so the loop
    // returns before reading further.
    for (int32_t i = 0; text[i] != 0; ++i)
    {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80 || byte != m_buffer[i])
            return false;
    }
    return true;
}

// A negative index turns into a large unsigned one and gets the zero unit too. A pointer into the
// text holds only until the buffer is replaced.
const char16_t* CWideString::CharAt(uint32_t index) const
{
    if (index < static_cast<uint32_t>(m_length))
        return &m_buffer[index];
    return &kZeroUnit;
}

void CWideString::ToUpper()
{
    for (int32_t i = 0; i < m_length; ++i)
        m_buffer[i] = WideCharToUpper(m_buffer[i]);
}

void CWideString::ToLower()
{
    for (int32_t i = 0; i < m_length; ++i)
    {
        if (m_buffer[i] >= u'A' && m_buffer[i] <= u'Z')
            m_buffer[i] = static_cast<char16_t>(m_buffer[i] + 0x20);
    }
}

void CWideString::Capitalize()
{
    for (int32_t i = 0; i < m_length; ++i)
    {
        // "old-town [north]" becomes "Old-Town [North]".
        if (i == 0 || IsCapitalizeSeparator(m_buffer[i - 1]))
            m_buffer[i] = WideCharToUpper(m_buffer[i]);
    }
}

void CWideString::TextAfter(CWideString& target, char16_t unit) const
{
    const char16_t* const begin = m_buffer;
    const char16_t* const end = begin + m_length;
    const char16_t* const found = begin != nullptr ? std::find(begin, end, unit) : nullptr;
    // The cast selects the char16_t overload; a bare nullptr would fit the char overload equally
    // well. The target keeps its buffer.
    if (found == nullptr || found == end)
        target = static_cast<const char16_t*>(nullptr);
    else
        target = found + 1;
}

void CWideString::ParseRange(int32_t& first, int32_t& second) const
{
    first = 0;
    second = 0;
    if (m_buffer == nullptr)
        return;
    // Text before '[' is skipped, so "Level [10-25]" gives 10 and 25. The end of the text also
    // ends the second number: "[3-8" gives 3 and 8.
    const char16_t* p = m_buffer;
    while (*p != 0 && *p != u'[')
        ++p;
    if (*p == 0)
        return;
    ++p;
    // Unsigned so that a long run of units wraps instead of overflowing.
    uint32_t value = 0;
    for (; *p != 0 && *p != u'-'; ++p)
        value = value * 10 + (static_cast<uint32_t>(*p) - u'0');
    first = static_cast<int32_t>(value);
    if (*p == 0)
        return;
    ++p;
    value = 0;
    for (; *p != 0 && *p != u']'; ++p)
        value = value * 10 + (static_cast<uint32_t>(*p) - u'0');
    second = static_cast<int32_t>(value);
}

bool CWideString::DropLastChar(char16_t unit)
{
    // The length is tested first because a string without a buffer has no last unit to read. One
    // call removes one unit: "a,," becomes "a,".
    if (m_length == 0 || m_buffer[m_length - 1] != unit)
        return false;
    m_buffer[m_length - 1] = 0;
    m_length = WideLen(m_buffer);
    return true;
}
