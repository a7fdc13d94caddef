/*
 * Draws two sets of mouse cursors, one per stance, and returns them in order of item graphic.
 * SampleCursorPictures calls AddStance once for each set, and AddStance hands out consecutive
 * graphics to the painters, so the order of its calls decides which cursor gets which number.
 * Painters finish the shape first and put the green hot spot markers on last, since later painting
 * could overwrite them.
 */
#include "sampledata/SampleCursors.h"

#include <algorithm>
#include <cmath>

namespace sampledata
{
namespace
{

constexpr uint16_t kMarker = 0x03E0;
constexpr int kArrowSize = 28;

struct Palette
{
    uint16_t fill;
    uint16_t outline;
};
constexpr Palette kWar{Rgb(28, 6, 4), Rgb(8, 1, 1)};
constexpr Palette kPeace{Rgb(27, 23, 12), Rgb(7, 6, 2)};

// Needs both coordinates to be at least 1: at 0 the two markers would meet in the corner or
// overwrite the dark run along row 0. For (12, 12) it paints x = 0 to 11 dark, then sets green at
// (12, 0) and (0, 12).
void Mark(CImage16& picture, Point hot, uint16_t outline)
{
    for (int x = 0; x < hot.x; ++x)
        picture.Set(x, 0, outline);
    picture.Set(hot.x, 0, kMarker);
    picture.Set(0, hot.y, kMarker);
}

// An arrow from the centre outwards in screen direction 0 (up) to 7 (up-left), its tip the hot spot.
CursorPicture Arrow(uint16_t graphic, int direction, const Palette& colours)
{
    constexpr double kDiagonal = 0.70710678118654752;
    // Unit steps for each direction, with y growing downwards, so up is -1. The direction indexes
    // these arrays unchecked and must be 0 to 7.
    const double ux[8] = {0, kDiagonal, 1, kDiagonal, 0, -kDiagonal, -1, -kDiagonal};
    const double uy[8] = {-1, -kDiagonal, 0, kDiagonal, 1, kDiagonal, 0, -kDiagonal};
    const double dx = ux[direction];
    const double dy = uy[direction];
    // The arrow's direction turned by a quarter, used to measure across the shaft.
    const double px = -dy;
    const double py = dx;
    const double centre = kArrowSize / 2.0;
    // Turns a distance along the arrow and one across it into a pixel, rounded to the nearest. The
    // tip, at(12, 0), becomes (14, 2) for direction 0 and (22, 6) for direction 1.
    const auto at = [&](double along, double across)
    {
        return Point{static_cast<int>(std::lround(centre + along * dx + across * px)),
                     static_cast<int>(std::lround(centre + along * dy + across * py))};
    };
    const std::vector<Point> shape = {at(12, 0),     at(4, 7),    at(4, 2.5), at(-10, 2.5),
                                      at(-10, -2.5), at(4, -2.5), at(4, -7)};
    CImage16 picture(kArrowSize, kArrowSize);
    picture.FillPolygon(shape, colours.fill);
    picture.OutlineShape(colours.outline);
    Point hot = at(12, 0);
    // Mark needs coordinates of 1 or more, and the marker must stay on the canvas. Tips fall
    // between 2 and 26 at the present size, so this matters once the size or the arrow's length
    // changes.
    hot.x = std::clamp(hot.x, 1, kArrowSize - 1);
    hot.y = std::clamp(hot.y, 1, kArrowSize - 1);
    Mark(picture, hot, colours.outline);
    return {graphic, std::move(picture), hot};
}

// The pointer: an arrow leaning left with its tip at (0, 0).
CursorPicture Pointer(uint16_t graphic, const Palette& colours)
{
    CImage16 picture(20, 26);
    picture.FillPolygon({{0, 0}, {0, 19}, {5, 15}, {9, 24}, {12, 23}, {8, 14}, {14, 14}}, colours.fill);
    picture.OutlineShape(colours.outline);
    // With the hot spot at (0, 0) the row marker and the column marker are the same pixel, so one
    // Set replaces the call to Mark.
    picture.Set(0, 0, kMarker);
    return {graphic, std::move(picture), {0, 0}};
}

// The target cross inside a square frame, the hot spot in its middle.
CursorPicture Target(uint16_t graphic, const Palette& colours)
{
    CImage16 picture(26, 25);
    // The frame is 25 pixels on a side, an odd number, so that (12, 12) is its exact middle. The
    // canvas is one column wider.
    picture.OutlineRect(0, 0, 25, 25, colours.outline);
    picture.FillRect(12, 3, 1, 8, colours.fill);
    picture.FillRect(12, 14, 1, 8, colours.fill);
    picture.FillRect(3, 12, 8, 1, colours.fill);
    picture.FillRect(14, 12, 8, 1, colours.fill);
    picture.Set(12, 12, colours.fill);
    const Point hot{12, 12};
    Mark(picture, hot, colours.outline);
    return {graphic, std::move(picture), hot};
}

// The hourglass, held at its waist.
CursorPicture Hourglass(uint16_t graphic, const Palette& colours)
{
    CImage16 picture(20, 28);
    picture.FillRect(0, 0, 20, 2, colours.outline);
    picture.FillRect(0, 26, 20, 2, colours.outline);
    picture.FillPolygon({{2, 2}, {18, 2}, {11, 14}, {18, 26}, {2, 26}, {9, 14}}, colours.fill);
    const Point hot{10, 14};
    // Row 0 already has the outline colour from the top bar, so the two green pixels are the
    // visible change.
    Mark(picture, hot, colours.outline);
    return {graphic, std::move(picture), hot};
}

// The cursors nothing selects: a small square.
CursorPicture Spare(uint16_t graphic, const Palette& colours)
{
    CImage16 picture(8, 8);
    picture.FillRect(0, 0, 8, 8, colours.fill);
    picture.OutlineRect(0, 0, 8, 8, colours.outline);
    picture.Set(0, 0, kMarker);
    return {graphic, std::move(picture), {0, 0}};
}

// One stance's pictures from its first graphic: arrows 0-7, 16, 17 (two pictures), 18-22, then spares up to
// the stance's count.
void AddStance(std::vector<CursorPicture>& out, uint16_t first, const Palette& colours, int count)
{
    // The fixed part below uses 16 graphics: arrows at +0 to +7, pointers at +9 and +10, the
    // target at +12, the hourglass at +13 and spares between and after them. Adding or removing a
    // line shifts every number behind it.
    uint16_t graphic = first;
    for (int direction = 0; direction < 8; ++direction)
        out.push_back(Arrow(graphic++, direction, colours));
    out.push_back(Spare(graphic++, colours)); // 16
    out.push_back(Pointer(graphic++, colours));
    out.push_back(Pointer(graphic++, colours)); // the pointer's second picture
    out.push_back(Spare(graphic++, colours));   // 18
    out.push_back(Target(graphic++, colours));
    out.push_back(Hourglass(graphic++, colours));
    out.push_back(Spare(graphic++, colours)); // 21
    out.push_back(Spare(graphic++, colours)); // 22
    // Adds nothing for a count of 16. A smaller count would not shorten the set, because the fixed
    // part has already been added.
    while (graphic < first + count)
        out.push_back(Spare(graphic++, colours));
}

} // namespace

std::vector<CursorPicture> SampleCursorPictures()
{
    std::vector<CursorPicture> pictures;
    // The sets join without a gap: 0x2053 + 23 = 0x206A, the first peace graphic. Changing the war
    // count means moving the peace set too.
    AddStance(pictures, 0x2053, kWar, 23);
    AddStance(pictures, 0x206A, kPeace, 16);
    return pictures;
}

} // namespace sampledata
