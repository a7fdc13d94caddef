/*
 * Lights, splits and paints land cells whose corners lie at different altitudes, or whose
 * surroundings do. Init does the work that depends on the terrain once: the light of each corner,
 * the choice of diagonal, the top of each triangle and the test for a cell turned away from the
 * view. Draw then works out from the current texture, grey state and cut-off what to show, and
 * refills the kept picture only when one of these changes. Tiles come from a shared pool and go
 * back through Release, so Init has to overwrite what an earlier cell left in them.
 */
#include "world/StretchedLandTile.h"

#include "core/Log.h"
#include "data/DefTable.h"
#include "render/FlatLandDrawing.h"
#include "render/Projection.h"
#include "render/RoofCutoff.h"
#include "render/TexturedTriangle.h"
#include "world/Mobile.h"
#include "world/ObjectPool.h"
#include "world/TerrainSource.h"
#include "world/UpdateRange.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdlib>

namespace
{

CObjectPool<CStretchedLandTile, 128>& Pool()
{
    static auto* pool = new CObjectPool<CStretchedLandTile, 128>; // lives for the run
    return *pool;
}

// At 4 pixels per altitude unit, a bottom corner 11 above the top one is drawn 44 pixels higher,
// on the same screen row as the top corner (44 - 4 * 11 = 0). From this rise on the quad counts as
// turned away.
constexpr int32_t kBackFacingRise = 11;
constexpr uint16_t kMaxTexture = 0x4000;
// The light direction that vertex normals are measured against.
constexpr int32_t kLightX = 100;
constexpr int32_t kLightY = -30;
constexpr int32_t kLightZ = 23;
constexpr int32_t kMaxVertexLight = 15;

struct Normal
{
    int32_t x;
    int32_t y;
    int32_t z;
};

// Corners at screen offsets (0, 0), (22, 22), (0, 44), (-22, 22) and 4 pixels per altitude unit: the half-sum
// of its two triangles' cross products, the same whichever way the quad is split.
Normal FaceNormal(const std::array<int32_t, 4>& c)
{
    // Level ground gives (0, 0, 968). x grows as the left corner rises over the right one, y as
    // the top corner rises over the bottom one, and z does not depend on the altitudes.
    return {88 * (c[3] - c[1]), 88 * (c[0] - c[2]), 968};
}

// Texture numbers already reported as unusable, so each costs one log line.
std::bitset<kMaxTexture>& ReportedTextures()
{
    static std::bitset<kMaxTexture> reported;
    return reported;
}

} // namespace

std::array<int32_t, 4> ComputeVertexLights(const LandNeighbourhood& neighbourhood)
{
    // The four cells sharing each corner, as indices of the 3 x 3 neighbourhood.
    static constexpr int kCells[4][4] = {{0, 1, 3, 4}, {1, 2, 4, 5}, {4, 5, 7, 8}, {3, 4, 6, 7}};
    std::array<int32_t, 4> lights{};
    for (size_t corner = 0; corner < 4; ++corner)
    {
        Normal sum{0, 0, 0};
        for (const int cell : kCells[corner])
        {
            const Normal n = FaceNormal(neighbourhood[static_cast<size_t>(cell)]);
            sum.x += n.x;
            sum.y += n.y;
            sum.z += n.z;
        }
        // Quartered toward minus infinity, then scaled to length 256 with truncation toward zero.
        sum = {sum.x >> 2, sum.y >> 2, sum.z >> 2};
        const double length =
            std::sqrt(double(sum.x) * sum.x + double(sum.y) * sum.y + double(sum.z) * sum.z);
        const double scale = length > 0 ? 256.0 / length : 0.0;
        const auto nx = static_cast<int32_t>(sum.x * scale);
        const auto ny = static_cast<int32_t>(sum.y * scale);
        const auto nz = static_cast<int32_t>(sum.z * scale);
        // On level ground the normal is about (0, 0, 256), and 256 * 23 / 1000 gives light 5.
        // Slopes turned away from the light come out negative and are clamped to 0.
        lights[corner] = std::clamp((nx * kLightX + ny * kLightY + nz * kLightZ) / 1000, 0, kMaxVertexLight);
    }
    return lights;
}

CStretchedLandTile* NewStretchedLandTile(uint16_t graphic, int32_t x, int32_t y, int32_t z,
                                         const std::array<int32_t, 4>& corners,
                                         const LandNeighbourhood& neighbourhood)
{
    CStretchedLandTile* const tile = Pool().Take();
    tile->Init(graphic, x, y, z, corners, neighbourhood);
    return tile;
}

void CStretchedLandTile::Init(uint16_t graphic, int32_t x, int32_t y, int32_t z,
                              const std::array<int32_t, 4>& corners, const LandNeighbourhood& neighbourhood)
{
    CLandTile::Init(graphic, x, y, z);
    m_corners = corners;
    // The key compared in Draw holds neither corners nor lights. Without this, a reused tile with
    // the same texture would show the picture of the cell it served before.
    m_image.Forget();
    m_backFacing = corners[2] - corners[0] >= kBackFacingRise;
    m_lights = ComputeVertexLights(neighbourhood);
    const auto& c = corners;
    // True splits along corners 0 and 2, false along 1 and 3. GetTopZ makes the same choice, so
    // the height it reports lies on the edge that the two drawn triangles share.
    if (ChooseQuadDiagonal(c[0], c[1], c[2], c[3]))
        m_triangles = {{{0, 1, 2}, {2, 3, 0}}};
    else
        m_triangles = {{{0, 1, 3}, {1, 2, 3}}};
    for (size_t t = 0; t < 2; ++t)
    {
        const auto& tri = m_triangles[t];
        m_triangleTops[t] = std::max(
            {c[static_cast<size_t>(tri[0])], c[static_cast<size_t>(tri[1])], c[static_cast<size_t>(tri[2])]});
    }
}

void CStretchedLandTile::Release()
{
    // The tile must be out of its grid cell before the pool can hand it out again, or the cell's
    // list would run through a tile that now serves another place.
    if (IsInGrid())
        CWorldObject::RemoveFromGrid();
    Pool().Give(this);
}

int32_t CStretchedLandTile::GetTopZ() const
{
    const auto& c = m_corners;
    return ChooseQuadDiagonal(c[0], c[1], c[2], c[3]) ? (c[0] + c[2]) >> 1 : (c[1] + c[3]) >> 1;
}

int32_t CStretchedLandTile::GetMinZ() const
{
    return *std::min_element(m_corners.begin(), m_corners.end());
}

int32_t CStretchedLandTile::GetEdgeZ(int32_t direction) const
{
    // Even directions give the middle of an edge, odd ones a corner: 2 is the mean of corners 1
    // and 2, 3 is corner 2, and 7 wraps round to corner 0. Bits above the low three are ignored.
    const int32_t d = direction & 7;
    const auto i = static_cast<size_t>(d / 2);
    const size_t j = (i + 1) % 4;
    return (d & 1) != 0 ? m_corners[j] : (m_corners[i] + m_corners[j]) >> 1;
}

void CStretchedLandTile::InsertIntoGrid()
{
    InsertWithZKey(GetTopZ() - 1);
}

void CStretchedLandTile::ComputeBounds()
{
    const int32_t b = m_depthKey * kTileHalf;
    const auto& z = m_corners;
    // Any of the four corners may end up highest or lowest on the screen. Corners 0, 0, 20, 0 give
    // rows b, b + 22, b - 36 and b + 22, so here the bottom corner sets the top of the box.
    const int32_t ys[4] = {b - 4 * z[0], b + 22 - 4 * z[1], b + 44 - 4 * z[2], b + 22 - 4 * z[3]};
    m_rect.left = m_diagonalKey * kTileHalf - kTileHalf;
    m_rect.right = m_rect.left + kTileSize;
    m_rect.top = *std::min_element(ys, ys + 4);
    m_rect.bottom = *std::max_element(ys, ys + 4);
}

void CStretchedLandTile::Draw(const Rectangle& clip)
{
    uint16_t graphic = m_graphic;
    if (const CDefTable* const table = g_defTables.texterr.get(); table != nullptr && table->Has(graphic))
        graphic = table->PickReplacement(graphic, 0);
    if (m_backFacing || graphic == kNoDrawLandGraphic)
        return;
    ITerrainSource& source = GetTerrainSource();
    const uint16_t texture = source.GetLandTileInfo(graphic).texture;
    if (texture == 0 || texture >= kMaxTexture)
        return;
    const bool grey = (g_playerMobile != nullptr && g_playerMobile->IsDead()) ||
                      (IsRangeColorOn() && !IsWithinUpdateRange());
    uint32_t extra = 0;
    const std::span<const uint8_t> texels = source.GetTextureRecord(texture, extra);
    const size_t expected = TextureRecordBytes(extra);
    if (expected == 0 || texels.size() != expected)
    {
        // An unusable texture: the cell is drawn flat from its land art at its mean altitude.
        if (!ReportedTextures().test(texture))
        {
            ReportedTextures().set(texture);
            LogError("texture %u of land graphic %u is %s (%zu bytes, extra %u); drawn flat", texture,
                     graphic, texels.empty() ? "missing" : "of the wrong size", texels.size(), extra);
        }
        const int32_t x = m_rect.left - GetViewScrollX();
        const int32_t y = ProjectY(m_x, m_y, m_z) - GetViewScrollY();
        if (grey)
            DrawFlatLandTileGrey(graphic, x, y, clip);
        else
            DrawFlatLandTile(graphic, x, y, clip);
        return;
    }
    const int32_t left = m_rect.left - GetViewScrollX();
    const int32_t b = m_depthKey * kTileHalf - GetViewScrollY();
    const RoofCutoffState& cut = GetRoofCutoffState();
    // The scroll is not part of the key: the vertices are relative to the tile, so a moving view
    // reuses the picture. Corners and lights can be left out because they change only in Init,
    // which forgets the picture.
    CLandQuadImage::Key key{texels.data(), extra, grey, 0, GetLandQuadImageGeneration()};
    for (size_t t = 0; t < 2; ++t)
        // Underground, a triangle that rises above the cut-off is left out.
        if (!cut.terrainCutoffOn || m_triangleTops[t] <= cut.terrainCutoffZ)
            key.drawnTriangles = static_cast<uint8_t>(key.drawnTriangles | 1u << t);
    if (!m_image.Holds(key))
    {
        // The quad relative to its box's left edge and the cell's base row.
        const auto& z = m_corners;
        TriangleVertex points[4] = {
            {22, -4 * z[0] - 1, 1}, {46, -4 * z[1] + 22, 2}, {23, -4 * z[2] + 45, 3}, {0, -4 * z[3] + 22, 4}};
        TriangleVertex vertices[2][3];
        int32_t lights[2][3];
        // The first triangle has already copied its corners when points[0] is moved at t == 1, so
        // only the second one gets the shift, and only in the split where it is 2, 3, 0.
        for (size_t t = 0; t < 2; ++t)
        {
            // A quad raised only at its left corner keeps a one-pixel seam closed on its second triangle.
            if (t == 1 && z[0] == z[1] && z[1] == z[2] && z[3] - z[0] > 20)
                points[0].x += 1;
            for (size_t i = 0; i < 3; ++i)
            {
                const auto corner = static_cast<size_t>(m_triangles[t][i]);
                vertices[t][i] = points[corner];
                lights[t][i] = m_lights[corner];
            }
        }
        m_image.Make(key, texels, vertices, lights);
    }
    m_image.Draw(left, b, clip);
}
