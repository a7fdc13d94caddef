#pragma once

#include "render/LandQuadImage.h"
#include "world/LandTile.h"

#include <array>
#include <cstdint>

// The corner altitudes of the 3 x 3 cells around a land cell, row by row from (x - 1, y - 1); each cell's
// corners in the order (x, y), (x + 1, y), (x + 1, y + 1), (x, y + 1). They light the cell's vertices.
using LandNeighbourhood = std::array<std::array<int32_t, 4>, 9>;

// A land cell whose corners differ: drawn as a textured quad whose corners follow the terrain, lit per
// vertex from the slope around it. Taken from a pool of blocks of 128.
class CStretchedLandTile final : public CLandTile
{
public:
    // Corners z0..z3 at (x, y), (x + 1, y), (x + 1, y + 1), (x, y + 1): the top, right, bottom and left
    // corner on the screen.
    void Init(uint16_t graphic, int32_t x, int32_t y, int32_t z, const std::array<int32_t, 4>& corners,
              const LandNeighbourhood& neighbourhood);

    void Release() override;
    void Draw(const Rectangle& clip) override;
    void ComputeBounds() override;
    void InsertIntoGrid() override;
    [[nodiscard]] bool IsStretchedLand() const override { return true; }
    [[nodiscard]] bool IsHidden() const override;
    [[nodiscard]] int32_t GetTopZ() const override;
    [[nodiscard]] int32_t GetMinZ() const override;
    [[nodiscard]] int32_t GetEdgeZ(int32_t direction) const override;

    [[nodiscard]] const std::array<int32_t, 4>& GetCorners() const { return m_corners; }
    [[nodiscard]] const std::array<int32_t, 4>& GetVertexLights() const { return m_lights; }
    [[nodiscard]] bool IsBackFacing() const { return m_backFacing; }
    // The two triangles' corner indices and each one's highest corner altitude.
    [[nodiscard]] const std::array<std::array<int32_t, 3>, 2>& GetTriangles() const { return m_triangles; }
    [[nodiscard]] const std::array<int32_t, 2>& GetTriangleTops() const { return m_triangleTops; }

private:
    std::array<int32_t, 4> m_corners{};
    bool m_backFacing = false;
    std::array<int32_t, 4> m_lights{};
    std::array<std::array<int32_t, 3>, 2> m_triangles{};
    std::array<int32_t, 2> m_triangleTops{};
    // The filled triangles, kept while the texture, the grey and the cut-off stay the same.
    CLandQuadImage m_image;
};

// The light level 0..15 of each corner of the centre cell of a neighbourhood.
[[nodiscard]] std::array<int32_t, 4> ComputeVertexLights(const LandNeighbourhood& neighbourhood);

[[nodiscard]] CStretchedLandTile* NewStretchedLandTile(uint16_t graphic, int32_t x, int32_t y, int32_t z,
                                                       const std::array<int32_t, 4>& corners,
                                                       const LandNeighbourhood& neighbourhood);
