#pragma once

#include "core/Liveness.h"
#include "render/Rectangle.h"

#include <cstdint>

class CBarkGump;

// Everything that stands in the world view. A visible object is linked into one cell list of the cell grid
// (CellGrid.h), ordered inside the cell by its z key; the grid's fixed cell order and the per-cell order are
// the draw order, and picking walks them backwards.
class CWorldObject : public CLiveObject
{
public:
    CWorldObject() = default;
    CWorldObject(const CWorldObject&) = delete;
    CWorldObject& operator=(const CWorldObject&) = delete;
    // Unlinks the object from the grid when it is linked.
    ~CWorldObject() override;

    // Deletes the object; pooled kinds give it back to their pool instead.
    virtual void Release();
    // Draws clipped to a rectangle of view pixels, through the current draw target.
    virtual void Draw(const Rectangle& clip) = 0;
    // Draws as if its tile flags had these bits too (hidden foliage shows translucent); kinds without tile
    // flags just draw.
    virtual void DrawWithAddedTileFlags(const Rectangle& clip, uint32_t /*flags*/) { Draw(clip); }
    // Sets the screen rectangle (world pixels).
    virtual void ComputeBounds() = 0;
    // Links the object into its cell with the sort keys of its kind (removing it first when linked), sets its
    // rectangle and invalidates it.
    virtual void InsertIntoGrid();
    // Invalidates (unless hidden) and unlinks.
    virtual void RemoveFromGrid();

    [[nodiscard]] virtual bool IsStaticKind() const { return false; }
    [[nodiscard]] virtual bool IsLand() const { return false; }
    [[nodiscard]] virtual bool IsStretchedLand() const { return false; }
    [[nodiscard]] virtual bool IsMobile() const { return false; }
    [[nodiscard]] virtual bool IsPlayer() const { return false; }
    [[nodiscard]] virtual bool IsRemovedWithCell() const { return true; }
    [[nodiscard]] virtual bool IsContainer() const { return false; }
    [[nodiscard]] virtual bool IsEffect() const { return false; }
    [[nodiscard]] virtual bool IsSlice() const { return false; }
    [[nodiscard]] virtual bool IsHidden() const { return !m_inGrid; }
    [[nodiscard]] virtual uint32_t GetTileFlags() const { return 0; }
    [[nodiscard]] virtual int32_t GetTopZ() const { return m_z; }
    [[nodiscard]] virtual int32_t GetMinZ() const { return m_z; }
    [[nodiscard]] virtual int32_t GetEdgeZ(int32_t /*direction*/) const { return m_z; }
    virtual void RemoveFromWorld() {}
    [[nodiscard]] virtual bool IsWithinRange(int32_t range, int32_t x, int32_t y) const;
    [[nodiscard]] virtual bool IsWithinRangeOfViewCentre(int32_t range) const;
    [[nodiscard]] virtual bool IsWithinUpdateRange() const;
    [[nodiscard]] virtual bool CanRelease() const { return true; }

    // What the grid asks of the static kinds (answered by CStaticObject and below).
    [[nodiscard]] virtual bool IsMultiComponent() const { return false; }
    [[nodiscard]] virtual int32_t GetHeight() const { return 0; }
    // Container kinds: whole tile widths the image reaches to the right of its tile.
    [[nodiscard]] virtual int32_t GetCellShift() const { return 0; }
    // Picking past the rectangle test: (dx, dy) is the point's offset from the rectangle's top-left corner.
    // Kinds that can be picked override it; the base is never hit.
    [[nodiscard]] virtual bool HitTest(int32_t /*dx*/, int32_t /*dy*/) const { return false; }

    // Links into the cell (with the cell shift) after every entry whose z key is not greater, sets the
    // in-grid flag and the rectangle, and invalidates it unless hidden (corpses and mobiles).
    void InsertIntoCellAt(int32_t column, int32_t row);
    // The standard ordered link into the given cell, then the in-grid flag, the rectangle and invalidation.
    void InsertIntoCell(int32_t column, int32_t row);
    // The tile's screen point with its altitude, in view pixels.
    [[nodiscard]] int32_t GetScreenX() const;
    [[nodiscard]] int32_t GetScreenY() const;
    // The rectangle less the view scroll, invalidated unless the object is hidden (or even then, when asked).
    void InvalidateOwnRect(bool evenWhenHidden = false) const;

    [[nodiscard]] const Rectangle& GetRect() const { return m_rect; }
    // Tests: a rectangle for an object drawn without art (the next ComputeBounds replaces it).
    void SetRectForTests(const Rectangle& rect) { m_rect = rect; }
    [[nodiscard]] CWorldObject* GetNext() const { return m_next; }
    [[nodiscard]] CWorldObject* GetPrevious() const { return m_previous; }
    [[nodiscard]] bool IsInGrid() const { return m_inGrid; }
    [[nodiscard]] int16_t GetX() const { return m_x; }
    [[nodiscard]] int16_t GetY() const { return m_y; }
    [[nodiscard]] int16_t GetZ() const { return m_z; }
    void SetPosition(int32_t x, int32_t y, int32_t z)
    {
        m_x = static_cast<int16_t>(x);
        m_y = static_cast<int16_t>(y);
        m_z = static_cast<int16_t>(z);
    }
    [[nodiscard]] int32_t GetDiagonalKey() const { return m_diagonalKey; }
    [[nodiscard]] int32_t GetDepthKey() const { return m_depthKey; }
    [[nodiscard]] int32_t GetZKey() const { return m_zKey; }

    // Unlinks without invalidating or releasing (clearing a cell).
    void UnlinkFromCell();

    // The newest of the object's overhead texts (their chain is kept by the texts themselves).
    [[nodiscard]] CBarkGump* GetNewestBark() const { return m_newestBark; }
    void SetNewestBark(CBarkGump* bark) { m_newestBark = bark; }

protected:
    // What every InsertIntoGrid does with its kind's z key: remove when linked, set the keys, link in the
    // standard order, then the in-grid flag, the rectangle and invalidation.
    void InsertWithZKey(int32_t zKey);
    // The standard ordered link into a cell (no flag, no bounds).
    void LinkOrdered(int32_t column, int32_t row);
    void SetSortKeys(int32_t zKey);
    void FinishInsertion();
    // The unlinking part of RemoveFromGrid: invalidation, then unlink.
    void RemoveFromGridBase();

    Rectangle m_rect;
    CWorldObject* m_next = nullptr;
    CWorldObject* m_previous = nullptr;
    bool m_inGrid = false;
    int16_t m_x = 0;
    int16_t m_y = 0;
    int16_t m_z = 0;
    int32_t m_diagonalKey = 0;
    int32_t m_depthKey = 0;
    int32_t m_zKey = 0;
    CBarkGump* m_newestBark = nullptr;

private:
    void LinkAfter(CWorldObject* after, int32_t cellIndex);
    // The cell whose list holds the object (-1 when none).
    int32_t m_cellIndex = -1;
};
