/*
 * Paints, in plain shapes, the pictures for choosing a character's looks and starting city, and
 * appends them with their gump ids to a list the caller passes in. AddCreationGumpArts is the way
 * in: it calls the painters, which build and return a fresh picture and keep nothing between
 * calls. Body, clothes, hair and beards are painted on canvases of one size around one centre
 * column. Their coordinates therefore depend on each other, and a change to the body's shape has
 * to be followed in the pieces worn over it.
 */
#include "sampledata/SampleCreationGumps.h"

#include "sampledata/GlyphSource.h"

#include <array>
#include <string_view>

namespace sampledata
{

namespace
{

// Every paperdoll piece shares one canvas: the page draws them all at the preview's corner.
constexpr int kDollWidth = 170;
constexpr int kDollHeight = 260;
// Works out at column 85. Parts of the doll are placed as offsets from it, which is what makes
// separate layers line up when they are drawn at the same corner.
constexpr int kCentre = kDollWidth / 2;

// Equal channels give a neutral tone, so the parts of a piece differ in lightness alone and the
// hue put on it later decides the colour.
uint16_t Grey(int level)
{
    return Rgb(level, level, level);
}

// Sets just the glyphs' own pixels, so what is already in the picture shows between them. Each
// glyph is centred on centreY by its own height: one 7 rows high with centreY 9 starts at row 9 -
// 3 = 6.
void PaintText(CImage16& picture, std::string_view word, int left, int centreY, uint16_t colour)
{
    int x = left;
    for (const char letter : word)
    {
        // The cast keeps characters above 127 from turning negative where char is signed.
        const std::optional<GlyphBitmap> glyph = CGlyphSource::BuiltIn(static_cast<unsigned char>(letter), 1);
        if (!glyph)
        {
            // A character without a glyph leaves a gap of 4 pixels and the word goes on after it.
            x += 4;
            continue;
        }
        const int top = centreY - glyph->height / 2;
        for (int y = 0; y < glyph->height; ++y)
            for (int gx = 0; gx < glyph->width; ++gx)
                if (glyph->At(gx, y))
                    picture.Set(x + gx, top + y, colour);
        x += glyph->width + 1;
    }
}

// Faces: 0 normal, 1 under the pointer, 2 pressed.
CImage16 PaintChoiceButton(std::string_view word, int face)
{
    constexpr int kWidth = 80;
    constexpr int kHeight = 18;
    const uint16_t fill = face == 0 ? Rgb(12, 9, 5) : (face == 1 ? Rgb(17, 13, 7) : Rgb(8, 6, 3));
    CImage16 picture(kWidth, kHeight);
    picture.FillRect(0, 0, kWidth, kHeight, fill);
    picture.OutlineRect(0, 0, kWidth, kHeight, Rgb(24, 18, 8));
    // The pressed face also moves the word one pixel to the right, from 8 to 9, so the press shows
    // in more than the fill.
    PaintText(picture, word, 8 + (face == 2 ? 1 : 0), kHeight / 2, Rgb(30, 27, 18));
    return picture;
}

CImage16 PaintMark(bool chosen)
{
    CImage16 picture(16, 16);
    picture.FillEllipse({7, 8}, 6, 6, Rgb(24, 18, 8));
    // Painted over the first ellipse with radii smaller by 2, which leaves a ring around it. The
    // inner colour is the one difference between the two states.
    picture.FillEllipse({7, 8}, 4, 4, chosen ? Rgb(31, 27, 10) : Rgb(6, 4, 2));
    return picture;
}

void PaintHead(CImage16& picture, bool elf, uint16_t colour)
{
    picture.FillEllipse({kCentre, 38}, 15, 19, colour);
    // The neck fills rows 54 to 67. It starts inside the head, whose ellipse reaches down to row
    // 57, and ends right above the torso at row 68, so no gap opens at either end.
    picture.FillRect(kCentre - 6, 54, 13, 14, colour);
    if (elf)
    {
        // Both base corners of an ear lie inside the head's ellipse, which joins the two shapes.
        // The tip, 24 pixels from the centre column, is what sticks out past the head's radius of
        // 15.
        picture.FillPolygon({{kCentre - 14, 34}, {kCentre - 24, 22}, {kCentre - 12, 42}}, colour);
        picture.FillPolygon({{kCentre + 14, 34}, {kCentre + 24, 22}, {kCentre + 12, 42}}, colour);
    }
}

CImage16 PaintBody(bool female, bool elf)
{
    CImage16 picture(kDollWidth, kDollHeight);
    const uint16_t skin = Grey(22);
    const uint16_t shade = Grey(17);
    PaintHead(picture, elf, skin);
    // Half widths, measured from the centre column: the male shoulders span columns 55 to 115, the
    // female ones 61 to 109. PaintShirt has its own copies, one pixel larger, so change both
    // together.
    const int shoulder = female ? 24 : 30;
    const int hip = female ? 26 : 21;
    picture.FillPolygon({{kCentre - shoulder, 68},
                         {kCentre + shoulder, 68},
                         {kCentre + 18, 140},
                         {kCentre + hip, 160},
                         {kCentre - hip, 160},
                         {kCentre - 18, 140}},
                        skin);
    // Arms, hands, legs and feet.
    picture.FillRect(kCentre - shoulder - 13, 70, 12, 82, shade);
    picture.FillRect(kCentre + shoulder + 1, 70, 12, 82, shade);
    picture.FillEllipse({kCentre - shoulder - 7, 158}, 6, 7, skin);
    picture.FillEllipse({kCentre + shoulder + 7, 158}, 6, 7, skin);
    picture.FillRect(kCentre - 20, 160, 17, 80, shade);
    picture.FillRect(kCentre + 3, 160, 17, 80, shade);
    picture.FillEllipse({kCentre - 12, 244}, 10, 5, skin);
    picture.FillEllipse({kCentre + 12, 244}, 10, 5, skin);
    // Eyes.
    picture.FillRect(kCentre - 7, 35, 3, 2, Grey(4));
    picture.FillRect(kCentre + 5, 35, 3, 2, Grey(4));
    // Comes after the parts are painted, because it works on the shape present in the picture at
    // that moment.
    picture.OutlineShape(Grey(6));
    return picture;
}

CImage16 PaintUnderwear(bool female)
{
    CImage16 picture(kDollWidth, kDollHeight);
    const uint16_t cloth = Rgb(26, 24, 20);
    // Rows 148 to 165 run across row 160, where the torso ends and the legs begin, so the cloth
    // covers that join.
    picture.FillRect(kCentre - 22, 148, 44, 18, cloth);
    if (female)
        picture.FillRect(kCentre - 20, 86, 40, 12, cloth);
    return picture;
}

CImage16 PaintTrousers()
{
    CImage16 picture(kDollWidth, kDollHeight);
    picture.FillRect(kCentre - 22, 140, 44, 22, Grey(18));
    // One pixel wider than the body's leg on both sides: columns 64 to 82 here over 65 to 81 in
    // PaintBody. The right leg follows the same rule.
    picture.FillRect(kCentre - 21, 160, 19, 76, Grey(16));
    picture.FillRect(kCentre + 2, 160, 19, 76, Grey(16));
    picture.OutlineShape(Grey(6));
    return picture;
}

CImage16 PaintSkirt()
{
    CImage16 picture(kDollWidth, kDollHeight);
    // The hem spans columns 49 to 121, wide enough to hide both legs, which lie between 65 and
    // 104.
    picture.FillPolygon({{kCentre - 24, 138}, {kCentre + 24, 138}, {kCentre + 36, 210}, {kCentre - 36, 210}},
                        Grey(18));
    picture.OutlineShape(Grey(6));
    return picture;
}

CImage16 PaintShirt(bool female)
{
    CImage16 picture(kDollWidth, kDollHeight);
    // One more than the shoulder values in PaintBody, so that the shirt overlaps the torso's edge.
    const int shoulder = female ? 25 : 31;
    picture.FillPolygon(
        {{kCentre - shoulder, 66}, {kCentre + shoulder, 66}, {kCentre + 20, 146}, {kCentre - 20, 146}},
        Grey(20));
    const int sleeve = female ? 30 : 50;
    // On the male shape this covers columns 40 to 54 over an arm at 42 to 53. The arm runs down to
    // row 151, so both sleeve lengths, 30 and 50 rows from row 68, leave its lower part bare.
    picture.FillRect(kCentre - shoulder - 14, 68, 15, sleeve, Grey(17));
    picture.FillRect(kCentre + shoulder, 68, 15, sleeve, Grey(17));
    picture.OutlineShape(Grey(6));
    return picture;
}

// A hair style: a cap over the head and, by the style, a fall, a crest, buns or tails.
CImage16 PaintHair(int style, bool female)
{
    CImage16 picture(kDollWidth, kDollHeight);
    const uint16_t hair = Grey(20);
    // Length of the strands beside the face: a figure for the style, plus 20 on the female shape.
    // Style 2 gives 40 or 60, so the strands end at row 67 or 87. Styles 0, 4 and 8 have 0 in the
    // table and get strands on the female shape alone. The remainder keeps the index within the 11
    // entries, provided style is not negative.
    const int fall = (female ? 20 : 0) + std::array{0, 6, 40, 10, 0, 24, 4, 14, 0, 30, 8}[size_t(style % 11)];
    if (style == 4) // a crest
        picture.FillRect(kCentre - 3, 12, 7, 24, hair);
    else
        picture.FillEllipse({kCentre, 28}, 17, 11, hair);
    // Writes 0 over part of the cap, so it has to follow the cap. The strands start lower, at row
    // 28, and are not touched.
    if (style == 8) // receding: the brow is bare
        picture.FillRect(kCentre - 10, 17, 21, 7, 0);
    if (fall > 0)
    {
        picture.FillRect(kCentre - 17, 28, 6, fall, hair);
        picture.FillRect(kCentre + 12, 28, 6, fall, hair);
    }
    if (style == 10 || style == 9)
    {
        picture.FillEllipse({kCentre - 20, 30}, 6, 6, hair);
        picture.FillEllipse({kCentre + 20, 30}, 6, 6, hair);
    }
    picture.OutlineShape(Grey(8));
    return picture;
}

// The caller passes styles 1 to 7: 1 to 3 are beards alone, 4 is a moustache alone, and 5 to 7
// have both.
CImage16 PaintBeard(int style)
{
    CImage16 picture(kDollWidth, kDollHeight);
    const uint16_t hair = Grey(20);
    const bool moustache = style == 4 || style == 5 || style == 6 || style == 7;
    const bool beard = style != 4;
    const int length = std::array{0, 6, 26, 10, 0, 10, 26, 8}[size_t(style % 8)];
    // The centre moves down by half the length while the radius grows by the same half, so the top
    // stays at row 49 and a longer beard grows downwards. Length 26 gives centre 65 and radius 16,
    // rows 49 to 81.
    if (beard && length > 0)
        picture.FillEllipse({kCentre, 52 + length / 2}, style == 1 || style == 7 ? 5 : 12, length / 2 + 3,
                            hair);
    if (moustache)
        picture.FillRect(kCentre - 8, 45, 17, 3, hair);
    picture.OutlineShape(Grey(8));
    return picture;
}

CImage16 PaintDollBackdrop()
{
    CImage16 picture(kDollWidth, kDollHeight);
    picture.FillRect(0, 0, kDollWidth, kDollHeight, Rgb(6, 5, 4));
    picture.OutlineRect(0, 0, kDollWidth, kDollHeight, Rgb(20, 15, 8));
    picture.OutlineRect(3, 3, kDollWidth - 6, kDollHeight - 6, Rgb(12, 9, 5));
    return picture;
}

CImage16 PaintCaption(std::string_view text, int width)
{
    CImage16 picture(width, 14);
    PaintText(picture, text, 2, 7, Rgb(30, 26, 14));
    return picture;
}

CImage16 PaintBar(int width)
{
    CImage16 picture(width, 20);
    picture.FillRect(0, 0, width, 20, Rgb(3, 3, 4));
    picture.FillRect(0, 19, width, 1, Rgb(18, 14, 8));
    return picture;
}

// The world map: a sea with one land mass holding every city, a river, hills and woods.
CImage16 PaintWorldMap()
{
    constexpr int kSide = 380;
    CImage16 picture(kSide, kSide);
    picture.FillRect(0, 0, kSide, kSide, Rgb(3, 8, 16));
    // Every second row of dots starts 6 pixels in: y = 0 gives x = 0, 12, 24 and y = 12 gives 6,
    // 18, 30. The land is painted afterwards and hides the dots that fall under it.
    for (int y = 0; y < kSide; y += 12)
        for (int x = (y / 12) % 2 * 6; x < kSide; x += 12)
            picture.Set(x, y, Rgb(6, 12, 20));
    const std::vector<Point> land = {{18, 72},   {110, 22},  {250, 18},  {330, 70},  {352, 160},
                                     {336, 236}, {290, 292}, {190, 300}, {150, 372}, {74, 368},
                                     {56, 300},  {10, 224},  {22, 140}};
    picture.FillPolygon(land, Rgb(9, 15, 6));
    picture.OutlinePolygon(land, Rgb(22, 20, 12));
    picture.FillEllipse({240, 150}, 46, 30, Rgb(12, 17, 7));
    picture.FillEllipse({90, 250}, 30, 40, Rgb(5, 11, 4));
    picture.FillEllipse({200, 60}, 26, 14, Rgb(4, 10, 18));
    // The river leaves the ellipse painted just before at its lower edge, row 60 + 14 = 74. Each
    // line starts where the last one ended, which keeps the course unbroken.
    picture.Line({200, 74}, {160, 160}, Rgb(6, 12, 20));
    picture.Line({160, 160}, {150, 250}, Rgb(6, 12, 20));
    picture.Line({150, 250}, {110, 340}, Rgb(6, 12, 20));
    picture.OutlineRect(0, 0, kSide, kSide, Rgb(20, 15, 8));
    return picture;
}

CImage16 PaintMarker(bool highlighted)
{
    CImage16 picture(8, 8);
    picture.FillEllipse({3, 3}, 3, 3, highlighted ? Rgb(31, 27, 8) : Rgb(24, 4, 4));
    return picture;
}

} // namespace

// Appends without clearing the list or looking for ids that are already in it, so keeping ids
// unique is up to the tables below and the caller.
void AddCreationGumpArts(std::vector<std::pair<uint16_t, CImage16>>& arts)
{
    arts.emplace_back(uint16_t{1889}, PaintBody(false, false));
    arts.emplace_back(uint16_t{1888}, PaintBody(true, false));
    arts.emplace_back(uint16_t{1894}, PaintBody(false, true));
    arts.emplace_back(uint16_t{1893}, PaintBody(true, true));
    arts.emplace_back(uint16_t{1890}, PaintUnderwear(false));
    arts.emplace_back(uint16_t{1891}, PaintUnderwear(true));
    arts.emplace_back(uint16_t{1848}, PaintTrousers());
    arts.emplace_back(uint16_t{1892}, PaintSkirt());
    arts.emplace_back(uint16_t{1849}, PaintShirt(false));
    arts.emplace_back(uint16_t{1812}, PaintShirt(true));
    // Hair previews by table index 1-10: human male, human female, elf male, elf female.
    constexpr std::array<uint16_t, 10> kHumanMale = {1875, 1876, 1879, 1877, 1871, 1874, 1873, 1880, 1870, 0};
    constexpr std::array<uint16_t, 10> kHumanFemale = {1847, 1842, 1845, 1843, 1844,
                                                       1840, 1839, 1846, 1836, 1841};
    constexpr std::array<uint16_t, 10> kElfMale = {1784, 1785, 1786, 1787, 1788,
                                                   1789, 1790, 1791, 1792, 1793};
    constexpr std::array<uint16_t, 10> kElfFemale = {1774, 1775, 1776, 1777, 1778,
                                                     1779, 1780, 1781, 1782, 1783};
    for (int i = 0; i < 10; ++i)
    {
        // The tenth human male entry is 0 and stands for no picture. Without this test a picture
        // would be added under gump id 0.
        if (kHumanMale[size_t(i)] != 0)
            arts.emplace_back(kHumanMale[size_t(i)], PaintHair(i + 1, false));
        arts.emplace_back(kHumanFemale[size_t(i)], PaintHair(i + 1, true));
        // The elf tables begin at a later style: i = 0 paints style 3 and i = 7 style 10. The
        // remainder then wraps round, so i = 8 paints style 0 and i = 9 style 1.
        arts.emplace_back(kElfMale[size_t(i)], PaintHair((i + 3) % 11, false));
        arts.emplace_back(kElfFemale[size_t(i)], PaintHair((i + 3) % 11, true));
    }
    // An entry's position plus one is its beard style, so the ids must keep this order although it
    // is not numeric.
    constexpr std::array<uint16_t, 7> kBeards = {1881, 1883, 1885, 1884, 1886, 1882, 1887};
    for (int i = 0; i < 7; ++i)
        arts.emplace_back(kBeards[size_t(i)], PaintBeard(i + 1));
    constexpr std::array<std::pair<uint16_t, std::string_view>, 4> kButtons = {
        {{1794, "HUMAN"}, {1797, "ELF"}, {1805, "FEMALE"}, {1808, "MALE"}}};
    // A button takes three ids in a row from its base, in PaintChoiceButton's order of faces. ELF
    // fills 1797 to 1799, right below the backdrop at 1800, so a fourth face would land on that
    // id.
    for (const auto& [base, word] : kButtons)
        for (int face = 0; face < 3; ++face)
            arts.emplace_back(uint16_t(base + face), PaintChoiceButton(word, face));
    arts.emplace_back(uint16_t{1895}, PaintMark(true));
    arts.emplace_back(uint16_t{1896}, PaintMark(false));
    arts.emplace_back(uint16_t{1800}, PaintDollBackdrop());
    arts.emplace_back(uint16_t{1801}, PaintCaption("CHARACTER NAME", 140));
    // The pieces 1802 to 1804 share one height and one bottom line, so they join without a step
    // when set side by side, 7 + 216 + 7 = 230 pixels wide.
    arts.emplace_back(uint16_t{1802}, PaintBar(7));
    arts.emplace_back(uint16_t{1803}, PaintBar(216));
    arts.emplace_back(uint16_t{1804}, PaintBar(7));
    arts.emplace_back(uint16_t{5528}, PaintWorldMap());
    arts.emplace_back(uint16_t{1209}, PaintMarker(false));
    arts.emplace_back(uint16_t{1210}, PaintMarker(true));
}

} // namespace sampledata
