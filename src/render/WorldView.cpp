#include "render/WorldView.h"

#include "app/CursorState.h"
#include "app/MouseButtons.h"
#include "app/OptionTables.h"
#include "data/MultiPlacement.h"
#include "gump/Gump.h"
#include "gump/GumpInput.h"
#include "render/BackBuffer.h"
#include "render/CellGrid.h"
#include "render/ColourTables.h"
#include "render/DrawTarget.h"
#include "render/FlatLandDrawing.h"
#include "render/Lighting.h"
#include "render/MapGump.h"
#include "render/Projection.h"
#include "render/WorldObject.h"

#include <algorithm>
#include <vector>

namespace
{

constexpr uint32_t kFoliageFlag = 0x20000;
constexpr uint32_t kTranslucentFlag = 0x8;

std::vector<uint16_t> g_drawOrder;

bool Meets(const Rectangle& object, const Rectangle& area)
{
    // Inclusive on every side: an object that only touches the rectangle is drawn (clipped).
    return object.top <= area.bottom && object.bottom >= area.top && object.left <= area.right &&
           object.right >= area.left;
}

template <typename Visit> void ForEachObjectInOrder(Visit visit)
{
    const int32_t cornerX = GetGridCornerX();
    const int32_t cornerY = GetGridCornerY();
    const auto headOf = [cornerX, cornerY](uint16_t entry)
    { return CellHead(CellIndexOf(cornerX + (entry & 63), cornerY + (entry >> 6))); };
    // The objects of a cell lie wherever their pools put them: the next cell's first one is fetched while
    // this cell draws. Each cell's list is still read when its turn comes, after the cells before it.
    const size_t count = g_drawOrder.size();
    for (size_t i = 0; i < count; ++i)
    {
        if (i + 1 < count)
            if (const CWorldObject* const next = headOf(g_drawOrder[i + 1]))
                __builtin_prefetch(next);
        for (CWorldObject* object = headOf(g_drawOrder[i]); object != nullptr; object = object->GetNext())
            visit(*object);
    }
}

} // namespace

void InitWorldView()
{
    BuildRenderTables();
    BuildCellDrawOrder();
    ClearCellGrid();
}

void BuildCellDrawOrder()
{
    g_drawOrder.clear();
    for (int32_t sum = 0; sum <= 2 * (kGridSize - 1); ++sum)
        for (int32_t dc = 0; dc < kGridSize; ++dc)
        {
            const int32_t dr = sum - dc;
            if (dr < 0 || dr >= kGridSize)
                continue;
            if (dc - dr > -30 && dc - dr < 30 && sum > 30 && sum < 98)
                g_drawOrder.push_back(static_cast<uint16_t>(dr * kGridSize + dc));
        }
}

std::span<const uint16_t> GetCellDrawOrder()
{
    return g_drawOrder;
}

void DrawCellsInRect(const Rectangle& rectangle)
{
    const int32_t sx = GetViewScrollX();
    const int32_t sy = GetViewScrollY();
    const Rectangle world{rectangle.left + sx, rectangle.top + sy, rectangle.right + sx,
                          rectangle.bottom + sy};
    ForEachObjectInOrder(
        [&](CWorldObject& object)
        {
            if (!Meets(object.GetRect(), world))
                return;
            if (!object.IsHidden())
                object.Draw(rectangle);
            else if (object.IsStaticKind() && (object.GetTileFlags() & kFoliageFlag) != 0)
                object.DrawWithAddedTileFlags(rectangle, kTranslucentFlag); // foliage in front shows through
        });
}

void PlacePreviewUnderMouse()
{
    int32_t x = 0;
    int32_t y = 0;
    GetMousePos(x, y);
    const CGump* top = GetGumpAtPoint(x, y, nullptr, false);
    while (top != nullptr && top->m_parent != nullptr)
        top = top->m_parent;
    if (top == nullptr || top != g_mapGump)
        return;
    int32_t cellX = -1;
    int32_t cellY = -1;
    if (PickWorldCell(x, y, cellX, cellY))
        g_multiPlacement->PlacePreview(cellX, cellY);
}

void DrawWorldView()
{
    // The placement preview stands in the world for the drawing of this frame only.
    const bool placing = g_placementComponents != nullptr && g_multiPlacement != nullptr;
    if (placing)
        PlacePreviewUnderMouse();
    const CDrawTarget saved = GetDrawTarget();
    // Off the map nothing covers a rectangle: what stood there before must not stay, so each is cleared.
    g_backBuffer.ClearAndDrawDirtyRects(
        [](const Rectangle& rectangle, const CDrawTarget& target)
        {
            SetDrawTarget(target);
            DrawCellsInRect(rectangle);
            if (GetToggleOption(u"ColoredLighting") != 0)
                ApplyColoredLighting(rectangle, target);
            else
                ApplyLighting(rectangle, target);
        });
    SetDrawTarget(saved);
    if (placing)
    {
        // The pieces' rectangles are many: the list may grow past its usual bound instead of merging.
        g_backBuffer.SetLargeDirtyList(true);
        ClearMultiPreviewItems();
        g_backBuffer.SetLargeDirtyList(false);
    }
}

void InvalidateRangeChanges(int32_t oldX, int32_t oldY, int32_t oldRange, int32_t newX, int32_t newY,
                            int32_t newRange, bool flag)
{
    const int32_t sx = GetViewScrollX();
    const int32_t sy = GetViewScrollY();
    const Rectangle view{sx, sy, sx + GetGameAreaWidth(), sy + GetGameAreaHeight()};
    ForEachObjectInOrder(
        [&](CWorldObject& object)
        {
            if (!Meets(object.GetRect(), view))
                return;
            // Hidden foliage is drawn translucent, so it takes the same test.
            const bool hiddenFoliage =
                object.IsHidden() && object.IsStaticKind() && (object.GetTileFlags() & kFoliageFlag) != 0;
            if (object.IsHidden() && !hiddenFoliage)
                return;
            const bool was = object.IsWithinRange(oldRange, oldX, oldY);
            const bool is = object.IsWithinRange(newRange, newX, newY);
            if (was != is || (flag && !is))
                object.InvalidateOwnRect(true);
        });
}
