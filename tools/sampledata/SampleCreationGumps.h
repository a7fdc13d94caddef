#pragma once

#include "sampledata/Painter.h"

#include <utility>
#include <vector>

namespace sampledata
{

// Gump art of the appearance page (paperdoll pieces in grey, to be hued; the gender and race buttons with
// their marks; the page's decorations) and of the start-location map (the map and its city markers).
void AddCreationGumpArts(std::vector<std::pair<uint16_t, CImage16>>& arts);

} // namespace sampledata
