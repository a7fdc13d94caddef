#pragma once

#include "net/CipherConstants.h"

#include <cstdint>
#include <span>

// Enciphers what the client sends in the login phase: each byte is XORed with the low byte of key
// word 0, and both key words step on after every byte, across packets, for the life of the
// connection. The key stream does not depend on the data, so the same operation deciphers.
class CLoginCipher
{
public:
    // Derives the two key words from the connection seed.
    void Init(uint32_t seed, const CipherConstants& constants = kDefaultCipherConstants);

    void Encipher(std::span<uint8_t> bytes);

    [[nodiscard]] uint32_t KeyWord0() const { return m_key0; }
    [[nodiscard]] uint32_t KeyWord1() const { return m_key1; }

private:
    uint32_t m_key0 = 0;
    uint32_t m_key1 = 0;
    uint32_t m_stepE = 0;
    uint32_t m_stepF = 0;
    uint32_t m_stepG = 0;
};
