#pragma once

#include <array>
#include <cstdint>
#include <deque>

// Counters a connection keeps of its own traffic. Nothing reads them back yet; they live and die with
// the connection.

// Bytes per one-second unit over the last 60 units.
class CByteRateMeter
{
public:
    static constexpr uint32_t kUnitMs = 1000;
    static constexpr uint32_t kWindowUnits = 60;

    void Add(uint32_t bytes, uint32_t nowMs);

    [[nodiscard]] uint32_t FirstUnit() const { return m_first; }
    [[nodiscard]] uint32_t NextUnit() const { return m_next; }
    [[nodiscard]] const std::deque<uint32_t>& Counts() const { return m_counts; }

private:
    uint32_t m_first = 0;
    uint32_t m_next = 0;
    std::deque<uint32_t> m_counts; // one per unit from first to next - 1
};

// Packet count and byte total per packet id.
struct CPacketStatistics
{
    struct Entry
    {
        uint32_t packets = 0;
        uint64_t bytes = 0;
    };

    void Add(const uint8_t id, const uint32_t bytes)
    {
        ++byId[id].packets;
        byId[id].bytes += bytes;
    }

    std::array<Entry, 256> byId{};
};

struct CTrafficTotals
{
    void Add(const uint32_t bytes, const uint32_t nowMs)
    {
        if (packets == 0)
            firstPacketMs = nowMs;
        this->bytes += bytes;
        ++packets;
    }

    uint32_t firstPacketMs = 0;
    uint64_t bytes = 0;
    uint32_t packets = 0;
};
