#pragma once

#include "sampledata/Painter.h"

#include <utility>
#include <vector>

namespace sampledata
{

// The stats page of character creation: the slider track and knob, the page's header pictures, the
// advanced button's icon and the sample professions' icons.
void AddCreationStatsGumpArts(std::vector<std::pair<uint16_t, CImage16>>& arts);

} // namespace sampledata
