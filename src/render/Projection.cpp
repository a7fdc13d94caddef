/*
 * Holds the facet width and view scroll, the shared state behind tile-to-view conversion. Set the
 * width before the scroll: ProjectX reads it, so a scroll computed under another width shifts
 * tiles sideways.
 */
#include "render/Projection.h"

#include "render/BackBuffer.h"

namespace
{

int32_t g_facetWidth = 7168;
int32_t g_scrollX = 0;
int32_t g_scrollY = 0;

} // namespace

void SetProjectionFacetWidth(int32_t facetWidth)
{
    g_facetWidth = facetWidth;
}

int32_t GetProjectionFacetWidth()
{
    return g_facetWidth;
}

void SetViewScroll(int32_t x, int32_t y)
{
    g_scrollX = x;
    g_scrollY = y;
}

int32_t GetViewScrollX()
{
    return g_scrollX;
}

int32_t GetViewScrollY()
{
    return g_scrollY;
}

void CentreViewScrollOn(int32_t x, int32_t y, int32_t z)
{
    // The 20 matches TileToScreen's, so a tile at altitude 0 lands exactly on the half width and
    // half height.
    SetViewScroll(ProjectX(x, y) - GetGameAreaHalfWidth(), ProjectY(x, y, z) + 20 - GetGameAreaHalfHeight());
}

void SetPlayerViewScroll(int32_t x, int32_t y, int32_t drawnZ, int32_t offsetX, int32_t offsetY)
{
    SetViewScroll(ProjectX(x, y) - (GetGameAreaHalfWidth() - 1) + offsetX,
                  ProjectY(x, y, drawnZ) - (GetGameAreaHalfHeight() - 23) + offsetY);
}

void TileToScreen(int32_t tileX, int32_t tileY, int32_t& outX, int32_t& outY)
{
    outX = ProjectX(tileX, tileY) - g_scrollX;
    outY = ProjectY(tileX, tileY, 0) + 20 - g_scrollY;
}
