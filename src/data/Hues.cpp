/*
 * Fills the global hue, palette and grey tables from optional files, so that drawing code can
 * index them directly. LoadHues replaces unusable colours and hands the table over even when the
 * file is missing or short, and GetHueEntry then maps a hue value to its entry. LoadPalette
 * computes the grey table without using the palette it reads.
 */
#include "data/Hues.h"

#include "core/FileManager.h"
#include "data/AnimData.h"
#include "data/OptionalFiles.h"
#include "render/SpanRoutines.h"

#include <cstring>
#include <span>

std::array<HueEntry, kHueCount> g_hues{};
std::array<uint8_t, 768> g_paletteColours{};
std::array<uint16_t, 32768> g_greyTable{};
bool g_isPaletteDesktop = false;

namespace
{

constexpr size_t kEntryFileSize = 88;
constexpr size_t kGroupHeaderSize = 4;

// A group is 4 + 8 * 88 = 708 bytes, and 3000 hues make 375 groups, 265500 bytes in all.
constexpr OptionalFile kHuesFile{"hues.mul", "every hue colours pictures black",
                                 kGroupHeaderSize + 8 * kEntryFileSize, 0,
                                 (kGroupHeaderSize + 8 * kEntryFileSize) * kHueCount / 8};
constexpr OptionalFile kPaletteFile{"palette.mul", "the 256-colour palette stays black", 1, 0, 768};

uint16_t Le16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Reads n bytes; false at a short read.
bool ReadExactly(FILE* file, uint8_t* destination, size_t n)
{
    return FileManager::Read(destination, 1, n, file) == n;
}

} // namespace

void LoadHues()
{
    FILE* const file = FileManager::Open(kHuesFile.name, "rb");
    if (ReportOptionalFile(kHuesFile, file))
    {
        uint8_t record[kEntryFileSize];
        for (int32_t i = 0; i < kHueCount; ++i)
        {
            // A header precedes every eighth entry; it is read only to move past it, and the entry
            // then overwrites it in record. A short file ends the loop, and the remaining entries
            // keep what they held.
            if (i % 8 == 0 && !ReadExactly(file, record, kGroupHeaderSize))
                break;
            if (!ReadExactly(file, record, kEntryFileSize))
                break;
            HueEntry& entry = g_hues[i];
            for (int c = 0; c < 32; ++c)
                entry.colours[c] = Le16(record + 2 * c);
            entry.tableStart = Le16(record + 64);
            entry.tableEnd = Le16(record + 66);
            std::memcpy(entry.name, record + 68, sizeof entry.name);
        }
    }
    FileManager::Close(file);
    // Colour 0 would be transparent; a recoloured pixel never is.
    for (HueEntry& entry : g_hues)
        for (uint16_t& colour : entry.colours)
            if (colour == 0 || (colour & 0x8000) != 0)
                colour = 1;
    // Passes the table as plain 16-bit words, 44 to an entry: the colours of hue n start at word
    // 44 * (n - 1).
    SetHueTable(std::span<const uint16_t>(reinterpret_cast<const uint16_t*>(g_hues.data()),
                                          g_hues.size() * sizeof(HueEntry) / sizeof(uint16_t)));
}

void LoadPalette()
{
    g_paletteColours.fill(0);
    FILE* const file = FileManager::Open(kPaletteFile.name, "rb");
    // A short read may have filled part of the array, so it is blackened again as a whole.
    if (ReportOptionalFile(kPaletteFile, file) &&
        !ReadExactly(file, g_paletteColours.data(), g_paletteColours.size()))
        g_paletteColours.fill(0);
    FileManager::Close(file);
    // The frame is always 16-bit here.
    g_isPaletteDesktop = false;
    g_greyTable[0] = 0;
    for (uint32_t c = 1; c < g_greyTable.size(); ++c)
    {
        const uint32_t red = c >> 10;
        const uint32_t green = (c >> 5) & 31;
        const uint32_t blue = c & 31;
        // The weights add up to 800, so dividing by 100 and by 8 keeps the 0..31 range: white
        // gives 800 * 31 / 100 = 248, then 31. Multiplying by 0x421 copies v into the three 5-bit
        // fields, here 0x7FFF.
        const uint32_t v = ((536 * red + 104 * green + 160 * blue) / 100) / 8;
        g_greyTable[c] = static_cast<uint16_t>(v * 0x421);
    }
    LoadAnimInfo();
}

void FreePalette() {}

const HueEntry* GetHueEntry(uint32_t hueValue)
{
    // The top two bits are dropped before the range test, so 0x8001 finds entry 0.
    const uint32_t number = hueValue & 0x3FFF;
    if (number == 0 || number > static_cast<uint32_t>(kHueCount))
        return nullptr;
    return &g_hues[number - 1];
}
