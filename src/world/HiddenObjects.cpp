// Which world objects the cut-offs take away (the kinds' IsHidden answers).
#include "render/CellGrid.h"
#include "render/RoofCutoff.h"
#include "windows/world/WorldWindowServices.h"
#include "world/LandTile.h"
#include "world/Mobile.h"
#include "world/StaticObject.h"
#include "world/StretchedLandTile.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

namespace
{

constexpr uint32_t kWall = 0x10;
constexpr uint32_t kSurface = 0x200;
constexpr uint32_t kNeverShown = 0x10000;
constexpr uint32_t kFoliage = 0x20000;
constexpr uint32_t kRoof = 0x10000000;
// Roof tiles of a multi go this far below the roof cut-off.
constexpr int32_t kMultiRoofMargin = 3;
// A covering floor lies at least this far above a mobile.
constexpr int32_t kCoverHeight = 20;

// True when a land tile of the same tile lies before the object in its cell list and passes the test.
template <typename Test> bool LandBefore(const CWorldObject& object, Test&& test)
{
    for (const CWorldObject* o = object.GetPrevious(); o != nullptr; o = o->GetPrevious())
        if (o->IsLand() && o->GetX() == object.GetX() && o->GetY() == object.GetY() && test(o->GetZ()))
            return true;
    return false;
}

// The parts of one large plant: each range's graphics are hidden together.
constexpr std::array<std::pair<uint16_t, uint16_t>, 9> kFoliageGroups = {{{3397, 3404},
                                                                          {3405, 3411},
                                                                          {3420, 3426},
                                                                          {3427, 3433},
                                                                          {3443, 3449},
                                                                          {3450, 3455},
                                                                          {3463, 3467},
                                                                          {3468, 3472},
                                                                          {4798, 4807}}};

bool OverlapsPlayerInFront(const CWorldObject& object)
{
    const CPlayerMobile* const player = g_playerMobile;
    const Rectangle& a = object.GetRect();
    const Rectangle& b = player->GetRect();
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom &&
           player->GetX() + player->GetY() < object.GetX() + object.GetY();
}

// Foliage stands in front of the player when it overlaps the player's rectangle from a later diagonal; the
// parts of one plant (a group range) go when any of them does, found along the same diagonal at the tile
// distance their graphics differ by.
bool IsFoliageInFront(const CStaticObject& foliage)
{
    const uint16_t graphic = foliage.GetGraphic();
    const auto group =
        std::find_if(kFoliageGroups.begin(), kFoliageGroups.end(),
                     [graphic](const auto& g) { return graphic >= g.first && graphic <= g.second; });
    if (group == kFoliageGroups.end())
        return OverlapsPlayerInFront(foliage);
    const int32_t span = group->second - group->first;
    for (int32_t d = -span; d <= span; ++d)
    {
        const int32_t x = foliage.GetX() + d;
        const int32_t y = foliage.GetY() - d;
        for (const CWorldObject* o = GetCellHead(x, y); o != nullptr; o = o->GetNext())
        {
            if (o->GetX() != x || o->GetY() != y || !o->IsStaticKind() || o->IsMobile())
                continue;
            const uint16_t other = static_cast<const CStaticObject*>(o)->GetGraphic();
            if (other < group->first || other > group->second || std::abs(other - graphic) != std::abs(d))
                continue;
            if (OverlapsPlayerInFront(*o))
                return true;
        }
    }
    return false;
}

bool IsCovered(int32_t x, int32_t y, int32_t z)
{
    for (const CWorldObject* o = GetCellHead(x, y); o != nullptr; o = o->GetNext())
        if (o->GetX() == x && o->GetY() == y && !o->IsMobile() && !o->IsLand() && !o->IsSlice() &&
            o->GetZ() >= z + kCoverHeight && (o->GetTileFlags() & (kRoof | kSurface)) != 0 && !o->IsHidden())
            return true;
    return false;
}

} // namespace

bool CLandTile::IsHidden() const
{
    const RoofCutoffState& cut = GetRoofCutoffState();
    return !IsInGrid() || (cut.terrainCutoffOn && m_z > cut.terrainCutoffZ);
}

bool CStretchedLandTile::IsHidden() const
{
    const RoofCutoffState& cut = GetRoofCutoffState();
    return !IsInGrid() || (cut.terrainCutoffOn && m_triangleTops[0] > cut.terrainCutoffZ &&
                           m_triangleTops[1] > cut.terrainCutoffZ);
}

bool CStaticObject::IsHidden() const
{
    if (!IsInGrid() || g_playerMobile == nullptr)
        return true;
    const RoofCutoffState& cut = GetRoofCutoffState();
    if (cut.terrainCutoffOn)
    {
        const int32_t level = cut.terrainCutoffZ;
        if (m_z >= level || LandBefore(*this, [level](int32_t z) { return z >= level; }))
            return true;
    }
    if (m_z >= cut.roofCutoffZ)
        return true;
    const uint32_t flags = GetTileFlags();
    if ((flags & kRoof) != 0)
    {
        if (IsHouseDesignerActive())
        {
            if (m_z >= cut.roofCutoffZ - kMultiRoofMargin)
                return true;
        }
        else if ((flags & kWall) == 0)
        {
            if (IsMultiComponent() ? m_z >= cut.roofCutoffZ - kMultiRoofMargin
                                   : cut.roofCutoffZ != kNoRoofCutoff)
                return true;
        }
    }
    if ((flags & kNeverShown) != 0)
        return true;
    if ((flags & kFoliage) == 0)
        return false;
    if (IsRecomputingFoliage())
        m_foliageHidden = IsFoliageInFront(*this);
    return m_foliageHidden;
}

bool CMobile::IsHidden() const
{
    if (!IsInGrid())
        return true;
    const RoofCutoffState& cut = GetRoofCutoffState();
    if (m_z >= cut.roofCutoffZ)
        return true;
    if (cut.terrainCutoffOn)
    {
        const int32_t level = cut.terrainCutoffZ;
        if (LandBefore(*this, [level](int32_t z) { return z > level; }))
            return true;
    }
    const int32_t x = m_x;
    const int32_t y = m_y;
    return IsCovered(x, y, m_z) && IsCovered(x + 1, y + 1, m_z) && IsCovered(x + 1, y, m_z) &&
           IsCovered(x, y + 1, m_z) && IsCovered(x + 2, y + 2, m_z);
}
