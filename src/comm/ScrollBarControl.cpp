/*
 * Builds a scroll bar from two arrow buttons and a thumb, all child gumps lying over a frame tiled
 * with the track art. A press on the track is handed to one of the arrows, so it ends in the same
 * report as a press on that arrow. Arrow and thumb movements go to the parent text control, which
 * sends the resulting position back through SetFraction. The bar itself keeps no scroll position.
 */
#include "comm/ScrollBarControl.h"

#include "gump/GumpArt.h"
#include "gump/GumpArtHelpers.h"
#include "gump/GumpManager.h"
#include "gump/controls/ButtonGump.h"
#include "gump/controls/ThumbGump.h"

#include <algorithm>

namespace
{

// The ids double as the direction passed to OnScrollArrow, so up must stay 0 and down 1.
constexpr int32_t kUpId = 0;
constexpr int32_t kDownId = 1;

int32_t ArtHeight(int32_t art)
{
    int32_t width = 0;
    int32_t height = 0;
    GetGumpArtSize(art, width, height);
    return height;
}

// The arrows' callback: the button stored its id in the bar before calling.
void OnArrow(CGump* owner)
{
    if (auto* const bar = dynamic_cast<CScrollBarControl*>(owner))
        bar->ReportArrow(bar->m_lastButtonId);
}

CButtonGump* MakeArrow(CGump* bar, int32_t y, int32_t id, int32_t normal, int32_t pressed)
{
    auto* const arrow =
        new CButtonGump(0, y, 0, CButtonGump::kRepeatWhileHeld, 0, OnArrow, normal, pressed, 0);
    arrow->m_buttonId = id;
    arrow->m_reportsId = 1;
    AddGump(arrow, bar);
    return arrow;
}

} // namespace

// Starts as a 1 x 1 bar with both arrows at y 0; SetGeometry gives it its real size and moves the
// down arrow to the bottom.
CScrollBarControl::CScrollBarControl(CGump* parent)
{
    m_debugName = "scroll bar";
    SetSize(1, 1);
    SetFrameCount(1);
    static_cast<void>(MakeFrame(0, 1, 1));
    AddGump(this, parent);
    m_up = MakeArrow(this, 0, kUpId, kUpArt, kUpPressedArt);
    m_down = MakeArrow(this, 0, kDownId, kDownArt, kDownPressedArt);
    const int32_t top = ArtHeight(kUpArt);
    MakeThumb(top, top + ArtHeight(kThumbArt));
}

void CScrollBarControl::MakeThumb(int32_t top, int32_t trackEnd)
{
    if (IsLiveObject(m_thumb))
        m_thumb->Destroy(1);
    // The track limits are constructor arguments, so new limits need a new thumb. It starts at the
    // top and the old position is not carried over; call SetFraction after SetGeometry.
    m_thumb = new CThumbGump(0, top, 1, trackEnd, this, kThumbArt);
    AddGump(m_thumb, this);
}

void CScrollBarControl::SetGeometry(int32_t x, int32_t y, int32_t height)
{
    int32_t width = 0;
    int32_t trackHeight = 0;
    GetGumpArtSize(kTrackArt, width, trackHeight);
    m_x = m_normalX = m_minimizedX = x;
    m_y = m_normalY = m_minimizedY = y;
    height = std::max(height, 1);
    SetSize(width, height);
    PixelBlock& block = MakeFrame(0, std::max(width, 1), height);
    TileGumpArt(kTrackArt, block);
    const int32_t downHeight = ArtHeight(kDownArt);
    if (IsLiveObject(m_down))
        m_down->m_y = m_down->m_normalY = height - downHeight;
    // The thumb's track lies between the arrows: with a height of 200 and arrows 20 high it runs
    // from 20 to 180.
    MakeThumb(ArtHeight(kUpArt), height - downHeight);
}

void CScrollBarControl::SetFraction(int32_t position, int32_t maximum)
{
    // An empty range is passed on as a maximum of 1, so the thumb does not receive zero or a
    // negative one.
    if (IsLiveObject(m_thumb))
        m_thumb->SetPosition(position, maximum <= 0 ? 1 : maximum);
}

void CScrollBarControl::ReportArrow(int32_t direction)
{
    if (CChatControl* const parent = ParentControl())
        parent->OnScrollArrow(direction, this);
}

void CScrollBarControl::OnMouseDown(int32_t x, int32_t y)
{
    // Only presses on the track itself arrive here: the arrows and the thumb take their own.
    const bool above = IsLiveObject(m_thumb) && y < m_thumb->m_y;
    // With the thumb at y 50, a press at 49 picks the up arrow and one at 50 the down arrow. The
    // choice is remembered so that the release reaches the same arrow even if the thumb has moved
    // since.
    m_trackTarget = above ? m_up : m_down;
    m_pressed = 1;
    if (IsLiveObject(m_trackTarget))
        m_trackTarget->OnMouseDown(x, y);
}

void CScrollBarControl::OnMouseUp(int32_t x, int32_t y)
{
    m_pressed = 0;
    CButtonGump* const target = m_trackTarget;
    // Cleared before the call, so whatever the release sets off finds no press pending. Without a
    // live arrow to take the release, the bar gives up the capture itself.
    m_trackTarget = nullptr;
    if (IsLiveObject(target))
        target->OnMouseUp(x, y);
    else
        ReleaseCaptureGump(this);
}

void CScrollBarControl::OnHoverTick()
{
    // During a track press the ticks go to the chosen arrow, which was made with kRepeatWhileHeld,
    // instead of to the parent.
    if (m_pressed != 0 && IsLiveObject(m_trackTarget))
        m_trackTarget->OnHoverTick();
    else
        CChatControl::OnHoverTick();
}

void CScrollBarControl::OnThumbMoved(int32_t position, int32_t range, CGump*)
{
    // Names the bar as source, not the thumb, so a parent can tell which of its bars moved.
    if (CChatControl* const parent = ParentControl())
        parent->OnThumbScrolled(position, range, this);
}

void SetGumpScrollFraction(CScrollBarControl* bar, int32_t position, int32_t maximum)
{
    if (IsLiveObject(bar))
        bar->SetFraction(position, maximum);
}
