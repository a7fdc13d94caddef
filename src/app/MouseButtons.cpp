/*
 * Routes mouse presses, releases, wheel steps and movement into the gump input calls, and
 * remembers the button states and the last left click. Button handlers pass their coordinates
 * through StorePointer first, so later code works with the position GetMousePos returns.
 * UpdateMouseTick polls the pointer, steps the popup help, then calls GumpInputTick. The popup
 * help is a small state machine kept in g_popup between ticks, moving on by at most one state per
 * tick.
 */
#include "app/MouseButtons.h"

#include "app/CursorState.h"
#include "app/OptionTables.h"
#include "core/Liveness.h"
#include "data/Language.h"
#include "gump/Gump.h"
#include "gump/GumpInput.h"
#include "gump/GumpManager.h"
#include "net/GameConnection.h"
#include "net/PacketBuilders.h"
#include "platform/Backend.h"
#include "platform/Clock.h"
#include "render/BackBuffer.h"
#include "render/CellGrid.h"
#include "world/Item.h"
#include "world/ObjectStore.h"

#include <algorithm>
#include <array>

namespace
{

constexpr uint32_t kPopupAnswerWaitMs = 2000;

bool g_leftDown = false;
bool g_rightDown = false;
bool g_shiftAtLeftRelease = false;
int32_t g_lastClickX = 0;
int32_t g_lastClickY = 0;
uint32_t g_lastClickObject = 0;

struct PopupHelp
{
    int32_t state = 0;
    uint32_t current = 0; // serial of the object the help is for
    uint32_t restTime = 0;
    // Starts off at -1, so a first rest at (0, 0) still counts as a move and restarts the timing.
    int32_t restX = -1;
    int32_t restY = -1;
    uint32_t requestTime = 0;
};
PopupHelp g_popup;

void StorePointer(int32_t x, int32_t y, int32_t& px, int32_t& py)
{
    StoreMousePos(x, y);
    GetMousePos(px, py);
}

// The object drawn under a screen point, in the game area's own coordinates.
CWorldObject* ObjectUnder(int32_t x, int32_t y)
{
    return PickObjectAt(x - g_backBuffer.ViewX(), y - g_backBuffer.ViewY(), true, false);
}

// The edges count as outside: in a gump 100 wide, local x must be 1 to 99. ScreenToGump converts
// in place, hence the copies.
bool IsStrictlyInside(const CGump* gump, int32_t x, int32_t y)
{
    int32_t lx = x;
    int32_t ly = y;
    ScreenToGump(gump, lx, ly);
    return lx > 0 && ly > 0 && lx < gump->CurrentWidth() && ly < gump->CurrentHeight();
}

// Climbs the parent chain, so deeper descendants count too, but a gump is not its own child.
// Liveness is tested before m_parent is read; a null or dead gump gives false.
bool IsChildOf(const CGump* gump, const CGump* parent)
{
    for (const CGump* g = gump; g != nullptr && IsLiveObject(g); g = g->m_parent)
        if (g->m_parent == parent)
            return true;
    return false;
}

void SendHelpTextRequest(uint32_t serial)
{
    std::array<uint8_t, 32> buffer{};
    const PacketSpan packet = BuildHelpTextRequestPacket(buffer, serial, 0, GetLanguageCode());
    if (!packet.empty())
        static_cast<void>(SendPacket(packet));
}

void StepPopupHelp(int32_t px, int32_t py)
{
    CWorldObject* const object = ObjectUnder(px, py);
    const uint32_t candidate =
        object != nullptr && IsLiveObject(object) && IsInteractiveObject(object) ? SerialOfObject(object) : 0;
    // Leaving every interactive object forgets the last one, so coming back to it can ask again.
    if (candidate == 0)
        g_popup.current = 0;
    const uint32_t now = platform::Ticks();
    switch (g_popup.state)
    {
    case 0:
        g_popup.restTime = now;
        // The same serial does not start a second round while the pointer stays on its object.
        if (candidate != 0 && candidate != g_popup.current)
        {
            g_popup.current = candidate;
            g_popup.state = 1;
        }
        break;
    case 1:
        if (px == g_popup.restX && py == g_popup.restY)
        {
            // A negative option becomes 0; cast directly, -1 would turn into a delay of 4294967295
            // ms.
            const auto delay = static_cast<uint32_t>(std::max(GetNumberOption(u"PopupHelpPreDelay"), 0));
            // Unsigned subtraction survives the tick counter wrapping: from 0xFFFFFFF0 to 0x10 is
            // 32 ms. With a delay of 500 and restTime 1000, tick 1499 still waits and 1500 moves
            // on.
            if (now - g_popup.restTime >= delay)
                g_popup.state = 2;
        }
        else
        {
            g_popup.restX = px;
            g_popup.restY = py;
            g_popup.restTime = now;
        }
        break;
    case 2:
        if (g_popup.current != 0 && GetToggleOption(u"PopupHelpEnabled") != 0)
        {
            // The object may have left the store during the rest, so its serial is looked up again
            // before asking.
            if (FindObjectBySerial(g_popup.current) != nullptr)
                SendHelpTextRequest(g_popup.current);
            else
                g_popup.current = 0;
        }
        // Reached even when no request went out; state 3 then ends by the timeout unless a popup
        // is live.
        g_popup.requestTime = now;
        g_popup.state = 3;
        break;
    case 3:
        if (IsLiveObject(g_helpTextPopup) || now - g_popup.requestTime >= kPopupAnswerWaitMs)
            g_popup.state = 4;
        break;
    default:
        // State 4 holds only while the persistent option is on and the popup lives.
        if (GetToggleOption(u"PopupHelpPersistant") == 0 || !IsLiveObject(g_helpTextPopup))
            g_popup.state = 0;
        break;
    }
    CGump* const popup = g_helpTextPopup;
    // Runs in every state. A capture held by one of the popup's descendants keeps it open while
    // the pointer is outside, so a drag begun there is not cut off.
    if (IsLiveObject(popup) && !IsStrictlyInside(popup, px, py) && GetToggleOption(u"PopupHelpSticky") == 0 &&
        !IsChildOf(g_captureGump, popup))
        popup->Destroy(1);
}

} // namespace

bool PickWorldCell(int32_t x, int32_t y, int32_t& cellX, int32_t& cellY)
{
    // Set before the pick, so a miss leaves (-1, -1) rather than the caller's old values.
    cellX = -1;
    cellY = -1;
    const CWorldObject* const land = PickLandTileAt(x - g_backBuffer.ViewX(), y - g_backBuffer.ViewY());
    if (land == nullptr)
        return false;
    cellX = land->GetX();
    cellY = land->GetY();
    return true;
}

bool IsInteractiveObject(const CWorldObject* object)
{
    // The cast yields null for a null pointer, so null is simply not interactive.
    return dynamic_cast<const CItem*>(object) != nullptr;
}

uint32_t SerialOfObject(const CWorldObject* object)
{
    const CItem* const item = dynamic_cast<const CItem*>(object);
    return item != nullptr ? item->GetSerial() : 0;
}

void OnLeftButtonDown(int32_t x, int32_t y)
{
    int32_t px = 0;
    int32_t py = 0;
    StorePointer(x, y, px, py);
    // Cleared first, so a press on an ordinary gump or empty ground leaves 0 rather than the
    // previous serial.
    g_lastClickObject = 0;
    g_leftDown = true;
    // Read before GumpMouseDown, so it tells whether a capture existed when the press arrived.
    const bool captured = IsLiveObject(g_captureGump);
    g_lastClickX = px;
    g_lastClickY = py;
    // The container windows' items come with those windows; the world is asked under the game area.
    CWorldObject* const object = ObjectUnder(px, py);
    // A map gump counts as world, since the game area is itself drawn under one; other gumps hide
    // the objects beneath them.
    const bool overWorld = !captured && (GetGumpAtPoint(px, py, nullptr, true) == nullptr ||
                                         GetGumpAtPoint(px, py, nullptr, true)->IsMapGump());
    if (overWorld && object != nullptr && IsInteractiveObject(object))
        g_lastClickObject = SerialOfObject(object);
    GumpMouseDown(px, py);
}

void OnLeftButtonUp(int32_t x, int32_t y)
{
    int32_t px = 0;
    int32_t py = 0;
    StorePointer(x, y, px, py);
    g_leftDown = false;
    g_shiftAtLeftRelease = platform::Backend().Input().Modifiers().shift;
    CGump* const capture = g_captureGump;
    // A captured direct child of the help popup gets the release itself, then loses the capture;
    // GumpMouseUp is skipped.
    if (capture != nullptr && IsLiveObject(capture) && IsLiveObject(g_helpTextPopup) &&
        capture->m_parent == g_helpTextPopup)
    {
        capture->OnMouseUp(px, py);
        SetCaptureGump(nullptr);
        return;
    }
    GumpMouseUp(px, py);
}

void OnRightButtonDown(int32_t x, int32_t y)
{
    int32_t px = 0;
    int32_t py = 0;
    StorePointer(x, y, px, py);
    g_rightDown = true;
    GumpRightMouseDown(px, py);
}

void OnRightButtonUp(int32_t x, int32_t y)
{
    int32_t px = 0;
    int32_t py = 0;
    StorePointer(x, y, px, py);
    g_rightDown = false;
    GumpRightMouseUp(px, py);
}

void OnMouseWheel(int32_t steps)
{
    int32_t px = 0;
    int32_t py = 0;
    // Wheel events carry no position here, so the last stored one is used.
    GetMousePos(px, py);
    GumpMouseWheel(px, py, steps);
}

void OnMouseMoved(int32_t x, int32_t y)
{
    StoreMousePos(x, y);
    ChooseCursor();
}

void UpdateMouseTick()
{
    const platform::Point point = platform::Backend().Input().MousePosition();
    int32_t px = 0;
    int32_t py = 0;
    GetMousePos(px, py);
    if (point.x != px || point.y != py)
        OnMouseMoved(point.x, point.y);
    // Read again because OnMouseMoved may just have stored a new position.
    GetMousePos(px, py);
    StepPopupHelp(px, py);
    GumpInputTick(px, py);
}

bool IsLeftButtonDown()
{
    return g_leftDown;
}

bool IsRightButtonDown()
{
    return g_rightDown;
}

bool WasShiftDownAtLeftRelease()
{
    return g_shiftAtLeftRelease;
}

void GetLastClickPos(int32_t& x, int32_t& y)
{
    x = g_lastClickX;
    y = g_lastClickY;
}

uint32_t GetLastClickObject()
{
    return g_lastClickObject;
}

int32_t GetPopupHelpState()
{
    return g_popup.state;
}

void ResetMouseButtonsForTests()
{
    g_leftDown = false;
    g_rightDown = false;
    g_shiftAtLeftRelease = false;
    g_lastClickX = 0;
    g_lastClickY = 0;
    g_lastClickObject = 0;
    // Also puts the rest position back to -1, not 0.
    g_popup = {};
}
