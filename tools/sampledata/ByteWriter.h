#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace sampledata
{

using Bytes = std::vector<uint8_t>;

// Appends little-endian fields to a byte vector.
class CByteWriter
{
public:
    explicit CByteWriter(Bytes& bytes) : m_bytes(bytes) {}

    void Put8(uint8_t value) { m_bytes.push_back(value); }
    void Put16(uint16_t value)
    {
        m_bytes.push_back(static_cast<uint8_t>(value));
        m_bytes.push_back(static_cast<uint8_t>(value >> 8));
    }
    void Put32(uint32_t value)
    {
        Put16(static_cast<uint16_t>(value));
        Put16(static_cast<uint16_t>(value >> 16));
    }
    void PutBytes(std::span<const uint8_t> bytes)
    {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    }
    // A text in a zero-padded field of the given size; a longer text is cut to size - 1 characters.
    void PutFixedText(std::string_view text, size_t fieldSize)
    {
        for (size_t i = 0; i < fieldSize; ++i)
            m_bytes.push_back(i + 1 < fieldSize && i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
    }
    void PutText(std::string_view text) { m_bytes.insert(m_bytes.end(), text.begin(), text.end()); }
    void Patch32(size_t at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
    [[nodiscard]] size_t Size() const { return m_bytes.size(); }

private:
    Bytes& m_bytes;
};

} // namespace sampledata
