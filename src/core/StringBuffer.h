#pragma once

// The client's growable 8-bit string, for texts that never reach the screen as UTF-16 (configuration
// values, gump layout commands, queued speech). It grows like CWideString, with 64 spare bytes.

#include <cstdint>

class CStringBuffer
{
public:
    CStringBuffer() = default;
    // Null gives the empty state; otherwise a buffer of length + 64 bytes.
    explicit CStringBuffer(const char* text);
    CStringBuffer(const CStringBuffer&) = delete;
    CStringBuffer& operator=(const CStringBuffer&) = delete;
    CStringBuffer(CStringBuffer&& other) noexcept;
    CStringBuffer& operator=(CStringBuffer&& other) noexcept;
    ~CStringBuffer() { Free(); }

    // Releases the text; the pointer becomes null.
    void Free();
    [[nodiscard]] const char* GetText() const { return m_text; }
    [[nodiscard]] int32_t GetLength() const { return m_length; }
    [[nodiscard]] int32_t GetCapacity() const { return m_capacity; }

    // Null empties the string but keeps its buffer.
    void Assign(const char* text);
    // Null or empty text appends nothing. Returns the text.
    const char* Append(const char* text);
    CStringBuffer& operator+=(const char* text);
    void AppendNumber(int32_t value);
    // When length + 2 bytes do not fit, the buffer is replaced by one of exactly length + 2 bytes.
    void AppendChar(char byte);

private:
    static constexpr int32_t kGrowStep = 64;

    char* m_text = nullptr;
    int32_t m_length = 0;
    int32_t m_growStep = kGrowStep;
    int32_t m_capacity = 0;
};
