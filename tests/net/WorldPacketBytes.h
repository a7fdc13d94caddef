#pragma once

#include "net/PacketDispatcher.h"
#include "net/PacketTable.h"

#include <cstdint>
#include <vector>

namespace worldtest
{

// A server packet written field by field, big-endian; a variable-length id gets its length when done.
class CPacketBytes
{
public:
    explicit CPacketBytes(uint8_t id) : m_bytes{id}
    {
        if (IsVariableLengthPacket(id))
            m_bytes.insert(m_bytes.end(), {0, 0});
    }
    CPacketBytes& U8(uint32_t value)
    {
        m_bytes.push_back(static_cast<uint8_t>(value));
        return *this;
    }
    CPacketBytes& U16(uint32_t value) { return U8(value >> 8).U8(value); }
    CPacketBytes& U32(uint32_t value) { return U16(value >> 16).U16(value); }
    CPacketBytes& Text(const char* text, size_t field)
    {
        for (size_t i = 0; i < field; ++i)
        {
            const char c = *text;
            U8(static_cast<uint8_t>(c));
            if (c != '\0')
                ++text;
        }
        return *this;
    }
    // The first n bytes only (a short packet); its length field still says what is there.
    [[nodiscard]] std::vector<uint8_t> Cut(size_t n) const
    {
        std::vector<uint8_t> out(m_bytes.begin(),
                                 m_bytes.begin() + static_cast<ptrdiff_t>(std::min(n, m_bytes.size())));
        return Finish(out);
    }
    [[nodiscard]] std::vector<uint8_t> Bytes() const { return Finish(m_bytes); }

private:
    static std::vector<uint8_t> Finish(std::vector<uint8_t> out)
    {
        if (out.size() >= 3 && IsVariableLengthPacket(out[0]))
        {
            out[1] = static_cast<uint8_t>(out.size() >> 8);
            out[2] = static_cast<uint8_t>(out.size());
        }
        return out;
    }
    std::vector<uint8_t> m_bytes;
};

// Through the dispatch table, as the connection would.
inline void Dispatch(const std::vector<uint8_t>& packet)
{
    if (packet.empty())
        return;
    if (const PacketHandler handler = GetPacketHandler(packet[0]))
        handler(packet);
}

} // namespace worldtest
