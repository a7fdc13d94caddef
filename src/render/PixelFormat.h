#pragma once

#include <cstdint>

// 16-bit 555 pixels: red in bits 10-14, green 5-9, blue 0-4, bit 15 no colour. 0 is transparent in images and
// means "nothing drawn" in the back buffer.
inline constexpr int kRedShift = 10;
inline constexpr int kGreenShift = 5;
inline constexpr uint16_t kHalfMask = 0x7BDE;    // each channel less its lowest bit, for 50% sums
inline constexpr uint16_t kQuarterMask = 0x739C; // each channel less its two lowest bits, for 25% sums
inline constexpr uint16_t kHalveMask = 0x3DEF;   // each channel's top bit cleared after a shift right by one

[[nodiscard]] constexpr uint16_t PackRgb16(uint32_t red, uint32_t green, uint32_t blue)
{
    return static_cast<uint16_t>((((red & 0xFF) >> 3) << kRedShift) | (((green & 0xFF) >> 3) << kGreenShift) |
                                 ((blue & 0xFF) >> 3));
}

[[nodiscard]] constexpr uint32_t RedOf(uint16_t pixel)
{
    return (pixel >> kRedShift) & 31u;
}
[[nodiscard]] constexpr uint32_t GreenOf(uint16_t pixel)
{
    return (pixel >> kGreenShift) & 31u;
}
[[nodiscard]] constexpr uint32_t BlueOf(uint16_t pixel)
{
    return pixel & 31u;
}

[[nodiscard]] constexpr uint16_t MakePixel(uint32_t red, uint32_t green, uint32_t blue)
{
    return static_cast<uint16_t>(((red & 31u) << kRedShift) | ((green & 31u) << kGreenShift) | (blue & 31u));
}

// Grey: the three channels equal (and bit 15 clear).
[[nodiscard]] constexpr bool IsGreyPixel(uint16_t pixel)
{
    return (pixel >> 5) == (pixel & 0x3FF);
}

// 555 to 565: red and green move up one bit, green's new low bit is 0.
[[nodiscard]] constexpr uint16_t Convert555To565(uint16_t pixel)
{
    return static_cast<uint16_t>(((pixel & 0x7FE0) << 1) | (pixel & 0x1F));
}
