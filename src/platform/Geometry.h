#pragma once

#include <cstdint>

namespace platform
{

struct Point
{
    int32_t x = 0;
    int32_t y = 0;

    friend bool operator==(const Point&, const Point&) = default;
};

struct Size
{
    int32_t width = 0;
    int32_t height = 0;

    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    [[nodiscard]] bool IsEmpty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The part of the rectangle inside (0, 0, size); empty (all zero) when they do not meet.
[[nodiscard]] Rect ClipRect(const Rect& rect, Size size);

// Where a frame of frameSize is shown inside an output of outputSize: scaled as large as it fits with its
// aspect kept, centred, the rest black.
[[nodiscard]] Rect LetterboxRect(Size frameSize, Size outputSize);

// An output point mapped back into frame pixels through the letterbox; points over the black bars map
// outside the frame.
[[nodiscard]] Point OutputToFrame(Point output, Size frameSize, Size outputSize);

} // namespace platform
