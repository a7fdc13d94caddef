/*
 * Init mixes the two halves of the seed and their complements into a pair of key words, which
 * Encipher shifts into one another; Init must therefore run before the first byte.
 */
#include "net/LoginCipher.h"

void CLoginCipher::Init(const uint32_t seed, const CipherConstants& constants)
{
    const uint32_t notSeed = ~seed;
    m_key0 = (((notSeed & 0xFFFFu) ^ constants.loginMixA) << 16) | ((seed & 0xFFFFu) ^ constants.loginMixB);
    m_key1 = (((notSeed >> 16) ^ constants.loginMixC) << 16) | ((seed >> 16) ^ constants.loginMixD);
    m_stepE = constants.loginStepE;
    m_stepF = constants.loginStepF;
    m_stepG = constants.loginStepG;
}

void CLoginCipher::Encipher(const std::span<uint8_t> bytes)
{
    for (uint8_t& byte : bytes)
    {
        byte ^= static_cast<uint8_t>(m_key0);
        // Key word 0 still needs this word's old low bit.
        const uint32_t oldKey1 = m_key1;
        uint32_t t = (m_key1 >> 1) | (m_key0 << 31);
        t ^= m_stepE;
        t = (t >> 1) | (m_key0 << 31);
        m_key1 = t ^ m_stepF;
        m_key0 = ((m_key0 >> 1) | (oldKey1 << 31)) ^ m_stepG;
    }
}
