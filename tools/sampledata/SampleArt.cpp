/*
 * Paints the sample land tiles, textures and static items in code and pairs the tiles and items
 * with their tile records. Small painters each return one finished picture, and the three Sample
 * functions at the end collect them under their graphic numbers. Most item painters work back to
 * front: large shapes first, details over them, and an outline last if there is one. Grain comes
 * from a hash of position and seed, so the pictures are the same on each run. Cell-shaped pictures
 * share the corner geometry of CellDiamond, where a cell is 44 pixels wide and high.
 */
#include "sampledata/SampleArt.h"

#include "sampledata/ArtWriter.h"

#include <algorithm>

namespace sampledata
{

namespace
{

enum class Pattern
{
    Flat,
    Speckled,
    Waves,
    Cobbles,
};

// A small deterministic noise value in -range..range.
int Noise(int x, int y, int seed, int range)
{
    // Unsigned arithmetic is deliberate: the products overflow, which wraps for unsigned types but
    // is undefined for signed ones.
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
                 static_cast<uint32_t>(seed) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // The modulus 2 * range + 1 gives each whole step a place: range 2 takes h % 5, 0 to 4, down
    // to -2 to 2. The range must not be negative.
    return static_cast<int>(h % static_cast<uint32_t>(2 * range + 1)) - range;
}

// Picks one pixel's colour from its position alone, so painters can call it in any order. Apart
// from Flat, which returns base unchanged, the result comes from Shade and is never transparent.
uint16_t PatternColour(Pattern pattern, uint16_t base, int x, int y, int seed)
{
    switch (pattern)
    {
    case Pattern::Flat:
        return base;
    case Pattern::Speckled:
        return Shade(base, Noise(x, y, seed, 2));
    case Pattern::Waves:
        // Bright crests lie 11 pixels apart in a row and move 2 pixels left with each row down.
        // With seed 4, row 0 has a crest at x = 10, since 10 + 12 = 22.
        return ((x + 2 * y + seed * 3) % 11 == 0) ? Shade(base, 6) : Shade(base, Noise(x, y, seed, 1));
    case Pattern::Cobbles:
        // Two sets of diagonals, 8 pixels apart, form the dark joints between the stones. Adding
        // 64, a multiple of 8, does not change which pixels match.
        return ((x + y) % 8 == 0 || (x - y + 64) % 8 == 0) ? Shade(base, -5)
                                                           : Shade(base, Noise(x, y, seed, 1));
    }
    return base;
}

// A 44 x 44 land diamond filled with the pattern and outlined one shade darker.
CImage16 PaintLandDiamond(uint16_t base, Pattern pattern, int seed)
{
    CImage16 picture(kLandSize, kLandSize);
    for (int r = 0; r < kLandSize; ++r)
    {
        const int start = LandRowStart(r);
        const int length = LandRowLength(r);
        for (int i = 0; i < length; ++i)
        {
            // The first and last pixel of each row form the outline, so a row of one or two pixels
            // is all outline.
            const bool edge = i == 0 || i == length - 1;
            const int x = start + i;
            // The pattern is given the picture's x, not the offset i, so its motif runs straight
            // through the rows although they start at different columns.
            picture.Set(x, r, edge ? Shade(base, -8) : PatternColour(pattern, base, x, r, seed));
        }
    }
    return picture;
}

// Fills the whole square, without the diamond's empty corners or its dark edge.
CImage16 PaintTexture(int size, uint16_t base, Pattern pattern, int seed)
{
    CImage16 picture(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            picture.Set(x, y, PatternColour(pattern, base, x, y, seed));
    return picture;
}

// Corners of the cell's diamond in a picture whose last 44 rows hold it, lifted by lift pixels.
struct Diamond
{
    // Polygon corners rather than pixels: right and bottom lie one past the last column and row
    // they enclose. FillPolygon wants them like that, while line drawing needs them moved in by
    // one.
    Point top, right, bottom, left;
};
Diamond CellDiamond(const CImage16& picture, int lift = 0)
{
    // In a wall picture 124 pixels high, d is 80: top (22, 80), right (44, 102), bottom (22, 124)
    // and left (0, 102). Those 80 rows above the cell are the room a wall can rise into.
    const int d = picture.Height() - 44 - lift;
    return {{22, d}, {44, d + 22}, {22, d + 44}, {0, d + 22}};
}

// Rows count downwards, so raising a point lowers its y.
Point Up(Point p, int by)
{
    return {p.x, p.y - by};
}

// A wall slab standing on one edge of the cell, from a to b, height pixels tall.
void PaintSlab(CImage16& picture, Point a, Point b, int height, uint16_t colour, bool bricks)
{
    // The corners go round the slab in order; swapping two would make the polygon cross itself.
    // The height must fit above a and b, or the top is clipped.
    picture.FillPolygon({Up(a, height), Up(b, height), b, a}, colour);
    if (bricks)
        for (int row = 8; row < height; row += 8)
            picture.Line(Up(a, row), Up(b, row), Shade(colour, -4));
    // Drawn after the joints so that their ends do not cut into the dark border.
    picture.OutlinePolygon({Up(a, height), Up(b, height), {b.x - (b.x > a.x ? 1 : 0), b.y}, a},
                           Shade(colour, -9));
}

constexpr int kWallPixels = 80; // wall height 20 at 4 pixels per altitude step
const uint16_t kStone = Rgb(17, 16, 14);
const uint16_t kWood = Rgb(19, 12, 5);
const uint16_t kDarkWood = Rgb(12, 7, 3);
const uint16_t kLeafGreen = Rgb(4, 17, 4);
const uint16_t kGold = Rgb(30, 25, 4);

// The corner piece satisfies both of the first two conditions and gets both slabs, which meet at
// the cell's top corner. The second face is 3 steps darker to tell the two directions apart. A
// graphic that is none of the four yields an empty picture.
CImage16 PaintWall(uint16_t graphic)
{
    CImage16 picture(44, 44 + kWallPixels);
    const Diamond cell = CellDiamond(picture);
    if (graphic == item::kWallX || graphic == item::kWallCorner)
        PaintSlab(picture, cell.top, {cell.right.x - 1, cell.right.y}, kWallPixels, kStone, true);
    if (graphic == item::kWallY || graphic == item::kWallCorner)
        PaintSlab(picture, cell.left, cell.top, kWallPixels, Shade(kStone, -3), true);
    if (graphic == item::kWallPost)
    {
        // The post is 8 pixels wide around the cell's middle column 22 and reaches 6 pixels below
        // the top corner, so it stands inside the cell: rows 0 to 85.
        picture.FillRect(18, cell.top.y - kWallPixels, 8, kWallPixels + 6, kStone);
        picture.OutlineRect(18, cell.top.y - kWallPixels, 8, kWallPixels + 6, Shade(kStone, -9));
    }
    return picture;
}

// Opening moves the leaf from the cell's upper right edge to its upper left one. Both leaves are 8
// pixels lower than a wall, 72 instead of 80.
CImage16 PaintDoor(bool open)
{
    CImage16 picture(44, 44 + kWallPixels);
    const Diamond cell = CellDiamond(picture);
    if (open)
        PaintSlab(picture, cell.left, cell.top, kWallPixels - 8, kWood, false);
    else
    {
        PaintSlab(picture, cell.top, {cell.right.x - 1, cell.right.y}, kWallPixels - 8, kWood, false);
        picture.FillRect(35, cell.top.y - 26, 3, 3, kGold); // the handle
    }
    return picture;
}

// Paints a cell-sized diamond at the top of the picture; lift adds that many empty rows below it,
// which raises the surface when the picture is placed by its bottom edge.
CImage16 PaintFlat(uint16_t base, Pattern pattern, int seed, int lift = 0)
{
    CImage16 picture(44, 44 + lift);
    const Diamond cell = CellDiamond(picture, lift);
    // The plain fill serves as a mask: the loop below recolours only painted pixels, so the
    // pattern stays inside the diamond.
    picture.FillPolygon({cell.top, cell.right, cell.bottom, cell.left}, base);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < 44; ++x)
            if (picture.At(x, y) != 0)
                picture.Set(x, y, PatternColour(pattern, base, x, y, seed));
    // Right and bottom move in by one pixel because Line paints its end points, and column 44
    // would be clipped away.
    picture.OutlinePolygon(
        {cell.top, {cell.right.x - 1, cell.right.y}, {cell.bottom.x, cell.bottom.y - 1}, cell.left},
        Shade(base, -8));
    return picture;
}

CImage16 PaintFloor()
{
    CImage16 picture = PaintFlat(kWood, Pattern::Speckled, 7);
    for (int y = 1; y < 43; ++y) // planks
        for (int x = 1; x < 43; ++x)
            if (picture.At(x, y) != 0 && (x - 2 * y + 88) % 9 == 0)
                picture.Set(x, y, Shade(kWood, -4));
    return picture;
}

// A block of steps, height 5 (20 pixels); the orientation only changes which face is lit.
CImage16 PaintStairs(int orientation)
{
    constexpr int kLift = 20;
    CImage16 picture(44, 44 + kLift);
    // The same diamond twice, 20 pixels apart: top starts at row 0 and base at row 20. Joining
    // their left, bottom and right corners gives the two visible side faces.
    const Diamond top = CellDiamond(picture, kLift);
    const Diamond base = CellDiamond(picture);
    const uint16_t lit = Shade(kStone, 4);
    const uint16_t dark = Shade(kStone, -5);
    // Just the parity of orientation counts, so 0 and 2 give the same picture, as do 1 and 3.
    picture.FillPolygon({top.left, top.bottom, base.bottom, base.left}, orientation % 2 == 0 ? lit : dark);
    picture.FillPolygon({top.bottom, top.right, base.right, base.bottom}, orientation % 2 == 0 ? dark : lit);
    picture.FillPolygon({top.top, top.right, top.bottom, top.left}, kStone);
    // Step edges at 5, 10 and 15 pixels, on the left face alone.
    for (int step = 5; step < kLift; step += 5)
        picture.Line(Up(base.left, step), Up(base.bottom, step), Shade(kStone, -9));
    picture.OutlineShape(Shade(kStone, -12));
    return picture;
}

CImage16 PaintRoof(int variant)
{
    // The variant changes nothing but the noise seed, so the roof pieces differ in grain and share
    // the same strokes.
    CImage16 picture = PaintFlat(Rgb(22, 6, 4), Pattern::Speckled, 20 + variant, 0);
    // Strokes start 6 columns apart, from (4, 20) to (40, 2), each running 11 pixels down and
    // right; the last one passes column 43 and is clipped.
    for (int i = 4; i < 44; i += 6)
        picture.Line({i, 22 - i / 2}, {i + 11, 33 - i / 2}, Rgb(14, 3, 2));
    return picture;
}

CImage16 PaintBridge()
{
    CImage16 picture = PaintFlat(kWood, Pattern::Speckled, 30, 8);
    // The lift must equal the one given to PaintFlat, or the rails would be measured from another
    // diamond. The rail towards the top corner ends at row -6, where Set drops its pixels.
    const Diamond cell = CellDiamond(picture, 8);
    picture.Line(Up(cell.left, 6), Up(cell.top, 6), kDarkWood);
    picture.Line(Up(cell.bottom, 6), Up(cell.right, 6), kDarkWood);
    return picture;
}

CImage16 PaintTrunk()
{
    CImage16 picture(44, 90);
    picture.FillRect(18, 12, 8, 72, Rgb(13, 8, 3));
    // The flared foot starts at row 80, while the trunk runs to row 83; the overlap leaves no gap
    // between them.
    picture.FillPolygon({{14, 90}, {18, 80}, {26, 80}, {30, 90}}, Rgb(13, 8, 3));
    picture.OutlineShape(Rgb(6, 3, 1));
    return picture;
}

CImage16 PaintLeaves(bool bare)
{
    CImage16 picture(64, 70);
    if (bare)
    {
        // Five branches fan out from (32, 68) to x = 6, 19, 32, 45 and 58, with their tips
        // alternating between rows 6 and 16. They get neither noise nor outline.
        for (int i = 0; i < 5; ++i)
            picture.Line({32, 68}, {6 + i * 13, 6 + (i % 2) * 10}, Rgb(10, 6, 2));
        return picture;
    }
    // The radii leave at least one empty pixel on each side of the 64 x 70 picture, which
    // OutlineShape needs to draw a closed outline.
    picture.FillEllipse({32, 34}, 30, 32, kLeafGreen);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 64; ++x)
            if (picture.At(x, y) != 0)
                picture.Set(x, y, Shade(kLeafGreen, Noise(x, y, 3, 3)));
    picture.OutlineShape(Rgb(1, 8, 1));
    return picture;
}

CImage16 PaintChair(bool facingRight)
{
    CImage16 picture(30, 44);
    picture.FillPolygon({{3, 26}, {15, 20}, {27, 26}, {15, 32}}, kWood); // seat
    // The back covers columns 3 to 14 or 15 to 26, the two halves of the seat. It is painted after
    // the seat and hides part of it.
    picture.FillRect(facingRight ? 3 : 15, 4, 12, 22, kDarkWood);        // back
    for (const int x : {4, 14, 26})
        picture.Line({x, 28}, {x, 42}, kDarkWood); // legs
    picture.OutlineShape(Rgb(5, 3, 1));
    return picture;
}

CImage16 PaintChest()
{
    CImage16 picture(36, 28);
    picture.FillRect(2, 8, 32, 18, kWood);
    // The lid overlaps the body by one row, and the dark seam goes just below it in row 9. The
    // lock comes last because it starts on the seam.
    picture.FillRect(2, 3, 32, 6, Shade(kWood, 3));
    picture.Line({2, 9}, {33, 9}, kDarkWood);
    picture.FillRect(16, 9, 4, 5, kGold);
    picture.OutlineShape(Rgb(5, 3, 1));
    return picture;
}

CImage16 PaintBackpack()
{
    CImage16 picture(24, 26);
    picture.FillEllipse({12, 15}, 10, 10, Rgb(16, 10, 4));
    picture.FillRect(9, 1, 6, 5, Rgb(12, 7, 3));
    picture.Line({5, 14}, {19, 14}, Rgb(10, 6, 2));
    picture.OutlineShape(Rgb(5, 3, 1));
    return picture;
}

CImage16 PaintBarrel()
{
    CImage16 picture(26, 32);
    picture.FillEllipse({13, 16}, 11, 15, kWood);
    // The hoops span the barrel's full width, so the ones at rows 6 and 26 stick out past the
    // rounded body; the outline, drawn afterwards, goes round them too.
    for (const int y : {6, 16, 26})
        picture.Line({2, y}, {24, y}, Rgb(8, 8, 8));
    picture.OutlineShape(Rgb(5, 3, 1));
    return picture;
}

CImage16 PaintCoins(int count)
{
    CImage16 picture(22, 16);
    for (int i = 0; i < count; ++i)
    {
        // Three coins to a row, with each further row 4 pixels higher: coin 4 is centred at (5 +
        // 6, 11 - 4) = (11, 7). Coins overlap, so each highlight is set right after its coin and a
        // later coin may cover it.
        const Point centre{5 + (i % 3) * 6, 11 - (i / 3) * 4};
        picture.FillEllipse(centre, 4, 3, kGold);
        picture.Set(centre.x - 1, centre.y - 1, Rgb(31, 31, 20));
    }
    picture.OutlineShape(Rgb(14, 10, 1));
    return picture;
}

CImage16 PaintDagger()
{
    CImage16 picture(8, 24);
    picture.FillPolygon({{3, 0}, {5, 0}, {5, 15}, {4, 17}, {3, 15}}, Rgb(24, 24, 26));
    // The guard is painted over the lower end of the blade and hides its point.
    picture.FillRect(0, 15, 8, 2, Rgb(18, 14, 4));
    picture.FillRect(3, 17, 2, 6, Rgb(12, 7, 3));
    return picture;
}

CImage16 PaintApple()
{
    CImage16 picture(14, 14);
    picture.FillEllipse({7, 8}, 5, 5, Rgb(27, 4, 3));
    picture.Line({7, 3}, {9, 1}, Rgb(4, 16, 2));
    picture.Set(5, 6, Rgb(31, 20, 20));
    return picture;
}

CImage16 PaintLantern()
{
    CImage16 picture(14, 24);
    picture.FillRect(3, 6, 8, 14, Rgb(31, 28, 10));
    // The frame lies one pixel outside the glass on all sides, so neither covers the other.
    picture.OutlineRect(2, 5, 10, 16, Rgb(6, 6, 6));
    picture.Line({7, 0}, {7, 5}, Rgb(6, 6, 6));
    return picture;
}

CImage16 PaintFire(int frame)
{
    CImage16 picture(28, 38);
    // The height jumps instead of growing steadily: frames 0 to 3 give 18, 23, 28 and 19. The
    // remainder caps it at 31, so the tip stays at row 5 or below and inside the picture.
    const int flame = 18 + (frame * 5) % 14;
    picture.FillPolygon(
        {{4, 36}, {9 + frame % 3, 36 - flame}, {14, 30}, {19 - frame % 2, 36 - flame + 4}, {24, 36}},
        Rgb(31, 14, 2));
    picture.FillPolygon({{9, 36}, {14, 36 - flame / 2}, {19, 36}}, Rgb(31, 28, 6));
    picture.FillRect(3, 35, 22, 3, kDarkWood);
    return picture;
}

// A burst that grows and then thins out over its frames; the colour tells the two explosions apart.
CImage16 PaintExplosion(int frame, uint16_t core)
{
    CImage16 picture(44, 44);
    // Radius grows by 2 a frame and the core by 1: frame 0 has 4 and 2, frame 5 has 14 and 7, so
    // the orange rim widens. The caps below keep both discs within the 44 pixels, the outer one
    // from frame 9 on.
    const int radius = 4 + frame * 2;
    const int ring = std::max(radius - 2 - frame, 1);
    picture.FillEllipse({22, 22}, std::min(radius, 21), std::min(radius, 21), Rgb(31, 12, 2));
    picture.FillEllipse({22, 22}, std::min(ring, 20), std::min(ring, 20), core);
    return picture;
}

CImage16 PaintSpellbook()
{
    CImage16 picture(18, 14);
    picture.FillRect(1, 1, 16, 12, Rgb(20, 2, 2));
    picture.Line({3, 1}, {3, 12}, kGold);
    picture.OutlineRect(0, 0, 18, 14, Rgb(8, 1, 1));
    return picture;
}

CImage16 PaintShirt()
{
    CImage16 picture(26, 22);
    // Grey, so that a hue recolours all of it.
    picture.FillPolygon(
        {{1, 4}, {8, 0}, {18, 0}, {25, 4}, {22, 9}, {19, 7}, {19, 21}, {7, 21}, {7, 7}, {4, 9}},
        Rgb(20, 20, 20));
    // The outline has equal channels as well, so the whole picture stays grey.
    picture.OutlineShape(Rgb(8, 8, 8));
    return picture;
}

CImage16 PaintFlesh()
{
    CImage16 picture(20, 12);
    picture.FillEllipse({10, 6}, 9, 5, Rgb(14, 14, 14));
    return picture;
}

CImage16 PaintSign()
{
    CImage16 picture(30, 50);
    picture.FillRect(13, 10, 4, 40, kDarkWood);
    // The board is painted after the post and hides its upper end, rows 10 to 15.
    picture.FillRect(1, 2, 28, 14, kWood);
    picture.Line({5, 8}, {24, 8}, kDarkWood);
    picture.OutlineShape(Rgb(5, 3, 1));
    return picture;
}

// Sets the four values that the sample items have in common. Other fields keep the record's
// defaults, and callers that need an amount, quality or animation set it on the returned record
// before adding it.
StaticTileRecord Tile(std::string name, uint32_t flags, uint8_t height, uint8_t weight)
{
    StaticTileRecord record;
    record.name = std::move(name);
    record.flags = flags;
    record.height = height;
    record.weight = weight;
    return record;
}

} // namespace

// Builds the land tiles, each with its flat diamond and the id of a texture. Those ids must exist
// in SampleTextures, which provides 1 to 5; the void and nodraw tiles use 0.
std::vector<LandTile> SampleLandTiles()
{
    using namespace tileflag;
    std::vector<LandTile> tiles;
    const auto add = [&](uint16_t graphic, const char* name, uint32_t flags, uint16_t texture, uint16_t base,
                         Pattern pattern)
    {
        LandTileRecord record;
        record.flags = flags;
        record.texture = texture;
        record.name = name;
        // The graphic number doubles as the noise seed, which gives each variant its own grain.
        tiles.push_back({graphic, record, PaintLandDiamond(base, pattern, graphic)});
    };
    add(land::kVoid, "void", kImpassable, 0, Rgb(3, 3, 4), Pattern::Flat);
    add(land::kVoidMissing, "void", kImpassable, 0, Rgb(2, 2, 3), Pattern::Flat);
    add(land::kNoDraw, "nodraw", 0, 0, Rgb(31, 0, 31), Pattern::Flat);
    // Each ground type takes kVariants consecutive graphics. Grass also alternates its green
    // between 18 and 19, so neighbouring variants differ slightly in tone.
    for (int i = 0; i < land::kVariants; ++i)
    {
        const auto v = static_cast<uint16_t>(i);
        // The last grass variant uses the large texture.
        add(land::kGrass + v, "grass", 0, i == 3 ? 5 : 1, Rgb(6, 18 + i % 2, 4), Pattern::Speckled);
        add(land::kDirt + v, "dirt", 0, 2, Rgb(18, 12, 6), Pattern::Speckled);
        add(land::kWater + v, "water", kImpassable | kWet, 4, Rgb(4, 8, 24), Pattern::Waves);
        add(land::kCobbles + v, "cobblestones", 0, 3, Rgb(16, 16, 15), Pattern::Cobbles);
    }
    add(land::kOutsideWrap, "void", kImpassable, 0, Rgb(1, 1, 1), Pattern::Flat);
    return tiles;
}

// The first number of each pair is the id that the land records refer to. Base colours and
// patterns repeat those of the matching land tiles, so a change to one belongs in the other as
// well.
std::vector<std::pair<uint16_t, CImage16>> SampleTextures()
{
    return {
        {1, PaintTexture(64, Rgb(6, 18, 4), Pattern::Speckled, 1)},
        {2, PaintTexture(64, Rgb(18, 12, 6), Pattern::Speckled, 2)},
        {3, PaintTexture(64, Rgb(16, 16, 15), Pattern::Cobbles, 3)},
        {4, PaintTexture(64, Rgb(4, 8, 24), Pattern::Waves, 4)},
        {5, PaintTexture(128, Rgb(6, 19, 4), Pattern::Speckled, 5)},
    };
}

std::vector<StaticTile> SampleStaticTiles()
{
    using namespace tileflag;
    std::vector<StaticTile> tiles;
    // The picture is optional: nodraw and the corpse get a record but no art.
    const auto add = [&](uint16_t graphic, StaticTileRecord record, std::optional<CImage16> picture) {
        tiles.push_back({graphic, std::move(record), std::move(picture)});
    };

    add(item::kNoDraw, Tile("nodraw", 0, 0, 255), std::nullopt);
    add(item::kWallX, Tile("stone wall", kWall | kImpassable, 20, 255), PaintWall(item::kWallX));
    add(item::kWallY, Tile("stone wall", kWall | kImpassable, 20, 255), PaintWall(item::kWallY));
    add(item::kWallCorner, Tile("stone wall", kWall | kImpassable, 20, 255), PaintWall(item::kWallCorner));
    add(item::kWallPost, Tile("stone post", kWall | kImpassable, 20, 255), PaintWall(item::kWallPost));
    for (int i = 0; i < 4; ++i)
        add(static_cast<uint16_t>(item::kRoof + i), Tile("roof", kRoof | kImpassable, 3, 255), PaintRoof(i));
    // The closed door blocks like a wall; the open one has a different graphic without the
    // impassable and wall flags.
    add(item::kDoorClosed, Tile("wooden door", kDoor | kImpassable | kWall, 20, 255), PaintDoor(false));
    add(item::kDoorOpen, Tile("wooden door", kDoor, 20, 255), PaintDoor(true));
    // Indexed by the same i that selects the graphic and the painted orientation, so the order
    // here must match the order of the stair graphics. The last entry combines both facing flags.
    constexpr uint32_t kOrientations[4] = {0, kFacingLeft, kFacingRight, kFacingLeft | kFacingRight};
    for (int i = 0; i < 4; ++i)
        add(static_cast<uint16_t>(item::kStairs + i),
            Tile("stone stairs", kSurface | kClimbable | kOrientations[i], 5, 255), PaintStairs(i));
    add(item::kFloor, Tile("wooden floor", kBackground | kSurface, 0, 255), PaintFloor());
    add(item::kBridge, Tile("wooden bridge", kBackground | kSurface | kClimbable, 8, 255), PaintBridge());

    StaticTileRecord apple = Tile("apple%s%", kArticleAn | kStackable, 1, 1);
    apple.amount = 1;
    add(item::kApple, apple, PaintApple());
    StaticTileRecord lantern = Tile("lantern", kArticleA | kLightSource, 3, 2);
    lantern.quality = 1; // light shape
    add(item::kLantern, lantern, PaintLantern());
    add(item::kChairFacing2, Tile("wooden chair", kArticleA, 4, 20), PaintChair(true));
    add(item::kChairFacing4, Tile("wooden chair", kArticleA, 4, 20), PaintChair(false));
    add(item::kSign, Tile("sign", kArticleA | kImpassable, 12, 255), PaintSign());
    add(item::kTreeTrunk, Tile("tree", kArticleA | kImpassable, 20, 255), PaintTrunk());
    add(item::kLeaves, Tile("leaves", kFoliage, 20, 255), PaintLeaves(false));
    add(item::kLeavesBare, Tile("branches", kFoliage, 20, 255), PaintLeaves(true));
    add(item::kChest, Tile("wooden chest", kArticleA | kContainer | kSurface | kImpassable, 4, 25),
        PaintChest());
    add(item::kBackpack, Tile("backpack", kArticleA | kContainer, 2, 3), PaintBackpack());
    add(item::kBarrel, Tile("barrel", kArticleA | kContainer | kImpassable, 6, 50), PaintBarrel());
    // Three consecutive graphics show growing piles of 1, 3 and 6 coins, all under the same name
    // and flags.
    for (int i = 0; i < 3; ++i)
    {
        StaticTileRecord gold = Tile("gold coin%s%", kStackable, 0, 0);
        gold.amount = 1;
        add(static_cast<uint16_t>(item::kGold + i), gold, PaintCoins(i == 0 ? 1 : (i == 1 ? 3 : 6)));
    }
    add(item::kSpellbook, Tile("spellbook", kArticleA, 1, 3), PaintSpellbook());
    StaticTileRecord dagger = Tile("dagger", kArticleA, 1, 1);
    dagger.quality = 1; // held in one hand
    add(item::kDagger, dagger, PaintDagger());
    StaticTileRecord shirt = Tile("shirt", kArticleA | kPartialHue, 1, 1);
    // What quality means depends on the item: a light shape for the lantern, the hand for the
    // dagger and the layer for the shirt.
    shirt.quality = kShirtLayer;
    shirt.animationId = kShirtAnimationId;
    add(item::kShirt, shirt, PaintShirt());
    add(item::kSeaWater, Tile("water", kImpassable | kWet | kBackground, 0, 255),
        PaintFlat(Rgb(3, 7, 22), Pattern::Waves, 9));
    // Animation frames sit on consecutive graphics, and each frame has a full record of its own
    // with the same flags.
    for (int i = 0; i < item::kFireFrames; ++i)
        add(static_cast<uint16_t>(item::kFire + i),
            Tile("fire", kAnimated | kLightSource | kImpassable, 10, 255), PaintFire(i));
    // Two runs of frames that differ in their first graphic and core colour alone. The runs must
    // not overlap, so the two first graphics need at least kExplosionFrames between them.
    for (const auto& [first, core] : {std::pair{item::kExplosionAtTile, Rgb(31, 28, 10)},
                                      std::pair{item::kExplosionAtMobile, Rgb(20, 24, 31)}})
        for (int i = 0; i < item::kExplosionFrames; ++i)
            add(static_cast<uint16_t>(first + i), Tile("explosion", kAnimated | kBackground, 0, 255),
                PaintExplosion(i, core));
    add(item::kCorpse, Tile("corpse", kArticleA | kContainer, 6, 255), std::nullopt);
    add(item::kCensoredFlesh, Tile("remains", kBackground, 0, 255), PaintFlesh());
    return tiles;
}

} // namespace sampledata
