#pragma once

#include "sampledata/Painter.h"

namespace sampledata
{

// Gump art ids of the sample data.
namespace gump
{
// Nine-piece frames: base + 0 .. base + 8 are the top-left corner, top edge, top-right corner, left edge,
// centre, right edge, bottom-left corner, bottom edge and bottom-right corner.
constexpr uint16_t kFrameBases[] = {2600, 3000, 3500, 3600, 5054, 5100, 9200, 9270};
constexpr uint16_t kMainMenuBackground = 5500; // 640 x 480
constexpr uint16_t kSplash = 277;              // 640 x 480, the start-up picture
constexpr uint16_t kSplashJapanese = 274;      // 640 x 480
constexpr uint16_t kCheckBoxOff = 210;
constexpr uint16_t kCheckBoxOn = 211;
constexpr uint16_t kRadioOff = 208;
constexpr uint16_t kRadioOn = 209;
// Buttons come in threes: normal, pressed, under the pointer.
constexpr uint16_t kButtonNext = 4005;
constexpr uint16_t kButtonPrevious = 4014;
constexpr uint16_t kButtonCancel = 4017;
constexpr uint16_t kButtonOkay = 4023;
// Container pictures.
constexpr uint16_t kContainerDefault = 9;
constexpr uint16_t kContainerBackpack = 60;
constexpr uint16_t kContainerBarrel = 62;
constexpr uint16_t kContainerChest = 66;
// The quest arrow: kQuestArrow + i points up, up-right, right ... up-left on the screen (i = 0..7).
constexpr uint16_t kQuestArrow = 4500;
// The lightning bolt: ten frames, one chosen at random each step; the bolt's foot is the picture's bottom.
constexpr uint16_t kLightning = 20000;
constexpr int kLightningFrames = 10;
} // namespace gump

// Every gump art picture of the sample data with its id.
[[nodiscard]] std::vector<std::pair<uint16_t, CImage16>> SampleGumpArts();

} // namespace sampledata
