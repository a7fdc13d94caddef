// Arbitrary bytes through the framer in both phases (game phase: through the Huffman decoder), the
// pause queue and the field reader. The same bytes fed all at once, byte by byte and in
// uneven chunks must give the same packets and the same error.

#include "net/PacketFramer.h"
#include "net/PacketReader.h"
#include "net/PauseQueue.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace
{

volatile uint32_t g_sink = 0; // keeps the reads from being optimised away

struct Outcome
{
    std::vector<std::vector<uint8_t>> packets;
    CPacketFramer::EError error = CPacketFramer::EError::None;
};

void ReadEverything(const std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    uint32_t sum = reader.ReadByte();
    sum += reader.ReadShort();
    sum += reader.ReadLong();
    sum += static_cast<uint32_t>(reader.GetPacketFixedText(5).size());
    sum += static_cast<uint32_t>(reader.GetPacketUnicodeBigEndian(3).size());
    sum += static_cast<uint32_t>(reader.GetPacketUnicode(2).size());
    std::string_view text;
    if (reader.GetPacketBoundedString(text))
        sum += static_cast<uint32_t>(text.size());
    sum += static_cast<uint32_t>(reader.GetPacketString().size());
    sum += static_cast<uint32_t>(reader.GetPacketBytes(reader.Remaining() + 7).size());
    if (reader.Remaining() != 0)
        __builtin_trap();
    g_sink = g_sink + sum;
}

// chunkRule: 0 all at once, 1 byte by byte, else chunks of sizes taken from the stream itself.
Outcome Run(const std::span<const uint8_t> stream, const bool gamePhase, const bool smallBuffers,
            const int chunkRule)
{
    // Made once: the buffers are large, and Reset must leave nothing of the previous run behind.
    static CPacketFramer s_small(512, 256);
    static CPacketFramer s_full;
    CPacketFramer& framer = smallBuffers ? s_small : s_full;
    framer.Reset();
    framer.SetGamePhase(gamePhase);
    static CPauseQueue s_smallQueue(300, 200);
    static CPauseQueue s_fullQueue;
    CPauseQueue& queue = smallBuffers ? s_smallQueue : s_fullQueue;
    queue.Reset();
    Outcome outcome;
    const CPauseQueue::Dispatch dispatch = [&](const std::span<const uint8_t> packet)
    {
        ReadEverything(packet);
        outcome.packets.emplace_back(packet.begin(), packet.end());
        if (packet[0] == CPauseQueue::kPauseControlId && packet[1] != 0)
            queue.Pause();
        return true;
    };
    std::size_t at = 0;
    while (at < stream.size())
    {
        std::size_t chunk = stream.size() - at;
        if (chunkRule == 1)
            chunk = 1;
        else if (chunkRule == 2)
            chunk = std::min<std::size_t>(chunk, 1 + stream[at] % 37);
        // The connection reads at most what fits. Once every complete packet is cut there is always
        // room: a packet that cannot fit the buffer is an error before the buffer fills.
        const std::size_t take = std::min(chunk, framer.FreeSpace());
        if (take == 0)
            __builtin_trap();
        if (!framer.Receive(stream.subspan(at, take)))
            __builtin_trap();
        at += take;
        std::span<const uint8_t> packet;
        CPacketFramer::EResult result;
        while ((result = framer.Next(packet)) == CPacketFramer::EResult::Packet)
        {
            if (!queue.DeliverPacket(packet, framer.IsGamePhase(), dispatch))
                __builtin_trap();
            if (!framer.IsGamePhase() && packet[0] == 0x8C)
                framer.SetGamePhase(true); // as a relay that keeps the connection does
        }
        if (result == CPacketFramer::EResult::Error)
            break;
    }
    outcome.error = framer.Error();
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, const std::size_t size)
{
    if (size < 1)
        return 0;
    const bool gamePhase = (data[0] & 1) != 0;
    const bool smallBuffers = (data[0] & 2) != 0;
    const std::span<const uint8_t> stream(data + 1, size - 1);
    const Outcome whole = Run(stream, gamePhase, smallBuffers, 0);
    for (int rule = 1; rule <= 2; ++rule)
    {
        const Outcome split = Run(stream, gamePhase, smallBuffers, rule);
        if (split.packets != whole.packets || split.error != whole.error)
            __builtin_trap();
    }
    return 0;
}
