/*
 * Produces a Twofish key stream and XORs it over the caller's bytes. Init must come first: it keys
 * the cipher and enciphers the starting block, which Encipher then uses up through m_index and
 * renews through EncipherBlock. A null m_handle marks the cipher as unusable, and a failure in
 * either step leaves it so.
 */
#include "net/GameStreamCipher.h"

#include "net/CryptoLibrary.h"

#include <cstdio>
#include <gcrypt.h>

CGameStreamCipher::~CGameStreamCipher()
{
    if (m_handle != nullptr)
        gcry_cipher_close(m_handle);
}

bool CGameStreamCipher::Init(const uint32_t keyWord)
{
    m_index = 0;
    for (std::size_t i = 0; i < kBlockSize; ++i)
        m_block[i] = static_cast<uint8_t>(i);
    // A second Init closes the earlier handle, which would otherwise leak.
    if (m_handle != nullptr)
    {
        gcry_cipher_close(m_handle);
        m_handle = nullptr;
    }
    if (!EnsureCryptoLibrary())
        return false;

    std::array<uint8_t, 16> key{};
    // Word 0x04030201 gives the key bytes 01 02 03 04, four times over.
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<uint8_t>(keyWord >> (8 * (i % 4)));

    gcry_error_t error = gcry_cipher_open(&m_handle, GCRY_CIPHER_TWOFISH128, GCRY_CIPHER_MODE_ECB, 0);
    if (error == 0)
        error = gcry_cipher_setkey(m_handle, key.data(), key.size());
    if (error != 0)
    {
        std::fprintf(stderr, "net: cannot set up the stream cipher: %s\n", gcry_strerror(error));
        if (m_handle != nullptr)
            gcry_cipher_close(m_handle);
        m_handle = nullptr;
        return false;
    }
    return EncipherBlock();
}

bool CGameStreamCipher::EncipherBlock()
{
    // Null input with length 0 makes libgcrypt encrypt in place; ECB needs whole 16-byte blocks,
    // and 256 bytes are sixteen of them.
    const gcry_error_t error = gcry_cipher_encrypt(m_handle, m_block.data(), m_block.size(), nullptr, 0);
    if (error != 0)
    {
        std::fprintf(stderr, "net: stream cipher failed: %s\n", gcry_strerror(error));
        gcry_cipher_close(m_handle);
        m_handle = nullptr;
        return false;
    }
    return true;
}

void CGameStreamCipher::Encipher(const std::span<uint8_t> bytes)
{
    if (m_handle == nullptr)
        return;
    for (uint8_t& byte : bytes)
    {
        // The block is renewed only when a further byte is wanted, so after exactly 256 bytes
        // Block() still shows the used one.
        if (m_index == kBlockSize)
        {
            if (!EncipherBlock())
                return;
            m_index = 0;
        }
        byte ^= m_block[m_index++];
    }
}

uint32_t StreamKeyWord(const uint32_t seed, const int seedMode, const CipherConstants& constants)
{
    // Reverses the bytes: seed 0x01020304 becomes 0x04030201, which Init spreads as 01 02 03 04.
    const uint32_t wireOrder = ((seed >> 24) & 0xFFu) | ((seed >> 8) & 0xFF00u) | ((seed << 8) & 0xFF0000u) |
                               ((seed << 24) & 0xFF000000u);
    return seedMode == 0 ? wireOrder ^ constants.streamKeyMode0 : wireOrder;
}
