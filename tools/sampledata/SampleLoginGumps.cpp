/*
 * Paints the login screens' pictures and appends them to the caller's list. AddLoginGumpArts is
 * the way in: it adds the single pictures first, then three faces for each word button, arrow and
 * entry field. The button painters get their face's fill from FaceColour, and PaintWord puts the
 * lettering on the title, the badge and the word buttons. No state is kept between calls.
 */
#include "sampledata/SampleLoginGumps.h"

#include "sampledata/GlyphSource.h"

#include <string_view>

namespace sampledata
{

namespace
{

// Faces in the order of the art numbers: the screens use base + 0 normal, + 1 under the pointer, + 2
// pressed.
uint16_t FaceColour(uint16_t colour, int face)
{
    // Any face other than 0 and 1 counts as pressed.
    return face == 0 ? colour : (face == 1 ? Shade(colour, 5) : Shade(colour, -4));
}

// Centres the word both ways, so it measures all the glyphs before drawing: the widths are added
// up and the tallest glyph sets the height.
void PaintWord(CImage16& picture, std::string_view word, int centreX, int centreY, uint16_t colour, int scale)
{
    std::vector<GlyphBitmap> glyphs;
    int width = 0;
    int height = 0;
    for (const char letter : word)
        if (std::optional<GlyphBitmap> glyph =
                CGlyphSource::BuiltIn(static_cast<unsigned char>(letter), scale))
        {
            width += glyph->width + scale;
            height = std::max(height, glyph->height);
            glyphs.push_back(std::move(*glyph));
        }
        else
        {
            // The blank is 3 * scale wide and the drawing loop adds a gap of scale, which makes up
            // the 4 * scale counted here. The two must change together or the word drifts off
            // centre.
            width += 4 * scale;
            glyphs.push_back(GlyphBitmap{3 * scale, 0, 0, {}});
        }
    int x = centreX - width / 2;
    const int top = centreY - height / 2;
    for (const GlyphBitmap& glyph : glyphs)
    {
        for (int y = 0; y < glyph.height; ++y)
            for (int gx = 0; gx < glyph.width; ++gx)
                if (glyph.At(gx, y))
                {
                    // The shadow is one pixel off at any scale. It falls on the next row, so
                    // letter pixels set later cover it.
                    picture.Set(x + gx + 1, top + y + 1, Rgb(2, 2, 2));
                    picture.Set(x + gx, top + y, colour);
                }
        x += glyph.width + scale;
    }
}

CImage16 PaintWordButton(std::string_view word, int width, int height, uint16_t colour, int face)
{
    const uint16_t fill = FaceColour(colour, face);
    CImage16 picture(width, height);
    // Two overlapping fills, one short of the sides and one short of the top and bottom, leave
    // just the four corner pixels unpainted and so round the button.
    picture.FillRect(1, 0, width - 2, height, fill);
    picture.FillRect(0, 1, width, height - 2, fill);
    // A pressed button swaps its light and dark lines and moves its word by a pixel, so it looks
    // sunken.
    picture.FillRect(1, 1, width - 2, 1, Shade(fill, face == 2 ? -5 : 6));
    picture.FillRect(1, height - 2, width - 2, 1, Shade(fill, face == 2 ? 6 : -6));
    const int shift = face == 2 ? 1 : 0;
    PaintWord(picture, word, width / 2 + shift, height / 2 + shift, Rgb(30, 28, 18), 1);
    return picture;
}

// A round button with an arrow pointing right (or left).
CImage16 PaintArrowButton(bool right, int face)
{
    constexpr int kSize = 26;
    const uint16_t fill = FaceColour(Rgb(20, 14, 4), face);
    CImage16 picture(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            // Doubled coordinates avoid fractions, as the centre lies between pixels at 12.5. For
            // x = 1, dx is -23, and 529 + dy * dy must not pass 625, so that column is painted
            // only where dy is within -9 to 9.
            const int dx = 2 * x - (kSize - 1);
            const int dy = 2 * y - (kSize - 1);
            if (dx * dx + dy * dy <= (kSize - 1) * (kSize - 1))
                picture.Set(x, y, dx + dy < 0 ? Shade(fill, 3) : fill);
        }
    // The left arrow mirrors the right one: 25 - 19 = 6 for the tip and 25 - 8 = 17 for the back.
    const int tip = right ? 19 : 6;
    const int back = right ? 8 : 17;
    picture.FillPolygon({{back, 6}, {tip, 13}, {back, 20}}, Rgb(31, 29, 20));
    return picture;
}

CImage16 PaintTitleStrip()
{
    CImage16 picture(640, 64);
    PaintWord(picture, "VANTOR ONLINE", 320, 34, Rgb(31, 25, 8), 3);
    return picture;
}

// The panel's picture: a border round the screen and a band behind the title; the middle stays clear.
CImage16 PaintPanelPicture()
{
    CImage16 picture(640, 480);
    const uint16_t edge = Rgb(12, 8, 3);
    picture.FillRect(0, 0, 640, 6, edge);
    picture.FillRect(0, 474, 640, 6, edge);
    picture.FillRect(0, 0, 6, 480, edge);
    picture.FillRect(634, 0, 6, 480, edge);
    // Ends at x = 631 and y = 471, which leaves a two-pixel gap to the border on every side.
    picture.OutlineRect(8, 8, 624, 464, Rgb(22, 16, 6));
    return picture;
}

CImage16 PaintPasswordBox()
{
    CImage16 picture(400, 260);
    picture.FillRect(0, 0, 400, 260, Rgb(14, 10, 6));
    picture.FillRect(6, 6, 388, 248, Rgb(21, 17, 11));
    picture.OutlineRect(0, 0, 400, 260, Rgb(6, 4, 2));
    return picture;
}

CImage16 PaintEntry(int face)
{
    CImage16 picture(210, 26);
    // The pointer face changes only the outline and the pressed face only the fill.
    picture.FillRect(0, 0, 210, 26, face == 2 ? Rgb(4, 6, 10) : Rgb(2, 3, 5));
    picture.OutlineRect(0, 0, 210, 26, face == 1 ? Rgb(26, 22, 10) : Rgb(14, 12, 8));
    return picture;
}

CImage16 PaintBadge()
{
    CImage16 picture(48, 48);
    // A margin of 4 pixels round the plate stays unpainted.
    picture.FillRect(4, 4, 40, 40, Rgb(28, 28, 28));
    picture.OutlineRect(4, 4, 40, 40, Rgb(2, 2, 2));
    PaintWord(picture, "R", 24, 24, Rgb(2, 2, 12), 2);
    return picture;
}

CImage16 PaintServerPicture()
{
    CImage16 picture(340, 56);
    picture.FillRect(0, 0, 340, 56, Rgb(10, 8, 5));
    picture.OutlineRect(0, 0, 340, 56, Rgb(20, 15, 8));
    return picture;
}

} // namespace

void AddLoginGumpArts(std::vector<std::pair<uint16_t, CImage16>>& arts)
{
    arts.emplace_back(gump::kLoginTitle, PaintTitleStrip());
    arts.emplace_back(gump::kLoginPanelPicture, PaintPanelPicture());
    arts.emplace_back(gump::kPasswordBox, PaintPasswordBox());
    arts.emplace_back(uint16_t{9013}, PaintBadge());
    arts.emplace_back(uint16_t{1417}, PaintServerPicture());
    struct Word
    {
        // First of three ids in a row. Base 5507 fills 5507 to 5509 and the next word starts at
        // 5510, so bases must lie at least three apart.
        uint16_t base;
        const char* text;
        // Nothing fits the width to the text, so a longer word needs a larger number here.
        int width;
        uint16_t colour;
    };
    // The menu column, the selection screen's buttons, the password box's buttons, the last-server button.
    const Word words[] = {
        {5507, "CREDITS", 110, Rgb(10, 12, 18)},
        {5510, "INTRO", 110, Rgb(10, 12, 18)},
        {5513, "QUIT", 76, Rgb(18, 6, 4)},
        {5519, "ACCOUNT", 110, Rgb(10, 12, 18)},
        {5522, "SIGN UP", 110, Rgb(10, 12, 18)},
        {5525, "SUPPORT", 110, Rgb(10, 12, 18)},
        {gump::kCharacterDelete, "DELETE", 90, Rgb(16, 8, 4)},
        {gump::kCharacterNew, "NEW", 90, Rgb(6, 14, 6)},
        {1144, "CANCEL", 70, Rgb(16, 12, 6)},
        {1147, "OKAY", 70, Rgb(16, 12, 6)},
        {5608, "LAST", 70, Rgb(8, 12, 18)},
    };
    for (const Word& word : words)
        for (int face = 0; face < 3; ++face)
            arts.emplace_back(uint16_t(word.base + face),
                              PaintWordButton(word.text, word.width, 24, word.colour, face));
    // Arrows and entry fields use the same face order as the words.
    for (int face = 0; face < 3; ++face)
    {
        arts.emplace_back(uint16_t(gump::kOkArrow + face), PaintArrowButton(true, face));
        arts.emplace_back(uint16_t(gump::kBackArrow + face), PaintArrowButton(false, face));
        arts.emplace_back(uint16_t(gump::kPasswordEntry + face), PaintEntry(face));
    }
}

} // namespace sampledata
