#include "render/FlatLandDrawing.h"

#include "data/Hues.h"
#include "render/ArtCache.h"
#include "render/DrawTarget.h"
#include "render/ImageFormats.h"
#include "render/SpanRoutines.h"

#include <algorithm>
#include <array>
#include <cstring>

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

// A land row is at most 44 pixels: copied inline with 16-byte moves, the last one overlapping the one
// before it, instead of a call per row.
inline void CopyLandRow(uint16_t* destination, const uint16_t* source, int count)
{
    constexpr int kMove = 8; // pixels per 16-byte move
    if (count >= kMove)
    {
        int i = 0;
        for (; i + kMove <= count; i += kMove)
            std::memcpy(destination + i, source + i, kMove * sizeof(uint16_t));
        if (i < count)
            std::memcpy(destination + count - kMove, source + count - kMove, kMove * sizeof(uint16_t));
        return;
    }
    for (int i = 0; i < count; ++i)
        destination[i] = source[i];
}

template <typename Span>
void DrawDiamond(const Span& span, uint32_t landArtId, int32_t x, int32_t y, const Rectangle& clip)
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
    if (firstRow >= endRow)
        return;
    uint16_t* const firstPixel = target.Pixel(x, y + firstRow);
    if (firstColumn == 0 && endColumn == kLandSize && firstPixel != nullptr &&
        target.Pixel(x + kLandSize - 1, y + endRow - 1) != nullptr)
    {
        // The whole width of the rows lies in the clip and in memory: no row needs holding to either.
        uint16_t* rowStart = firstPixel;
        for (int32_t r = firstRow; r < endRow; ++r, rowStart += target.Pitch())
        {
            const LandDiamondRow& row = g_rows[static_cast<size_t>(r)];
            span(rowStart + row.column, image->pixels.data() + row.dataStart, row.length);
        }
        return;
    }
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
    DrawDiamond(CopyLandRow, landArtId, x, y, clip);
}

void DrawFlatLandTileGrey(uint32_t landArtId, int32_t x, int32_t y, const Rectangle& clip)
{
    DrawDiamond(CopyRowGrey, landArtId, x, y, clip);
}
