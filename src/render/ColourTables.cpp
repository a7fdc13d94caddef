/*
 * Fills the lookup tables that drawing code indexes instead of doing arithmetic per pixel, and
 * turns radians into steps of the 256-step scale that the sine and cosine tables share.
 * BuildRenderTables runs the three builders behind a flag; a table holds zeros until its builder
 * has run. The blend selection is one shared pointer, so a chosen mode stays in force until
 * another is selected or the blend tables are rebuilt.
 */
#include "render/ColourTables.h"

#include "render/PixelFormat.h"

#include <algorithm>
#include <cmath>

ShadeTable g_shadeTable{};
std::array<BlendTable, 16> g_blendTables{};
std::array<uint8_t, 65536> g_blendGrey{};
std::array<int32_t, 256> g_sinTable{};
std::array<int32_t, 256> g_cosTable{};

namespace
{

const BlendTable* g_currentBlendTable = &g_blendTables[0];
bool g_tablesBuilt = false;

// The clamp keeps results within 5 bits: mode 2 with 20 and 15 gives 35, stored as 31, and mode 6
// with d = 5 and s = 9 gives -4, stored as 0.
uint8_t BlendChannel(uint32_t mode, int d, int s)
{
    const int product = d * s / 32;
    int result = 0;
    switch (mode)
    {
    case 0:
        result = 0;
        break;
    case 2:
        result = d + s;
        break;
    case 3:
        result = d + s + product;
        break;
    case 4:
        result = (d + s) / 2 + product;
        break;
    case 5:
        result = (d + s) / 4 + product;
        break;
    case 6:
        result = d - s;
        break;
    case 7:
        result = s - d;
        break;
    default: // 1 and 8..15 multiply
        result = product;
        break;
    }
    return static_cast<uint8_t>(std::clamp(result, 0, 31));
}

} // namespace

void BuildShadeTables()
{
    // Level 0 leaves a channel as it is, level 16 takes 31 to 15, and level 31 takes every value
    // to 0.
    for (int level = 0; level < 32; ++level)
        for (int v = 0; v < 32; ++v)
            g_shadeTable[level][v] = static_cast<uint8_t>(v * (32 - level) / 32);
}

void BuildBlendTables()
{
    for (uint32_t mode = 0; mode < 16; ++mode)
        for (int d = 0; d < 32; ++d)
            for (int s = 0; s < 32; ++s)
                g_blendTables[mode][d][s] = BlendChannel(mode, d, s);
    for (uint32_t p = 0; p < 65536; ++p)
        g_blendGrey[p] = static_cast<uint8_t>(((p >> 5 & 31) + (p >> 11 & 15) + (p & 31)) / 3);
    g_currentBlendTable = &g_blendTables[0];
}

void SelectBlendTable(uint32_t mode)
{
    // The mask keeps the index inside the sixteen tables: mode 18 selects table 2.
    g_currentBlendTable = &g_blendTables[mode & 15u];
}

const BlendTable& CurrentBlendTable()
{
    return *g_currentBlendTable;
}

// The destination must come first in the lookup, because modes 6 and 7 subtract in opposite
// directions.
uint16_t BlendWithTable(const BlendTable& table, uint16_t destination, uint16_t source)
{
    return MakePixel(table[RedOf(destination)][RedOf(source)], table[GreenOf(destination)][GreenOf(source)],
                     table[BlueOf(destination)][BlueOf(source)]);
}

void BuildSinCosTables()
{
    constexpr double kStep = 0.024543692606171875; // 2 pi / 256
    for (int i = 0; i < 256; ++i)
    {
        g_sinTable[i] = static_cast<int32_t>(std::sin(i * kStep) * 65536.0);
        g_cosTable[i] = static_cast<int32_t>(std::cos(i * kStep) * 65536.0);
    }
}

int32_t RadiansToSignedAngle256(double radians)
{
    // The divisor is slightly below pi, so pi itself gives just over 128 and truncates to 128, not
    // 127.
    const double angle = radians * 128.0 / 3.14152;
    // Converting a NaN, an infinity or a value outside int32_t would be undefined, so these become
    // 0.
    if (!std::isfinite(angle) || std::fabs(angle) > 2.0e9)
        return 0;
    return static_cast<int32_t>(angle);
}

int32_t RadiansToAngle256(double radians)
{
    // The mask also wraps negative angles into table range: -64 becomes 192.
    return RadiansToSignedAngle256(radians) & 255;
}

void BuildRenderTables()
{
    if (g_tablesBuilt)
        return;
    BuildShadeTables();
    BuildBlendTables();
    BuildSinCosTables();
    g_tablesBuilt = true;
}

int32_t ComputeDirectionAngle256(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    return RadiansToSignedAngle256(std::atan2(static_cast<double>(y2 - y1), static_cast<double>(x2 - x1))) +
           64;
}
