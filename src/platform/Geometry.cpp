#include "platform/Geometry.h"

#include <algorithm>

namespace platform
{

Rect ClipRect(const Rect& rect, Size size)
{
    // 64-bit sums: a rectangle from outside input may sit near the ends of the 32-bit range.
    const int64_t left = std::max<int64_t>(rect.x, 0);
    const int64_t top = std::max<int64_t>(rect.y, 0);
    const int64_t right = std::min<int64_t>(int64_t{rect.x} + rect.width, size.width);
    const int64_t bottom = std::min<int64_t>(int64_t{rect.y} + rect.height, size.height);
    if (right <= left || bottom <= top)
        return {};
    return {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
            static_cast<int32_t>(bottom - top)};
}

Rect LetterboxRect(Size frameSize, Size outputSize)
{
    if (frameSize.width <= 0 || frameSize.height <= 0 || outputSize.width <= 0 || outputSize.height <= 0)
        return {};
    // Compare outW / frameW with outH / frameH without division.
    const int64_t byWidth = int64_t{outputSize.width} * frameSize.height;
    const int64_t byHeight = int64_t{outputSize.height} * frameSize.width;
    int64_t width = outputSize.width;
    int64_t height = outputSize.height;
    if (byWidth > byHeight)
        width = byHeight / frameSize.height; // bars left and right
    else
        height = byWidth / frameSize.width; // bars above and below
    return {static_cast<int32_t>((outputSize.width - width) / 2),
            static_cast<int32_t>((outputSize.height - height) / 2), static_cast<int32_t>(width),
            static_cast<int32_t>(height)};
}

namespace
{

int32_t MapAxis(int32_t value, int32_t start, int32_t shown, int32_t frame)
{
    const int64_t offset = int64_t{value} - start;
    // Floor division, so that a point left of the picture maps to a negative pixel.
    int64_t scaled = offset * frame;
    int64_t result = scaled / shown;
    if (scaled % shown != 0 && scaled < 0)
        --result;
    return static_cast<int32_t>(std::clamp<int64_t>(result, INT32_MIN, INT32_MAX));
}

} // namespace

Point OutputToFrame(Point output, Size frameSize, Size outputSize)
{
    const Rect shown = LetterboxRect(frameSize, outputSize);
    if (shown.IsEmpty())
        return output;
    return {MapAxis(output.x, shown.x, shown.width, frameSize.width),
            MapAxis(output.y, shown.y, shown.height, frameSize.height)};
}

} // namespace platform
