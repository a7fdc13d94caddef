/*
 * Keeps the world objects around the view in linked lists, one per tile, and answers which object
 * lies under a point. A tile's list is found from its coordinates modulo 64, so scrolling moves no
 * lists: it empties the cells whose tiles leave, and the arriving tiles reuse them. Picking runs
 * the draw order backwards and each list from tail to head, so what is drawn last is met first.
 * The cell heads and the corner are shared by all functions here and must change together.
 */
#include "render/CellGrid.h"

#include "render/BackBuffer.h"
#include "render/CircleOfTransparency.h"
#include "render/Projection.h"
#include "render/WorldObject.h"
#include "render/WorldView.h"
#include "windows/world/WorldWindowServices.h"
#include "world/LandTile.h"
#include "world/StaticObject.h"

#include <cstdlib>
#include <vector>

namespace
{

constexpr int32_t kStartCorner = -128;
constexpr uint32_t kRoofFlag = 0x10000000;
constexpr uint32_t kSurfaceFlag = 0x200;

// Holds just the first object of each list; the links to the others are in the objects.
std::array<CWorldObject*, kGridCells> g_cells{};
int32_t g_cornerX = kStartCorner;
int32_t g_cornerY = kStartCorner;

// Right and bottom edges are excluded, so rectangles that touch do not both claim a point.
bool ContainsPoint(const Rectangle& r, int32_t x, int32_t y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Walks the whole list, since no tail pointer is kept. An empty cell gives null.
CWorldObject* TailOf(CWorldObject* head)
{
    if (head == nullptr)
        return nullptr;
    while (head->GetNext() != nullptr)
        head = head->GetNext();
    return head;
}

// Cell index of a draw-order entry (dr x 64 + dc) from the current corner.
int32_t CellOfOrderEntry(uint16_t entry)
{
    // Entry 130 is row 2, column 2. With the corner at (-128, -128) that is tile (-126, -126),
    // which wraps to cell 2 * 64 + 2 = 130.
    return CellIndexOf(g_cornerX + (entry & 63), g_cornerY + (entry >> 6));
}

// The range excludes its end. Rows 0 to 63 reach each cell of a column wherever the corner is,
// because the cell index wraps.
void ClearColumns(int32_t from, int32_t to)
{
    for (int32_t column = from; column < to; ++column)
        for (int32_t row = 0; row < kGridSize; ++row)
            ClearCell(column, row);
}

void ClearRows(int32_t from, int32_t to)
{
    for (int32_t row = from; row < to; ++row)
        for (int32_t column = 0; column < kGridSize; ++column)
            ClearCell(column, row);
}

} // namespace

CWorldObject*& CellHead(int32_t cellIndex)
{
    // Returns a reference, so the head itself can be replaced. The mask wraps an index outside the
    // grid instead of reading past the array.
    return g_cells[static_cast<size_t>(cellIndex & (kGridCells - 1))];
}

CWorldObject* GetCellHead(int32_t column, int32_t row)
{
    return g_cells[static_cast<size_t>(CellIndexOf(column, row))];
}

int32_t GetGridCornerX()
{
    return g_cornerX;
}

int32_t GetGridCornerY()
{
    return g_cornerY;
}

void ClearCellGrid()
{
    g_cells.fill(nullptr);
    g_cornerX = kStartCorner;
    g_cornerY = kStartCorner;
}

void ClearCell(int32_t column, int32_t row)
{
    bool playerTakenOut = false;
    CWorldObject* player = nullptr;
    CWorldObject* entry = GetCellHead(column, row);
    while (entry != nullptr)
    {
        // Read before the entry is unlinked and perhaps released, after which its link can no
        // longer be relied on.
        CWorldObject* const next = entry->GetNext();
        if (entry->IsRemovedWithCell() || entry->IsLand())
        {
            entry->UnlinkFromCell();
            // The player is never released here. It goes back into the grid after the loop,
            // because inserting it now could change the list being walked.
            if (entry->IsPlayer())
            {
                RedrawWholeView();
                playerTakenOut = true;
                player = entry;
            }
            else if (entry->CanRelease())
                entry->Release();
        }
        entry = next;
    }
    if (playerTakenOut)
        player->InsertIntoGrid();
}

void ClearAllCells()
{
    for (int32_t row = 0; row < kGridSize; ++row)
        for (int32_t column = 0; column < kGridSize; ++column)
            ClearCell(column, row);
}

void ScrollCellGrid(int32_t centreX, int32_t centreY, int32_t wrapWidth, int32_t wrapHeight)
{
    const int32_t targetX = centreX - kGridSize / 2;
    const int32_t targetY = centreY - kGridSize / 2;
    if (targetX == g_cornerX && targetY == g_cornerY)
        return;
    // With a wrap width of 1024, a corner at 980 and a target of -10, the corner becomes -44 and
    // the move is 34 columns instead of -990, which would clear the whole grid. Cell indexes are
    // unaffected by the shift because 1024 is a multiple of 64.
    if (g_cornerX + kGridSize / 2 < wrapWidth)
    {
        // Across the wrap seam the corner is first moved to the target's side.
        if (g_cornerX >= wrapWidth - kGridSize && targetX < 0)
            g_cornerX -= wrapWidth;
        else if (g_cornerX < 0 && targetX > wrapWidth - kGridSize)
            g_cornerX += wrapWidth;
        if (g_cornerY >= wrapHeight - kGridSize && targetY < 0)
            g_cornerY -= wrapHeight;
        else if (g_cornerY < 0 && targetY > wrapHeight - kGridSize)
            g_cornerY += wrapHeight;
    }
    const int32_t moveX = targetX - g_cornerX;
    const int32_t moveY = targetY - g_cornerY;
    // A move of 64 or more leaves no tile in common between the old and new areas.
    if (std::abs(moveX) >= kGridSize || std::abs(moveY) >= kGridSize)
        ClearAllCells();
    else
    {
        // Moving from 100 to 97 clears columns 97 to 99. They share cells with 161 to 163, the
        // columns that leave on the other side.
        if (moveX > 0)
            ClearColumns(g_cornerX, targetX);
        else if (moveX < 0)
            ClearColumns(targetX, g_cornerX);
        if (moveY > 0)
            ClearRows(g_cornerY, targetY);
        else if (moveY < 0)
            ClearRows(targetY, g_cornerY);
    }
    // Set last, because the ranges above are worked out from the old corner.
    g_cornerX = targetX;
    g_cornerY = targetY;
}

bool IsInLandDiamond(int32_t dx, int32_t dy)
{
    const auto x = static_cast<int16_t>(dx);
    const auto y = static_cast<int16_t>(dy);
    // Accepts sums from 21 to 65 and differences up to 22 either way. The middle (22, 22) is
    // inside, while (0, 0) and (0, 20) are outside.
    return 20 < x + y && x + y < 66 && -22 <= y - x && y - x <= 22;
}

CWorldObject* PickObjectAt(int32_t viewX, int32_t viewY, bool noLand, bool anyKind)
{
    // Object rectangles include the scroll offset, so the view point is shifted to match them.
    const int32_t x = viewX + GetViewScrollX();
    const int32_t y = viewY + GetViewScrollY();
    const std::span<const uint16_t> order = GetCellDrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it)
    {
        for (CWorldObject* object = TailOf(CellHead(CellOfOrderEntry(*it))); object != nullptr;
             object = object->GetPrevious())
        {
            const Rectangle& r = object->GetRect();
            if (!ContainsPoint(r, x, y) || object->IsHidden() || object->IsSlice() || object->IsEffect())
                continue;
            const int32_t dx = x - r.left;
            const int32_t dy = y - r.top;
            // Land is tested against its diamond; a point in the corner of its rectangle falls
            // through to the objects behind.
            if (object->IsLand())
            {
                if (!noLand && IsInLandDiamond(dx, dy))
                    return object;
                continue;
            }
            if (!object->IsStaticKind())
                continue;
            // What the circle of transparency shows through is not picked either.
            if (IsCircleTransOn() && !IsHouseDesignerActive() && OccludesPlayer(*object))
                continue;
            // With anyKind the rectangle is enough; otherwise the object's own hit test has to
            // agree.
            if (anyKind || object->HitTest(dx, dy))
                return object;
        }
    }
    return nullptr;
}

CWorldObject* PickLandTileAt(int32_t viewX, int32_t viewY)
{
    const int32_t x = viewX + GetViewScrollX();
    const int32_t y = viewY + GetViewScrollY();
    CWorldObject* best = nullptr;
    int32_t bestDistance = 0;
    const std::span<const uint16_t> order = GetCellDrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it)
    {
        for (CWorldObject* object = TailOf(CellHead(CellOfOrderEntry(*it))); object != nullptr;
             object = object->GetPrevious())
        {
            const Rectangle& r = object->GetRect();
            if (!object->IsLand() || !ContainsPoint(r, x, y))
                continue;
            // Horizontal plus vertical distance from the rectangle's centre.
            const int32_t distance =
                std::abs((r.left + r.right) / 2 - x) + std::abs((r.top + r.bottom) / 2 - y);
            // The strict comparison leaves a tie with the tile met first, the one drawn later.
            if (best == nullptr || distance < bestDistance)
            {
                best = object;
                bestDistance = distance;
            }
        }
    }
    return best;
}

CWorldObject* GetTopObjectInCell(int32_t column, int32_t row)
{
    CWorldObject* const tail = TailOf(GetCellHead(column, row));
    if (tail == nullptr)
        return nullptr;
    CWorldObject* const before = tail->GetPrevious();
    // Looks just one object back from the tail, and needs both a roof that belongs to a multi and
    // a surface on top of it.
    if (before != nullptr && (before->GetTileFlags() & kRoofFlag) != 0 && before->IsMultiComponent() &&
        (tail->GetTileFlags() & kSurfaceFlag) != 0)
        return before;
    return tail;
}

void InvalidateLandTilesWithGraphic(uint16_t graphic)
{
    for (int32_t i = 0; i < kGridCells; ++i)
        for (CWorldObject* object = CellHead(i); object != nullptr; object = object->GetNext())
            if (const auto* land = dynamic_cast<const CLandTile*>(object))
                if ((land->GetGraphic() & 0x7FFF) == (graphic & 0x7FFF))
                    land->InvalidateOwnRect();
}

void ReinsertStaticsWithGraphic(uint16_t graphic)
{
    // Matches are collected first, since reinserting during the walk would alter the lists being
    // followed and could visit an object twice.
    std::vector<CWorldObject*> matching;
    for (int32_t i = 0; i < kGridCells; ++i)
        for (CWorldObject* object = CellHead(i); object != nullptr; object = object->GetNext())
            if (object->IsStaticKind() && !object->IsMobile())
                if (const auto* item = dynamic_cast<const CStaticObject*>(object))
                    if (static_cast<uint16_t>(item->GetGraphic() + item->GetGraphicIncrement()) == graphic)
                        matching.push_back(object);
    for (CWorldObject* object : matching)
    {
        object->RemoveFromGrid();
        object->InsertIntoGrid();
    }
}
