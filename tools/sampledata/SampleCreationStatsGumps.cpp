/*
 * Paints the slider parts, header blocks and badge icons for the stats page and appends them with
 * their gump ids to the caller's list. AddCreationStatsGumpArts does the numbering, while the
 * painters know just sizes, colours and states. Several ids are counted from a base, so the order
 * of pieces and faces matters as much as the base itself.
 */
#include "sampledata/SampleCreationStatsGumps.h"

#include "sampledata/ProfessionsWriter.h"

namespace sampledata
{

namespace
{

constexpr uint16_t kTrackLeft = 213; // then the middle piece, the right end and the knob
constexpr uint16_t kHeaderPicture = 1419;
constexpr uint16_t kUpBanner = 5545;
constexpr uint16_t kUpMark = 5546;
constexpr uint16_t kAdvancedIcon = 5504; // normal, over, pressed

// The bar sits on the same rows in every piece, so the left end, a middle and the right end join
// into one line. An end adds a cap 2 pixels wide, taller than the bar.
CImage16 PaintTrackPiece(int width, bool leftEnd, bool rightEnd)
{
    CImage16 picture(width, 16);
    picture.FillRect(0, 6, width, 4, Rgb(9, 7, 4));
    picture.FillRect(0, 7, width, 1, Rgb(20, 16, 9));
    if (leftEnd)
        picture.FillRect(0, 3, 2, 10, Rgb(20, 16, 9));
    if (rightEnd)
        picture.FillRect(width - 2, 3, 2, 10, Rgb(20, 16, 9));
    return picture;
}

CImage16 PaintKnob()
{
    // As high as a track piece, 16 rows, so both can be drawn at the same y.
    CImage16 picture(12, 16);
    picture.FillRect(1, 0, 10, 16, Rgb(26, 22, 12));
    picture.OutlineRect(1, 0, 10, 16, Rgb(8, 6, 2));
    picture.FillRect(5, 3, 2, 10, Rgb(14, 11, 5));
    return picture;
}

CImage16 PaintBlock(int width, int height, uint16_t fill, uint16_t edge)
{
    CImage16 picture(width, height);
    picture.FillRect(0, 0, width, height, fill);
    picture.OutlineRect(0, 0, width, height, edge);
    return picture;
}

// A round badge with a mark that differs by the index, darker while pressed.
CImage16 PaintIcon(int index, bool pressed)
{
    CImage16 picture(44, 44);
    // Red rises by 3 for each index, from 8 to 23 over the indexes 0 to 5 used here. Index 8 would
    // reach 32, past the 31 a 5-bit channel can hold.
    const uint16_t fill = Rgb(8 + 3 * index, 16 - index, 10 + index);
    picture.FillEllipse({22, 22}, 20, 20, pressed ? Shade(fill, -4) : fill);
    // The mark grows upwards from a fixed base: index 0 fills rows 20 to 23, index 5 rows 10 to
    // 23.
    picture.FillRect(12, 20 - 2 * index, 20, 4 + 2 * index, Rgb(28, 26, 18));
    return picture;
}

} // namespace

void AddCreationStatsGumpArts(std::vector<std::pair<uint16_t, CImage16>>& arts)
{
    arts.emplace_back(kTrackLeft, PaintTrackPiece(8, true, false));
    arts.emplace_back(uint16_t(kTrackLeft + 1), PaintTrackPiece(28, false, false));
    arts.emplace_back(uint16_t(kTrackLeft + 2), PaintTrackPiece(8, false, true));
    arts.emplace_back(uint16_t(kTrackLeft + 3), PaintKnob());
    arts.emplace_back(kHeaderPicture, PaintBlock(214, 44, Rgb(12, 9, 5), Rgb(22, 17, 8)));
    arts.emplace_back(kUpBanner, PaintBlock(178, 34, Rgb(6, 8, 12), Rgb(18, 20, 26)));
    arts.emplace_back(kUpMark, PaintBlock(40, 24, Rgb(20, 18, 8), Rgb(6, 5, 2)));
    // Normal and over share one look; just the third face is darkened.
    for (int face = 0; face < 3; ++face)
        arts.emplace_back(uint16_t(kAdvancedIcon + face), PaintIcon(0, face == 2));
    // Two ids per profession, normal then pressed. Badges 1 to 5 repeat, leaving 0 to the advanced
    // button: i = 6 takes offsets 12 and 13 and shows badge 2.
    for (int i = 0; i < kProfessionIconCount; ++i)
        for (int face = 0; face < 2; ++face)
            arts.emplace_back(uint16_t(kFirstProfessionIcon + 2 * i + face), PaintIcon(1 + i % 5, face == 1));
}

} // namespace sampledata
