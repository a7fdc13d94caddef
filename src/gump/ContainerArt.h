#pragma once

#include "render/Rectangle.h"

#include <cstdint>

// The container picture of an item graphic (9 for any graphic not listed) and, inside a container picture,
// the rectangle where dropped items may lie ({0, 0, 200, 200} for any picture not listed).
inline constexpr int32_t kDefaultContainerArt = 9;
[[nodiscard]] int32_t GetItemContainerGumpArt(int32_t graphic);
void GetContainerDropRect(int32_t art, Rectangle& rect);
