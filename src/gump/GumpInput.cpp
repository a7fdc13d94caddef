/*
 * Routes mouse and keyboard input to gumps and works out where gumps lie on the screen. The mouse
 * functions record the pointer, choose the live capture gump or else, except on button release,
 * the gump hit, turn the point into that gump's coordinates and call its handler. GumpInputTick
 * does the same for hovering and tells the gumps left behind. Both conversions rest on
 * GetAbsolutePosition, which adds up the parent chain. Handlers can close gumps, so pointers are
 * checked for being live again after such calls.
 */
#include "gump/GumpInput.h"

#include "comm/SpeechEntry.h"
#include "gump/Gump.h"
#include "gump/GumpArt.h"
#include "gump/GumpDrawing.h"
#include "gump/GumpManager.h"
#include "gump/GumpNeeds.h"
#include "net/GameConnection.h"
#include "windows/character/BarkGump.h"
#include "windows/character/CharacterServices.h"
#include "world/Mobile.h"
#include "world/ObjectStore.h"

#include <algorithm>
#include <array>

namespace
{

int32_t g_mouseX = 0;
int32_t g_mouseY = 0;
// The generic gump that was under the previous point (only compared, never followed unless live).
// Kept across ticks and not cleared by the gump's destructor: a handle, so a newer gump at its address is
// not taken for it.
CLiveRef<CGump> g_lastGenericUnder;

// The gump a right button or a wheel goes to when nothing holds the capture.
CGump* GetGumpForRightButton(int32_t x, int32_t y)
{
    // A modal gump takes the input alone: gumps beneath it are not searched even when its hit test
    // finds nothing. IsPointInside is not asked here, unlike in GetGumpAtPoint.
    if (g_modalGump != nullptr)
    {
        if (!IsLiveObject(g_modalGump))
            return nullptr;
        int32_t lx = x;
        int32_t ly = y;
        ScreenToGump(g_modalGump, lx, ly);
        return g_modalGump->HitTest(lx, ly, nullptr);
    }
    for (CGump* gump = g_topGump; gump != nullptr && IsLiveObject(gump); gump = gump->m_next)
    {
        // World texts let the click through to what lies below, except property popups, which can
        // be hit.
        if (gump->m_visible == 0 || (gump->IsWorldText() && !gump->IsPropertyPopup()))
            continue;
        int32_t lx = x;
        int32_t ly = y;
        ScreenToGump(gump, lx, ly);
        // The first gump containing the point decides. If its hit test returns null, the search
        // does not go on to gumps below.
        if (gump->IsPointInside(lx, ly))
            return gump->HitTest(lx, ly, nullptr);
    }
    return nullptr;
}

bool IsNavigationKey(uint32_t key)
{
    // As Windows virtual keys, 33 to 40 run from Page Up through End and Home to the arrows; 45 is
    // Insert and 46 is Delete.
    return (key >= 33 && key <= 40) || key == 45 || key == 46;
}

} // namespace

void GetAbsolutePosition(const CGump* gump, int32_t& x, int32_t& y)
{
    // 64-bit sums held to a range where adding a gump's size cannot overflow.
    constexpr int64_t kLimit = int64_t{1} << 28;
    int64_t sx = 0;
    int64_t sy = 0;
    bool gameArea = false;
    for (const CGump* g = gump; g != nullptr && IsLiveObject(g); g = g->m_parent)
    {
        sx += g->m_x;
        sy += g->m_y;
        // One gump in the chain that is relative to the game area is enough, and the flag makes
        // the offset count once however many there are. For a child at (5, 5) in such a parent at
        // (100, 50) with an offset of (20, 30), the result is (125, 85).
        gameArea = gameArea || g->IsGameAreaRelative();
    }
    if (gameArea)
    {
        int32_t ox = 0;
        int32_t oy = 0;
        GetGameAreaOffset(ox, oy);
        sx += ox;
        sy += oy;
    }
    x = static_cast<int32_t>(std::clamp(sx, -kLimit, kLimit));
    y = static_cast<int32_t>(std::clamp(sy, -kLimit, kLimit));
}

void GumpToScreen(const CGump* gump, int32_t& x, int32_t& y)
{
    if (gump == nullptr)
        return;
    int32_t ax = 0;
    int32_t ay = 0;
    GetAbsolutePosition(gump, ax, ay);
    x += ax;
    y += ay;
}

// The inverse of GumpToScreen: it changes the point in place, so callers that still need the
// screen point pass a copy. A null gump leaves the point as it is.
void ScreenToGump(const CGump* gump, int32_t& x, int32_t& y)
{
    if (gump == nullptr)
        return;
    int32_t ax = 0;
    int32_t ay = 0;
    GetAbsolutePosition(gump, ax, ay);
    x -= ax;
    y -= ay;
}

CGump* GetGumpAtPoint(int32_t x, int32_t y, const CGump* exclude, bool skipWorldTexts)
{
    if (g_modalGump != nullptr)
    {
        if (!IsLiveObject(g_modalGump))
            return nullptr;
        int32_t lx = x;
        int32_t ly = y;
        ScreenToGump(g_modalGump, lx, ly);
        return g_modalGump->IsPointInside(lx, ly) ? g_modalGump->HitTest(lx, ly, exclude) : nullptr;
    }
    for (CGump* gump = g_topGump; gump != nullptr && IsLiveObject(gump); gump = gump->m_next)
    {
        // An excluded top-level gump is skipped whole, while exclude is also handed to the hit
        // test for gumps deeper in the tree.
        if (gump == exclude || gump->m_visible == 0)
            continue;
        int32_t lx = x;
        int32_t ly = y;
        ScreenToGump(gump, lx, ly);
        if (!gump->IsPointInside(lx, ly))
            continue;
        // With skipWorldTexts set, a world text is passed over and the search goes on below it,
        // unless its owner is interactive. GumpMouseDown asks for this; the hover search in
        // GumpInputTick does not.
        if (!skipWorldTexts || !gump->IsWorldText() || OverlayHasInteractiveOwner(gump))
            return gump->HitTest(lx, ly, exclude);
    }
    return nullptr;
}

void CGump::MoveBy(int32_t dx, int32_t dy, bool keepOnScreen)
{
    const int32_t oldX = m_x;
    const int32_t oldY = m_y;
    const int64_t screenWidth = GetGumpScreenWidth();
    const int64_t screenHeight = GetGumpScreenHeight();
    const int64_t w = CurrentWidth();
    const int64_t h = CurrentHeight();
    // 64-bit sums: positions from outside may be anywhere.
    int64_t x = int64_t{m_x} + dx;
    int64_t y = int64_t{m_y} + dy;
    StatusGroupExtremes group;
    // Status bars in a group are limited by the group's outermost members, not by this bar alone.
    // If an extreme is missing or not live, the limits for a single gump below apply.
    if (keepOnScreen && IsStatusGump() && GetStatusGroupExtremes(this, group) &&
        IsLiveObject(group.rightMost) && IsLiveObject(group.leftMost) && IsLiveObject(group.topMost) &&
        IsLiveObject(group.bottomMost))
    {
        // The step is cut so that the rightmost bar stops at screenWidth - 51. On an 800 pixel
        // screen with that bar at 700 and dx 100, 800 exceeds 749, so this gump moves by 49
        // instead.
        if (int64_t{group.rightMost->m_x} + dx > screenWidth - 51)
            x = oldX + (screenWidth - 51) - group.rightMost->m_x;
        // On the left the excess is given back. With w 150, the leftmost bar at -90 and dx -30, it
        // would reach -120, past the limit of -100, so 20 is added and the move becomes -10.
        if (int64_t{group.leftMost->m_x} + dx < 50 - w)
            x += (50 - w) - (int64_t{group.leftMost->m_x} + dx);
        if (int64_t{group.bottomMost->m_y} + dy > screenHeight - 51)
            y = oldY + (screenHeight - 51) - group.bottomMost->m_y;
        if (int64_t{group.topMost->m_y} + dy < 50 - h)
            y += (50 - h) - (int64_t{group.topMost->m_y} + dy);
    }
    else if (keepOnScreen)
    {
        // At least 50 pixels stay on screen, or the whole gump if it is smaller. On an 800 pixel
        // screen a width of 200 allows x from -150 to 750, and a width of 30 allows 0 to 770.
        const int64_t kw = std::min<int64_t>(w, 50);
        const int64_t kh = std::min<int64_t>(h, 50);
        if (x > screenWidth - kw)
            x = screenWidth - kw;
        if (x < kw - w)
            x = kw - w;
        if (y > screenHeight - kh)
            y = screenHeight - kh;
        if (y < kh - h)
            y = kh - h;
    }
    m_x = static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN / 2, INT32_MAX / 2));
    m_y = static_cast<int32_t>(std::clamp<int64_t>(y, INT32_MIN / 2, INT32_MAX / 2));
    // The distance really moved, after the limits, is what the attached texts must follow; dx and
    // dy could carry them away from the gump.
    const int32_t movedX = m_x - oldX;
    const int32_t movedY = m_y - oldY;
    if (movedX == 0 && movedY == 0)
        return;
    for (CGump* gump = g_topGump; gump != nullptr && IsLiveObject(gump); gump = gump->m_next)
        if (gump != this && gump->IsWorldText() && GetWorldTextAnchorGump(gump) == this)
        {
            gump->m_x += movedX;
            gump->m_y += movedY;
        }
}

void CGump::MoveTo(int32_t x, int32_t y, bool keepOnScreen)
{
    // The difference is taken in 64 bits and held to the int32_t range, since two far apart
    // positions could overflow it. MoveBy then applies the limits and moves the attached texts.
    MoveBy(static_cast<int32_t>(std::clamp<int64_t>(int64_t{x} - m_x, INT32_MIN, INT32_MAX)),
           static_cast<int32_t>(std::clamp<int64_t>(int64_t{y} - m_y, INT32_MIN, INT32_MAX)), keepOnScreen);
}

void CGump::ClampToScreen()
{
    // The size used here need not be the current one: some kinds have a fixed size, others use
    // their own width and height, and the rest are measured by their art. A negative m_artId names
    // no picture, so such gumps fall under their own size.
    int32_t w = 0;
    int32_t h = 0;
    if (IsOptionsGump() || IsPartyGump())
        w = 500, h = 400;
    else if (IsHueGump())
        w = 290, h = 170;
    else if (IsChatWindow())
        w = 300, h = 200;
    else if (IsContextHelpGump())
        w = 400, h = 300;
    else if (IsItemPropertyGump() || IsBuffIconsGump() || m_artId < 0)
        w = m_width, h = m_height;
    else
        GetGumpArtSize(m_artId, w, h);
    const int32_t screenWidth = GetGumpScreenWidth();
    const int32_t screenHeight = GetGumpScreenHeight();
    if (m_x < 0)
        m_x = 0;
    else if (int64_t{m_x} + w > screenWidth)
        m_x = screenWidth - w;
    // A gump above the top edge is put at y 20, not 0, whereas x goes to 0.
    if (m_y < 0)
        m_y = 20;
    else if (int64_t{m_y} + h > screenHeight)
        m_y = screenHeight - h;
}

void CGump::ClampChildToParent()
{
    if (!IsLiveObject(m_parent))
        return;
    if (int64_t{m_x} + m_width > m_parent->m_width)
        m_x = m_parent->m_width - m_width;
    if (int64_t{m_y} + m_height > m_parent->m_height)
        m_y = m_parent->m_height - m_height;
    // This comes last so that the top-left corner wins when the child is larger than its parent. A
    // child 120 wide in a parent 100 wide first gets x -20, then 0.
    m_x = std::max(m_x, 0);
    m_y = std::max(m_y, 0);
}

void ClickObject(CWorldObject* object)
{
    if (object == nullptr)
        return;
    if (IsClickPropertyObject(object))
    {
        ShowClickProperties(object);
        return;
    }
    const uint32_t serial = GetObjectSerial(object);
    // The serial follows the first byte with its highest byte in front: 0x40001234 is sent as 09
    // 40 00 12 34.
    const std::array<uint8_t, 5> packet{0x09, static_cast<uint8_t>(serial >> 24),
                                        static_cast<uint8_t>(serial >> 16), static_cast<uint8_t>(serial >> 8),
                                        static_cast<uint8_t>(serial)};
    SendPacket(packet);
}

void GumpMouseDown(int32_t x, int32_t y)
{
    g_mouseX = x;
    g_mouseY = y;
    // A live capture keeps receiving presses wherever the pointer is. Only without one is the gump
    // under the point captured, world texts being passed over.
    if (!IsLiveObject(g_captureGump))
        SetCaptureGump(GetGumpAtPoint(x, y, nullptr, true));
    if (CGump* capture = g_captureGump; IsLiveObject(capture))
    {
        ScreenToGump(capture, x, y);
        capture->OnMouseDown(x, y);
    }
}

void GumpMouseUp(int32_t x, int32_t y)
{
    g_mouseX = x;
    g_mouseY = y;
    CGump* const capture = g_captureGump;
    // A release goes only to the gump that holds the capture, never to whatever lies under the
    // pointer. A capture that is no longer live is just forgotten.
    if (!IsLiveObject(capture))
    {
        g_captureGump = nullptr;
        return;
    }
    ScreenToGump(capture, x, y);
    capture->OnMouseUp(x, y);
}

void GumpRightMouseDown(int32_t x, int32_t y)
{
    g_mouseX = x;
    g_mouseY = y;
    if (!IsLiveObject(g_captureGump))
        SetCaptureGump(GetGumpForRightButton(x, y));
    if (CGump* capture = g_captureGump; IsLiveObject(capture))
    {
        ScreenToGump(capture, x, y);
        capture->OnRightMouseDown(x, y);
    }
}

void GumpRightMouseUp(int32_t x, int32_t y)
{
    g_mouseX = x;
    g_mouseY = y;
    if (CGump* capture = g_captureGump; IsLiveObject(capture))
    {
        bool inHelpPopup = false;
        // Looks for the help popup among the capture's parents. If it is there, the capture is
        // dropped and the gump gets no right button release, because the popup itself is dealt
        // with below.
        for (const CGump* g = capture->m_parent; g != nullptr && IsLiveObject(g); g = g->m_parent)
            inHelpPopup = inHelpPopup || g == g_helpTextPopup;
        if (inHelpPopup)
            SetCaptureGump(nullptr);
        else
        {
            // Copies are converted because the popup test below needs x and y as screen
            // coordinates.
            int32_t lx = x;
            int32_t ly = y;
            ScreenToGump(capture, lx, ly);
            capture->OnRightMouseUp(lx, ly);
        }
    }
    else
        g_captureGump = nullptr;
    // Read again after the handler, which may have closed the popup. A release strictly inside the
    // popup closes it; its first row and column do not count, as lx and ly must be above 0.
    if (CGump* popup = g_helpTextPopup; IsLiveObject(popup))
    {
        int32_t lx = x;
        int32_t ly = y;
        ScreenToGump(popup, lx, ly);
        if (lx > 0 && ly > 0 && lx < popup->CurrentWidth() && ly < popup->CurrentHeight())
            popup->Destroy(1);
    }
}

void GumpMouseWheel(int32_t x, int32_t y, int32_t notches)
{
    g_mouseX = x;
    g_mouseY = y;
    // The target is chosen before the capture is released, so a capturing gump still gets this
    // turn of the wheel. The capture ends even when no target is found.
    CGump* target = IsLiveObject(g_captureGump) ? g_captureGump : GetGumpForRightButton(x, y);
    SetCaptureGump(nullptr);
    if (!IsLiveObject(target))
        return;
    ScreenToGump(target, x, y);
    target->OnMouseWheel(x, y, notches);
}

void GumpInputTick(int32_t x, int32_t y)
{
    g_mouseX = x;
    g_mouseY = y;
    if (CGump* capture = g_captureGump; capture != nullptr)
    {
        if (IsLiveObject(capture))
        {
            int32_t lx = x;
            int32_t ly = y;
            ScreenToGump(capture, lx, ly);
            capture->HandleCapturedMouseMove(lx, ly);
        }
        else
            g_captureGump = nullptr;
    }
    // Held as a handle because the notifications that follow can close this gump before it is
    // used.
    const CLiveRef<CGump> under(GetGumpAtPoint(x, y, nullptr, false));
    if (g_lastGenericUnder.Address() != nullptr && g_lastGenericUnder.Address() != under.Address())
    {
        const CLiveRef<CGump> previous = g_lastGenericUnder;
        // Cleared before the call, so a handler that gets back here does not notify the same gump
        // twice. The point (-1, -1) lies outside the gump and tells it that the pointer has gone.
        g_lastGenericUnder = {};
        if (CGump* const left = previous.Get())
            left->OnMouseOver(-1, -1);
    }
    // A status bar or list that highlights a mobile lets go of it once the pointer is off that gump.
    if (CPlayerMobile* const player = g_playerMobile;
        player != nullptr && player->m_hoverGump != nullptr && player->m_hoverGump != under.Address())
    {
        // The mobile may have left the object store since it was highlighted, so it is looked up
        // by serial and redrawn only if found. The player's hover fields are cleared either way.
        if (CItem* const highlighted = FindObjectBySerial(player->m_hoveredSerial))
            highlighted->InvalidateOwnRect();
        player->m_hoverGump = nullptr;
        player->m_hoveredSerial = 0;
    }
    // The calls above may have closed the gump found under the point.
    CGump* const hover = under.Get();
    if (hover != nullptr && hover->IsGenericGump())
        g_lastGenericUnder = under;
    if (g_hoverGump != hover)
    {
        CGump* const previous = g_hoverGump;
        // The new hover gump is stored before MouseLeave runs. If that call changes it, the
        // comparison below fails and the old choice gets no hover calls in this tick.
        g_hoverGump = hover;
        if (IsLiveObject(previous))
            previous->MouseLeave();
    }
    if (hover != nullptr && g_hoverGump == hover)
    {
        int32_t lx = x;
        int32_t ly = y;
        ScreenToGump(hover, lx, ly);
        hover->OnMouseOver(lx, ly);
        // OnMouseOver may close the gump, so the handle is asked again before the second call.
        if (IsLiveObject(under))
            hover->OnHoverTick();
    }
    if (CGump* capture = g_captureGump; IsLiveObject(capture))
        capture->OnHoverTick();
}

bool GumpKeyDown(uint32_t virtualKey)
{
    if (!IsNavigationKey(virtualKey))
        return false;
    CGump* const focus = g_focusGump;
    if (!IsLiveObject(focus))
        return false;
    // The base sets keys apart from characters, which reach the same HandleKey: 39 is the right
    // arrow as a key but an apostrophe as a character.
    focus->HandleKey(kGumpKeyBase + virtualKey);
    return true;
}

FocusKind GetFocusKind()
{
    const CGump* const focus = g_focusGump;
    if (!IsLiveObject(focus))
        return FocusKind::None;
    if (focus->IsInputControl() || focus->IsUnicodeInputControl())
        return FocusKind::SingleLineText;
    return FocusKind::OtherGump;
}

bool GumpCharacter(uint32_t code)
{
    CGump* const focus = g_focusGump;
    // A focused gump takes the character whether or not it has a use for it, and true is returned.
    // Speech entry gets characters only when no live gump has the focus.
    if (IsLiveObject(focus))
    {
        focus->HandleKey(code);
        return true;
    }
    return SendKeyToSpeechEntry(code);
}

void GetGumpMousePosition(int32_t& x, int32_t& y)
{
    // This is the point of the last mouse event or tick in screen coordinates, stored before any
    // conversion to a gump's own.
    x = g_mouseX;
    y = g_mouseY;
}
