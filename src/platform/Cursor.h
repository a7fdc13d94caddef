#pragma once

#include <cstdint>
#include <span>

namespace platform
{

enum class StandardCursor : uint8_t
{
    Arrow,
    Wait,
};

// A colour cursor from 16-bit 555 pixels; pixel value 0 is transparent. The pixels are copied.
struct CursorImage
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0; // pixels from one row to the next
    std::span<const uint16_t> pixels;
    int32_t hotX = 0;
    int32_t hotY = 0;
};

// Whether the image's sizes, pitch and hot spot agree with its pixels.
[[nodiscard]] inline bool IsValidCursorImage(const CursorImage& image)
{
    if (image.width <= 0 || image.height <= 0 || image.width > 256 || image.height > 256 ||
        image.pitch < image.width)
        return false;
    if (image.hotX < 0 || image.hotY < 0 || image.hotX >= image.width || image.hotY >= image.height)
        return false;
    const size_t needed = static_cast<size_t>(image.pitch) * (image.height - 1) + image.width;
    return image.pixels.size() >= needed;
}

} // namespace platform
