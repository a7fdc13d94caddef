#pragma once

#include <array>
#include <cstdint>

// Shade table: entry [level][v] = floor(v * (32 - level) / 32) for a 5-bit channel v and a darkness level.
using ShadeTable = std::array<std::array<uint8_t, 32>, 32>;
extern ShadeTable g_shadeTable;
void BuildShadeTables();

// Channel blend tables indexed [destination channel][source channel], modes 0..15.
using BlendTable = std::array<std::array<uint8_t, 32>, 32>;
extern std::array<BlendTable, 16> g_blendTables;
// Grey level of a pixel as the rotated grey-hue blitter reads it.
extern std::array<uint8_t, 65536> g_blendGrey;
void BuildBlendTables();
void SelectBlendTable(uint32_t mode);
[[nodiscard]] const BlendTable& CurrentBlendTable();
[[nodiscard]] constexpr bool IsOpaqueBlendMode(uint32_t mode)
{
    return (mode & 15u) == 0;
}
[[nodiscard]] uint16_t BlendWithTable(const BlendTable& table, uint16_t destination, uint16_t source);

// 16.16 fixed-point sine and cosine of i * 2 pi / 256, truncated toward zero.
extern std::array<int32_t, 256> g_sinTable;
extern std::array<int32_t, 256> g_cosTable;
void BuildSinCosTables();
[[nodiscard]] int32_t RadiansToAngle256(double radians);
// The same before the modulo: radians x 128 / 3.14152 truncated toward zero (atan2's range gives -128..128).
[[nodiscard]] int32_t RadiansToSignedAngle256(double radians);
// The direction from the first map point to the second on the 256-step scale plus 64: 0 straight up the
// screen, growing clockwise, -63..192 (-64 only for points farther apart than any facet).
[[nodiscard]] int32_t ComputeDirectionAngle256(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Builds every table above once; drawing code calls it before the first draw (idempotent).
void BuildRenderTables();
