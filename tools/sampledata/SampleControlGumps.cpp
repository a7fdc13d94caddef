/*
 * Paints the pictures of scroll bars, buttons, text fields and pop-up lists from rectangles,
 * polygons and built-in letters, and appends them with their gump ids to a list the caller owns.
 * Small painters each return one finished picture, and a single function at the end calls them and
 * assigns the ids. Related pictures take consecutive ids, so the order of faces and pieces is part
 * of the result.
 */
#include "sampledata/SampleControlGumps.h"

#include "sampledata/GlyphSource.h"

#include <string_view>

namespace sampledata
{

namespace
{

constexpr uint16_t kMetal = Rgb(17, 17, 19);
constexpr uint16_t kMetalDark = Rgb(8, 8, 10);
constexpr uint16_t kMetalLight = Rgb(25, 25, 27);
constexpr uint16_t kInk = Rgb(3, 3, 5);

// A raised (or, pressed, sunken) panel.
CImage16 PaintPanel(int width, int height, uint16_t face, bool pressed)
{
    CImage16 picture(width, height);
    picture.FillRect(0, 0, width, height, face);
    // Pressing swaps the two edge shades, which makes the panel look sunken. The bottom and right
    // edges are painted last and therefore own the top-right and bottom-left corners.
    const uint16_t light = pressed ? Shade(face, -7) : Shade(face, 7);
    const uint16_t dark = pressed ? Shade(face, 7) : Shade(face, -7);
    picture.FillRect(0, 0, width, 1, light);
    picture.FillRect(0, 0, 1, height, light);
    picture.FillRect(0, height - 1, width, 1, dark);
    picture.FillRect(width - 1, 0, 1, height, dark);
    return picture;
}

CImage16 PaintArrowButton(bool up, bool pressed)
{
    CImage16 picture = PaintPanel(17, 17, kMetal, pressed);
    // A pressed arrow moves one pixel right and down, following the panel as it appears to sink.
    const int shift = pressed ? 1 : 0;
    if (up)
        picture.FillPolygon({{4 + shift, 11 + shift}, {8 + shift, 5 + shift}, {12 + shift, 11 + shift}},
                            kInk);
    else
        picture.FillPolygon({{4 + shift, 5 + shift}, {8 + shift, 11 + shift}, {12 + shift, 5 + shift}}, kInk);
    return picture;
}

// The groove the thumb runs in: a dark channel with lighter rims.
CImage16 PaintTrack(int height, bool topCap, bool bottomCap)
{
    CImage16 picture(17, height);
    picture.FillRect(0, 0, 17, height, kMetalDark);
    picture.FillRect(0, 0, 1, height, kMetal);
    picture.FillRect(16, 0, 1, height, kMetal);
    // The groove covers columns 7 to 9, the middle of the 17. The caps are painted after it and
    // close it off; a piece without caps can be stacked on itself with no seam.
    picture.FillRect(7, 0, 3, height, Shade(kMetalDark, -4));
    if (topCap)
        picture.FillRect(0, 0, 17, 2, kMetal);
    if (bottomCap)
        picture.FillRect(0, height - 2, 17, 2, kMetal);
    return picture;
}

// Two pixels narrower than the track, with grip lines on rows 5, 8 and 11.
CImage16 PaintThumb()
{
    CImage16 picture = PaintPanel(15, 17, kMetalLight, false);
    for (int y = 5; y <= 11; y += 3)
        picture.FillRect(3, y, 9, 1, kMetalDark);
    return picture;
}

// Kinds 0 and 1 are a diamond and a disc; any other value gives the triangle. Different shapes
// keep the markers apart even without colour.
CImage16 PaintMarker(int kind)
{
    CImage16 picture(12, 12);
    const uint16_t colours[] = {Rgb(28, 24, 4), Rgb(6, 22, 8), Rgb(24, 6, 6)};
    if (kind == 0)
        picture.FillPolygon({{6, 0}, {11, 6}, {6, 11}, {0, 6}}, colours[0]); // a diamond
    else if (kind == 1)
        picture.FillEllipse({5, 5}, 5, 5, colours[1]);
    else
        picture.FillPolygon({{0, 11}, {6, 0}, {11, 11}}, colours[2]);
    picture.OutlineShape(kInk);
    return picture;
}

// Text in the built-in 5x7 letters, its top-left at (x, y).
void PaintWord(CImage16& picture, std::string_view text, int x, int y, uint16_t colour)
{
    for (const char letter : text)
    {
        // The cast keeps characters above 127 from turning negative. A character without a glyph
        // draws nothing and advances 4 pixels, so it acts as a gap.
        const std::optional<GlyphBitmap> glyph = CGlyphSource::BuiltIn(static_cast<unsigned char>(letter), 1);
        if (!glyph)
        {
            x += 4;
            continue;
        }
        // Only set pixels are written, which leaves the button face visible around the strokes.
        for (int gy = 0; gy < glyph->height; ++gy)
            for (int gx = 0; gx < glyph->width; ++gx)
                if (glyph->At(gx, gy))
                    picture.Set(x + gx, y + gy, colour);
        x += glyph->width + 1;
    }
}

// face: 0 normal, 1 pressed, 2 under the pointer.
CImage16 PaintSortButton(std::string_view word, int face)
{
    const uint16_t colour = face == 2 ? Shade(kMetal, 4) : kMetal;
    CImage16 picture = PaintPanel(90, 22, colour, face == 1);
    const int shift = face == 1 ? 1 : 0;
    // Centres the word by counting 3 pixels per letter, half of a 5-pixel letter plus its 1-pixel
    // gap. Four letters start at column 45 - 12 = 33, or 34 when pressed.
    PaintWord(picture, word, 45 - static_cast<int>(word.size()) * 3 + shift, 4 + shift,
              face == 2 ? Rgb(31, 30, 12) : Rgb(30, 30, 30));
    return picture;
}

// The small triangles that say a list goes on above or below.
CImage16 PaintMark(bool up, int width, int height, uint16_t colour)
{
    CImage16 picture(width, height);
    if (up)
        picture.FillPolygon({{0, height - 1}, {width / 2, 0}, {width - 1, height - 1}}, colour);
    else
        picture.FillPolygon({{0, 0}, {width / 2, height - 1}, {width - 1, 0}}, colour);
    return picture;
}

// A text field: a sunken light panel.
CImage16 PaintField(int width, bool focused)
{
    CImage16 picture(width, 22);
    picture.FillRect(0, 0, width, 22, Rgb(27, 26, 22));
    picture.OutlineRect(0, 0, width, 22, focused ? Rgb(28, 20, 4) : Rgb(10, 9, 7));
    // The shadow row is inset by one pixel on each side so that it does not cover the frame, whose
    // colour alone shows the focus.
    picture.FillRect(1, 1, width - 2, 1, Rgb(20, 19, 16));
    return picture;
}

// The vertical frame of a pop-up list: a top and a bottom rod, and three middle strips that repeat.
CImage16 PaintListRod()
{
    CImage16 picture = PaintPanel(140, 10, Rgb(18, 12, 6), false);
    picture.FillRect(0, 4, 140, 2, Rgb(12, 8, 4));
    return picture;
}

CImage16 PaintListStrip(int variant)
{
    CImage16 picture(128, 14);
    picture.FillRect(0, 0, 128, 14, Rgb(28, 26, 20));
    picture.FillRect(0, 0, 2, 14, Rgb(20, 16, 10));
    picture.FillRect(126, 0, 2, 14, Rgb(20, 16, 10));
    // The faint line starts at column 4, 44 or 84, so three strips in a row do not look identical.
    // Variant 2 ends before the edge at column 126; a larger one would run over it.
    picture.FillRect(4 + variant * 40, 6, 30, 1, Rgb(26, 24, 18));
    return picture;
}

// A rounded end of the selection bar.
CImage16 PaintBarCap(bool left, uint16_t colour)
{
    CImage16 picture(4, 14);
    picture.FillRect(0, 0, 4, 14, colour);
    // The rounding writes 0 over the fill on the outer side: two pixels in the first and last rows
    // and one in the rows next to them.
    const int outer = left ? 0 : 3;
    const int inner = left ? 1 : 2;
    for (const int y : {0, 13})
    {
        picture.Set(outer, y, 0);
        picture.Set(inner, y, 0);
    }
    for (const int y : {1, 12})
        picture.Set(outer, y, 0);
    return picture;
}

} // namespace

// Appends only: entries already in arts stay, and ids are not compared with them, so the caller
// has to keep the ranges apart.
void AddControlGumpArts(std::vector<std::pair<uint16_t, CImage16>>& arts)
{
    arts.emplace_back(gump::kScrollUp, PaintArrowButton(true, false));
    // The face order is normal, then pressed at the next id. Adding 1 yields an int, so the sum is
    // cast back to the id type.
    arts.emplace_back(uint16_t(gump::kScrollUp + 1), PaintArrowButton(true, true));
    arts.emplace_back(gump::kScrollDown, PaintArrowButton(false, false));
    arts.emplace_back(uint16_t(gump::kScrollDown + 1), PaintArrowButton(false, true));
    arts.emplace_back(gump::kScrollThumb, PaintThumb());
    arts.emplace_back(gump::kScrollTrackBottom, PaintTrack(6, false, true));
    arts.emplace_back(gump::kScrollTrackMiddle, PaintTrack(20, false, false));
    arts.emplace_back(gump::kScrollTrackTop, PaintTrack(6, true, false));
    for (int kind = 0; kind < 3; ++kind)
        arts.emplace_back(uint16_t(gump::kServerMarkers + kind), PaintMarker(kind));
    const std::string_view sortWords[] = {"LOSS", "PING", "NAME"};
    // Three faces per button in a row: the pressed PING button, button 1 and face 1, gets offset
    // 4.
    for (int button = 0; button < 3; ++button)
        for (int face = 0; face < 3; ++face)
            arts.emplace_back(uint16_t(gump::kServerSortButtons + button * 3 + face),
                              PaintSortButton(sortWords[button], face));
    arts.emplace_back(gump::kListUpMark, PaintMark(true, 9, 6, Rgb(6, 6, 8)));
    arts.emplace_back(gump::kListDownMark, PaintMark(false, 9, 6, Rgb(6, 6, 8)));
    arts.emplace_back(gump::kFieldNarrow, PaintField(60, false));
    arts.emplace_back(uint16_t(gump::kFieldNarrow + 1), PaintField(60, true));
    arts.emplace_back(gump::kFieldWide, PaintField(75, false));
    arts.emplace_back(gump::kFieldChooser, PaintField(110, false));
    arts.emplace_back(gump::kListFrame, PaintListRod());
    // The list frame takes five consecutive ids: the top rod, three strips at +1 to +3, and at +4
    // the same rod again for the bottom.
    for (int variant = 0; variant < 3; ++variant)
        arts.emplace_back(uint16_t(gump::kListFrame + 1 + variant), PaintListStrip(variant));
    arts.emplace_back(uint16_t(gump::kListFrame + 4), PaintListRod());
    arts.emplace_back(gump::kDropDownMark, PaintMark(false, 7, 5, Rgb(8, 6, 4)));
    constexpr uint16_t kSelection = Rgb(10, 14, 26);
    arts.emplace_back(gump::kSelectionBar, PaintBarCap(true, kSelection));
    // The middle piece shares the height and colour of both caps, so the three join into one bar.
    // Its id must lie between theirs.
    CImage16 middle(8, 14);
    middle.FillRect(0, 0, 8, 14, kSelection);
    arts.emplace_back(uint16_t(gump::kSelectionBar + 1), middle);
    arts.emplace_back(uint16_t(gump::kSelectionBar + 2), PaintBarCap(false, kSelection));
}

} // namespace sampledata
