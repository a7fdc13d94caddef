#pragma once

#include <array>
#include <cstdint>

inline constexpr int32_t kHueCount = 3000;

// 88 bytes, as in "hues.mul".
struct HueEntry
{
    uint16_t colours[32]; // 15-bit colours, never 0
    uint16_t tableStart;
    uint16_t tableEnd;
    char name[20];
};
static_assert(sizeof(HueEntry) == 88);

// Entry i holds hue number i + 1.
extern std::array<HueEntry, kHueCount> g_hues;
extern std::array<uint8_t, 768> g_paletteColours;
extern std::array<uint16_t, 32768> g_greyTable;
// True when the desktop shows 256 colours; never on this platform, so no palette object is made.
extern bool g_isPaletteDesktop;

// Fills g_hues from "hues.mul" and hands it to the hue span routines.
void LoadHues();
// Reads "palette.mul", fills the grey table and loads the step timing table (LoadAnimInfo).
void LoadPalette();
void FreePalette();

// The entry of hue value's number (its low 14 bits), or null for 0 and numbers past the table.
[[nodiscard]] const HueEntry* GetHueEntry(uint32_t hueValue);
