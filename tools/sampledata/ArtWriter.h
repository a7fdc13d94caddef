#pragma once

#include "sampledata/ByteWriter.h"
#include "sampledata/Painter.h"

namespace sampledata
{

constexpr int kLandSize = 44;
constexpr int kLandPixelCount = 1012;

// First column and length of row r of the 44 x 44 land diamond as it is stored.
[[nodiscard]] constexpr int LandRowStart(int r)
{
    return r < 22 ? 21 - r : r - 22;
}
[[nodiscard]] constexpr int LandRowLength(int r)
{
    return r < 22 ? 2 * r + 2 : 88 - 2 * r;
}

// Land art: the diamond's 1012 pixels row by row (2024 bytes), taken from a 44 x 44 picture.
[[nodiscard]] Bytes EncodeLandArt(const CImage16& picture);

// Static art: int32 size of the row data, uint16 width, uint16 height, one uint16 offset per row (in 16-bit
// units from the end of the offset table), then per row runs {uint16 skip, uint16 count, count pixels}
// closed by a run of count 0. Transparent pixels (0) become skips.
[[nodiscard]] Bytes EncodeStaticArt(const CImage16& picture);

struct TextureRecord
{
    Bytes bytes;
    uint32_t extra = 0; // 0: 64 x 64 texels, 1: 128 x 128
};

// A texture: the texels row after row; the picture must be 64 x 64 or 128 x 128.
[[nodiscard]] TextureRecord EncodeTexture(const CImage16& picture);

} // namespace sampledata
