// Arbitrary bytes laid over the sample "tiledata.mul", "hues.mul" or "animdata.mul" (or cut there), or taken
// whole as "palette.mul" or "animinfo.mul": each table loads what it can, and what uses it (tile lookups and
// names, a server's tile-data group, hued drawing, the animated tiles' step and the step timing) stays
// inside the tables.

#include "FuzzSupport.h"
#include "data/AnimData.h"
#include "data/Hues.h"
#include "render/SpanRoutines.h"
#include "world/Item.h"
#include "world/TileData.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace
{

// Splits each input into a selector byte, a 16-bit pick and a payload, writes the payload as a
// scratch data file, then loads the tables and exercises them. The selector decides which file is
// damaged and which of the three Use functions run; pick chooses the indexes they try. Files must
// be written before a Use function is called, since each begins by loading. Results are added to a
// volatile sink so that the compiler cannot drop the reads.
volatile uint32_t g_sink = 0;

void UseTileData(std::span<const uint8_t> group, uint32_t pick)
{
    LoadTileData();
    uint32_t sum = 0;
    // Both ends of the table are tried along with the index just outside each, so the lookups must
    // answer -1 and kTileDataCount with null or a readable entry.
    for (const int32_t graphic :
         {-1, 0, 1, int32_t(pick % kTileDataCount), kTileDataCount - 1, kTileDataCount})
    {
        if (const LandTileData* land = GetLandTileData(graphic))
            sum += land->flags +
                   static_cast<uint32_t>(ParseTileName(land->name, sizeof land->name, true).size());
        if (const StaticTileData* item = GetStaticTileData(graphic))
            sum += item->height + static_cast<uint32_t>(
                                      ParseTileName(item->name, sizeof item->name, (pick & 1) != 0).size());
    }
    g_sink = g_sink + sum;
    // A server's group over what was loaded (a short or bad one is refused).
    const int32_t number = static_cast<int32_t>(pick % 1030) - 3;
    const TileDataUpdateResult result = number < kStaticTileGroupFirst
                                            ? UpdateLandTileDataGroup(number, group)
                                            : UpdateStaticTileDataGroup(number, group);
    g_sink = g_sink + static_cast<uint32_t>(result.graphicsToRefresh.size());
}

void UseHues(uint32_t pick)
{
    LoadHues();
    LoadPalette();
    uint16_t source[64];
    // The largest value is 63 x 517 = 32571, so the source colours spread over the range below
    // 0x8000.
    for (int i = 0; i < 64; ++i)
        source[i] = static_cast<uint16_t>(i * 517);
    uint16_t destination[64] = {};
    // The lookup gets each hue as it is, while the current entry is set from its low 14 bits:
    // 0xFFFF is looked up whole but set as 0x3FFF.
    for (const uint32_t hue : {0u, 1u, pick & 0x3FFFu, uint32_t(kHueCount), uint32_t(kHueCount + 1), 0xFFFFu})
    {
        if (const HueEntry* entry = GetHueEntry(hue))
            g_sink = g_sink + entry->colours[pick % 32] + entry->tableStart;
        // The row routines take no hue argument, so the current entry has to be set before them.
        SetCurrentHueEntry(hue & 0x3FFF);
        HueRow(destination, source, 64);
        HueGreyRowOpaque(destination, source, 64);
    }
    g_sink = g_sink + destination[pick % 64];
    FreePalette();
}

void UseAnimData(uint32_t pick)
{
    LoadAnimData();
    LoadAnimInfo();
    BeginAnimatedTilesStep();
    for (const int32_t graphic : {-1, 0, int32_t(pick % kAnimDataCount), kAnimDataCount - 1, kAnimDataCount})
    {
        int8_t increment = 0;
        // An animated tile's state advances from call to call, so each graphic is stepped 70 times
        // rather than once.
        for (int step = 0; step < 70; ++step)
            if (StepAnimatedTile(graphic, increment))
                g_sink = g_sink + static_cast<uint8_t>(increment);
        if (const AnimDataEntry* entry = GetAnimDataEntry(graphic))
            g_sink = g_sink + entry->frameCount;
        // The remainder keeps the sign in C++, so graphic -1 reaches GetAnimInfo as -1.
        const AnimInfoEntry info = GetAnimInfo(graphic % 1200);
        g_sink = g_sink + static_cast<uint8_t>(info.walkFrames + info.runFrames);
    }
    FreeAnimData();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, const std::size_t size)
{
    // Exactly three bytes are enough: the payload is then empty, and an empty file or group is
    // tried.
    if (size < 3)
        return 0;
    const uint32_t pick = data[1] | (uint32_t{data[2]} << 8);
    const std::span<const uint8_t> input(data + 3, size - 3);
    using fuzzsupport::OverlaySample;
    using fuzzsupport::WriteScratchFile;
    switch (data[0] % 5)
    {
    case 0:
        WriteScratchFile("tiledata.mul", OverlaySample("tiledata.mul", input));
        UseTileData(input, pick);
        break;
    // The table is the intact sample here, so the payload acts only as the server's group, laid
    // over well-formed entries.
    case 1:
        WriteScratchFile("tiledata.mul", fuzzsupport::SampleFile("tiledata.mul"));
        UseTileData(input, pick);
        break;
    case 2:
        WriteScratchFile("hues.mul", OverlaySample("hues.mul", input));
        WriteScratchFile("palette.mul", fuzzsupport::SampleFile("palette.mul"));
        UseHues(pick);
        break;
    case 3:
        WriteScratchFile("hues.mul", fuzzsupport::SampleFile("hues.mul"));
        // An odd pick makes the payload the palette, an even one the animation info. Both Use
        // functions run, as UseHues loads the first and UseAnimData the second.
        WriteScratchFile((pick & 1) != 0 ? "palette.mul" : "animinfo.mul", input);
        UseHues(pick);
        UseAnimData(pick);
        break;
    default:
        WriteScratchFile("animdata.mul", OverlaySample("animdata.mul", input));
        UseAnimData(pick);
        break;
    }
    return 0;
}
