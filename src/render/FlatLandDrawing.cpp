#include "render/FlatLandDrawing.h"

#include "data/Hues.h"
#include "render/ArtCache.h"
#include "render/DrawTarget.h"
#include "render/ImageFormats.h"
#include "render/SpanRoutines.h"

#include <algorithm>
#include <array>

namespace
{

std::array<LandDiamondRow, kLandSize> g_rows{};
bool g_rowsBuilt = false;

} // namespace

void BuildLandDiamondTables()
{
    int32_t stored = 0;
    for (int32_t r = 0; r < kLandSize; ++r)
    {
        LandDiamondRow& row = g_rows[static_cast<size_t>(r)];
        if (r < 22)
        {
            row.dataStart = stored;
            row.column = 21 - r;
            row.length = 2 * r + 2;
        }
        else
        {
            row.dataStart = stored + 1;
            row.column = r - 21;
            row.length = 86 - 2 * r;
        }
        row.end = row.column + row.length;
        stored += LandRowLength(r);
    }
    g_rowsBuilt = true;
}

const LandDiamondRow& GetLandDiamondRow(int32_t row)
{
    if (!g_rowsBuilt)
        BuildLandDiamondTables();
    return g_rows[static_cast<size_t>(std::clamp(row, 0, kLandSize - 1))];
}

namespace
{

void CopyRowGrey(uint16_t* destination, const uint16_t* source, int count)
{
    for (int i = 0; i < count; ++i)
        destination[i] = g_greyTable[source[i] & 0x7FFFu];
}

void DrawDiamond(SpanRoutine span, uint32_t landArtId, int32_t x, int32_t y, const Rectangle& clip)
{
    const LandArtImage* const image = GetLandArtImage(landArtId);
    if (image == nullptr)
        return;
    if (!g_rowsBuilt)
        BuildLandDiamondTables();
    const CDrawTarget& target = GetDrawTarget();
    const int32_t firstColumn = std::max(clip.left - x, 0);
    const int32_t endColumn = std::min(clip.right - x, kLandSize);
    const int32_t firstRow = std::max(clip.top - y, 0);
    const int32_t endRow = clip.bottom - y < kLandSize ? clip.bottom - y : kLandSize - 1;
    for (int32_t r = firstRow; r < endRow; ++r)
    {
        const LandDiamondRow& row = g_rows[static_cast<size_t>(r)];
        const int32_t from = std::max(row.column, firstColumn);
        const int32_t to = std::min(row.end, endColumn);
        if (to <= from)
            continue;
        int32_t count = to - from;
        int32_t skip = 0;
        uint16_t* const destination = target.Run(x + from, y + r, count, skip);
        if (destination != nullptr)
            span(destination, image->pixels.data() + row.dataStart + (from - row.column) + skip, count);
    }
}

} // namespace

void DrawFlatLandTile(uint32_t landArtId, int32_t x, int32_t y, const Rectangle& clip)
{
    DrawDiamond(CopyRow, landArtId, x, y, clip);
}

void DrawFlatLandTileGrey(uint32_t landArtId, int32_t x, int32_t y, const Rectangle& clip)
{
    DrawDiamond(CopyRowGrey, landArtId, x, y, clip);
}
