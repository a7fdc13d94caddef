/*
 * Keeps a growing, zero-terminated text in an array the object owns. Assign and Append reuse the
 * buffer while the text and its terminator fit, and otherwise move to a larger one; the other
 * appending calls, except AppendChar, go through Append. A null buffer goes with zero length and
 * capacity, which makes the next store allocate. The length is measured again after each change,
 * so it ends at the first zero byte.
 */
#include "core/StringBuffer.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>

namespace
{

int32_t TextLength(const char* text)
{
    return static_cast<int32_t>(std::strlen(text));
}

} // namespace

CStringBuffer::CStringBuffer(const char* text)
{
    Assign(text);
}

// The source is left empty but usable and keeps its grow step; nulling its pointer prevents a
// second delete of the same array.
CStringBuffer::CStringBuffer(CStringBuffer&& other) noexcept
    : m_text(std::exchange(other.m_text, nullptr)), m_length(std::exchange(other.m_length, 0)),
      m_growStep(other.m_growStep), m_capacity(std::exchange(other.m_capacity, 0))
{
}

CStringBuffer& CStringBuffer::operator=(CStringBuffer&& other) noexcept
{
    if (this != &other)
    {
        Free();
        m_text = std::exchange(other.m_text, nullptr);
        m_length = std::exchange(other.m_length, 0);
        m_growStep = other.m_growStep;
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

void CStringBuffer::Free()
{
    delete[] m_text;
    m_text = nullptr;
    m_length = 0;
    m_capacity = 0;
}

void CStringBuffer::Assign(const char* text)
{
    // Null empties the text but keeps the buffer and its capacity for later use.
    if (text == nullptr)
    {
        if (m_text != nullptr)
            m_text[0] = 0;
        m_length = 0;
        return;
    }
    const int32_t length = TextLength(text);
    if (m_capacity < length + 1)
    {
        // The new buffer is filled before the old one goes, in case the text lies inside it.
        const int32_t capacity = length + m_growStep;
        // The grow step must be at least 1, since it also provides the terminator's place. With a
        // step of 16, "hello" gets 21 bytes, and texts of up to 20 characters then fit without a
        // new buffer.
        auto* buffer = new char[static_cast<size_t>(capacity)];
        std::memcpy(buffer, text, static_cast<size_t>(length) + 1);
        delete[] m_text;
        m_text = buffer;
        m_capacity = capacity;
    }
    else
    {
        std::memmove(m_text, text, static_cast<size_t>(length) + 1);
    }
    m_length = TextLength(m_text);
}

const char* CStringBuffer::Append(const char* text)
{
    // Returns null when nothing has been stored yet, as no buffer is made for an empty text.
    if (text == nullptr || text[0] == 0)
        return m_text;
    const int32_t length = m_length;
    const int32_t count = TextLength(text);
    if (m_capacity < length + count + 1)
    {
        const int32_t capacity = length + count + m_growStep;
        auto* buffer = new char[static_cast<size_t>(capacity)];
        std::copy_n(m_text, length, buffer);
        std::memcpy(buffer + length, text, static_cast<size_t>(count) + 1);
        // Deleted only after both copies, because the appended text may lie in the old buffer.
        delete[] m_text;
        m_text = buffer;
        m_capacity = capacity;
    }
    else
    {
        // The text may be part of this same buffer, and the first byte moved overwrites the old
        // terminator. That is why its length was measured beforehand and a new terminator is
        // written afterwards.
        std::memmove(m_text + length, text, static_cast<size_t>(count));
        m_text[length + count] = 0;
    }
    m_length = TextLength(m_text);
    return m_text;
}

CStringBuffer& CStringBuffer::operator+=(const char* text)
{
    Append(text);
    return *this;
}

void CStringBuffer::AppendNumber(int32_t value)
{
    // The longest value, -2147483648, takes 11 characters; to_chars writes no terminator, so the
    // twelfth byte is held back for it.
    char digits[12];
    const auto result = std::to_chars(digits, digits + sizeof digits - 1, value);
    *result.ptr = 0;
    Append(digits);
}

void CStringBuffer::AppendChar(char byte)
{
    const int32_t length = m_length;
    if (m_capacity < length + 2)
    {
        // Grows by just the byte and the terminator, without the grow step, so a run of calls on a
        // full buffer allocates each time.
        const int32_t capacity = length + 2;
        auto* buffer = new char[static_cast<size_t>(capacity)];
        std::copy_n(m_text, length, buffer);
        delete[] m_text;
        m_text = buffer;
        m_capacity = capacity;
    }
    m_text[length] = byte;
    m_text[length + 1] = 0;
    // Appending a zero byte therefore leaves the length as it was.
    m_length = TextLength(m_text);
}
