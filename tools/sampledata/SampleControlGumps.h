#pragma once

#include "sampledata/Painter.h"

#include <utility>
#include <vector>

namespace sampledata
{

// Gump art ids of the controls: scroll bars, list marks, text fields and the server-list buttons.
namespace gump
{
constexpr uint16_t kScrollUp = 250;   // + 1 pressed
constexpr uint16_t kScrollDown = 252; // + 1 pressed
constexpr uint16_t kScrollThumb = 254;
constexpr uint16_t kScrollTrackBottom = 255; // the track: bottom cap, middle tile, top cap
constexpr uint16_t kScrollTrackMiddle = 256;
constexpr uint16_t kScrollTrackTop = 257;
constexpr uint16_t kServerMarkers = 2360;     // three markers
constexpr uint16_t kServerSortButtons = 2363; // three buttons of three faces: normal, pressed, hover
constexpr uint16_t kListUpMark = 2435;
constexpr uint16_t kListDownMark = 2437;
constexpr uint16_t kFieldNarrow = 2443; // + 1: the same field with the focus
constexpr uint16_t kFieldWide = 2445;
constexpr uint16_t kFieldChooser = 2446;
constexpr uint16_t kListFrame = 2485; // a vertical frame: top, three middle pieces, bottom
constexpr uint16_t kDropDownMark = 5009;
constexpr uint16_t kSelectionBar = 5109; // three pieces
} // namespace gump

void AddControlGumpArts(std::vector<std::pair<uint16_t, CImage16>>& arts);

} // namespace sampledata
