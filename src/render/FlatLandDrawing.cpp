#include "render/FlatLandDrawing.h"

#include "data/Hues.h"
#include "render/ArtCache.h"
#include "render/DrawTarget.h"
#include "render/ImageFormats.h"
#include "render/SpanRoutines.h"
#include "render/WideVectors.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace
{

// Flat land: the 44 x 44 diamond drawn row by row from the land art. The lower half drops the first and the
// last stored pixel of each row, and row 43 is empty, so the diamond has 43 rows of 2, 4, ..., 44, 42,
// ..., 2.
struct LandDiamondRow
{
    int32_t dataStart; // the row's first drawn pixel in the art
    int32_t column;
    int32_t length;
    int32_t end;
};

constexpr std::array<LandDiamondRow, kLandSize> MakeLandDiamondRows()
{
    std::array<LandDiamondRow, kLandSize> rows{};
    int32_t stored = 0;
    for (int32_t r = 0; r < kLandSize; ++r)
    {
        LandDiamondRow& row = rows[static_cast<size_t>(r)];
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
    return rows;
}

constexpr std::array<LandDiamondRow, kLandSize> kRows = MakeLandDiamondRows();
constexpr int32_t kDrawnRows = kLandSize - 1; // the last row is empty

// The pixels of the diamond's rows before row r.
constexpr std::array<int32_t, kLandSize + 1> MakeRowsBefore()
{
    std::array<int32_t, kLandSize + 1> before{};
    for (size_t r = 0; r < kRows.size(); ++r)
        before[r + 1] = before[r] + (int32_t(r) < kDrawnRows ? kRows[r].length : 0);
    return before;
}
constexpr std::array<int32_t, kLandSize + 1> kRowsBefore = MakeRowsBefore();

struct LandCoverage
{
    bool counting = false;
    bool oneHeight = true;
    int32_t z = 0;
    int64_t pixels = 0;
    int64_t area = 0;
};
LandCoverage g_coverage;

void CopyRowGrey(uint16_t* destination, const uint16_t* source, int count)
{
    for (int i = 0; i < count; ++i)
        destination[i] = g_greyTable[source[i] & 0x7FFFu];
}

// Copies the first and the last `pixels` of a run of count (pixels <= count <= 2 x pixels): together they
// cover it, the overlap written twice with the same values.
template <int kPixels> inline void CopyEnds(uint16_t* destination, const uint16_t* source, int count)
{
    std::memcpy(destination, source, kPixels * sizeof(uint16_t));
    std::memcpy(destination + count - kPixels, source + count - kPixels, kPixels * sizeof(uint16_t));
}

// A land row is at most 44 pixels: copied inline with 16-byte moves, the last one overlapping the one
// before it, instead of a call per row; a short clipped row by two overlapping smaller moves.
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
    }
    else if (count >= 4)
        CopyEnds<4>(destination, source, count);
    else if (count >= 2)
        CopyEnds<2>(destination, source, count);
    else if (count == 1)
        destination[0] = source[0];
}

// A row of a length known when compiling, in the fewest moves of kWide (16, 32 or 64), 32, 16, 8 or 4
// bytes; the last move may overlap the one before it (it writes the same pixels again).
template <int32_t kCount, size_t kWide>
inline void CopyLandRowOf(uint16_t* destination, const uint16_t* source)
{
    constexpr size_t kBytes = kCount * sizeof(uint16_t);
    static_assert(kBytes >= 4 && kBytes % 4 == 0);
    auto* const to = reinterpret_cast<unsigned char*>(destination);
    const auto* const from = reinterpret_cast<const unsigned char*>(source);
    if constexpr (kBytes >= 16)
    {
        constexpr size_t kMove = kBytes >= kWide ? kWide : (kWide >= 32 && kBytes >= 32 ? 32 : 16);
        for (size_t at = 0; at + kMove <= kBytes; at += kMove)
            std::memcpy(to + at, from + at, kMove);
        if constexpr (kBytes % kMove != 0)
            std::memcpy(to + kBytes - kMove, from + kBytes - kMove, kMove);
    }
    else if constexpr (kBytes >= 8)
    {
        std::memcpy(to, from, 8);
        if constexpr (kBytes != 8)
            std::memcpy(to + kBytes - 8, from + kBytes - 8, 8);
    }
    else
        std::memcpy(to, from, 4);
}

// The diamond's rows [first, end) in place, each row's place and length fixed: no loop, and for the whole
// diamond no test per row either. Most tiles of a view are drawn whole, and their rows average 22 pixels,
// so the work per row is what counts.
template <bool kWhole, size_t kWide, size_t... kRow>
inline void CopyDiamondRows(uint16_t* top, ptrdiff_t pitch, const uint16_t* art, int32_t first, int32_t end,
                            std::index_sequence<kRow...> /*rows*/)
{
    const auto copy = [&]<size_t kAt>()
    {
        constexpr LandDiamondRow kPlace = kRows[kAt];
        if (kWhole || (int32_t{kAt} >= first && int32_t{kAt} < end))
            CopyLandRowOf<kPlace.length, kWide>(top + ptrdiff_t{kAt} * pitch + kPlace.column,
                                                art + kPlace.dataStart);
    };
    (copy.template operator()<kRow>(), ...);
}

void CopyWholeDiamond(uint16_t* top, ptrdiff_t pitch, const uint16_t* art)
{
    CopyDiamondRows<true, 16>(top, pitch, art, 0, kDrawnRows, std::make_index_sequence<kDrawnRows>{});
}

LandMoves g_widestMoves = LandMoves::Widest;

#if defined(ZQ_WIDE_VECTORS)

// Where the processor has AVX2 the long rows go in 32-byte moves: about a third fewer moves a tile.
__attribute__((target("avx2"))) void CopyWholeDiamondWide(uint16_t* top, ptrdiff_t pitch, const uint16_t* art)
{
    CopyDiamondRows<true, 32>(top, pitch, art, 0, kDrawnRows, std::make_index_sequence<kDrawnRows>{});
}

// Where it has AVX-512 the rows of 32 pixels or more take one 64-byte move fewer.
__attribute__((target("avx512f"))) void CopyWholeDiamondWidest(uint16_t* top, ptrdiff_t pitch,
                                                               const uint16_t* art)
{
    CopyDiamondRows<true, 64>(top, pitch, art, 0, kDrawnRows, std::make_index_sequence<kDrawnRows>{});
}

bool HasWidestVectors()
{
    static const bool has = __builtin_cpu_supports("avx512f") != 0;
    return has;
}

#endif

// Answers the number of pixels written.
template <bool kGrey> int32_t DrawDiamond(uint32_t landArtId, int32_t x, int32_t y, const Rectangle& clip)
{
    const int32_t firstColumn = std::max(clip.left - x, 0);
    const int32_t endColumn = std::min(clip.right - x, kLandSize);
    const int32_t firstRow = std::max(clip.top - y, 0);
    const int32_t endRow = std::min(clip.bottom - y, kDrawnRows);
    if (firstRow >= endRow || firstColumn >= endColumn)
        return 0;
    const LandArtImage* const image = GetLandArtImage(landArtId);
    if (image == nullptr)
        return 0;
    const auto span = kGrey ? CopyRowGrey : CopyLandRow;
    const CDrawTarget& target = GetDrawTarget();
    const uint16_t* const art = image->pixels.data();
    const int32_t columns = endColumn - firstColumn;
    const ptrdiff_t pitch = target.Pitch();
    if (uint16_t* const corner =
            target.BoxInMemory({x + firstColumn, y + firstRow, x + endColumn, y + endRow}))
    {
        // The clipped box lies in memory (it is contiguous between its first and last rows): no row needs
        // holding to it.
        uint16_t* const top = corner - firstColumn - firstRow * pitch;
        if (!kGrey && columns == kLandSize)
        {
            if (firstRow != 0 || endRow != kDrawnRows)
                CopyDiamondRows<false, 16>(top, pitch, art, firstRow, endRow,
                                           std::make_index_sequence<kDrawnRows>{});
#if defined(ZQ_WIDE_VECTORS)
            else if (g_widestMoves == LandMoves::Widest && HasWidestVectors())
                CopyWholeDiamondWidest(top, pitch, art);
            else if (g_widestMoves != LandMoves::Narrow && HasWideVectors())
                CopyWholeDiamondWide(top, pitch, art);
#endif
            else
                CopyWholeDiamond(top, pitch, art);
            return kRowsBefore[size_t(endRow)] - kRowsBefore[size_t(firstRow)];
        }
        int32_t written = 0;
        uint16_t* rowStart = corner - firstColumn;
        for (int32_t r = firstRow; r < endRow; ++r, rowStart += pitch)
        {
            const LandDiamondRow& row = kRows[static_cast<size_t>(r)];
            const int32_t from = std::max(row.column, firstColumn);
            const int32_t to = std::min(row.end, endColumn);
            if (from < to)
            {
                span(rowStart + from, art + row.dataStart + (from - row.column), to - from);
                written += to - from;
            }
        }
        return written;
    }
    int32_t written = 0;
    for (int32_t r = firstRow; r < endRow; ++r)
    {
        const LandDiamondRow& row = kRows[static_cast<size_t>(r)];
        const int32_t from = std::max(row.column, firstColumn);
        const int32_t to = std::min(row.end, endColumn);
        if (to <= from)
            continue;
        int32_t count = to - from;
        int32_t skip = 0;
        uint16_t* const destination = target.Run(x + from, y + r, count, skip);
        if (destination != nullptr)
        {
            span(destination, art + row.dataStart + (from - row.column) + skip, count);
            written += count;
        }
    }
    return written;
}

} // namespace

int32_t DrawFlatLandTile(uint32_t landArtId, int32_t x, int32_t y, const Rectangle& clip)
{
    return DrawDiamond<false>(landArtId, x, y, clip);
}

void LimitLandMoves(LandMoves widest)
{
    g_widestMoves = widest;
}

int32_t DrawFlatLandTileGrey(uint32_t landArtId, int32_t x, int32_t y, const Rectangle& clip)
{
    return DrawDiamond<true>(landArtId, x, y, clip);
}

void BeginLandCoverage(const Rectangle& area)
{
    g_coverage = {true, true, 0, 0, int64_t{area.Width()} * area.Height()};
}

void CountLandCoverage(int32_t pixels, int32_t z)
{
    if (!g_coverage.counting || pixels <= 0)
        return;
    if (g_coverage.pixels == 0)
        g_coverage.z = z;
    g_coverage.oneHeight = g_coverage.oneHeight && z == g_coverage.z;
    g_coverage.pixels += pixels;
}

bool EndLandCoverage()
{
    g_coverage.counting = false;
    return g_coverage.oneHeight && g_coverage.area > 0 && g_coverage.pixels == g_coverage.area;
}
