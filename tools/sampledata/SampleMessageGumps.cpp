/*
 * Draws the pictures of the message boxes and appends them to a list of gump id and picture pairs.
 * AddMessageGumpArts pairs each face of a button with its id by adding an offset to the button's
 * first id, and the drawing itself keeps no state between calls. PaintWordButton is shared with
 * the request windows, so a change to it shows there too.
 */
#include "sampledata/SampleMessageGumps.h"

#include "sampledata/GlyphSource.h"

#include <string_view>

namespace sampledata
{

// Works in two passes, since the word's total width must be known before its first letter can be
// placed. A character without a built-in glyph is dropped and leaves no gap.
CImage16 PaintWordButton(std::string_view word, int face)
{
    constexpr int kWidth = 62;
    constexpr int kHeight = 24;
    const uint16_t colour = face == 0 ? Rgb(16, 12, 6) : (face == 1 ? Rgb(21, 16, 8) : Rgb(11, 8, 4));
    CImage16 picture(kWidth, kHeight);
    // The three overlapping fills round the corners: row 0 covers x 2 to 59, row 1 x 1 to 60, and
    // rows 2 to 21 the full width.
    picture.FillRect(2, 0, kWidth - 4, kHeight, colour);
    picture.FillRect(0, 2, kWidth, kHeight - 4, colour);
    picture.FillRect(1, 1, kWidth - 2, kHeight - 2, colour);
    // A pressed face swaps the two edge shades, which makes the button look sunken.
    picture.FillRect(2, 1, kWidth - 4, 1, Shade(colour, face == 2 ? -5 : 6));
    picture.FillRect(2, kHeight - 2, kWidth - 4, 1, Shade(colour, face == 2 ? 6 : -5));
    std::vector<GlyphBitmap> glyphs;
    int width = 0;
    for (const char letter : word)
        if (std::optional<GlyphBitmap> glyph = CGlyphSource::BuiltIn(static_cast<unsigned char>(letter), 2))
        {
            // The gap is counted after the last glyph too: two glyphs 10 wide give 24, so x starts
            // at 19 with 21 pixels free on the right.
            width += glyph->width + 2;
            glyphs.push_back(std::move(*glyph));
        }
    const int shift = face == 2 ? 1 : 0;
    int x = (kWidth - width) / 2 + shift;
    for (const GlyphBitmap& glyph : glyphs)
    {
        const int top = (kHeight - glyph.height) / 2 + shift;
        for (int y = 0; y < glyph.height; ++y)
            for (int gx = 0; gx < glyph.width; ++gx)
                if (glyph.At(gx, y))
                    picture.Set(x + gx, top + y, Rgb(30, 27, 16));
        x += glyph.width + 2;
    }
    return picture;
}

namespace
{

// The yes/no box's panel: room for three lines of text at (33, 30) and the buttons at y 75.
CImage16 PaintYesNoBackground()
{
    constexpr int kWidth = 181;
    constexpr int kHeight = 110;
    const uint16_t face = Rgb(19, 15, 10);
    CImage16 picture(kWidth, kHeight);
    picture.FillRect(0, 0, kWidth, kHeight, Shade(face, -8));
    picture.FillRect(3, 3, kWidth - 6, kHeight - 6, face);
    picture.FillRect(3, 3, kWidth - 6, 1, Shade(face, 6));
    picture.FillRect(3, 3, 1, kHeight - 6, Shade(face, 6));
    return picture;
}

} // namespace

void AddMessageGumpArts(std::vector<std::pair<uint16_t, CImage16>>& arts)
{
    // The faces in the order normal, under the pointer, pressed.
    for (int face = 0; face < 3; ++face)
    {
        arts.emplace_back(uint16_t(gump::kMessageAltButton + face), PaintWordButton("CANCEL", face));
        arts.emplace_back(uint16_t(gump::kMessageOkButton + face), PaintWordButton("OKAY", face));
    }
    arts.emplace_back(gump::kYesNoBackground, PaintYesNoBackground());
    // These two go normal, pressed, under the pointer.
    constexpr int kFaceOfArt[3] = {0, 2, 1};
    // Ids follow the art order, faces the painter's order: offset 1 gives id 2072 the pressed face
    // 2.
    for (int offset = 0; offset < 3; ++offset)
    {
        arts.emplace_back(uint16_t(gump::kYesNoNoButton + offset), PaintWordButton("NO", kFaceOfArt[offset]));
        arts.emplace_back(uint16_t(gump::kYesNoYesButton + offset),
                          PaintWordButton("YES", kFaceOfArt[offset]));
    }
}

} // namespace sampledata
