#pragma once

#include "render/Rectangle.h"

#include <cstdint>
#include <span>

// One screen vertex of a land quad: its position (view pixels) and its corner number 1..4 (top, right,
// bottom, left), which picks the texture coordinate (0, 0), (m, 0), (m, m) or (0, m).
struct TriangleVertex
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t corner = 1;
};

// Fills a triangle from a land texture into the draw target, clipped: texels are 16-bit 5-5-5 colours, row
// after row, the row length 1 << (6 + extra); each pixel's channels go through the shade table at the light
// level interpolated from the three vertex levels. Texels that are not all there draw nothing.
void FillTexturedTriangle(std::span<const uint8_t> texels, uint32_t extra,
                          const TriangleVertex (&vertices)[3], const int32_t (&lights)[3],
                          const Rectangle& clip);
// The same with every texel through the grey table first.
void FillTexturedTriangleGrey(std::span<const uint8_t> texels, uint32_t extra,
                              const TriangleVertex (&vertices)[3], const int32_t (&lights)[3],
                              const Rectangle& clip);

// Texels a texture record must hold for its extra value (0 for an extra value other than 0 or 1).
[[nodiscard]] constexpr size_t TextureRecordBytes(uint32_t extra)
{
    return extra == 0 ? 64u * 64u * 2u : (extra == 1 ? 128u * 128u * 2u : 0u);
}
