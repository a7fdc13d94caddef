#include "net/ReceivePad.h"

#include "net/CryptoLibrary.h"

#include <gcrypt.h>

bool CReceivePad::Init(const std::span<const uint8_t> block)
{
    m_pad.fill(0);
    m_index = 0;
    if (!EnsureCryptoLibrary())
        return false;
    static_assert(kPadSize == 16, "an MD5 digest");
    gcry_md_hash_buffer(GCRY_MD_MD5, m_pad.data(), block.data(), block.size());
    return true;
}

void CReceivePad::Apply(const std::span<uint8_t> bytes)
{
    for (uint8_t& byte : bytes)
    {
        byte ^= m_pad[m_index];
        m_index = (m_index + 1) % kPadSize;
    }
}
