#pragma once

#include <algorithm>
#include <cstdint>

// Right and bottom are exclusive. World-object rectangles are in world pixels, dirty rectangles and clips in
// view pixels.
struct Rectangle
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    [[nodiscard]] constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
    [[nodiscard]] constexpr int32_t Width() const { return right - left; }
    [[nodiscard]] constexpr int32_t Height() const { return bottom - top; }
    friend constexpr bool operator==(const Rectangle&, const Rectangle&) = default;
};

[[nodiscard]] constexpr Rectangle IntersectRect(const Rectangle& a, const Rectangle& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}
