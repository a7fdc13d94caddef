#include "comm/ScrollBarControl.h"

#include "gump/GumpArt.h"
#include "gump/GumpArtHelpers.h"
#include "gump/GumpManager.h"

#include <algorithm>

CScrollBarControl::CScrollBarControl(CGump* parent)
{
    m_debugName = "scroll bar";
    SetSize(1, 1);
    SetFrameCount(1);
    static_cast<void>(MakeFrame(0, 1, 1));
    AddGump(this, parent);
}

void CScrollBarControl::SetGeometry(int32_t x, int32_t y, int32_t height)
{
    int32_t width = 0;
    int32_t trackHeight = 0;
    GetGumpArtSize(kTrackArt, width, trackHeight);
    m_x = m_normalX = x;
    m_y = m_normalY = y;
    height = std::max(height, 1);
    SetSize(width, height);
    PixelBlock& block = MakeFrame(0, width, height);
    TileGumpArt(kTrackArt, block);
}

void CScrollBarControl::SetFraction(int32_t position, int32_t maximum)
{
    m_position = position;
    m_maximum = maximum <= 0 ? 1 : maximum;
}

void SetGumpScrollFraction(CScrollBarControl* bar, int32_t position, int32_t maximum)
{
    if (IsLiveObject(bar))
        bar->SetFraction(position, maximum);
}
