#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The once-per-block check of the map data: while the server has it on, the first time the terrain reads a
// block, a 4-bit value taken from the block's MD5 digest is compared with the block's entry in a table of
// expected values, and a block that differs is reported to the server with its bytes. The table is made for
// one map file; the client ships an empty one, with which every block matches.

// Blocks 0 .. kCheckedMapBlocks - 1 take part: the table holds one value for each, two to a byte.
inline constexpr int32_t kCheckedMapBlocks = 393216;

// Switched on by the server (packet 0xC6) for the rest of the run.
extern bool g_mapBlockCheckEnabled;

void EnableMapBlockCheck();
// The table of expected values: block b's value is the low four bits of byte b / 2 for an even b, the high
// four for an odd one. Empty: every block matches.
void SetMapBlockExpectedValues(std::vector<uint8_t> table);
// Off, no block tested and the empty table again (start-up, and tests).
void ResetMapBlockCheck();

// The terrain read a block: tests it once while the check is on. block is the block's number on the current
// facet, bytes its 196 bytes.
void CheckMapBlock(int32_t block, std::span<const uint8_t> bytes);
[[nodiscard]] bool IsMapBlockTested(int32_t block);
// The 4 bits compared: the low half of the digest's first byte.
[[nodiscard]] uint8_t MapBlockCheckValue(std::span<const uint8_t> bytes);
