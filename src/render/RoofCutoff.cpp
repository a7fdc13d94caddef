/*
 * Works out the altitude from which things above the player are hidden. UpdateRoofCutoff scans the
 * player's own tile, then the tile to the south-east, flood-fills a roof found there to get its
 * lowest altitude, has foliage answer again and leaves the result in g_state for
 * GetRoofCutoffState. The roof map serves one fill at a time and has to be cleared before each new
 * one. The whole view is redrawn only when a cut-off changed.
 */
#include "render/RoofCutoff.h"

#include "render/BackBuffer.h"
#include "render/CellGrid.h"
#include "render/WorldObject.h"
#include "world/Mobile.h"
#include "world/StaticObject.h"
#include "world/TerrainSource.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace
{

constexpr uint32_t kSeeThrough = 0x4;
constexpr uint32_t kSurface = 0x200;
constexpr uint32_t kFoliage = 0x20000;
constexpr uint32_t kRoof = 0x10000000;
// Objects this far above the player's feet count as overhead.
constexpr int32_t kOverhead = 14;
// Roof tiles join when their altitudes differ by no more than this.
constexpr int32_t kRoofJoin = 6;
// The cut-off never comes lower than this above the player.
constexpr int32_t kMinimumHeadroom = 16;
constexpr int32_t kGridSide = 64;

RoofCutoffState g_state;
bool g_recomputingFoliage = false;
std::array<uint8_t, kGridSide * kGridSide> g_roofMap{};

// Objects of tile (x, y) only: the grid wraps every 64 tiles.
template <typename Visit> void ForEachInCell(int32_t x, int32_t y, Visit&& visit)
{
    // The visitor returns false to end the walk early, true to see the next object.
    for (CWorldObject* object = GetCellHead(x, y); object != nullptr; object = object->GetNext())
        if (object->GetX() == static_cast<int16_t>(x) && object->GetY() == static_cast<int16_t>(y))
            if (!visit(*object))
                return;
}

} // namespace

const RoofCutoffState& GetRoofCutoffState()
{
    return g_state;
}

bool IsRecomputingFoliage()
{
    return g_recomputingFoliage;
}

// Foliage in front of the player becomes see-through: every foliage object in the grid answers again,
// and those whose answer changed are redrawn.
void RecomputeFoliage()
{
    g_recomputingFoliage = true;
    for (int32_t cell = 0; cell < kGridCells; ++cell)
        for (CWorldObject* object = CellHead(cell); object != nullptr; object = object->GetNext())
        {
            if (!object->IsStaticKind() || object->IsMobile() || (object->GetTileFlags() & kFoliage) == 0)
                continue;
            // The stored answer is read first because IsHidden, called while the flag is set, may
            // replace it.
            const bool was = static_cast<const CStaticObject*>(object)->IsFoliageHidden();
            if (object->IsHidden() != was)
                object->InvalidateOwnRect(true);
        }
    g_recomputingFoliage = false;
}

void ResetRoofCutoffState()
{
    g_state = RoofCutoffState{};
    g_roofMap.fill(0);
}

void SetTerrainCutoff(bool on, int32_t z)
{
    // While the cut-off is off its altitude has no meaning, so off to off with another z is no
    // change.
    if (on == g_state.terrainCutoffOn && (!on || z == g_state.terrainCutoffZ))
        return;
    g_state.terrainCutoffOn = on;
    if (on)
        g_state.terrainCutoffZ = z;
    g_backBuffer.RedrawWholeView();
}

int32_t FloodFillRoof(int32_t lowest, int32_t x, int32_t y, int32_t reference)
{
    // The masks wrap tiles into the map: tile (65, 2) uses entry 2 * 64 + 1 = 129. These marks are
    // what ends the recursion, after at most 4096 cells.
    uint8_t& mark = g_roofMap[static_cast<size_t>((y & (kGridSide - 1)) * kGridSide + (x & (kGridSide - 1)))];
    if (mark != 0)
        return lowest;
    // Marked before the search, so a cell with no matching roof is not searched again, and the
    // neighbours' calls back into this cell return at once.
    mark = 1;
    const CStaticObject* roof = nullptr;
    ForEachInCell(x, y,
                  [&](const CWorldObject& object)
                  {
                      if (!object.IsStaticKind() || object.IsMobile())
                          return true;
                      const auto& item = static_cast<const CStaticObject&>(object);
                      const auto graphic =
                          static_cast<uint16_t>(item.GetGraphic() + item.GetGraphicIncrement());
                      if ((GetTerrainSource().GetStaticTileInfo(graphic).flags & kRoof) == 0 ||
                          std::abs(reference - item.GetZ()) > kRoofJoin)
                          return true;
                      roof = &item;
                      return false;
                  });
    if (roof == nullptr)
        return lowest;
    const int32_t z = roof->GetZ();
    // Each neighbour is compared with this tile's altitude, not with the starting one, so a slope
    // of 20, 26, 32 joins up although its ends differ by 12.
    int32_t result = FloodFillRoof(std::min(lowest, z), x - 1, y, z);
    result = FloodFillRoof(result, x + 1, y, z);
    result = FloodFillRoof(result, x, y - 1, z);
    return FloodFillRoof(result, x, y + 1, z);
}

void UpdateRoofCutoff()
{
    const int32_t oldCutoff = g_state.roofCutoffZ;
    const int32_t oldFill = g_state.floodFillZ;
    // Both start at 127 because the scans below only ever lower the cut-off.
    g_state.roofCutoffZ = kNoRoofCutoff;
    g_state.floodFillZ = kNoRoofCutoff;
    const CPlayerMobile* const player = g_playerMobile;
    if (player == nullptr || !player->IsInGrid())
    {
        // With no player in the grid nothing is cut, and the view is redrawn only if something was
        // cut before.
        if (oldCutoff != g_state.roofCutoffZ || oldFill != g_state.floodFillZ)
            g_backBuffer.RedrawWholeView();
        return;
    }
    const int32_t px = player->GetX();
    const int32_t py = player->GetY();
    const int32_t pz = player->GetZ();
    const auto overhead = [pz](const CWorldObject& object)
    {
        // This reads the cut-off as it stands, so each accepted object lowers the bar for the next
        // and the scan ends with the lowest one. With the player at 0, an object at 14 is not
        // overhead but one at 15 is.
        return !object.IsLand() && !object.IsMobile() && object.GetZ() < g_state.roofCutoffZ &&
               object.GetZ() > pz + kOverhead;
    };
    // A floor or ceiling over the player's own tile.
    ForEachInCell(px, py,
                  [&](const CWorldObject& object)
                  {
                      const uint32_t f = object.GetTileFlags();
                      // A roof tile counts here only if it is also a surface; plain roofs are left
                      // to the scan of the tile in front.
                      if (overhead(object) && (f & (kFoliage | kSeeThrough)) == 0 &&
                          ((f & kRoof) == 0 || (f & kSurface) != 0))
                          g_state.roofCutoffZ = object.GetZ();
                      return true;
                  });
    // This value stands when the tile in front has no lower roof.
    g_state.floodFillZ = g_state.roofCutoffZ;
    // A roof over the tile in front (south-east) and everything joined to it.
    ForEachInCell(px + 1, py + 1,
                  [&](const CWorldObject& object)
                  {
                      const uint32_t f = object.GetTileFlags();
                      if (overhead(object) && (f & (kSurface | kSeeThrough)) == 0 && (f & kRoof) != 0)
                      {
                          // A lower roof later in the same cell passes the overhead test again and
                          // starts its own fill, whose result replaces this one. Without the
                          // clearing, old marks would stop that fill at its first cell.
                          g_state.roofCutoffZ = object.GetZ();
                          g_roofMap.fill(0);
                          g_state.floodFillZ =
                              FloodFillRoof(object.GetZ(), object.GetX(), object.GetY(), object.GetZ());
                      }
                      return true;
                  });
    RecomputeFoliage();
    // With the player at 0, a fill result of 10 is raised to 16 and 40 stays 40, while floodFillZ
    // keeps the unraised value. With nothing overhead, 127 stays unless the player stands above
    // 111.
    g_state.roofCutoffZ = std::max(g_state.floodFillZ, pz + kMinimumHeadroom);
    if (g_state.roofCutoffZ != oldCutoff || g_state.floodFillZ != oldFill)
        g_backBuffer.RedrawWholeView();
}
