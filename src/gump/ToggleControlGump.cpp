/*
 * Keeps a check box and its label in one pixel block and repaints just the box when the state
 * changes. The constructor measures the label, sizes the block and prints the text once. Refresh
 * then clears the area of the off art at the left and draws the face that fits the state there.
 * The mouse handlers change the state fields first, call Refresh where the picture depends on
 * them, and talk to the parent last.
 */
#include "gump/ToggleControlGump.h"

#include "app/CursorState.h"
#include "gump/GumpArt.h"
#include "gump/GumpDrawing.h"
#include "gump/GumpManager.h"
#include "gump/GumpNeeds.h"
#include "render/SpanRoutines.h"

#include <algorithm>

CToggleControlGump::CToggleControlGump(int32_t x, int32_t y, int32_t, int32_t offArt, int32_t onArt,
                                       int32_t font, uint16_t labelHue, const char* labelText,
                                       bool initialState, int32_t disabledOffArt, int32_t disabledOnArt)
    : m_onArt(onArt), m_disabledOffArt(disabledOffArt), m_disabledOnArt(disabledOnArt)
{
    m_debugName = "ToggleControl gump";
    m_x = m_normalX = m_minimizedX = x;
    m_y = m_normalY = m_minimizedY = y;
    m_artId = offArt;
    int32_t artWidth = 0;
    int32_t artHeight = 0;
    GetGumpArtSize(offArt, artWidth, artHeight);
    AsciiTextMetrics label;
    const bool hasLabel =
        labelText != nullptr && labelText[0] != 0 && MeasureAsciiText(font, labelText, label);
    // The gap of 4 is added with or without a label, and the width is made even: art 21 wide with
    // a label of 40 gives 65, then 66.
    int32_t width = artWidth + (hasLabel ? label.width : 0) + 4;
    if (width % 2 != 0)
        ++width;
    SetSize(width, artHeight);
    SetFrameCount(1);
    PixelBlock& block = MakeFrame(0, m_width, m_height);
    if (hasLabel)
        DrawAsciiText(font, labelHue, labelText, block, artWidth + 4,
                      (artHeight - label.height) / 2 + label.ascent + 2);
    m_on = initialState ? 1 : 0;
    Refresh();
}

void CToggleControlGump::Refresh()
{
    PixelBlock* block = Frame(0);
    if (block == nullptr)
        return;
    int32_t artWidth = 0;
    int32_t artHeight = 0;
    GetGumpArtSize(m_artId, artWidth, artHeight);
    // Rounding up clears at most one extra column, which stays clear of the label: art 21 wide
    // clears 22 columns and the text starts at 25.
    if (artWidth % 2 != 0)
        ++artWidth;
    const int32_t clearWidth = std::min<int32_t>(artWidth, block->width);
    for (int32_t row = 0; row < std::min<int32_t>(artHeight, block->height); ++row)
        std::fill_n(block->Row(row), clearWidth, uint16_t{0});
    int32_t art = m_on != 0 ? m_onArt : m_artId;
    // m_hoverOffArt switches both hover faces on, and they win over the disabled ones while the
    // pointer is on the box.
    if (m_hoverOffArt != 0 && m_hover != 0)
        art = m_on != 0 ? m_hoverOnArt : m_hoverOffArt;
    else if (m_disabled != 0)
        art = m_on != 0 ? m_disabledOnArt : m_disabledOffArt;
    DrawGumpArtToBlock(CopyRowTransparent, art, {0, 0, block->width, block->height}, 0, 0, *block);
}

void CToggleControlGump::Draw(const Rectangle& clip)
{
    DrawOwnPixels(*this, clip);
}

bool CToggleControlGump::IsPointInside(int32_t x, int32_t y)
{
    return IsPointInOwnPixels(*this, x, y);
}

void CToggleControlGump::OnMouseDown(int32_t x, int32_t y)
{
    if (IsLiveObject(m_parent))
    {
        // Bringing the parent forward may delete this box, so the handle is made beforehand and
        // checked before any member is touched.
        const CLiveRef<CGump> self(this);
        m_parent->BringToFront(0);
        if (!IsLiveObject(self))
            return;
    }
    m_pressed = 1;
    m_dragAnchorX = x;
    m_dragAnchorY = y;
}

void CToggleControlGump::OnMouseUp(int32_t, int32_t)
{
    m_pressed = 0;
    SetCaptureGump(nullptr);
    if (m_disabled != 0)
        return;
    // The flip and the redraw come before the parent is told, so IsOn() already gives the new
    // state inside OnChildChanged.
    m_on = m_on != 0 ? 0 : 1;
    Refresh();
    // The parent may close itself, and this box with it: nothing may follow the call.
    if (IsLiveObject(m_parent))
        m_parent->OnChildChanged(this);
}

void CToggleControlGump::OnRightMouseUp(int32_t x, int32_t y)
{
    SetCaptureGump(nullptr);
    // The point is shifted by the box's own place: 5 inside a box at 30 reaches the parent as 35.
    if (IsLiveObject(m_parent))
        m_parent->OnRightMouseUp(x + m_x, y + m_y);
}

void CToggleControlGump::OnMouseOver(int32_t, int32_t)
{
    if (m_hover == 0)
    {
        m_hover = 1;
        if (m_hoverOffArt != 0)
            Refresh();
    }
    if (m_disabled == 0)
        ResetCursor(0);
}

void CToggleControlGump::MouseLeave()
{
    if (m_hover != 0)
    {
        m_hover = 0;
        if (m_hoverOffArt != 0)
            Refresh();
    }
}
