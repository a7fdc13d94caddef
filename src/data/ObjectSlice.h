#pragma once

#include "render/WorldObject.h"

#include <cstdint>

class CContainerItem;

// One horizontal band of a tall picture (a corpse, a mobile with its mount), drawn from a cell that comes
// later in the draw order than its parent's, so that objects of the cells in front do not hide the picture's
// lower part. The parent heads the list of its slices and releases them before it leaves the grid.
class CObjectSlice final : public CWorldObject
{
public:
    // A null parent is fatal.
    CObjectSlice(int32_t x, int32_t y, int32_t bandTop, int32_t bandBottom, CContainerItem* parent);
    ~CObjectSlice() override;

    void Release() override;
    void Draw(const Rectangle& clip) override;
    void ComputeBounds() override;
    [[nodiscard]] bool IsSlice() const override { return true; }
    [[nodiscard]] bool IsHidden() const override;

    [[nodiscard]] int32_t GetBandTop() const { return m_bandTop; }
    [[nodiscard]] int32_t GetBandBottom() const { return m_bandBottom; }
    [[nodiscard]] CContainerItem* GetParent() const { return m_parent; }
    [[nodiscard]] CObjectSlice* GetNextSlice() const { return m_nextSlice; }

private:
    friend class CContainerItem;
    int32_t m_bandTop = 0;
    int32_t m_bandBottom = 0;
    CContainerItem* m_parent = nullptr;
    CObjectSlice* m_nextSlice = nullptr;
    CObjectSlice* m_previousSlice = nullptr;
};
