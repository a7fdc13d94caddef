#pragma once

// The server side of the game protocol, written apart from the client's code: it shares with the
// client only the packet-length table, the Huffman code table and the cipher constants. What the
// client enciphers is deciphered here, and what is sent is compressed and padded here, so a fault in
// either side shows as a mismatch.

#include "net/CipherConstants.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace testshard
{

using Bytes = std::vector<uint8_t>;

// Sets up libgcrypt once, on the calling thread; false when it cannot be used.
[[nodiscard]] bool PrepareCryptoLibrary();

// Removes the client's login-phase cipher: a key-word pair from the seed, stepped after every byte.
class CLoginDecipher
{
public:
    void Key(uint32_t seed, const CipherConstants& constants);
    void Apply(std::span<uint8_t> bytes);

private:
    uint32_t m_low = 0;  // the word whose low byte masks the next byte
    uint32_t m_high = 0; // the other word
    CipherConstants m_constants{};
};

// The Twofish key stream of the client's game phase, and the MD5 pad of the server's.
class CStreamKeys
{
public:
    CStreamKeys() = default;
    ~CStreamKeys();
    CStreamKeys(const CStreamKeys&) = delete;
    CStreamKeys& operator=(const CStreamKeys&) = delete;

    // seedMode 1: a connection made by a relay; 0: any other (its key is mixed with a constant).
    [[nodiscard]] bool Key(uint32_t seed, int seedMode, const CipherConstants& constants);

    // Removes the key stream from bytes the client sent in the game phase.
    void DecipherFromClient(std::span<uint8_t> bytes);
    // Adds the pad to bytes going to the client in the game phase.
    void PadToClient(std::span<uint8_t> bytes);

    [[nodiscard]] const std::array<uint8_t, 16>& Pad() const { return m_pad; }

private:
    [[nodiscard]] bool NextBlock();

    void* m_cipher = nullptr; // the libgcrypt handle
    std::array<uint8_t, 256> m_block{};
    std::size_t m_used = 0;
    std::array<uint8_t, 16> m_pad{};
    std::size_t m_padAt = 0;
};

// Appends the compressed form of one packet: its codes, the end code, zero bits to a whole byte.
void CompressPacket(std::span<const uint8_t> packet, Bytes& out);

// Cuts the client's (deciphered) bytes into packets by the length table.
class CClientFramer
{
public:
    void Add(std::span<const uint8_t> bytes);
    // The next whole packet; nothing while it has not all arrived. A stream that cannot be cut (an id
    // without a row, a length below 3) gives the rest of the bytes as one packet and marks the stream bad.
    [[nodiscard]] std::optional<Bytes> Next();
    [[nodiscard]] bool IsBad() const { return m_bad; }

private:
    Bytes m_bytes;
    bool m_bad = false;
};

// A packet in wire form with its length filled in (variable-length ids) from the given body.
[[nodiscard]] Bytes MakePacket(uint8_t id, std::span<const uint8_t> body);

} // namespace testshard
