#pragma once

#include "sampledata/Painter.h"

#include <utility>
#include <vector>

namespace sampledata
{

// The game area's frame strips while the window may be resized: gump art 2700 (16 x 4, tiled along the top
// and bottom) and 2701 (4 x 16, tiled down the sides).
[[nodiscard]] std::vector<std::pair<uint16_t, CImage16>> SampleEdgeStripArts();

} // namespace sampledata
