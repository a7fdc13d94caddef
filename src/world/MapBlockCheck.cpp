/*
 * Compares map blocks with a table of expected 4-bit values and sends those that differ to the
 * server. CheckMapBlock drives the test, and a bitset made on first use remembers the blocks
 * already handled. A block is marked even when the table has no value for it, so a table set later
 * does not get it tested again until ResetMapBlockCheck clears the state.
 */
#include "world/MapBlockCheck.h"

#include "core/Log.h"
#include "net/CryptoLibrary.h"
#include "net/GameConnection.h"
#include "net/PacketBuilders.h"

#include <array>
#include <bitset>
#include <memory>

bool g_mapBlockCheckEnabled = false;

namespace
{

// g_testedMapBlocks: only grows during a run. Blocks past the table never take part, so a bit each is enough.
using TestedBlocks = std::bitset<kCheckedMapBlocks>;
std::unique_ptr<TestedBlocks> g_testedMapBlocks;
std::vector<uint8_t> g_expectedValues;

uint8_t ExpectedValue(const int32_t block)
{
    // With byte 2 holding 0xA3, block 4 expects 3 and block 5 expects 0xA. The caller must have
    // checked that the byte exists.
    const uint8_t pair = g_expectedValues[static_cast<size_t>(block) / 2];
    return static_cast<uint8_t>((block & 1) != 0 ? pair >> 4 : pair & 0x0F);
}

void ReportMapBlock(const int32_t block, const std::span<const uint8_t> bytes)
{
    LogMessage("map block %d differs from the expected map; reported to the server", block);
    std::array<uint8_t, 256> buffer{};
    static_cast<void>(SendPacket(BuildMapBlockReportPacket(buffer, static_cast<uint32_t>(block), 0, bytes)));
}

} // namespace

void EnableMapBlockCheck()
{
    g_mapBlockCheckEnabled = true;
}

void SetMapBlockExpectedValues(std::vector<uint8_t> table)
{
    // A table of the wrong size is logged but still stored.
    if (!table.empty() && table.size() != kCheckedMapBlocks / 2)
        LogError("map block table of %zu bytes, not %d; blocks past it match", table.size(),
                 kCheckedMapBlocks / 2);
    g_expectedValues = std::move(table);
}

void ResetMapBlockCheck()
{
    g_mapBlockCheckEnabled = false;
    g_testedMapBlocks.reset();
    g_expectedValues.clear();
}

bool IsMapBlockTested(const int32_t block)
{
    return g_testedMapBlocks != nullptr && block >= 0 && block < kCheckedMapBlocks &&
           g_testedMapBlocks->test(static_cast<size_t>(block));
}

uint8_t MapBlockCheckValue(const std::span<const uint8_t> bytes)
{
    std::array<uint8_t, kMd5DigestSize> digest{};
    static_cast<void>(Md5Digest(bytes, digest));
    return static_cast<uint8_t>(digest[0] & 0x0F);
}

void CheckMapBlock(const int32_t block, const std::span<const uint8_t> bytes)
{
    if (!g_mapBlockCheckEnabled || block < 0 || block >= kCheckedMapBlocks)
        return;
    if (g_testedMapBlocks == nullptr)
        g_testedMapBlocks = std::make_unique<TestedBlocks>();
    if (g_testedMapBlocks->test(static_cast<size_t>(block)))
        return;
    // Marked before the comparison, so a differing block is reported once and not on each read.
    g_testedMapBlocks->set(static_cast<size_t>(block));
    // A block without an entry counts as matching; this also keeps the index in ExpectedValue
    // within the table.
    if (static_cast<size_t>(block) / 2 >= g_expectedValues.size())
        return;
    if (MapBlockCheckValue(bytes) != ExpectedValue(block))
        ReportMapBlock(block, bytes);
}
