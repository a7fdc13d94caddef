/*
 * Builds a zeroed pixel block, clamping its sides before they are narrowed to 16 bits.
 */
#include "gump/PixelBlock.h"

#include "core/Log.h"

#include <algorithm>

PixelBlock::PixelBlock(int32_t w, int32_t h, int32_t rowStride)
{
    if (w < 0 || h < 0 || w > kMaxGumpSide || h > kMaxGumpSide)
    {
        LogError("gump picture of %d x %d cut to the limits 0..%d", w, h, kMaxGumpSide);
        w = std::clamp(w, 0, kMaxGumpSide);
        h = std::clamp(h, 0, kMaxGumpSide);
    }
    width = static_cast<uint16_t>(w);
    height = static_cast<uint16_t>(h);
    // A requested stride can only lengthen the rows: width 10 gives at least 16.
    stride = std::max(rowStride, StrideForWidth(w));
    pixels.assign(static_cast<size_t>(stride) * height, 0);
}
