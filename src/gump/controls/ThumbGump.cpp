/*
 * Places and drags a scroll bar knob along a track whose limits the constructor fixes from the art
 * size. The axis across the track gets equal limits, so the clamping in the drag code pins it
 * without a special case. A parent places the knob through SetPosition or SyncToTextList; a drag
 * goes from OnMouseDown through HandleCapturedMouseMove to OnMouseUp, and the last two report
 * Position out of Range to a live parent.
 */
#include "gump/controls/ThumbGump.h"

#include "app/CursorState.h"
#include "data/AsciiFont.h"
#include "gump/GumpArt.h"
#include "gump/GumpDrawing.h"
#include "gump/GumpInput.h"
#include "gump/GumpManager.h"
#include "gump/GumpNeeds.h"
#include "render/SpanRoutines.h"

#include <algorithm>

namespace
{

constexpr int kJournalFont = 0;
constexpr int32_t kJournalIndent = 2;

// minimum + (maximum - minimum + 1) * a / b, held to the track; the start when b is 0.
int32_t PlaceOnTrack(int32_t minimum, int32_t maximum, int64_t a, int64_t b)
{
    if (b == 0)
        return minimum;
    // On a track of 10 to 109, one out of four gives 10 + 100 * 1 / 4 = 35. The + 1 lets a equal
    // to b land on 110, one past the end, which the clamp brings back to 109.
    const int64_t place = minimum + (int64_t{maximum} - minimum + 1) * a / b;
    return static_cast<int32_t>(std::clamp<int64_t>(place, minimum, maximum));
}

} // namespace

CThumbGump::CThumbGump(int32_t x, int32_t y, int32_t vertical, int32_t trackEnd, CGump* parent, int32_t art)
    : m_vertical(vertical)
{
    m_debugName = "Thumb gump";
    m_x = m_normalX = m_minimizedX = x;
    m_y = m_normalY = m_minimizedY = y;
    m_artId = art;
    m_parent = parent;
    int32_t width = 0;
    int32_t height = 0;
    GetGumpArtSize(art, width, height);
    SetSize(width, height);
    SetFrameCount(1);
    // A track no longer than the thumb leaves it no room: its range is then 0.
    m_minX = m_maxX = x;
    m_minY = m_maxY = y;
    if (vertical != 0)
        m_maxY = std::max(y, trackEnd - height);
    else
        m_maxX = std::max(x, trackEnd - width);
}

int32_t CThumbGump::Position() const
{
    return m_vertical != 0 ? m_y - m_minY : m_x - m_minX;
}

int32_t CThumbGump::Range() const
{
    return m_vertical != 0 ? m_maxY - m_minY : m_maxX - m_minX;
}

void CThumbGump::SetPosition(int32_t a, int32_t b)
{
    if (m_vertical != 0)
        m_y = PlaceOnTrack(m_minY, m_maxY, a, b);
    else
        m_x = PlaceOnTrack(m_minX, m_maxX, a, b);
}

void CThumbGump::SyncToTextList(const TextListView& view)
{
    const int32_t width = view.right - view.left + 1;
    int64_t before = view.pixelOffset;
    int64_t total = 0;
    for (size_t i = 0; i < view.lines.size(); ++i)
    {
        int32_t widest = 0;
        int32_t height = 0;
        int32_t ascent = 0;
        if (view.lines[i] != nullptr && MeasureAsciiTextWrapped(kJournalFont, view.lines[i], width, widest,
                                                                height, ascent, kJournalIndent))
        {
            total += height;
            if (i < view.firstVisible)
                before += height;
        }
    }
    m_y = total <= 0 ? m_minY : PlaceOnTrack(m_minY, m_maxY, before, total);
}

void CThumbGump::Draw(const Rectangle& clip)
{
    if (m_visible == 0)
        return;
    int32_t x = 0;
    int32_t y = 0;
    GumpToScreen(this, x, y);
    if (!RectsOverlap({x, y, x + m_width, y + m_height}, clip))
        return;
    const int32_t art = m_hover != 0 && m_hoverArt != 0 ? m_hoverArt : m_artId;
    DrawGumpArtToTarget(CopyRowTransparent, art, clip, x + 1, y, GetGumpScreenTarget());
}

bool CThumbGump::IsPointInside(int32_t x, int32_t y)
{
    return x >= 0 && y >= 0 && x < m_width && y < m_height;
}

void CThumbGump::OnMouseDown(int32_t x, int32_t y)
{
    m_dragging = 1;
    m_dragAnchorX = x;
    m_dragAnchorY = y;
}

void CThumbGump::HandleCapturedMouseMove(int32_t x, int32_t y)
{
    if (m_dragging == 0)
        return;
    const auto held = [](int64_t value, int32_t low, int32_t high)
    { return static_cast<int32_t>(std::clamp<int64_t>(value, low, high)); };
    // The anchor stays as it was at the press, so x and y count from the thumb's present place: at
    // 40 with anchor 5, a pointer at 12 gives 47.
    const int32_t newX = held(int64_t{m_x} + x - m_dragAnchorX, m_minX, m_maxX);
    const int32_t newY = held(int64_t{m_y} + y - m_dragAnchorY, m_minY, m_maxY);
    MoveBy(newX - m_x, newY - m_y, false);
    // Told on every move, also when the thumb is held at an end.
    if (IsLiveObject(m_parent))
        m_parent->OnThumbMoved(Position(), Range(), this);
}

void CThumbGump::OnMouseUp(int32_t, int32_t)
{
    // Cleared before the parent is told, so a captured move that arrives during OnThumbReleased
    // does nothing.
    m_dragging = 0;
    SetCaptureGump(nullptr);
    if (IsLiveObject(m_parent))
        m_parent->OnThumbReleased(Position(), Range(), this);
}

void CThumbGump::OnMouseOver(int32_t, int32_t)
{
    ResetCursor(0);
    m_hover = 1;
}

void CThumbGump::MouseLeave()
{
    m_hover = 0;
}
