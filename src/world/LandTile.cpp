/*
 * Creates, places, draws and recycles flat land tiles. NewLandTile takes an object from one shared
 * pool and Init gives it its graphic and position; Release hands it back to that pool, so the
 * pointer must not be used afterwards. Draw works from the screen rectangle that ComputeBounds
 * derives from the map position, less the view scroll.
 */
#include "world/LandTile.h"

#include "data/DefTable.h"
#include "render/FlatLandDrawing.h"
#include "render/Projection.h"
#include "world/Mobile.h"
#include "world/ObjectPool.h"
#include "world/UpdateRange.h"

namespace
{

CObjectPool<CLandTile, 128>& Pool()
{
    static auto* pool = new CObjectPool<CLandTile, 128>; // lives for the run
    return *pool;
}

} // namespace

CLandTile* NewLandTile(uint16_t graphic, int32_t x, int32_t y, int32_t z)
{
    CLandTile* const tile = Pool().Take();
    tile->Init(graphic, x, y, z);
    return tile;
}

size_t GetLandTilePoolBlockCount()
{
    return Pool().BlockCount();
}

void CLandTile::Init(uint16_t graphic, int32_t x, int32_t y, int32_t z)
{
    m_graphic = graphic;
    SetPosition(x, y, z);
}

void CLandTile::Release()
{
    // Unlinked first, since a cell must not keep pointing at an object the pool may hand out
    // again.
    if (IsInGrid())
        CWorldObject::RemoveFromGrid();
    Pool().Give(this);
}

void CLandTile::ComputeBounds()
{
    m_rect.top = ProjectY(m_x, m_y, m_z);
    m_rect.bottom = m_rect.top + kTileSize;
    m_rect.left = ProjectX(m_x, m_y) - kTileHalf;
    m_rect.right = m_rect.left + kTileSize;
}

void CLandTile::InsertIntoGrid()
{
    // Land at height 0 gets key -1, while a mobile at that height gets 1.
    InsertWithZKey(m_z - 1);
}

void CLandTile::Draw(const Rectangle& clip)
{
    uint16_t graphic = m_graphic;
    // The replacement holds for this draw alone; m_graphic keeps the map's own number.
    if (const CDefTable* const art = g_defTables.art.get(); art != nullptr && art->Has(graphic))
        graphic = art->PickReplacement(graphic, 0);
    if (graphic == kNoDrawLandGraphic)
        return;
    const int32_t x = m_rect.left - GetViewScrollX();
    const int32_t y = m_rect.top - GetViewScrollY();
    const bool grey = (g_playerMobile != nullptr && g_playerMobile->IsDead()) ||
                      (IsRangeColorOn() && !IsWithinUpdateRange());
    const int32_t written =
        grey ? DrawFlatLandTileGrey(graphic, x, y, clip) : DrawFlatLandTile(graphic, x, y, clip);
    CountLandCoverage(written, m_z);
}
