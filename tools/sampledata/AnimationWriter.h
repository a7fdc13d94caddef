#pragma once

#include "sampledata/ByteWriter.h"
#include "sampledata/Painter.h"

#include <array>

namespace sampledata
{

using AnimationPalette = std::array<uint16_t, 256>;

// One frame: palette indices (0 = transparent) and the frame's centre. The picture's bottom row lies
// centreY pixels above the anchor point (the feet), and column centreX lies on it.
struct AnimationFrame
{
    CIndexedImage picture{1, 1};
    int centreX = 0;
    int centreY = 0;
};

constexpr uint32_t kAnimationRunEnd = 0x7FFF7FFF;

// The run header of a run of count pixels starting at (column, row) relative to the anchor point:
// count in bits 0-11, row in bits 12-21 and column in bits 22-31, both signed 10-bit.
[[nodiscard]] constexpr uint32_t AnimationRunHeader(int column, int row, int count)
{
    return (static_cast<uint32_t>(column) & 0x3FF) << 22 | (static_cast<uint32_t>(row) & 0x3FF) << 12 |
           (static_cast<uint32_t>(count) & 0xFFF);
}

// An animation group: 256 palette colours, the frame count, one offset per frame (counted from byte 512),
// then each frame's header {int16 centre x, centre y, width, height} and its runs, closed by the end run.
[[nodiscard]] Bytes EncodeAnimationGroup(const AnimationPalette& palette,
                                         const std::vector<AnimationFrame>& frames);

} // namespace sampledata
