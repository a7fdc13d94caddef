#pragma once

// The client's UTF-16 string: an owned, zero-terminated buffer that grows by a fixed number of spare units.
// A string may have no buffer at all; it then has length 0 and capacity 0 and reads as empty.

#include <cstdint>

class CWideString
{
public:
    CWideString();
    CWideString(const CWideString& other);
    CWideString(CWideString&& other) noexcept;
    explicit CWideString(const char16_t* text);
    // Each byte is widened to the unit of the same value (0-255).
    explicit CWideString(const char* text);
    ~CWideString();

    // A null pointer or a source without a buffer empties the string but keeps its buffer (so there is no
    // move assignment: it would give the buffer away).
    CWideString& operator=(const CWideString& other);
    CWideString& operator=(const char16_t* text);
    CWideString& operator=(const char* text);
    // The decimal text of the value.
    CWideString& operator=(int32_t value);

    // Null or empty text appends nothing. Returns the buffer.
    const char16_t* Append(const char16_t* text);
    CWideString& operator+=(const CWideString& other);
    CWideString& operator+=(const char16_t* text);
    void AppendNumber(int32_t value);
    // When the unit does not fit, the buffer is replaced by one of exactly length + 2 units.
    void AppendChar(char16_t unit);
    // The text becomes other's text followed by the old text.
    void Prepend(const CWideString& other);

    // Sets one shared result string to this text followed by other's and returns it; every call
    // overwrites the previous result, so copy it before the next call.
    const CWideString& operator+(const CWideString& other) const;

    [[nodiscard]] bool EqualsNoCase(const CWideString& other) const;
    [[nodiscard]] bool DiffersNoCase(const CWideString& other) const;
    // True when every unit equals the byte at its position, up to this string's end (the 8-bit text may go
    // on). Bytes 0x80-0xFF never equal a unit. False without a buffer.
    [[nodiscard]] bool EqualsAscii(const char* text) const;
    // True when the string begins with the whole 8-bit text. False without a buffer.
    [[nodiscard]] bool StartsWithAscii(const char* text) const;

    // The unit at index, or a shared zero unit when index is out of range.
    [[nodiscard]] const char16_t* CharAt(uint32_t index) const;
    [[nodiscard]] const char16_t* GetText() const { return m_buffer; }
    [[nodiscard]] int32_t GetLength() const { return m_length; }
    [[nodiscard]] int32_t GetCapacity() const { return m_capacity; }
    [[nodiscard]] bool IsEmpty() const { return m_buffer == nullptr || m_buffer[0] == 0; }

    // Only a-z / A-Z change.
    void ToUpper();
    void ToLower();
    // Upper-cases the first unit and every unit after a line feed, a space, '-' or '['.
    void Capitalize();
    // Assigns to target the text after the first occurrence of unit; empty when it does not occur.
    void TextAfter(CWideString& target, char16_t unit) const;
    // Reads "[a-b]" as two decimal numbers; both start at 0 and a missing bracket or dash leaves the rest
    // at 0. Units are not checked to be digits.
    void ParseRange(int32_t& first, int32_t& second) const;
    // Removes the last unit when it equals unit.
    bool DropLastChar(char16_t unit);

private:
    void Replace(const char16_t* text, int32_t length);
    void ReplaceWidened(const char* text);
    void AppendUnits(const char16_t* text, int32_t count);

    char16_t* m_buffer = nullptr;
    int32_t m_length = 0;
    int32_t m_growStep = 1;
    int32_t m_capacity = 0;
};
