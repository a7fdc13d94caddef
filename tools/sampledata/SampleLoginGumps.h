#pragma once

#include "sampledata/Painter.h"

#include <utility>
#include <vector>

namespace sampledata
{

// Gump art ids of the login screens: the main menu's artwork and menu column, the arrows, the server list's
// decorations and the character selection's buttons and password box.
namespace gump
{
constexpr uint16_t kLoginTitle = 5536;
constexpr uint16_t kLoginPanelPicture = 9001;
constexpr uint16_t kOkArrow = 5540;   // normal, over, pressed
constexpr uint16_t kBackArrow = 5537; // normal, over, pressed
constexpr uint16_t kCharacterDelete = 5530;
constexpr uint16_t kCharacterNew = 5533;
constexpr uint16_t kPasswordBox = 1140;
constexpr uint16_t kPasswordEntry = 1141; // normal, over, active
} // namespace gump

void AddLoginGumpArts(std::vector<std::pair<uint16_t, CImage16>>& arts);

} // namespace sampledata
