#pragma once

#include "sampledata/Painter.h"

#include <string_view>
#include <utility>
#include <vector>

namespace sampledata
{

// Gump art ids of the message boxes (the tooltip background, 9274, is the centre of the frame at 9270).
namespace gump
{
constexpr uint16_t kMessageAltButton = 1150; // normal, under the pointer, pressed
constexpr uint16_t kMessageOkButton = 1153;  // normal, under the pointer, pressed
// The yes/no box: its background and two buttons.
constexpr uint16_t kYesNoBackground = 2070;
constexpr uint16_t kYesNoNoButton = 2071;  // normal, pressed, under the pointer
constexpr uint16_t kYesNoYesButton = 2074; // normal, pressed, under the pointer
} // namespace gump

// A rounded 62 x 24 button with a word: face 0 normal, 1 under the pointer, 2 pressed.
[[nodiscard]] CImage16 PaintWordButton(std::string_view word, int face);

void AddMessageGumpArts(std::vector<std::pair<uint16_t, CImage16>>& arts);

} // namespace sampledata
