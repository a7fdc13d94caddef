/*
 * Composes gump backgrounds from small pieces of art inside a PixelBlock. Nearly all of it comes
 * down to two steps: Piece draws one art once, and Tile repeats an art over a clip; both end in
 * DrawGumpArtToBlock. The frame and bar functions measure their pieces first, then place strips
 * between corners or caps. The decorations draw from one replaceable random source, so the order
 * in which edges are handled decides the result. HighlightStrip alone changes pixels already in
 * the block.
 */
#include "gump/GumpArtHelpers.h"

#include "core/Log.h"
#include "gump/Gump.h"
#include "gump/GumpArt.h"
#include "render/SpanRoutines.h"

#include <algorithm>
#include <random>

namespace
{

// The seed is fixed, so each run of the program gets the same sequence. n must not be 0, since it
// is the divisor; Random sees to that.
uint32_t DefaultRandom(uint32_t n)
{
    static std::minstd_rand generator(12345u);
    return static_cast<uint32_t>(generator()) % n;
}

GumpRandomFunction g_random = DefaultRandom;

// Gives 0 for an empty or negative range without asking the generator, so an installed function is
// called only with n > 0.
int32_t Random(int32_t n)
{
    return n > 0 ? static_cast<int32_t>(g_random(static_cast<uint32_t>(n))) : 0;
}

struct ArtSize
{
    int32_t w = 0;
    int32_t h = 0;
    [[nodiscard]] bool Exists() const { return w > 0 && h > 0; }
};

// A missing art comes back as 0 x 0, for which Exists is false.
ArtSize SizeOf(int32_t art)
{
    ArtSize size;
    GetGumpArtSize(art, size.w, size.h);
    return size;
}

Rectangle BlockRect(const PixelBlock& block)
{
    return {0, 0, block.width, block.height};
}

// Repeats the art from (x, y) in steps of its size over the clip (already limited to the block).
void Tile(SpanRoutine span, int32_t art, int32_t x, int32_t y, const Rectangle& clip, PixelBlock& block)
{
    const ArtSize size = SizeOf(art);
    // A size of 0 must stop here: it would be a divisor in firstStep and a step that never ends
    // the loops.
    if (!size.Exists() || clip.IsEmpty())
        return;
    // Start at the first tile that reaches into the clip.
    const auto firstStep = [](int32_t origin, int32_t edge, int32_t step)
    { return edge > origin ? origin + (edge - origin) / step * step : origin; };
    // With x 5, clip.left 47 and a tile width of 20, this gives 5 + 42 / 20 * 20 = 45: the tile
    // over 45 to 64 is the first to reach the clip, and the pattern stays in step with x.
    const int32_t startX = firstStep(x, clip.left, size.w);
    const int32_t startY = firstStep(y, clip.top, size.h);
    // Counted in 64 bits, so that the step past a clip edge near the largest int32_t does not
    // overflow.
    for (int64_t ty = startY; ty < clip.bottom; ty += size.h)
        for (int64_t tx = startX; tx < clip.right; tx += size.w)
            DrawGumpArtToBlock(span, art, clip, static_cast<int32_t>(tx), static_cast<int32_t>(ty), block);
}

void Piece(SpanRoutine span, int32_t art, int32_t x, int32_t y, const Rectangle& clip, PixelBlock& block)
{
    DrawGumpArtToBlock(span, art, IntersectRect(clip, BlockRect(block)), x, y, block);
}

// Places the pair along an edge of length L: the first at random, the second at random among the places at
// least the first's length + 10 away. The pair is left out when no such place exists.
bool PlaceDecorationPair(int32_t edgeLength, int32_t firstLength, int32_t secondLength, int32_t& first,
                         int32_t& second)
{
    // On an edge of 200 with a first length of 30 this is Random(150) + 10, so 10 to 159.
    first = Random(edgeLength - firstLength - 20) + 10;
    const int32_t lo = 10;
    const int32_t hi = lo + std::max(edgeLength - secondLength - 20, 1); // exclusive
    const int32_t gap = firstLength + 10;
    // Allowed: [lo, first - gap] and [first + gap, hi).
    const int32_t leftEnd = std::min(first - gap + 1, hi);
    // With an edge of 200, lengths 30 and 40 and first at 100: hi is 150 and gap 40, so the left
    // places are 10 to 60 (51 of them) and the right ones 140 to 149 (10).
    const int32_t leftCount = std::max(leftEnd - lo, 0);
    const int32_t rightStart = std::max(first + gap, lo);
    const int32_t rightCount = std::max(hi - rightStart, 0);
    if (leftCount + rightCount == 0)
        return false;
    // One draw over both ranges gives every allowed place its own number: in that example pick 50
    // becomes place 60 and pick 51 jumps to 140.
    const int32_t pick = Random(leftCount + rightCount);
    second = pick < leftCount ? lo + pick : rightStart + (pick - leftCount);
    return true;
}

// Draws up to two decorations on each edge of the area, over whatever the frame has put there.
// Positions are worked out on the full area and only the drawing is clipped, so an area reaching
// past the block keeps its layout.
void DrawDecorations(int32_t baseArt, const Rectangle& area, PixelBlock& block)
{
    const Rectangle clip = IntersectRect(area, BlockRect(block));
    const int32_t W = area.Width();
    const int32_t H = area.Height();
    struct Edge
    {
        int32_t firstArt;
        bool horizontal;
        bool far; // bottom or right
    };
    // Each entry names the first art of a pair, and the second follows it. Reordering the entries
    // changes which random numbers an edge receives.
    static constexpr Edge kEdges[] = {
        {11, true, false}, {17, true, true}, {13, false, false}, {15, false, true}};
    for (const Edge& edge : kEdges)
    {
        const int32_t arts[2] = {baseArt + edge.firstArt, baseArt + edge.firstArt + 1};
        const ArtSize sizes[2] = {SizeOf(arts[0]), SizeOf(arts[1])};
        if (!sizes[0].Exists() || !sizes[1].Exists())
            continue;
        const int32_t length = edge.horizontal ? W : H;
        const int32_t lengths[2] = {edge.horizontal ? sizes[0].w : sizes[0].h,
                                    edge.horizontal ? sizes[1].w : sizes[1].h};
        // Short edges stay bare: lengths 30 and 40 need an edge of at least 151. A skipped edge
        // uses up no random numbers.
        if (int64_t{lengths[0]} + lengths[1] + 80 >= length)
            continue;
        int32_t along[2] = {0, 0};
        if (!PlaceDecorationPair(length, lengths[0], lengths[1], along[0], along[1]))
            continue;
        for (int i = 0; i < 2; ++i)
        {
            int32_t x = 0;
            int32_t y = 0;
            if (edge.horizontal)
            {
                x = along[i];
                y = edge.far ? H - sizes[i].h : 0;
            }
            else
            {
                x = edge.far ? W - sizes[i].w : 0;
                y = along[i];
            }
            // CopyRow writes pixel 0 as well, so unlike the frame's pieces a decoration replaces
            // its whole rectangle.
            Piece(CopyRow, arts[i], area.left + x, area.top + y, clip, block);
        }
    }
}

} // namespace

void SetGumpRandomFunction(GumpRandomFunction function)
{
    g_random = function != nullptr ? function : DefaultRandom;
}

PixelBlock& MakeArtPicture(CGump& window, const int32_t art)
{
    window.m_artId = art;
    int32_t width = 0;
    int32_t height = 0;
    // A missing art gives a size of 0 x 0, and the draw below then does nothing.
    GetGumpArtSize(art, width, height);
    window.SetSize(width, height);
    window.SetFrameCount(1);
    PixelBlock& block = window.MakeFrame(0, width, height);
    DrawGumpArtToBlock(CopyRowTransparent, art, BlockRect(block), 0, 0, block);
    return block;
}

void TileGumpArt(int32_t art, PixelBlock& block)
{
    Tile(CopyRowTransparent, art, 0, 0, BlockRect(block), block);
}

void DrawNineSlice(int32_t baseArt, PixelBlock& block, bool noDecorations)
{
    DrawNineSliceRect(0, 0, block.width, block.height, baseArt, block, noDecorations);
}

void DrawNineSliceRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t baseArt,
                       PixelBlock& block, bool noDecorations)
{
    if (width <= 0 || height <= 0)
        return;
    // The far edges are added in 64 bits and capped, so a very large width or height cannot wrap
    // round to a negative edge.
    const Rectangle area{x, y, static_cast<int32_t>(std::min<int64_t>(int64_t{x} + width, INT32_MAX)),
                         static_cast<int32_t>(std::min<int64_t>(int64_t{y} + height, INT32_MAX))};
    // Pieces are placed by the area and cut by the clip: a frame larger than the block loses its
    // far side and is not squeezed to fit.
    const Rectangle clip = IntersectRect(area, BlockRect(block));
    if (clip.IsEmpty())
        return;
    // A missing piece measures 0 x 0, so a strip beside a missing corner runs on to the edge of
    // the area.
    ArtSize s[9];
    for (int i = 0; i < 9; ++i)
        s[i] = SizeOf(baseArt + i);
    const int32_t W = area.Width();
    const int32_t H = area.Height();
    const int32_t L = area.left;
    const int32_t T = area.top;
    const SpanRoutine span = CopyRowTransparent;

    Piece(span, baseArt + 0, L, T, clip, block);
    // The top strip fills the gap between the two corners: from L = 0 with W = 100 and corners 10
    // and 12 wide it covers 10 to 87. The other three sides follow the same pattern.
    Tile(span, baseArt + 1, L + s[0].w, T, IntersectRect(clip, {L + s[0].w, T, L + W - s[2].w, T + s[1].h}),
         block);
    Piece(span, baseArt + 2, L + W - s[2].w, T, clip, block);
    Tile(span, baseArt + 3, L, T + s[0].h, IntersectRect(clip, {L, T + s[0].h, L + s[3].w, T + H - s[6].h}),
         block);
    Piece(span, baseArt + 6, L, T + H - s[6].h, clip, block);
    Tile(span, baseArt + 5, L + W - s[5].w, T + s[2].h,
         IntersectRect(clip, {L + W - s[5].w, T + s[2].h, L + W, T + H - s[8].h}), block);
    Piece(span, baseArt + 8, L + W - s[8].w, T + H - s[8].h, clip, block);
    Tile(span, baseArt + 7, L + s[6].w, T + H - s[7].h,
         IntersectRect(clip, {L + s[6].w, T + H - s[7].h, L + W - s[8].w, T + H}), block);
    // The centre is bounded by the thickness of the four sides, not by the corners. It comes after
    // them, so its nonzero pixels go over a corner that reaches further in than its sides.
    Tile(span, baseArt + 4, L + s[3].w, T + s[1].h,
         IntersectRect(clip, {L + s[3].w, T + s[1].h, L + W - s[5].w, T + H - s[7].h}), block);
    if (!noDecorations)
        DrawDecorations(baseArt, area, block);
}

void TileGumpArtClipped(int32_t x, int32_t y, int32_t width, int32_t height, int32_t art, PixelBlock& block,
                        bool checkerboard)
{
    if (width <= 0 || height <= 0)
        return;
    const Rectangle asked{x, y, static_cast<int32_t>(std::min<int64_t>(int64_t{x} + width, INT32_MAX)),
                          static_cast<int32_t>(std::min<int64_t>(int64_t{y} + height, INT32_MAX))};
    if (checkerboard)
        ResetDitherPhase();
    // The pattern starts at (x, y) even when that lies outside the block, so cutting the area does
    // not shift the tiles.
    Tile(checkerboard ? CopyRowDithered : CopyRowTransparent, art, x, y,
         IntersectRect(asked, BlockRect(block)), block);
}

void DrawThreePieceBar(int32_t baseArt, PixelBlock& block)
{
    const ArtSize s0 = SizeOf(baseArt);
    const ArtSize s1 = SizeOf(baseArt + 1);
    const ArtSize s2 = SizeOf(baseArt + 2);
    // The middle piece's width is the loop's step below, so a missing one must not get through.
    if (!s0.Exists() || !s1.Exists() || !s2.Exists())
        return;
    const Rectangle clip = BlockRect(block);
    Piece(CopyRowTransparent, baseArt, 0, 0, clip, block);
    // The last middle piece may run into the right cap's place: with a block of 100 and widths 10,
    // 30 and 15 they start at 10, 40 and 70, and the cap then goes over the end from 85.
    for (int32_t x = s0.w; x < block.width - s2.w; x += s1.w)
        Piece(CopyRowTransparent, baseArt + 1, x, 0, clip, block);
    Piece(CopyRowTransparent, baseArt + 2, block.width - s2.w, 0, clip, block);
}

void HighlightStrip(int32_t x, int32_t y, int32_t width, int32_t capArt, PixelBlock& block)
{
    const ArtSize left = SizeOf(capArt);
    const ArtSize right = SizeOf(capArt + 1);
    const bool use565 = IsUse565();
    // Halving a pixel by a shift drops each channel's lowest bit into the channel below; the mask
    // clears those bits. Half white is the same number, so in 565 black becomes 0x7BEF and white
    // 0xF7DE, and the sum stays within 16 bits.
    const uint16_t halfMask = use565 ? 0x7BEF : 0x3DEF;
    const uint16_t halfWhite = use565 ? 0x7BEF : 0x3DEF;
    // When width is less than both caps together there is no middle, and the strip is as wide as
    // the caps.
    const int32_t middle = std::max(width - left.w - right.w, 0);
    const auto lighten = [&](int32_t px, int32_t py)
    {
        if (!block.Contains(px, py))
            return;
        uint16_t& p = block.Row(py)[px];
        p = static_cast<uint16_t>(((p >> 1) & halfMask) + halfWhite);
    };
    // The left cap alone sets the height. Rows past the end of a shorter right cap read as pixel 0
    // and lighten nothing.
    for (int32_t row = 0; row < left.h; ++row)
    {
        for (int32_t c = 0; c < left.w; ++c)
            if (GetGumpArtPixel(capArt, c, row) != 0)
                lighten(x + c, y + row);
        for (int32_t c = 0; c < middle; ++c)
            lighten(x + left.w + c, y + row);
        for (int32_t c = 0; c < right.w; ++c)
            if (GetGumpArtPixel(capArt + 1, c, row) != 0)
                lighten(x + left.w + middle + c, y + row);
    }
}

// Draws into frame 0 a frame whose nine arts are given one by one; an art number of 0 leaves that
// piece out. Without a frame 0 nothing happens.
void CGump::RenderNineSliceFrame(int32_t x, int32_t y, int32_t width, int32_t height, int32_t topLeft,
                                 int32_t top, int32_t topRight, int32_t left, int32_t centre, int32_t right,
                                 int32_t bottomLeft, int32_t bottom, int32_t bottomRight, bool transparent,
                                 uint16_t hue, uint16_t greyHue)
{
    PixelBlock* block = Frame(0);
    if (width <= 0 || height <= 0 || block == nullptr)
        return;
    SpanRoutine span = transparent ? CopyRowTransparent : CopyRow;
    // The grey hue wins when both are given.
    const uint16_t chosenHue = greyHue != 0 ? greyHue : hue;
    if (chosenHue != 0 && chosenHue >= kHueEntryCount)
        LogError("hue %u is past the hue table; the frame is drawn with hue entry 0", unsigned{chosenHue});
    if (greyHue != 0)
    {
        // A span routine takes no hue argument, so the entry must be set before the first piece is
        // drawn.
        SetCurrentHueEntry(greyHue);
        span = transparent ? HueGreyRow : HueGreyRowOpaque;
    }
    else if (hue != 0)
    {
        SetCurrentHueEntry(hue);
        span = transparent ? HueRow : HueRowOpaque;
    }
    const auto nonZero = [](int32_t art) { return art != 0 ? SizeOf(art) : ArtSize{}; };
    const ArtSize tl = nonZero(topLeft);
    const ArtSize br = nonZero(bottomRight);
    const Rectangle outer = IntersectRect({x, y, x + width, y + height}, BlockRect(*block));
    // Only the top-left and bottom-right corners shape the interior: at (0, 0), 100 x 50, with
    // corners of 10 x 12 and 8 x 6, it spans 10 to 92 across and 12 to 44 down.
    const Rectangle interior{x + tl.w, y + tl.h, x + width - br.w, y + height - br.h};
    // The tiles are counted from the frame's own corner and merely cut to the interior, so its
    // first tile may show in part.
    if (centre != 0)
        Tile(span, centre, x, y, IntersectRect(outer, interior), *block);
    const Rectangle columns = IntersectRect(outer, {interior.left, y, interior.right, y + height});
    if (top != 0)
        Tile(span, top, x, y, IntersectRect(columns, {x, y, x + width, y + SizeOf(top).h}), *block);
    if (bottom != 0)
    {
        const int32_t by = y + height - SizeOf(bottom).h;
        Tile(span, bottom, x, by, IntersectRect(columns, {x, by, x + width, y + height}), *block);
    }
    const Rectangle rows = IntersectRect(outer, {x, interior.top, x + width, interior.bottom});
    if (left != 0)
        Tile(span, left, x, y, IntersectRect(rows, {x, y, x + SizeOf(left).w, y + height}), *block);
    if (right != 0)
    {
        const int32_t rx = x + width - SizeOf(right).w;
        Tile(span, right, rx, y, IntersectRect(rows, {rx, y, x + width, y + height}), *block);
    }
    // The corners come last and so lie over any strip they meet.
    if (topLeft != 0)
        Piece(span, topLeft, x, y, outer, *block);
    if (topRight != 0)
        Piece(span, topRight, x + width - SizeOf(topRight).w, y, outer, *block);
    if (bottomLeft != 0)
        Piece(span, bottomLeft, x, y + height - SizeOf(bottomLeft).h, outer, *block);
    if (bottomRight != 0)
        Piece(span, bottomRight, x + width - br.w, y + height - br.h, outer, *block);
}
