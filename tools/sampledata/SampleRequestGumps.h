#pragma once

#include "sampledata/Painter.h"

#include <utility>
#include <vector>

namespace sampledata
{

// Gump art ids of the windows the server asks for: menus, the dye picker and signs (the string query shares
// the password box's arts, SampleLoginGumps.h).
namespace gump
{
constexpr uint16_t kObjectPicker = 2320; // the item menu's picture
constexpr uint16_t kAnswerOff = 5002;    // a text menu's answer toggle, unchecked and checked
constexpr uint16_t kAnswerOn = 5003;
constexpr uint16_t kTextMenuContinue = 5042; // normal, pressed
constexpr uint16_t kTextMenuCancel = 5200;   // normal, pressed
constexpr uint16_t kHuePicker = 2310;        // the dye picker's picture
constexpr uint16_t kHuePickerOk = 2311;      // normal, pressed, under the pointer
constexpr uint16_t kHueShadeThumb = 2118;
constexpr uint16_t kSignPlaque = 278; // a sign's text lies in (40, 25)-(140, 110)
} // namespace gump

void AddRequestGumpArts(std::vector<std::pair<uint16_t, CImage16>>& arts);

} // namespace sampledata
