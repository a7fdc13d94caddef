#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A gump's own picture: width x height 16-bit pixels, row after row. Every gump keeps its rows `stride`
// pixels long (the width rounded up to a multiple of 8), so the pixel vector holds stride x height.
struct PixelBlock
{
    uint16_t width = 0;
    uint16_t height = 0;
    int32_t stride = 0;
    std::vector<uint16_t> pixels;

    PixelBlock() = default;
    PixelBlock(int32_t w, int32_t h, int32_t rowStride = 0);

    [[nodiscard]] uint16_t* Row(int32_t y) { return pixels.data() + static_cast<size_t>(y) * stride; }
    [[nodiscard]] const uint16_t* Row(int32_t y) const
    {
        return pixels.data() + static_cast<size_t>(y) * stride;
    }
    [[nodiscard]] uint16_t At(int32_t x, int32_t y) const { return Row(y)[x]; }
    [[nodiscard]] bool Contains(int32_t x, int32_t y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height;
    }
};

// Width rounded up to a multiple of 8.
[[nodiscard]] constexpr int32_t StrideForWidth(int32_t width)
{
    return width <= 0 ? 0 : ((width + 7) / 8) * 8;
}

// The largest side a gump picture may have; larger sizes are cut to it (with a log line).
inline constexpr int32_t kMaxGumpSide = 4096;
