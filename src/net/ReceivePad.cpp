/*
 * Undoes a repeating XOR over a received stream. Init hashes the key block into the pad and starts
 * at its first byte; Apply then works in place and carries the index from call to call, so the
 * bytes must come in stream order, each once.
 */
#include "net/ReceivePad.h"

#include "net/CryptoLibrary.h"

#include <cstring>

bool CReceivePad::Init(const std::span<const uint8_t> block)
{
    m_index = 0;
    static_assert(kPadSize == kMd5DigestSize, "an MD5 digest");
    return Md5Digest(block, m_pad);
}

void CReceivePad::Apply(const std::span<uint8_t> bytes)
{
    uint8_t* at = bytes.data();
    std::size_t left = bytes.size();
    std::size_t index = m_index;
    if (left >= kPadSize)
    {
        // The pad as it lines up with the next 16 bytes, applied 8 bytes at a time; whole pads leave
        // the index where it was.
        std::array<uint8_t, kPadSize> turned;
        // With index 5, 20 bytes take one turned block starting at pad[5]; the last 4 use pad[5]
        // to pad[8] and leave the index at 9.
        for (std::size_t i = 0; i < kPadSize; ++i)
            turned[i] = m_pad[(index + i) % kPadSize];
        uint64_t low = 0;
        uint64_t high = 0;
        std::memcpy(&low, turned.data(), 8);
        std::memcpy(&high, turned.data() + 8, 8);
        for (; left >= kPadSize; left -= kPadSize, at += kPadSize)
        {
            uint64_t first = 0;
            uint64_t second = 0;
            std::memcpy(&first, at, 8);
            std::memcpy(&second, at + 8, 8);
            first ^= low;
            second ^= high;
            std::memcpy(at, &first, 8);
            std::memcpy(at + 8, &second, 8);
        }
    }
    for (; left > 0; --left)
    {
        *at++ ^= m_pad[index];
        index = (index + 1) % kPadSize;
    }
    m_index = index;
}
