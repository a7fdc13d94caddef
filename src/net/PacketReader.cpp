/*
 * Walks the payload of one packet with a single offset. Each method measures what is left, clamps
 * its request to that, and only then moves the offset, so the offset stays within the payload and
 * Remaining() cannot wrap below zero. A shortfall sets m_ranPastEnd, which nothing here clears.
 * The views returned point into the packet's own bytes and live no longer than those do.
 */
#include "net/PacketReader.h"

#include "net/PacketTable.h"

#include <algorithm>
#include <cstring>

namespace
{

// The bytes before the first NUL: all of them when there is none. memchr looks at many bytes at a time.
std::size_t TextLength(const std::span<const uint8_t> bytes)
{
    if (bytes.empty())
        return 0;
    const void* const nul = std::memchr(bytes.data(), 0, bytes.size());
    return nul != nullptr ? static_cast<std::size_t>(static_cast<const uint8_t*>(nul) - bytes.data())
                          : bytes.size();
}

} // namespace

std::span<const uint8_t> CPacketReader::Take(const std::size_t n)
{
    const std::size_t available = std::min(n, Remaining());
    if (available < n)
        m_ranPastEnd = true;
    const std::span<const uint8_t> run = m_payload.subspan(m_offset, available);
    m_offset += available;
    return run;
}

std::span<const uint8_t> CPacketReader::GetPacketBytes(const std::size_t n)
{
    return Take(n);
}

std::string_view CPacketReader::GetPacketString()
{
    const std::span<const uint8_t> rest = m_payload.subspan(m_offset);
    const std::size_t length = TextLength(rest);
    const std::string_view text(reinterpret_cast<const char*>(rest.data()), length);
    // A length equal to the rest means no NUL was found, which also covers an empty rest. A text
    // whose NUL is the last byte is still one shorter, so it counts as complete.
    if (length == rest.size())
    {
        m_ranPastEnd = true;
        m_offset += length;
    }
    else
    {
        m_offset += length + 1;
    }
    return text;
}

bool CPacketReader::GetPacketBoundedString(std::string_view& out)
{
    const std::span<const uint8_t> rest = m_payload.subspan(m_offset);
    const std::size_t length = TextLength(rest);
    if (length == rest.size())
    {
        out = {};
        // The flag is set even though the offset stays put.
        m_ranPastEnd = true;
        return false;
    }
    out = std::string_view(reinterpret_cast<const char*>(rest.data()), length);
    m_offset += length + 1;
    return true;
}

std::string_view CPacketReader::GetPacketFixedText(const std::size_t n)
{
    // Taking all n bytes first skips the padding after the NUL, so the next field starts in the
    // right place.
    const std::span<const uint8_t> field = Take(n);
    return std::string_view(reinterpret_cast<const char*>(field.data()), TextLength(field));
}

std::u16string CPacketReader::GetPacketUnicode(const std::size_t units)
{
    // Halving the remaining bytes, instead of doubling units, keeps a huge count from overflowing.
    const std::size_t wanted = std::min(units, Remaining() / 2);
    if (wanted < units)
        m_ranPastEnd = true;
    std::u16string text(wanted, u'\0');
    const std::span<const uint8_t> run = m_payload.subspan(m_offset, wanted * 2);
    for (std::size_t i = 0; i < wanted; ++i)
        text[i] = static_cast<char16_t>(run[2 * i] | (run[2 * i + 1] << 8));
    // A short run uses up everything, including an odd last byte: with 5 bytes left and 3 units
    // wanted, 2 units are returned and the offset moves by 5.
    m_offset += units > wanted ? Remaining() : wanted * 2;
    return text;
}

std::u16string CPacketReader::GetPacketUnicodeBigEndian(const std::size_t units)
{
    const std::size_t wanted = std::min(units, Remaining() / 2);
    if (wanted < units)
        m_ranPastEnd = true;
    std::u16string text(wanted, u'\0');
    const std::span<const uint8_t> run = m_payload.subspan(m_offset, wanted * 2);
    for (std::size_t i = 0; i < wanted; ++i)
        text[i] = static_cast<char16_t>((run[2 * i] << 8) | run[2 * i + 1]);
    m_offset += units > wanted ? Remaining() : wanted * 2;
    return text;
}
