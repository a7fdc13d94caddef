/*
 * Paints gump pictures from simple shapes and returns them as one list of id and picture pairs.
 * SampleGumpArts drives the work: it goes through the frames, the buttons and the single pictures,
 * calls a painter for each and appends the result, then hands the same list to the Add functions
 * of the other gump sources. The painters here keep no state and use fixed arithmetic instead of
 * random numbers. Inside a painter the order of calls matters, because later shapes cover earlier
 * ones.
 */
#include "sampledata/SampleGumps.h"

#include "sampledata/GlyphSource.h"
#include "sampledata/SampleControlGumps.h"
#include "sampledata/SampleCreationGumps.h"
#include "sampledata/SampleCreationStatsGumps.h"
#include "sampledata/SampleLoginGumps.h"
#include "sampledata/SampleMessageGumps.h"
#include "sampledata/SampleRequestGumps.h"

#include <string_view>

namespace sampledata
{

namespace
{

// The look of one nine-piece frame. Corners are corner x corner and edges are tile long and corner
// thick, so the two sizes fix all nine pieces.
struct FrameStyle
{
    int corner;      // corner size
    int tile;        // edge length of the edge and centre tiles
    uint16_t border; // frame colour
    uint16_t centre; // background colour
};

// A piece with a raised border on the given sides (the outer edges of a frame).
CImage16 PaintFramePiece(int width, int height, const FrameStyle& style, bool top, bool left, bool bottom,
                         bool right, bool isCentre)
{
    CImage16 picture(width, height);
    picture.FillRect(0, 0, width, height, isCentre ? style.centre : style.border);
    if (isCentre)
    {
        // Darker diagonals 16 pixels apart give the background a faint grain: row 0 is marked at x
        // = 0 and 16, row 1 at x = 15 and 31.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if ((x + y) % 16 == 0)
                    picture.Set(x, y, Shade(style.centre, -2));
        return picture;
    }
    // The light comes from the top left. The dark sides are painted after the light ones, so dark
    // wins where they cross in the top-right and bottom-left corners.
    const uint16_t light = Shade(style.border, 8);
    const uint16_t dark = Shade(style.border, -8);
    if (top)
        picture.FillRect(0, 0, width, 2, light);
    if (left)
        picture.FillRect(0, 0, 2, height, light);
    if (bottom)
        picture.FillRect(0, height - 2, width, 2, dark);
    if (right)
        picture.FillRect(width - 2, 0, 2, height, dark);
    // The inner line where the frame meets the centre.
    if (!top && bottom)
        picture.FillRect(0, 0, width, 1, dark);
    // Corners get an inner line along a row and another along a column; an edge tile gets just
    // one.
    if (top && !bottom)
        picture.FillRect(0, height - 1, width, 1, dark);
    if (!left && right)
        picture.FillRect(0, 0, 1, height, light);
    if (left && !right)
        picture.FillRect(width - 1, 0, 1, height, light);
    return picture;
}

// Appends the pieces row by row from the top left, the order of the frame ids. With base 2600,
// corner 16 and tile 32, picture 2600 is 16 x 16, 2601 is 32 x 16, 2603 is 16 x 32 and the centre
// 2604 is 32 x 32.
void AddFrame(std::vector<std::pair<uint16_t, CImage16>>& arts, uint16_t base, const FrameStyle& style)
{
    const int c = style.corner;
    const int t = style.tile;
    const auto add = [&](int offset, CImage16 picture)
    { arts.emplace_back(uint16_t(base + offset), picture); };
    // The flags are top, left, bottom, right and centre: a corner sets two sides, an edge one.
    add(0, PaintFramePiece(c, c, style, true, true, false, false, false));
    add(1, PaintFramePiece(t, c, style, true, false, false, false, false));
    add(2, PaintFramePiece(c, c, style, true, false, false, true, false));
    add(3, PaintFramePiece(c, t, style, false, true, false, false, false));
    add(4, PaintFramePiece(t, t, style, false, false, false, false, true));
    add(5, PaintFramePiece(c, t, style, false, false, false, true, false));
    add(6, PaintFramePiece(c, c, style, false, true, true, false, false));
    add(7, PaintFramePiece(t, c, style, false, false, true, false, false));
    add(8, PaintFramePiece(c, c, style, false, false, true, true, false));
}

// The mark on a button's face. PaintButton has no default case, so a new value without a case of
// its own gives a blank button.
enum class Symbol
{
    ArrowRight,
    ArrowLeft,
    Cross,
    Tick,
};

CImage16 PaintButton(Symbol symbol, int state)
{
    constexpr int kWidth = 30;
    constexpr int kHeight = 22;
    const uint16_t face = state == 0 ? Rgb(14, 14, 18) : (state == 1 ? Rgb(9, 9, 12) : Rgb(19, 19, 24));
    CImage16 picture(kWidth, kHeight);
    picture.FillRect(1, 1, kWidth - 2, kHeight - 2, face);
    picture.OutlineRect(0, 0, kWidth, kHeight, Rgb(4, 4, 6));
    const int shift = state == 1 ? 1 : 0; // a pressed button's symbol moves down and right
    const uint16_t ink = Rgb(30, 28, 12);
    // Every symbol is placed from this centre, (15, 11), or (16, 12) when pressed. An unpressed
    // right arrow thus runs from x = 10 to its tip at x = 21.
    const int cx = kWidth / 2 + shift;
    const int cy = kHeight / 2 + shift;
    switch (symbol)
    {
    case Symbol::ArrowRight:
        picture.FillPolygon({{cx - 5, cy - 6}, {cx + 6, cy}, {cx - 5, cy + 6}}, ink);
        break;
    case Symbol::ArrowLeft:
        picture.FillPolygon({{cx + 5, cy - 6}, {cx - 6, cy}, {cx + 5, cy + 6}}, ink);
        break;
    case Symbol::Cross:
        picture.Line({cx - 5, cy - 5}, {cx + 5, cy + 5}, Rgb(30, 6, 4));
        picture.Line({cx - 5, cy + 5}, {cx + 5, cy - 5}, Rgb(30, 6, 4));
        // The same strokes one pixel to the right make the cross thicker; the tick does this one
        // pixel down.
        picture.Line({cx - 4, cy - 5}, {cx + 6, cy + 5}, Rgb(30, 6, 4));
        picture.Line({cx - 4, cy + 5}, {cx + 6, cy - 5}, Rgb(30, 6, 4));
        break;
    case Symbol::Tick:
        picture.Line({cx - 6, cy}, {cx - 2, cy + 4}, Rgb(6, 28, 6));
        picture.Line({cx - 2, cy + 4}, {cx + 6, cy - 5}, Rgb(6, 28, 6));
        picture.Line({cx - 6, cy + 1}, {cx - 2, cy + 5}, Rgb(6, 28, 6));
        picture.Line({cx - 2, cy + 5}, {cx + 6, cy - 4}, Rgb(6, 28, 6));
        break;
    }
    return picture;
}

// A small parchment tag with a mark: the popup's icon in each of its modes.
CImage16 PaintPropsIcon(int mark)
{
    CImage16 picture(24, 24);
    picture.FillRect(1, 1, 22, 22, Rgb(26, 22, 14));
    picture.OutlineRect(0, 0, 24, 24, Rgb(8, 5, 2));
    const uint16_t ink = Rgb(6, 4, 12);
    for (int row = 0; row < 3; ++row)
        picture.Line({5, 7 + row * 5}, {18 - (row == 2 ? 6 : 0), 7 + row * 5}, ink);
    // Mark 0 passes both tests by and leaves the tag with its three lines alone.
    if (mark == 1)
        picture.FillPolygon({{14, 12}, {21, 17}, {17, 18}, {19, 22}}, Rgb(31, 31, 31));
    if (mark == 2)
        picture.FillEllipse({18, 18}, 3, 3, Rgb(20, 4, 4));
    return picture;
}

CImage16 PaintModeButton(bool pressed)
{
    CImage16 picture(18, 16);
    picture.FillRect(0, 0, 18, 16, pressed ? Rgb(10, 8, 4) : Rgb(20, 16, 8));
    picture.OutlineRect(0, 0, 18, 16, Rgb(4, 3, 1));
    // The tip points down, from the flat side at y = 5 to y = 11. Unlike PaintButton, pressing
    // changes only the colours and moves nothing.
    picture.FillPolygon({{5, 5}, {13, 5}, {9, 11}}, pressed ? Rgb(26, 24, 18) : Rgb(31, 29, 22));
    return picture;
}

CImage16 PaintCheckBox(bool checked, bool round)
{
    CImage16 picture(19, 19);
    if (round)
    {
        // The pale disc leaves a one-pixel ring of the dark one showing. The corners of the
        // picture stay unpainted, while the square box fills them.
        picture.FillEllipse({9, 9}, 8, 8, Rgb(4, 4, 6));
        picture.FillEllipse({9, 9}, 7, 7, Rgb(26, 26, 24));
        if (checked)
            picture.FillEllipse({9, 9}, 4, 4, Rgb(4, 10, 24));
        return picture;
    }
    picture.FillRect(0, 0, 19, 19, Rgb(26, 26, 24));
    picture.OutlineRect(0, 0, 19, 19, Rgb(4, 4, 6));
    if (checked)
    {
        picture.Line({4, 9}, {8, 13}, Rgb(4, 10, 24));
        picture.Line({8, 13}, {14, 4}, Rgb(4, 10, 24));
        picture.Line({4, 10}, {8, 14}, Rgb(4, 10, 24));
        picture.Line({8, 14}, {14, 5}, Rgb(4, 10, 24));
    }
    return picture;
}

// A picture made of horizontal bands, so every row is a single run: small in the file.
CImage16 PaintBackground(int width, int height, uint16_t top, uint16_t bottom)
{
    CImage16 picture(width, height);
    for (int y = 0; y < height; ++y)
    {
        // t counts 32 steps from 0 to 31, each 15 rows high in a picture of 480 rows. The five-bit
        // channels are mixed separately: with 2 at the top and 10 at the bottom, row 240 has t =
        // 16 and gets (2 * 16 + 10 * 16) / 32 = 6. As t stays below 32, the last rows stop just
        // short of the bottom colour.
        const int t = y * 32 / height;
        const uint16_t colour = Rgb(((top >> 10 & 31) * (32 - t) + (bottom >> 10 & 31) * t) / 32,
                                    ((top >> 5 & 31) * (32 - t) + (bottom >> 5 & 31) * t) / 32,
                                    ((top & 31) * (32 - t) + (bottom & 31) * t) / 32);
        picture.FillRect(0, y, width, 1, colour);
    }
    picture.OutlineRect(0, 0, width, height, Rgb(30, 26, 10));
    picture.OutlineRect(4, 4, width - 8, height - 8, Rgb(20, 16, 6));
    return picture;
}

// Text in the built-in 5x7 letters at the scale, centred on the column.
void PaintTitle(CImage16& picture, std::string_view text, int centreX, int top, int scale, uint16_t colour,
                uint16_t shadow)
{
    // The glyphs are collected first, because the whole width must be known before the first
    // letter can be placed.
    std::vector<GlyphBitmap> glyphs;
    int width = 0;
    for (const char letter : text)
    {
        std::optional<GlyphBitmap> glyph = CGlyphSource::BuiltIn(static_cast<unsigned char>(letter), scale);
        if (!glyph)
            glyph = GlyphBitmap{4 * scale, 0, 0, {}};
        // A character without a glyph still takes up room here as a blank with no rows: 4 * scale
        // plus the gap, which is 30 pixels at scale 6.
        width += glyph->width + scale;
        glyphs.push_back(std::move(*glyph));
    }
    int x = centreX - width / 2;
    for (const GlyphBitmap& glyph : glyphs)
    {
        for (int y = 0; y < glyph.height; ++y)
            for (int gx = 0; gx < glyph.width; ++gx)
                if (glyph.At(gx, y))
                {
                    // The shadow falls on a row that is scanned later, so a letter pixel due at
                    // the same place is set afterwards and covers it. The gap between letters is
                    // as wide as the shadow's offset, which keeps the shadow off the next letter.
                    picture.FillRect(x + gx + scale, top + y + scale, 1, 1, shadow);
                    picture.Set(x + gx, top + y, colour);
                }
        x += glyph.width + scale;
    }
}

// The start-up picture: a night sky over hills, a moon and the title.
CImage16 PaintSplash(std::string_view subtitle)
{
    CImage16 picture = PaintBackground(640, 480, Rgb(2, 3, 10), Rgb(10, 8, 18));
    // The remainders scatter the stars the same way on each run, within x = 5 to 634 and y = 8 to
    // 257. Star 7, for example, lands on (54, 129). The moon and hills come later and hide the
    // stars behind them.
    for (int i = 0; i < 60; ++i)
        picture.Set((i * 97) % 630 + 5, (i * 53) % 250 + 8, Rgb(28, 28, 30));
    picture.FillEllipse({500, 100}, 40, 40, Rgb(29, 28, 22));
    // A second disc, close to the sky's colour at that height, cuts the moon down to a crescent.
    picture.FillEllipse({515, 90}, 34, 34, Rgb(3, 4, 11));
    picture.FillPolygon({{0, 480}, {0, 360}, {120, 300}, {260, 350}, {400, 290}, {640, 370}, {640, 480}},
                        Rgb(3, 9, 4));
    picture.FillPolygon({{0, 480}, {0, 420}, {200, 380}, {380, 430}, {520, 390}, {640, 420}, {640, 480}},
                        Rgb(2, 6, 3));
    PaintTitle(picture, "VANTOR ONLINE", 320, 150, 6, Rgb(31, 26, 8), Rgb(6, 4, 0));
    PaintTitle(picture, subtitle, 320, 230, 2, Rgb(24, 24, 28), Rgb(2, 2, 4));
    return picture;
}

// Rim, inner field and outline are all shaded from the one colour. The rim takes 6 pixels on each
// side, so both sizes must be above 12 for an inner field to remain.
CImage16 PaintContainer(int width, int height, uint16_t colour)
{
    CImage16 picture(width, height);
    picture.FillRect(0, 0, width, height, colour);
    picture.FillRect(6, 6, width - 12, height - 12, Shade(colour, -5));
    picture.OutlineRect(0, 0, width, height, Shade(colour, -12));
    return picture;
}

// A yellow arrow with a dark rim, pointing one of the eight screen directions.
// A jagged bolt from the top of the picture down to the middle of its foot; each frame bends otherwise.
CImage16 PaintLightning(int frame)
{
    constexpr int kWidth = 60;
    constexpr int kHeight = 200;
    CImage16 picture(kWidth, kHeight);
    // The top starts at x = 20, 27 or 34 and repeats after three frames; frames 0 and 3 begin
    // alike and part at the first bend.
    std::vector<Point> bends{{kWidth / 2 + (frame * 7) % 21 - 10, 0}};
    // Seven bends, 25 rows apart, with x held between 10 and 50 so that the glow stays inside the
    // picture. In frame 0 the first is 3 * 16 % 41 = 7, giving x = 30 + 7 - 20 = 17 at y = 25.
    for (int i = 1; i < 8; ++i)
        bends.push_back({kWidth / 2 + ((frame + 3) * (i * 11 + 5)) % 41 - 20, i * kHeight / 8});
    // All frames share the foot (30, 199), so changing frames doesn't move the point that is
    // struck.
    bends.push_back({kWidth / 2, kHeight - 1});
    for (size_t i = 1; i < bends.size(); ++i)
    {
        for (int ox = -1; ox <= 1; ++ox)
            picture.Line({bends[i - 1].x + ox, bends[i - 1].y}, {bends[i].x + ox, bends[i].y},
                         Rgb(18, 20, 31));
        picture.Line(bends[i - 1], bends[i], Rgb(31, 31, 31));
    }
    return picture;
}

// Draws a shaft and two barbs for a direction from 0 (up) clockwise to 7 (up-left). The direction
// indexes the tables unchecked, so it must stay in that range.
CImage16 PaintQuestArrow(int direction)
{
    constexpr int kDx[] = {0, 1, 1, 1, 0, -1, -1, -1};
    constexpr int kDy[] = {-1, -1, 0, 1, 1, 1, 0, -1};
    const int dx = kDx[direction];
    const int dy = kDy[direction];
    // (px, py) is the direction turned by a quarter, which sets the barbs on either side of the
    // shaft. For direction 2 (right) the tip is (21, 12), the tail (4, 12) and the barbs end at
    // (15, 18) and (15, 6).
    const int px = -dy;
    const int py = dx;
    constexpr int kCentre = 12;
    const Point tip{kCentre + 9 * dx, kCentre + 9 * dy};
    const Point tail{kCentre - 8 * dx, kCentre - 8 * dy};
    const Point wingA{tip.x - 6 * dx + 6 * px, tip.y - 6 * dy + 6 * py};
    const Point wingB{tip.x - 6 * dx - 6 * px, tip.y - 6 * dy - 6 * py};
    CImage16 picture(25, 25);
    // Thickens a line by repeating it at each offset in a square, so width 2 gives a reach of two
    // pixels to every side.
    const auto stroke = [&](Point from, Point to, int width, uint16_t colour)
    {
        for (int oy = -width; oy <= width; ++oy)
            for (int ox = -width; ox <= width; ++ox)
                picture.Line({from.x + ox, from.y + oy}, {to.x + ox, to.y + oy}, colour);
    };
    // The whole arrow is drawn dark and wide first, then yellow and narrower. Finishing one stroke
    // at a time would let the rim of a later stroke cut through the yellow of an earlier one.
    for (const auto& [width, colour] : {std::pair{2, Rgb(6, 4, 0)}, std::pair{1, Rgb(31, 27, 4)}})
    {
        stroke(tail, tip, width, colour);
        stroke(tip, wingA, width, colour);
        stroke(tip, wingB, width, colour);
    }
    return picture;
}

} // namespace

std::vector<std::pair<uint16_t, CImage16>> SampleGumpArts()
{
    std::vector<std::pair<uint16_t, CImage16>> arts;
    // Matched by position with gump::kFrameBases, so both lists need the same length and order; a
    // new base needs its style at the same index.
    const FrameStyle styles[] = {
        {16, 32, Rgb(20, 15, 8), Rgb(27, 24, 17)},  {8, 16, Rgb(12, 12, 14), Rgb(22, 22, 22)},
        {12, 24, Rgb(18, 14, 8), Rgb(25, 22, 15)},  {12, 24, Rgb(8, 8, 10), Rgb(3, 3, 4)},
        {10, 20, Rgb(14, 10, 6), Rgb(24, 20, 13)},  {14, 28, Rgb(16, 16, 18), Rgb(26, 26, 27)},
        {10, 20, Rgb(10, 10, 20), Rgb(18, 18, 24)}, {14, 28, Rgb(6, 6, 6), Rgb(2, 2, 2)},
    };
    for (size_t i = 0; i < std::size(gump::kFrameBases); ++i)
        AddFrame(arts, gump::kFrameBases[i], styles[i]);
    const std::pair<uint16_t, Symbol> buttons[] = {{gump::kButtonNext, Symbol::ArrowRight},
                                                   {gump::kButtonPrevious, Symbol::ArrowLeft},
                                                   {gump::kButtonCancel, Symbol::Cross},
                                                   {gump::kButtonOkay, Symbol::Tick}};
    // Each base takes three ids in a row, so 4005 fills 4005 to 4007.
    for (const auto& [base, symbol] : buttons)
        for (int state = 0; state < 3; ++state)
            arts.emplace_back(uint16_t(base + state), PaintButton(symbol, state));
    arts.emplace_back(gump::kPropsMinimized, PaintPropsIcon(0));
    arts.emplace_back(gump::kPropsFollowMouse, PaintPropsIcon(1));
    arts.emplace_back(gump::kPropsSingleClick, PaintPropsIcon(2));
    arts.emplace_back(gump::kPropsModeButton, PaintModeButton(false));
    arts.emplace_back(uint16_t(gump::kPropsModeButton + 1), PaintModeButton(true));
    // The first flag is checked and the second picks the round radio form.
    arts.emplace_back(gump::kCheckBoxOff, PaintCheckBox(false, false));
    arts.emplace_back(gump::kCheckBoxOn, PaintCheckBox(true, false));
    arts.emplace_back(gump::kRadioOff, PaintCheckBox(false, true));
    arts.emplace_back(gump::kRadioOn, PaintCheckBox(true, true));
    arts.emplace_back(gump::kMainMenuBackground, PaintBackground(640, 480, Rgb(4, 6, 14), Rgb(14, 8, 4)));
    arts.emplace_back(gump::kSplash, PaintSplash("WELCOME"));
    arts.emplace_back(gump::kSplashJapanese, PaintSplash("JPN"));
    arts.emplace_back(gump::kContainerDefault, PaintContainer(180, 140, Rgb(16, 12, 8)));
    arts.emplace_back(gump::kContainerBackpack, PaintContainer(230, 200, Rgb(18, 11, 5)));
    arts.emplace_back(gump::kContainerBarrel, PaintContainer(150, 180, Rgb(15, 10, 5)));
    arts.emplace_back(gump::kContainerChest, PaintContainer(240, 160, Rgb(20, 13, 6)));
    for (int direction = 0; direction < 8; ++direction)
        arts.emplace_back(uint16_t(gump::kQuestArrow + direction), PaintQuestArrow(direction));
    for (int frame = 0; frame < gump::kLightningFrames; ++frame)
        arts.emplace_back(uint16_t(gump::kLightning + frame), PaintLightning(frame));
    // These calls get the list filled so far. Nothing here sorts it or drops a repeated id.
    AddControlGumpArts(arts);
    AddMessageGumpArts(arts);
    AddLoginGumpArts(arts);
    AddCreationGumpArts(arts);
    AddCreationStatsGumpArts(arts);
    AddRequestGumpArts(arts);
    return arts;
}

} // namespace sampledata
