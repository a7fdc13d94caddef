#include "sampledata/SampleRequestGumps.h"

#include "sampledata/SampleMessageGumps.h"

namespace sampledata
{

namespace
{

constexpr uint16_t kWood = Rgb(17, 12, 7);
constexpr uint16_t kParchment = Rgb(27, 25, 19);
constexpr uint16_t kInk = Rgb(6, 5, 4);

// A panel of wood with a bevelled edge and, inside it, a parchment area.
CImage16 PaintPanel(int width, int height, int inset)
{
    CImage16 picture(width, height);
    picture.FillRect(0, 0, width, height, kWood);
    picture.FillRect(0, 0, width, 2, Shade(kWood, 6));
    picture.FillRect(0, 0, 2, height, Shade(kWood, 6));
    picture.FillRect(0, height - 2, width, 2, Shade(kWood, -6));
    picture.FillRect(width - 2, 0, 2, height, Shade(kWood, -6));
    picture.FillRect(inset, inset, width - 2 * inset, height - 2 * inset, kParchment);
    return picture;
}

// A small triangle pointing left or right inside the box.
void PaintArrow(CImage16& picture, int left, int top, int right, int bottom, bool pointsLeft)
{
    const int middle = (top + bottom) / 2;
    if (pointsLeft)
        picture.FillPolygon({{right - 2, top + 2}, {left + 2, middle}, {right - 2, bottom - 2}}, kInk);
    else
        picture.FillPolygon({{left + 2, top + 2}, {right - 2, middle}, {left + 2, bottom - 2}}, kInk);
}

// The item menu: the strip (40, 47)-(257, 91) between two arrows, the name field at (39, 103).
CImage16 PaintObjectPicker()
{
    CImage16 picture = PaintPanel(300, 130, 6);
    picture.OutlineRect(38, 45, 222, 49, kInk);
    picture.OutlineRect(37, 101, 222, 20, Shade(kParchment, -8));
    PaintArrow(picture, 22, 61, 35, 79, true);
    PaintArrow(picture, 261, 61, 274, 79, false);
    return picture;
}

CImage16 PaintAnswerToggle(bool on)
{
    CImage16 picture(16, 16);
    picture.FillEllipse({7, 7}, 7, 7, kInk);
    picture.FillEllipse({7, 7}, 5, 5, kParchment);
    if (on)
        picture.FillEllipse({7, 7}, 3, 3, Rgb(22, 4, 2));
    return picture;
}

// The dye picker: the grid (34, 34)-(193, 113) in a dark well, the shade track at y 142 between the arrows
// (26..39 and 184..197), OK at (208, 138) and the preview place (200, 50)-(254, 100).
CImage16 PaintHuePicker()
{
    CImage16 picture = PaintPanel(280, 175, 4);
    picture.FillRect(31, 31, 166, 86, kInk);
    picture.FillRect(40, 148, 146, 4, Shade(kWood, -4));
    PaintArrow(picture, 26, 142, 39, 158, true);
    PaintArrow(picture, 184, 142, 197, 158, false);
    picture.OutlineRect(199, 49, 57, 53, Shade(kParchment, -8));
    return picture;
}

CImage16 PaintShadeThumb()
{
    CImage16 picture(10, 16);
    picture.FillRect(0, 0, 10, 16, Shade(kWood, 8));
    picture.OutlineRect(0, 0, 10, 16, kInk);
    return picture;
}

CImage16 PaintSignPlaque()
{
    CImage16 picture = PaintPanel(180, 135, 14);
    for (const Point corner : {Point{6, 6}, Point{172, 6}, Point{6, 127}, Point{172, 127}})
        picture.FillEllipse(corner, 2, 2, Rgb(20, 20, 22));
    return picture;
}

} // namespace

void AddRequestGumpArts(std::vector<std::pair<uint16_t, CImage16>>& arts)
{
    arts.emplace_back(gump::kObjectPicker, PaintObjectPicker());
    arts.emplace_back(gump::kAnswerOff, PaintAnswerToggle(false));
    arts.emplace_back(gump::kAnswerOn, PaintAnswerToggle(true));
    for (int face = 0; face < 2; ++face)
    {
        // These go normal, pressed.
        arts.emplace_back(uint16_t(gump::kTextMenuContinue + face), PaintWordButton("NEXT", face * 2));
        arts.emplace_back(uint16_t(gump::kTextMenuCancel + face), PaintWordButton("CANCEL", face * 2));
    }
    // Normal, pressed, under the pointer.
    constexpr int kFaceOfArt[3] = {0, 2, 1};
    for (int offset = 0; offset < 3; ++offset)
        arts.emplace_back(uint16_t(gump::kHuePickerOk + offset), PaintWordButton("OKAY", kFaceOfArt[offset]));
    arts.emplace_back(gump::kHuePicker, PaintHuePicker());
    arts.emplace_back(gump::kHueShadeThumb, PaintShadeThumb());
    arts.emplace_back(gump::kSignPlaque, PaintSignPlaque());
}

} // namespace sampledata
