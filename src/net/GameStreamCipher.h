#pragma once

#include "net/CipherConstants.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

struct gcry_cipher_handle;

// The key stream that enciphers what the client sends in the game phase: the bytes 0..255
// enciphered with Twofish in ECB mode under a key made of one 32-bit word four times, then that block
// enciphered again each time its 256 bytes are used up. The stream runs on across packets.
class CGameStreamCipher
{
public:
    static constexpr std::size_t kBlockSize = 256;

    CGameStreamCipher() = default;
    ~CGameStreamCipher();
    CGameStreamCipher(const CGameStreamCipher&) = delete;
    CGameStreamCipher& operator=(const CGameStreamCipher&) = delete;

    // Keys Twofish with the word (least significant byte first, four times) and makes the first
    // block. False (logged) when libgcrypt cannot; the cipher then enciphers nothing.
    [[nodiscard]] bool Init(uint32_t keyWord);

    // XORs the bytes in place with the next bytes of the key stream.
    void Encipher(std::span<uint8_t> bytes);

    // The next key-stream byte is the first of the current block again.
    void Reset() { m_index = 0; }

    // The current 256-byte block; right after Init, the one the receive pad is made from.
    [[nodiscard]] std::span<const uint8_t, kBlockSize> Block() const { return m_block; }

private:
    [[nodiscard]] bool EncipherBlock();

    gcry_cipher_handle* m_handle = nullptr;
    std::array<uint8_t, kBlockSize> m_block{};
    std::size_t m_index = 0;
};

// The stream key word of a connection: the seed's bytes as they go on the wire (most significant
// first) read as a little-endian word, so that the key bytes are the seed bytes four times over.
// Connections not opened by a relay (seed mode 0) XOR the word with a constant.
[[nodiscard]] uint32_t StreamKeyWord(uint32_t seed, int seedMode,
                                     const CipherConstants& constants = kDefaultCipherConstants);
