/*
 * Runs a button whose mode decides when it acts: on release, as a toggle, or repeatedly while
 * held. Mouse presses and releases set m_currentFrame, from which Draw picks the face, and
 * Activate is the single place that calls the callback, with the parent window as its argument.
 * The hover tick drives the repeats and Update drives the flashing. A callback, or bringing the
 * parent forward, may delete the button, so code that goes on after such a call checks first that
 * it is still alive.
 */
#include "gump/controls/ButtonGump.h"

#include "app/CursorState.h"
#include "gump/GumpArt.h"
#include "gump/GumpDrawing.h"
#include "gump/GumpInput.h"
#include "gump/GumpManager.h"
#include "gump/GumpNeeds.h"
#include "render/SpanRoutines.h"

namespace
{

void PlaceAt(CGump& gump, int32_t x, int32_t y)
{
    gump.m_x = gump.m_normalX = gump.m_minimizedX = x;
    gump.m_y = gump.m_normalY = gump.m_minimizedY = y;
}

// Art at the gump's place on screen, zero pixels transparent; disabled faces through the disabled hue.
void DrawFace(const CGump& gump, int32_t art, bool disabled, const Rectangle& clip)
{
    int32_t x = 0;
    int32_t y = 0;
    GumpToScreen(&gump, x, y);
    SpanRoutine span = CopyRowTransparent;
    if (disabled)
    {
        SetCurrentHueEntry(CButtonGump::kDisabledHueEntry);
        span = HueRow;
    }
    DrawGumpArtToTarget(span, art, clip, x, y, GetGumpScreenTarget());
}

} // namespace

CButtonGump::CButtonGump(int32_t x, int32_t y, int32_t, int32_t mode, int32_t initialFrame,
                         ButtonCallback callback, int32_t normalArt, int32_t pressedArt,
                         int32_t shownWhileMinimized)
    : m_mode(mode), m_pressedArt(pressedArt), m_callback(callback)
{
    m_debugName = "Button gump";
    PlaceAt(*this, x, y);
    m_artId = normalArt;
    m_currentFrame = initialFrame;
    m_shownWhileMinimized = shownWhileMinimized;
    int32_t width = 0;
    int32_t height = 0;
    // A button without normal art takes its size from the pressed art, so it can still be hit.
    GetGumpArtSize(normalArt != 0 ? normalArt : pressedArt, width, height);
    SetSize(width, height);
    SetFrameCount(2);
}

CButtonGump::CButtonGump(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t, int32_t mode,
                         int32_t initialFrame, ButtonCallback callback, int32_t shownWhileMinimized)
    : m_mode(mode), m_callback(callback)
{
    m_debugName = "Button gump";
    PlaceAt(*this, left, top);
    m_artId = 0;
    m_currentFrame = initialFrame;
    m_shownWhileMinimized = shownWhileMinimized;
    // Both edges belong to the rectangle, and the width is made even: left 10 and right 20 give
    // 11, then 12. The height is not rounded.
    int32_t width = right - left + 1;
    if (width % 2 != 0)
        ++width;
    SetSize(width, bottom - top + 1);
    SetFrameCount(2);
}

bool CButtonGump::MeetsClip(const Rectangle& clip) const
{
    int32_t x = 0;
    int32_t y = 0;
    GumpToScreen(this, x, y);
    return RectsOverlap({x, y, x + m_width, y + m_height}, clip);
}

void CButtonGump::Draw(const Rectangle& clip)
{
    if (m_visible == 0)
        return;
    if (IsLiveObject(m_parent) && m_parent->m_minimized != 0 && m_shownWhileMinimized == 0)
        return;
    if (!MeetsClip(clip))
        return;
    // With its own pixels the button shows the block of the current frame; the hover, flash and
    // disabled faces play no part.
    if (m_ownPixels != 0)
    {
        if (const PixelBlock* block = Frame(m_currentFrame))
        {
            int32_t x = 0;
            int32_t y = 0;
            GumpToScreen(this, x, y);
            DrawPixelBlockOnScreen(*block, x, y, clip);
        }
        return;
    }
    const bool disabled = m_disabled != 0;
    // The pressed state wins over hover and flash. Without pressed art nothing is drawn while this
    // frame is current.
    if (m_currentFrame == 1)
    {
        if (m_pressedArt != 0)
            DrawFace(*this, m_pressedArt, disabled, clip);
        return;
    }
    // Hover is tested before the check for zero normal art, so a button that is otherwise
    // invisible can still light up under the pointer.
    if (m_hover != 0 && m_hoverArt != 0 && !disabled)
        DrawFace(*this, m_hoverArt, false, clip);
    else if (m_artId == 0)
        return;
    else if (m_lit != 0 && m_flashArt != 0)
        DrawFace(*this, m_flashArt, false, clip);
    else
        DrawFace(*this, m_artId, disabled, clip);
}

bool CButtonGump::IsPointInside(int32_t x, int32_t y)
{
    if (m_visible == 0 || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return false;
    // The pixel test reads the normal art whichever face is showing. Without that art, or with own
    // pixels, the whole rectangle counts.
    if (m_pixelHitTest == 0 || m_ownPixels != 0 || m_artId == 0)
        return true;
    return GetGumpArtPixel(m_artId, x, y) != 0;
}

bool CButtonGump::Activate()
{
    CGump* const parent = IsLiveObject(m_parent) ? m_parent : nullptr;
    // The id is stored before the callback runs, so the callback can read from the window which
    // button was used.
    if (m_reportsId != 0 && parent != nullptr)
        parent->m_lastButtonId = m_buttonId;
    if (m_callback != nullptr)
        m_callback(parent); // may close the window, and this button with it
    // False means the button is gone, and the caller must not touch its members any more.
    return IsLiveObject(this);
}

void CButtonGump::OnMouseDown(int32_t, int32_t)
{
    if (CGump* const parent = m_parent; IsLiveObject(parent))
    {
        if (!parent->IsTextGump())
        {
            parent->BringToFront(0);
            if (!IsLiveObject(this))
                return;
        }
        // The parent is checked on its own, since bringing it forward may have removed it even if
        // the button survived.
        if (IsLiveObject(parent))
            parent->m_pressState = 0;
    }
    m_pressed = 1;
    if (m_disabled != 0)
        return;
    if (m_mode == kClickOnRelease)
        m_currentFrame = 1;
    else if (m_mode == kRepeatWhileHeld)
    {
        // The state is set before the call: the callback may close the window.
        m_currentFrame = 1;
        m_repeatCountdown = kRepeatDelayTicks;
        static_cast<void>(Activate());
    }
}

void CButtonGump::OnHoverTick()
{
    if (m_pressed == 0 || m_mode != kRepeatWhileHeld || m_disabled != 0)
        return;
    // The press itself has already activated once. With a delay of 3, three ticks only count down;
    // the fourth and each later one activates, because the counter then stays at 0.
    if (m_repeatCountdown > 0)
        --m_repeatCountdown;
    else
        static_cast<void>(Activate());
}

void CButtonGump::OnMouseUp(int32_t, int32_t)
{
    m_pressed = 0;
    // The capture is released before the callback, after which this button may no longer exist.
    SetCaptureGump(nullptr);
    if (IsLiveObject(m_parent))
        m_parent->m_pressState = 0;
    if (m_disabled != 0)
        return;
    switch (m_mode)
    {
    case kClickOnRelease:
        // The face is reset first, because nothing may be written to the button after the
        // callback.
        m_currentFrame = 0;
        static_cast<void>(Activate());
        break;
    case kToggle:
        m_currentFrame = m_currentFrame != 0 ? 0 : 1;
        // The order of the test matters: m_parent is read only when Activate reports that the
        // button survived.
        if (Activate() && IsLiveObject(m_parent))
            m_parent->OnChildChanged(this);
        break;
    // The callback already ran on the press and the ticks, so the release just restores the normal
    // face.
    case kRepeatWhileHeld:
        m_currentFrame = 0;
        break;
    default:
        break;
    }
}

void CButtonGump::OnRightMouseDown(int32_t x, int32_t y)
{
    if (IsLiveObject(m_parent))
        m_parent->OnRightMouseDown(x, y);
}

void CButtonGump::OnRightMouseUp(int32_t x, int32_t y)
{
    if (IsLiveObject(m_parent))
        m_parent->OnRightMouseUp(x, y);
}

void CButtonGump::OnMouseOver(int32_t, int32_t)
{
    m_hover = 1;
    ResetCursor(0);
}

void CButtonGump::MouseLeave()
{
    m_hover = 0;
}

void CButtonGump::Update()
{
    ++m_flashCounter;
    m_lit = 0;
    // With an off count of 3 and an on count of 2, updates 1 to 3 are dark and 4 to 6 are lit. The
    // sixth also resets the counter, so the lit part lasts one update longer than its count.
    if (m_flashCounter > m_flashOffCount)
    {
        m_lit = 1;
        if (m_flashCounter > m_flashOffCount + m_flashOnCount)
            m_flashCounter = 0;
    }
}
