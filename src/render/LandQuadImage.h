#pragma once

#include "render/Rectangle.h"
#include "render/TexturedTriangle.h"

#include <cstdint>
#include <span>
#include <vector>

// The textured triangles of one stretched land cell, filled once into an image of their own and then only
// copied while what they were filled from stays the same. A fill's pixel depends on its place in the
// triangle alone, never on the clip, so the copy is the very picture the fill gives.
class CLandQuadImage
{
public:
    // What the image was filled from, besides the cell's corners and vertex lights (which change only when
    // the cell is made again, and Forget goes with that).
    struct Key
    {
        const uint8_t* texels = nullptr;
        uint32_t extra = 0;
        bool grey = false;
        uint8_t drawnTriangles = 0; // bit t: triangle t is filled
        uint32_t generation = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };

    void Forget() { m_made = false; }
    [[nodiscard]] bool Holds(const Key& key) const { return m_made && key == m_key; }
    // Fills the triangles whose bit is set, in order, with vertices relative to the image's origin.
    void Make(const Key& key, std::span<const uint8_t> texels, const TriangleVertex (&triangles)[2][3],
              const int32_t (&lights)[2][3]);
    // Copies the image with its origin at view pixel (x, y) into the draw target, clipped.
    void Draw(int32_t x, int32_t y, const Rectangle& clip) const;

private:
    // The filled pixels of one row from column x, at offset in m_pixels.
    struct Run
    {
        int32_t row;
        int32_t x;
        int32_t count;
        int32_t offset;
    };
    Key m_key;
    bool m_made = false;
    Rectangle m_box;         // of the runs, relative to the origin
    std::vector<Run> m_runs; // row by row, left to right
    std::vector<uint16_t> m_pixels;
};

// The generation every image key carries: changing it (the terrain source changed) makes every image stale.
[[nodiscard]] uint32_t GetLandQuadImageGeneration();
void ForgetLandQuadImages();
