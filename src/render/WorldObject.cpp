/*
 * Links a world object into the doubly linked list of one grid cell and marks its screen area for
 * redrawing when it comes or goes. The standard insertion sets the sort keys, finds the place by z
 * key, links, then computes the rectangle and invalidates it. Removal goes the other way: it
 * invalidates while the object still counts as in the grid, then unlinks. The in-grid flag and the
 * cell index together tell whether there is anything to undo.
 */
#include "render/WorldObject.h"

#include "render/BackBuffer.h"
#include "render/CellGrid.h"
#include "render/Projection.h"
#include "windows/character/BarkGump.h"
#include "world/Terrain.h"
#include "world/UpdateRange.h"

#include <cstdlib>

CWorldObject::~CWorldObject()
{
    if (m_newestBark != nullptr)
        DeleteAllBarks(this);
    // During destruction virtual calls reach this class's versions, so IsHidden goes by the
    // in-grid flag alone and an object in the grid is invalidated even if its own kind would hide
    // it.
    if (m_inGrid || m_cellIndex >= 0)
        CWorldObject::RemoveFromGridBase();
    m_rect = {};
    m_next = nullptr;
    m_previous = nullptr;
}

void CWorldObject::Release()
{
    delete this;
}

void CWorldObject::InsertIntoGrid()
{
    InsertWithZKey(m_z);
}

void CWorldObject::RemoveFromGrid()
{
    RemoveFromGridBase();
}

bool CWorldObject::IsWithinRange(int32_t range, int32_t x, int32_t y) const
{
    // A square, edges included: range 2 covers 5 by 5 tiles.
    return std::abs(x - m_x) <= range && std::abs(y - m_y) <= range;
}

bool CWorldObject::IsWithinRangeOfViewCentre(int32_t range) const
{
    return IsWithinRange(range, GetViewCentreX(), GetViewCentreY());
}

bool CWorldObject::IsWithinUpdateRange() const
{
    return IsWithinRangeOfViewCentre(GetPlayerUpdateRange());
}

int32_t CWorldObject::GetScreenX() const
{
    return ProjectX(m_x, m_y) - GetViewScrollX();
}

int32_t CWorldObject::GetScreenY() const
{
    return ProjectY(m_x, m_y, m_z) + 20 - GetViewScrollY();
}

void CWorldObject::InvalidateOwnRect(bool evenWhenHidden) const
{
    const int32_t sx = GetViewScrollX();
    const int32_t sy = GetViewScrollY();
    const Rectangle screen{m_rect.left - sx, m_rect.top - sy, m_rect.right - sx, m_rect.bottom - sy};
    // The cheap test first: the hidden test looks through neighbouring cells.
    if (!g_backBuffer.TakesScreenRect(screen) || (!evenWhenHidden && IsHidden()))
        return;
    g_backBuffer.InvalidateScreenRect(screen);
}

void CWorldObject::SetSortKeys(int32_t zKey)
{
    m_diagonalKey = m_x - m_y + GetProjectionFacetWidth();
    m_depthKey = m_x + m_y;
    m_zKey = zKey;
}

void CWorldObject::LinkAfter(CWorldObject* after, int32_t cellIndex)
{
    // The object must not be in a list already, as its old neighbours are not touched here.
    CWorldObject*& head = CellHead(cellIndex);
    m_previous = after;
    if (after == nullptr)
    {
        m_next = head;
        head = this;
    }
    else
    {
        m_next = after->m_next;
        after->m_next = this;
    }
    if (m_next != nullptr)
        m_next->m_previous = this;
    m_cellIndex = cellIndex;
}

void CWorldObject::LinkOrdered(int32_t column, int32_t row)
{
    // The shift keeps column plus row the same: with shift 1, (10, 20) goes to (11, 19).
    const int32_t shift = GetCellShift();
    const int32_t cellIndex = CellIndexOf(column + shift, row - shift);
    const bool flatComponent = IsStaticKind() && IsMultiComponent() && GetHeight() <= 1;
    const bool slice = IsSlice();
    const bool land = IsLand();
    CWorldObject* after = nullptr;
    for (CWorldObject* entry = CellHead(cellIndex); entry != nullptr; entry = entry->m_next)
    {
        if (slice)
        {
            // A slice goes right before the first land tile, with its key; without land, to the end.
            if (entry->IsLand())
            {
                m_zKey = entry->m_zKey;
                break;
            }
            after = entry;
            continue;
        }
        // An equal key normally goes last. Among keys 5, 10, 10, 15 a new 10 follows the second
        // 10, a flat component follows the 5, and land stops before the first 10 that is not land.
        if (entry->m_zKey > m_zKey)
            break;
        if (entry->m_zKey == m_zKey)
        {
            if (flatComponent)
                continue; // ends up before every entry of its own key
            if (land && !entry->IsLand())
                break;
        }
        after = entry;
    }
    LinkAfter(after, cellIndex);
}

void CWorldObject::FinishInsertion()
{
    // The flag comes first because the base IsHidden is its opposite, and a hidden object would
    // not be invalidated; the bounds must be known before that too.
    m_inGrid = true;
    ComputeBounds();
    InvalidateOwnRect();
}

void CWorldObject::InsertWithZKey(int32_t zKey)
{
    // Done while m_rect still holds the old place, so that area is redrawn as well.
    if (m_inGrid)
        RemoveFromGrid();
    SetSortKeys(zKey);
    LinkOrdered(m_x, m_y);
    FinishInsertion();
}

void CWorldObject::InsertIntoCell(int32_t column, int32_t row)
{
    // Uses the z key as it stands and does not unlink, so the keys must be set and the object be
    // out of any list beforehand.
    LinkOrdered(column, row);
    FinishInsertion();
}

void CWorldObject::InsertIntoCellAt(int32_t column, int32_t row)
{
    m_inGrid = true;
    ComputeBounds();
    const int32_t shift = GetCellShift();
    const int32_t cellIndex = CellIndexOf(column + shift, row - shift);
    CWorldObject* after = nullptr;
    // LinkOrdered's special places for slices, land and flat components do not apply here.
    for (CWorldObject* entry = CellHead(cellIndex); entry != nullptr && entry->m_zKey <= m_zKey;
         entry = entry->m_next)
        after = entry;
    LinkAfter(after, cellIndex);
    InvalidateOwnRect();
}

void CWorldObject::UnlinkFromCell()
{
    if (m_previous != nullptr)
        m_previous->m_next = m_next;
    else if (m_cellIndex >= 0 && CellHead(m_cellIndex) == this)
        CellHead(m_cellIndex) = m_next;
    else
    {
        // Not the head of the cell it was put in: find the head that is this object, if any.
        for (int32_t i = 0; i < kGridCells; ++i)
            if (CellHead(i) == this)
            {
                CellHead(i) = m_next;
                break;
            }
    }
    if (m_next != nullptr)
        m_next->m_previous = m_previous;
    m_next = nullptr;
    m_previous = nullptr;
    // Another call would change nothing but would search the whole grid for a head;
    // RemoveFromGridBase returns early to avoid that.
    m_cellIndex = -1;
    m_inGrid = false;
}

void CWorldObject::RemoveFromGridBase()
{
    if (!m_inGrid && m_cellIndex < 0)
        return;
    // Must precede the unlinking, which clears the flag and so makes the base IsHidden true.
    if (m_inGrid)
        InvalidateOwnRect();
    UnlinkFromCell();
}
