#pragma once

#include <array>
#include <cstdint>

// The isometric projection: tile (x, y) at altitude z has its 44 x 44 diamond in the box from X - 22 to
// X + 22 across and Y0 to Y0 + 44 down, X = (x - y + K) x 22, Y0 = (x + y) x 22 - 4 z, and its screen point
// at (X, Y0 + 20). K is the current facet's width, which keeps x - y + K positive. View pixels are world
// pixels less the view scroll.
inline constexpr int32_t kTileHalf = 22;
inline constexpr int32_t kTileSize = 44;
inline constexpr int32_t kAltitudeStep = 4;

// K: set by the terrain whenever the facet changes.
void SetProjectionFacetWidth(int32_t facetWidth);
[[nodiscard]] int32_t GetProjectionFacetWidth();

// The view scroll in world pixels (set from the player's position by the walking code).
void SetViewScroll(int32_t x, int32_t y);
[[nodiscard]] int32_t GetViewScrollX();
[[nodiscard]] int32_t GetViewScrollY();
// Scrolls so that the screen point of tile (x, y) at altitude z is the game area's centre.
void CentreViewScrollOn(int32_t x, int32_t y, int32_t z);
// The player's view: tile (x, y) at drawn altitude z, moved by the step offsets, held at the game area's
// centre with the player's own offsets, (W/2 - 1) across and (H/2 - 23) down.
void SetPlayerViewScroll(int32_t x, int32_t y, int32_t drawnZ, int32_t offsetX, int32_t offsetY);

[[nodiscard]] inline int32_t ProjectX(int32_t x, int32_t y)
{
    return (x - y + GetProjectionFacetWidth()) * kTileHalf;
}
[[nodiscard]] inline int32_t ProjectY(int32_t x, int32_t y, int32_t z)
{
    return (x + y) * kTileHalf - kAltitudeStep * z;
}

// The tile's screen point at altitude 0 in view pixels.
void TileToScreen(int32_t tileX, int32_t tileY, int32_t& outX, int32_t& outY);

// True when a land quad with corner altitudes z0..z3 (corner order (x, y), (x + 1, y), (x + 1, y + 1),
// (x, y + 1)) is split along the diagonal from corner 0 to corner 2 (the other diagonal differs more).
[[nodiscard]] constexpr bool ChooseQuadDiagonal(int32_t z0, int32_t z1, int32_t z2, int32_t z3)
{
    const int32_t a = z1 - z3;
    const int32_t b = z0 - z2;
    return (a < 0 ? -a : a) >= (b < 0 ? -b : b);
}

// An altitude on a land quad with corners c0..c3 (the corner order above). The base is the mean of the split
// diagonal's ends (c0 and c2 when diagonal is set, else c1 and c3). Mode 2 is the edge (even direction) or
// corner (odd direction) the direction faces; mode 1 the middle between that and the base; mode 0, any
// other mode or a direction above 7, the base. Halving is an arithmetic shift.
[[nodiscard]] constexpr int32_t InterpolateCornerZ(const std::array<int32_t, 4>& c, bool diagonal,
                                                   int32_t mode, int32_t direction)
{
    const int32_t base = diagonal ? (c[0] + c[2]) >> 1 : (c[1] + c[3]) >> 1;
    if ((mode != 1 && mode != 2) || direction < 0 || direction > 7)
        return base;
    const int32_t i = direction / 2;
    const int32_t j = (i + 1) % 4;
    const int32_t facing = (direction & 1) != 0 ? c[j] : (c[i] + c[j]) >> 1;
    return mode == 2 ? facing : (facing + base) >> 1;
}
