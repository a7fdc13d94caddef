#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// Removes the 16-byte pad from what the server sends in the game phase: byte n of the stream is
// XORed with pad[n mod 16], the count running on across reads and packets. The pad is the MD5 of the
// stream cipher's first block.
class CReceivePad
{
public:
    static constexpr std::size_t kPadSize = 16;

    // False (logged) when libgcrypt cannot hash; the pad is then all zeros.
    [[nodiscard]] bool Init(std::span<const uint8_t> block);

    void Apply(std::span<uint8_t> bytes);

    void Reset() { m_index = 0; }

    [[nodiscard]] std::span<const uint8_t, kPadSize> Pad() const { return m_pad; }

private:
    std::array<uint8_t, kPadSize> m_pad{};
    std::size_t m_index = 0;
};
