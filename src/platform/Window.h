#pragma once

#include "platform/Geometry.h"

#include <string>

namespace platform
{

struct WindowOptions
{
    std::string title;         // UTF-8 (Utf16ToUtf8 for the game's UTF-16 texts)
    Size clientSize{640, 480}; // the frame starts at this size too
    Size minimumClientSize;    // 0 x 0: no minimum
    bool resizable = false;
    bool fullScreen = false; // the frame scaled to the whole display, with black bars
    bool shown = true;
    bool doubleClicks = true; // a quick second press gives a double-click message
};

} // namespace platform
