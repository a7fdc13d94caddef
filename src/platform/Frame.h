#pragma once

#include "platform/Geometry.h"

#include <cstdint>
#include <span>
#include <vector>

namespace platform
{

// Frame sides beyond this are refused (a size from a bad setting must not take all memory).
constexpr int32_t kMaxFrameSide = 8192;

// The 16-bit picture the game draws into (5 bits each of red, green and blue, red highest), owned by the
// backend and shown by its Present. Rows are Pitch() pixels apart.
class CFrame
{
public:
    // New pixels are black; sides are clamped to 0..kMaxFrameSide. The old picture is not kept.
    void Resize(Size size);
    void Fill(uint16_t pixel);

    [[nodiscard]] Size Dimensions() const { return m_size; }
    [[nodiscard]] int32_t Width() const { return m_size.width; }
    [[nodiscard]] int32_t Height() const { return m_size.height; }
    [[nodiscard]] int32_t Pitch() const { return m_size.width; }
    [[nodiscard]] std::span<uint16_t> Pixels() { return m_pixels; }
    [[nodiscard]] std::span<const uint16_t> Pixels() const { return m_pixels; }
    // Row y, or an empty span when y is outside the frame.
    [[nodiscard]] std::span<uint16_t> Row(int32_t y);
    [[nodiscard]] std::span<const uint16_t> Row(int32_t y) const;

private:
    Size m_size;
    std::vector<uint16_t> m_pixels;
};

} // namespace platform
