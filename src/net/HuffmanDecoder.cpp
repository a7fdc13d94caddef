#include "net/HuffmanDecoder.h"

#include "net/HuffmanTable.h"

#include <array>
#include <bit>
#include <cstring>

namespace
{

// Every code is at most kHuffmanMaxBits long, so the next kHuffmanMaxBits bits of the stream select
// one entry: the symbol whose code begins them and the code's length.
struct DecodeEntry
{
    uint16_t symbol;
    uint8_t bitCount; // 0: no code begins with these bits
};

constexpr std::size_t kDecodeTableSize = std::size_t{1} << kHuffmanMaxBits;

constexpr std::array<DecodeEntry, kDecodeTableSize> kDecodeTable = []
{
    std::array<DecodeEntry, kDecodeTableSize> table{};
    for (int symbol = 0; symbol < kHuffmanSymbolCount; ++symbol)
    {
        const HuffmanCode code = kHuffmanCodeTable[static_cast<std::size_t>(symbol)];
        const int spare = kHuffmanMaxBits - code.bitCount;
        const std::size_t first = std::size_t{code.code} << spare;
        for (std::size_t i = 0; i < (std::size_t{1} << spare); ++i)
            table[first + i] = DecodeEntry{static_cast<uint16_t>(symbol), code.bitCount};
    }
    return table;
}();

static_assert(
    []
    {
        for (const DecodeEntry& entry : kDecodeTable)
            if (entry.bitCount == 0)
                return false;
        return true;
    }(),
    "the code must be complete");

// The fast path looks at kWindowBits bits at once and takes every whole code in them, up to
// kMaxSymbolsPerEntry bytes. Each look-up waits on the length the one before it read, so a wider window
// means fewer waits; at 15 bits the lengths (32 KiB) still fit the first-level cache, and the bytes are
// read beside the chain, not in it. An entry's low byte holds the bits they take (bits 0-3) and their count
// (bits 5-7), so that an entry below 32 has no bytes; its next four bytes are the bytes themselves, first
// byte lowest (64-bit entries: a window of 15 bits holds four codes often enough to pay for them). A
// count of 0 means the window starts with the end symbol, whose length is then the entry's bits.
constexpr unsigned kWindowBits = 15;
constexpr unsigned kMaxSymbolsPerEntry = 4;
constexpr std::size_t kMultiTableSize = std::size_t{1} << kWindowBits;
// A refill leaves at least 56 bits pending.
constexpr std::size_t kLookupsPerRefill = 3;
static_assert(kLookupsPerRefill * kWindowBits <= 56, "the look-ups after a refill read only pending bits");
static_assert(kWindowBits > kHuffmanMaxBits, "the first code always lies wholly in the window");
static_assert(kWindowBits < 16, "an entry's length fits in 4 bits");
static_assert(std::endian::native == std::endian::little, "an entry's bytes are stored as they lie");
static_assert(kMaxSymbolsPerEntry <= 4, "an entry's bytes are written as one 32-bit store");

constexpr uint32_t EntryLength(const uint64_t entry)
{
    return static_cast<uint32_t>(entry & 31u);
}

constexpr uint32_t EntryCount(const uint64_t entry)
{
    return static_cast<uint32_t>(entry >> 5) & 7u;
}

// Built when the program starts: worked out while compiling, its 32768 entries take more steps than some
// compilers allow a constant expression.
const std::array<uint64_t, kMultiTableSize> kMultiTable = []
{
    std::array<uint64_t, kMultiTableSize> table{};
    for (uint32_t window = 0; window < kMultiTableSize; ++window)
    {
        uint64_t bytes = 0;
        uint32_t used = 0;
        uint32_t count = 0;
        while (count < kMaxSymbolsPerEntry)
        {
            // The next kHuffmanMaxBits bits after the used ones, zeros past the window.
            const uint32_t next =
                ((window << used) & (kMultiTableSize - 1)) >> (kWindowBits - kHuffmanMaxBits);
            const DecodeEntry entry = kDecodeTable[next];
            if (used + entry.bitCount > kWindowBits)
                break;
            if (entry.symbol == kHuffmanEndSymbol)
            {
                if (count == 0)
                    used = entry.bitCount;
                break;
            }
            bytes |= uint64_t{entry.symbol} << (8 + 8 * count);
            used += entry.bitCount;
            ++count;
        }
        table[window] = bytes | count << 5 | used;
    }
    return table;
}();

// The bits each entry takes, apart, so that the shift of the bit buffer waits on one byte load and
// nothing else. The end symbol takes none here: the look-ups after it in a batch meet it again and add
// nothing, so a batch needs one test at its end.
const std::array<uint8_t, kMultiTableSize> kMultiTableLengths = []
{
    std::array<uint8_t, kMultiTableSize> lengths{};
    for (std::size_t window = 0; window < kMultiTableSize; ++window)
        lengths[window] =
            EntryCount(kMultiTable[window]) == 0 ? 0 : static_cast<uint8_t>(EntryLength(kMultiTable[window]));
    return lengths;
}();

inline uint64_t LoadBigEndian64(const uint8_t* bytes)
{
    uint64_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    if constexpr (std::endian::native == std::endian::little)
        value = __builtin_bswap64(value);
    return value;
}

// The bits of bitCount pending bits that are stream, the rest cleared.
inline uint64_t KeepPending(const uint64_t bits, const unsigned bitCount)
{
    return bitCount == 0 ? 0 : bits & (~uint64_t{0} << (64 - bitCount));
}

} // namespace

CHuffmanDecoder::CHuffmanDecoder(const std::size_t outputCapacity)
    : m_output(std::make_unique_for_overwrite<uint8_t[]>(outputCapacity)), m_capacity(outputCapacity)
{
}

void CHuffmanDecoder::Reset()
{
    m_length = 0;
    m_packetDone = false;
    m_broken = false;
    m_bits = 0;
    m_bitCount = 0;
}

CHuffmanDecoder::EResult CHuffmanDecoder::HuffmanDecode(const std::span<const uint8_t> input,
                                                        std::size_t& consumed)
{
    consumed = 0;
    if (m_broken)
        return EResult::Overflow;
    if (m_packetDone)
    {
        m_packetDone = false;
        m_length = 0;
    }

    // The state lives in locals while decoding, so that storing output never makes the compiler reload
    // it. The bit buffer holds the pending bits from its top down; bytes go in whole, so the lowest
    // bitCount % 8 pending bits are what is left of the last byte taken.
    const uint8_t* const begin = input.data();
    const uint8_t* const end = begin + input.size();
    const uint8_t* in = begin;
    uint64_t bits = m_bits;
    unsigned bitCount = m_bitCount;
    uint8_t* const outBegin = m_output.get();
    uint8_t* const outEnd = outBegin + m_capacity;
    uint8_t* out = outBegin + m_length;

    // kLookupsPerRefill look-ups of up to kWindowBits bits each after a refill to 56 bits or more; each
    // writes 4 bytes and keeps up to kMaxSymbolsPerEntry of them.
    constexpr std::ptrdiff_t kFastOutputRoom = kLookupsPerRefill * kMaxSymbolsPerEntry + 1;
    uint64_t entry = 0;
    while (end - in >= 8 && outEnd - out >= kFastOutputRoom)
    {
        // Takes whole bytes up to 56..63 bits; the bits ORed in below them are the stream's next bits
        // and are ORed in again, the same, by the next refill.
        bits |= LoadBigEndian64(in) >> bitCount;
        in += (63 - bitCount) >> 3;
        bitCount |= 56;
        for (std::size_t lookup = 0; lookup < kLookupsPerRefill; ++lookup)
        {
            const std::size_t window = bits >> (64 - kWindowBits);
            entry = kMultiTable[window];
            const unsigned length = kMultiTableLengths[window];
            const auto bytes = static_cast<uint32_t>(entry >> 8);
            std::memcpy(out, &bytes, sizeof bytes);
            out += EntryCount(entry);
            bits <<= length;
            bitCount -= length;
        }
        if (entry < 32) // no bytes: the end symbol
            goto endSymbol;
    }

    // Near the end of the input or of the output: one code at a time, each checked against the bits
    // that have really arrived.
    bits = KeepPending(bits, bitCount);
    for (;;)
    {
        while (bitCount <= 56 && in != end)
        {
            bits |= uint64_t{*in++} << (56 - bitCount);
            bitCount += 8;
        }
        const DecodeEntry code = kDecodeTable[bits >> (64 - kHuffmanMaxBits)];
        if (code.bitCount > bitCount)
        {
            // The code continues in bytes not yet received; every input byte was taken.
            m_bits = bits;
            m_bitCount = bitCount;
            m_length = static_cast<std::size_t>(out - outBegin);
            consumed = input.size();
            return EResult::NeedMore;
        }
        if (code.symbol == kHuffmanEndSymbol)
        {
            entry = code.bitCount;
            goto endSymbol;
        }
        if (out == outEnd)
        {
            m_broken = true;
            m_bits = 0;
            m_bitCount = 0;
            consumed = static_cast<std::size_t>(in - begin);
            return EResult::Overflow;
        }
        *out++ = static_cast<uint8_t>(code.symbol);
        bits <<= code.bitCount;
        bitCount -= code.bitCount;
    }

endSymbol:
    // The rest of the byte that holds the end symbol is padding; the whole bytes still pending were
    // not used and are given back, so the next packet starts at the next byte of the input.
    bitCount -= EntryLength(entry);
    consumed = static_cast<std::size_t>(in - begin) - bitCount / 8;
    m_bits = 0;
    m_bitCount = 0;
    m_length = static_cast<std::size_t>(out - outBegin);
    m_packetDone = true;
    return EResult::PacketComplete;
}
