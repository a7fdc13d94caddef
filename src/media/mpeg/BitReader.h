#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Reads bits most significant first from a block of bytes; bytes at or past the block's end read as zeros,
// so a damaged or cut stream can never make it read outside the block.
class CBitReader
{
public:
    CBitReader() = default;
    CBitReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    // The next n bits (0..32) without moving.
    [[nodiscard]] uint32_t Peek(int32_t n) const
    {
        if (n <= 0)
            return 0;
        const uint64_t word = Load64(static_cast<size_t>(m_position >> 3)) << (m_position & 7);
        return static_cast<uint32_t>(word >> (64 - n));
    }
    // The next 57 bits or more, most significant first in a 64-bit word.
    [[nodiscard]] uint64_t Peek64() const
    {
        return Load64(static_cast<size_t>(m_position >> 3)) << (m_position & 7);
    }
    uint32_t Get(int32_t n)
    {
        const uint32_t value = Peek(n);
        m_position += static_cast<uint64_t>(n > 0 ? n : 0);
        return value;
    }
    void Skip(uint64_t bits) { m_position += bits; }

    [[nodiscard]] uint64_t Position() const { return m_position; }
    void SetPosition(uint64_t bits) { m_position = bits; }
    [[nodiscard]] uint64_t SizeInBits() const { return static_cast<uint64_t>(m_size) * 8; }
    [[nodiscard]] const uint8_t* Data() const { return m_data; }
    [[nodiscard]] size_t Size() const { return m_size; }

private:
    [[nodiscard]] uint64_t Load64(size_t at) const
    {
        if (at < m_size && m_size - at >= 8)
        {
            uint64_t word = 0;
            std::memcpy(&word, m_data + at, 8);
            return __builtin_bswap64(word);
        }
        uint64_t word = 0;
        for (size_t i = 0; i < 8; ++i)
            word = (word << 8) | (at + i < m_size ? m_data[at + i] : 0u);
        return word;
    }

    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
    uint64_t m_position = 0;
};
