#pragma once

#include "sampledata/Painter.h"

#include <utility>
#include <vector>

namespace sampledata
{

// The cursor pictures: static art ids 0x6053 to 0x6079 (item graphics 0x2053 to 0x2079), the war set first
// (23 pictures), then the peace set (16). Each marks its hot spot with pure green (0x03E0): row 0 is painted
// from x = 0 up to the hot spot's column, which holds the marker, and the hot spot's row starts with the
// marker at x = 0.
struct CursorPicture
{
    uint16_t graphic; // item graphic (art id - 0x4000)
    CImage16 picture;
    Point hotSpot;
};
[[nodiscard]] std::vector<CursorPicture> SampleCursorPictures();

} // namespace sampledata
