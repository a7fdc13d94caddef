/*
 * Stands in a grid cell for one strip of its parent's picture and has the parent paint that strip.
 * It links itself to the parent when made, leaves the grid and the parent's list when destroyed,
 * and holds no picture of its own.
 */
#include "data/ObjectSlice.h"

#include "core/Log.h"
#include "render/MobileDrawing.h"
#include "render/Projection.h"
#include "world/Item.h"

#include <algorithm>

CObjectSlice::CObjectSlice(int32_t x, int32_t y, int32_t bandTop, int32_t bandBottom, CContainerItem* parent)
    : m_bandTop(bandTop), m_bandBottom(bandBottom), m_parent(parent)
{
    if (parent == nullptr)
        LogFatal("an object slice was made without its parent");
    SetPosition(x, y, parent != nullptr ? parent->GetZ() : 0);
    if (parent != nullptr)
    {
        m_diagonalKey = parent->GetDiagonalKey();
        m_zKey = parent->GetZKey();
        parent->LinkSlice(this);
    }
    // The depth comes from the slice's own cell, while the other two keys are the parent's.
    m_depthKey = x + y;
    ComputeBounds();
}

CObjectSlice::~CObjectSlice()
{
    if (IsInGrid())
        RemoveFromGrid();
    if (m_parent != nullptr)
        m_parent->UnlinkSlice(this);
}

void CObjectSlice::Release()
{
    delete this;
}

void CObjectSlice::ComputeBounds()
{
    if (m_parent == nullptr)
        return;
    m_rect = Rectangle{m_parent->GetRect().left, m_bandTop, m_parent->GetRect().right, m_bandBottom};
}

bool CObjectSlice::IsHidden() const
{
    return m_parent == nullptr || m_parent->IsHidden();
}

void CObjectSlice::Draw(const Rectangle& clip)
{
    if (m_parent == nullptr)
        return;
    Rectangle band = clip;
    // The band is stored before scrolling and the clip is in view pixels: a band from 500 with a
    // scroll of 300 starts at 200.
    band.top = std::max(band.top, m_bandTop - GetViewScrollY());
    band.bottom = std::min(band.bottom, m_bandBottom - GetViewScrollY());
    if (band.top >= band.bottom)
        return;
    g_sliceDrawing = true;
    m_parent->Draw(band);
    g_sliceDrawing = false;
}
