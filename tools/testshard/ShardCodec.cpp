/*
 * Undoes the client's ciphers, cuts the plain bytes into packets, and builds, compresses and pads
 * the packets that go back. Incoming bytes pass through CLoginDecipher or CStreamKeys and then
 * CClientFramer; outgoing ones go from MakePacket through CompressPacket to PadToClient. Key must
 * run before a cipher is used. The ciphers keep their position between calls, so each byte must
 * pass through once and in order, though the pieces it arrives in may be of any size.
 */
#include "testshard/ShardCodec.h"

#include "net/HuffmanTable.h"
#include "net/PacketTable.h"

#include <cstdio>
#include <gcrypt.h>

namespace testshard
{

void CLoginDecipher::Key(const uint32_t seed, const CipherConstants& constants)
{
    m_constants = constants;
    const uint32_t inverted = ~seed;
    m_low = (uint32_t{static_cast<uint16_t>(inverted ^ constants.loginMixA)} << 16) |
            static_cast<uint16_t>(seed ^ constants.loginMixB);
    m_high = (uint32_t{static_cast<uint16_t>((inverted >> 16) ^ constants.loginMixC)} << 16) |
             static_cast<uint16_t>((seed >> 16) ^ constants.loginMixD);
}

void CLoginDecipher::Apply(const std::span<uint8_t> bytes)
{
    for (uint8_t& byte : bytes)
    {
        byte = static_cast<uint8_t>(byte ^ (m_low & 0xFFu));
        // Both shifts of the high word take in this same low bit of the old low word, so it is
        // saved before either word changes.
        const uint32_t carry = m_low << 31;
        uint32_t mixed = ((m_high >> 1) | carry) ^ m_constants.loginStepE;
        mixed = ((mixed >> 1) | carry) ^ m_constants.loginStepF;
        // Needs the high word from before this step, which is why m_high is only overwritten on
        // the next line.
        const uint32_t nextLow = ((m_low >> 1) | (m_high << 31)) ^ m_constants.loginStepG;
        m_high = mixed;
        m_low = nextLow;
    }
}

CStreamKeys::~CStreamKeys()
{
    if (m_cipher != nullptr)
        gcry_cipher_close(static_cast<gcry_cipher_hd_t>(m_cipher));
}

bool PrepareCryptoLibrary()
{
    // A static local runs the setup on the first call only; later calls get the stored result,
    // even a failure.
    static const bool ready = []
    {
        if (gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P))
            return true;
        if (gcry_check_version(GCRYPT_VERSION) == nullptr)
            return false;
        gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        return true;
    }();
    return ready;
}

bool CStreamKeys::Key(const uint32_t seed, const int seedMode, const CipherConstants& constants)
{
    if (!PrepareCryptoLibrary())
        return false;
    // Keying again drops the old handle. The pointer is cleared as well, so a failed open below
    // does not leave the destructor a closed handle.
    if (m_cipher != nullptr)
        gcry_cipher_close(static_cast<gcry_cipher_hd_t>(m_cipher));
    m_cipher = nullptr;

    // The key is the seed's bytes as they were sent, four times; other connections mix in a constant
    // taken as a little-endian word over those bytes.
    std::array<uint8_t, 4> word{static_cast<uint8_t>(seed >> 24), static_cast<uint8_t>(seed >> 16),
                                static_cast<uint8_t>(seed >> 8), static_cast<uint8_t>(seed)};
    // The constant's lowest byte goes onto the first byte sent, which is the seed's highest.
    if (seedMode == 0)
        for (int i = 0; i < 4; ++i)
            word[i] = static_cast<uint8_t>(word[i] ^ (constants.streamKeyMode0 >> (8 * i)));
    std::array<uint8_t, 16> key{};
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = word[i % 4];

    gcry_cipher_hd_t handle = nullptr;
    if (gcry_cipher_open(&handle, GCRY_CIPHER_TWOFISH128, GCRY_CIPHER_MODE_ECB, 0) != 0)
        return false;
    // Stored before the key is set, so the destructor still closes the handle if that fails.
    m_cipher = handle;
    if (gcry_cipher_setkey(handle, key.data(), key.size()) != 0)
        return false;
    for (std::size_t i = 0; i < m_block.size(); ++i)
        m_block[i] = static_cast<uint8_t>(i);
    if (!NextBlock())
        return false;
    // The pad is the digest of the first encrypted block, so it is taken before any refill. The
    // same block then serves as the first 256 key bytes.
    gcry_md_hash_buffer(GCRY_MD_MD5, m_pad.data(), m_block.data(), m_block.size());
    m_used = 0;
    m_padAt = 0;
    return true;
}

bool CStreamKeys::NextBlock()
{
    // Encrypts the block in place, so each refill is made from the one before it.
    return gcry_cipher_encrypt(static_cast<gcry_cipher_hd_t>(m_cipher), m_block.data(), m_block.size(),
                               nullptr, 0) == 0;
}

void CStreamKeys::DecipherFromClient(const std::span<uint8_t> bytes)
{
    for (uint8_t& byte : bytes)
    {
        if (m_used == m_block.size())
        {
            if (!NextBlock())
                std::fprintf(stderr, "testshard: the key stream failed\n");
            m_used = 0;
        }
        byte = static_cast<uint8_t>(byte ^ m_block[m_used++]);
    }
}

void CStreamKeys::PadToClient(const std::span<uint8_t> bytes)
{
    for (uint8_t& byte : bytes)
    {
        byte = static_cast<uint8_t>(byte ^ m_pad[m_padAt]);
        m_padAt = (m_padAt + 1) & 15;
    }
}

void CompressPacket(const std::span<const uint8_t> packet, Bytes& out)
{
    uint64_t pending = 0;
    int pendingBits = 0;
    const auto put = [&](const HuffmanCode& code)
    {
        pending = (pending << code.bitCount) | code.code;
        pendingBits += code.bitCount;
        // With 3 bits pending and a 7-bit code there are 10: the upper 8 go out and 2 wait for the
        // next code.
        while (pendingBits >= 8)
        {
            pendingBits -= 8;
            out.push_back(static_cast<uint8_t>(pending >> pendingBits));
        }
        pending &= (uint64_t{1} << pendingBits) - 1;
    };
    for (const uint8_t byte : packet)
        put(kHuffmanCodeTable[byte]);
    put(kHuffmanCodeTable[kHuffmanEndSymbol]);
    if (pendingBits > 0)
        out.push_back(static_cast<uint8_t>(pending << (8 - pendingBits)));
}

void CClientFramer::Add(const std::span<const uint8_t> bytes)
{
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

std::optional<Bytes> CClientFramer::Next()
{
    if (m_bytes.empty())
        return std::nullopt;
    std::size_t length = 0;
    const uint8_t id = m_bytes[0];
    if (m_bad || id >= kPacketTableRows)
        m_bad = true;
    else if ((kPacketLengthTable[id].lengthWord & kVariableLengthBit) == 0)
        length = kPacketLengthTable[id].lengthWord;
    else if (m_bytes.size() < 3)
        return std::nullopt;
    else if ((length = static_cast<std::size_t>(m_bytes[1]) << 8 | m_bytes[2]) < 3)
        m_bad = true;
    // Handing over everything empties the buffer, so a caller that loops until nothing is returned
    // still ends.
    if (m_bad)
        length = m_bytes.size();
    if (m_bytes.size() < length)
        return std::nullopt;
    Bytes packet(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(length));
    m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(length));
    return packet;
}

Bytes MakePacket(const uint8_t id, const std::span<const uint8_t> body)
{
    Bytes packet;
    packet.push_back(id);
    const bool variable =
        id < kPacketTableRows && (kPacketLengthTable[id].lengthWord & kVariableLengthBit) != 0;
    if (variable)
    {
        // The length counts the id and its own two bytes: a body of 5 gives 8.
        const std::size_t total = body.size() + 3;
        packet.push_back(static_cast<uint8_t>(total >> 8));
        packet.push_back(static_cast<uint8_t>(total));
    }
    packet.insert(packet.end(), body.begin(), body.end());
    return packet;
}

} // namespace testshard
