/*
 * Turns mouse input over the game area into world actions: clicks, double clicks, item drags,
 * targeting, following, walking and pathfinding. Presses and releases only advance small
 * per-button state counters. Captured moves and the hover tick then settle whether a press becomes
 * a click or a drag, because a single click has to wait until no second press can follow. The free
 * functions at the end carry out the chosen action on a world object and manage the one game area
 * gump. Handlers can end the life of the gump or of world objects, so both are held through live
 * references across such calls.
 */
#include "render/MapGump.h"

#include "app/CursorState.h"
#include "app/KeyCommands.h"
#include "app/MouseButtons.h"
#include "app/OptionTables.h"
#include "core/ClientConfig.h"
#include "core/Liveness.h"
#include "data/MultiPlacement.h"
#include "gump/GumpInput.h"
#include "gump/GumpManager.h"
#include "net/GameConnection.h"
#include "net/PacketBuilders.h"
#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "render/BackBuffer.h"
#include "render/CellGrid.h"
#include "render/CriminalWarnings.h"
#include "render/GameAreaEdgeGump.h"
#include "render/MobileDrawing.h"
#include "windows/world/WorldWindowServices.h"
#include "world/Item.h"
#include "world/ItemPropsGump.h"
#include "world/Mobile.h"
#include "world/ObjectInteractions.h"
#include "world/ObjectStore.h"
#include "world/Pathfinder.h"
#include "world/PropertyLists.h"
#include "world/Walking.h"

#include <cstdlib>
#include <vector>

// Does not own the gump. It is null until CreateGameAreaGump runs, and the destructor clears it
// again. Users here pair the null test with IsLiveObject.
CMapGump* g_mapGump = nullptr;

namespace
{

constexpr int32_t kDragDistance = 4;

// The distance is taken per axis and must exceed the limit: from a press at x 100, 104 still
// counts as a click and 105 as a drag. Widening to 64 bits keeps the subtraction from overflowing.
bool MovedFar(int32_t x, int32_t y, int32_t fromX, int32_t fromY)
{
    return std::abs(int64_t{x} - fromX) > kDragDistance || std::abs(int64_t{y} - fromY) > kDragDistance;
}

bool IsOlderThanDoubleClick(uint32_t since)
{
    return platform::Ticks() - since > platform::DoubleClickTime();
}

CMobile* AsMobile(CWorldObject* object)
{
    return dynamic_cast<CMobile*>(object);
}

void Bark(const char* text)
{
    if (g_playerMobile != nullptr)
        g_playerMobile->AddBark(text, 0, 3, nullptr, false);
}

// The mouse walk: toward the pointer, running outside the walk ellipse.
void WalkTowardMouse(bool anywhere)
{
    // A negative direction means there is no step to request.
    const int32_t direction = GetMouseDirection(anywhere);
    if (direction >= 0)
        RequestMouseWalk(direction, !IsMouseInWalkRange());
}

bool IsTargetingWorld()
{
    // Paused targeting does not count, so clicks then act as ordinary ones.
    return g_targeting.active && !g_targeting.paused;
}

} // namespace

CMapGump::CMapGump()
{
    m_debugName = "map gump";
    m_x = 0;
    m_y = 0;
    FitToGameArea();
}

CMapGump::~CMapGump()
{
    // Only the registered gump clears the pointer; destroying another instance leaves it alone.
    if (g_mapGump == this)
        g_mapGump = nullptr;
}

bool CMapGump::IsPointInside(int32_t x, int32_t y)
{
    // The far edges are exclusive: with a width of 800, x 799 is inside and 800 is not.
    return m_hitTestDisabled == 0 && x >= 0 && y >= 0 && x < GetGameAreaWidth() && y < GetGameAreaHeight();
}

GumpKindSet CMapGump::Kinds() const
{
    return KindSet(GumpKind::MapGump);
}

void CMapGump::Draw(const Rectangle&) {}

void CMapGump::FitToGameArea()
{
    SetSize(GetGameAreaWidth(), GetGameAreaHeight());
}

void CMapGump::OnMouseDown(int32_t x, int32_t y)
{
    ReleaseKeyboardFocus();
    // A press ends a placement preview; the release then targets the spot as any target click does.
    if (g_multiPlacement != nullptr && g_multiPlacement->m_active)
        g_multiPlacement->Release();
    m_leftDown = true;
    // State 1 is a first press waiting for a second, state 2 the second press. Time is not checked
    // here: OnHoverTick drops an expired state 1 back to 0, so a state still at 1 means the second
    // press came soon enough.
    if (m_leftState == 1)
        m_leftState = 2;
    else
    {
        m_leftState = 1;
        m_firstLeftTime = platform::Ticks();
    }
    // Taken at the second press too, so drag distance is measured from the latest press.
    m_pressX = x;
    m_pressY = y;
}

void CMapGump::OnMouseUp(int32_t x, int32_t y)
{
    m_leftDown = false;
    // Still set only when the drag found no object or a mobile. The release then just ends it and
    // must not count as a click.
    if (m_dragging)
    {
        m_dragging = false;
        m_leftState = 0;
        m_consumed = false;
        SetCaptureGump(nullptr);
        return;
    }
    // The click handlers below may destroy this gump, so its members are touched afterwards only
    // if it is still alive.
    const CLiveRef<CGump> self(this);
    // A release in state 1 without the target cursor matches neither branch: the state stays 1 and
    // OnHoverTick delivers the single click later, at the press position.
    if (m_leftState == 2)
    {
        m_leftState = 0;
        DoubleClickAt(x, y);
    }
    else if ((!m_consumed && m_leftState == 0) || GetCursorType() == kCursorTypeTarget)
    {
        // With the target cursor a click acts at once, without waiting for a second press.
        m_leftState = 0;
        SingleClick(x, y);
    }
    if (self.Get() == nullptr)
        return;
    m_consumed = false;
    SetCaptureGump(nullptr);
}

void CMapGump::OnRightMouseDown(int32_t x, int32_t y)
{
    m_rightDown = true;
    if (m_rightState == 1 || m_rightState == 2)
        m_rightState = 2;
    else
    {
        m_rightState = 1;
        m_firstRightTime = platform::Ticks();
    }
    m_rightPressX = x;
    m_rightPressY = y;
    // Remembers the press until a walk is requested, so a press and release between two ticks
    // still gives a step.
    m_walkPending = true;
}

void CMapGump::OnRightMouseUp(int32_t x, int32_t y)
{
    m_rightDown = false;
    // The second right click asks for a path. A release after a move beyond the drag distance,
    // which sets the state to 0, walks at once if no tick has done so yet.
    if (m_rightState == 2)
    {
        m_rightState = 0;
        PathfindToClickedObject(x, y);
    }
    else if (m_walkPending && m_rightState == 0)
    {
        const WalkQueueState& walk = GetWalkQueueState();
        if (walk.walkBlocked || walk.position != walk.count)
            return; // the capture stays until the queued steps are walked
        // Cleared first so that the next tick does not request the same walk again.
        m_walkPending = false;
        WalkTowardMouse(false);
    }
    SetCaptureGump(nullptr);
}

void CMapGump::OnMouseOver(int32_t x, int32_t y)
{
    SetCursorType(g_targeting.active ? kCursorTypeTarget : kCursorTypeArrows);
    m_lastMouseX = x;
    m_lastMouseY = y;
    // Dead references are dropped before their addresses are compared below; otherwise a new
    // object at a reused address could pass for the old one and miss its redraw.
    if (m_hoveredMobile.Get() == nullptr)
        m_hoveredMobile = {};
    if (m_hoveredItem.Get() == nullptr)
        m_hoveredItem = {};
    CWorldObject* const object = GetTopObjectAt(x, y, false);
    const CLiveRef<CGump> self(this);

    // In war mode or while targeting, another mobile under the mouse is drawn highlighted.
    CWorldObject* mobile = nullptr;
    if ((IsWarMode() || g_targeting.active) && object != nullptr && object->IsMobile() && !object->IsPlayer())
        mobile = object;
    // Only a change redraws, and it redraws both: the old mobile to lose its highlight, the new
    // one to gain it.
    if (mobile != m_hoveredMobile.Address())
    {
        if (CWorldObject* const old = m_hoveredMobile.Get())
            old->InvalidateOwnRect();
        m_hoveredMobile = CLiveRef<CWorldObject>(mobile);
        if (mobile != nullptr)
            mobile->InvalidateOwnRect();
    }

    // Items, mobiles and corpses show their properties on hover; a movable item stays highlighted.
    const CItem* const item = dynamic_cast<const CItem*>(object);
    const bool candidate = item != nullptr && (item->IsMovable() || item->IsMobile() || item->IsCorpse() ||
                                               HasHoverProperties(object));
    CWorldObject* hoveredItem = nullptr;
    if (candidate)
    {
        const uint32_t serial = item->GetSerial();
        // Asks once per hovered object rather than on every mouse move. The serial is stored
        // before the call because the gump may be gone after it.
        if (serial != GetItemPropsPopupObject() && serial != m_propsSerial)
        {
            m_propsSerial = serial;
            ShowItemPropsPopup(serial, false, true);
            if (self.Get() == nullptr)
                return;
        }
        // Mobiles can pass the item cast as well, but their highlight is kept in m_hoveredMobile.
        if (item->IsMovable() && !item->IsMobile())
            hoveredItem = object;
    }
    else
    {
        m_propsSerial = 0;
        HideItemPropsPopup();
        if (self.Get() == nullptr)
            return;
    }
    if (hoveredItem != m_hoveredItem.Address())
    {
        if (CWorldObject* const old = m_hoveredItem.Get())
            old->InvalidateOwnRect();
        m_hoveredItem = CLiveRef<CWorldObject>(hoveredItem);
        if (hoveredItem != nullptr)
            hoveredItem->InvalidateOwnRect();
    }
}

void CMapGump::MouseLeave()
{
    if (CWorldObject* const mobile = m_hoveredMobile.Get())
        mobile->InvalidateOwnRect();
    if (CWorldObject* const item = m_hoveredItem.Get())
        item->InvalidateOwnRect();
    m_hoveredMobile = {};
    m_hoveredItem = {};
    // Forgetting the serial lets the popup be asked for again when the mouse returns to the same
    // object.
    m_propsSerial = 0;
    const CLiveRef<CGump> self(this);
    HideItemPropsPopup();
    // A click still waiting for a second press is settled now instead of at a later tick.
    if (self.Get() != nullptr && m_leftState == 1)
        ResolveWaitingClick();
}

// Lets TargetWorldObject take the highlight off at once when it withdraws the target cursor,
// without waiting for the next mouse move.
void CMapGump::ForgetHoveredMobile()
{
    if (CWorldObject* const mobile = m_hoveredMobile.Get())
        mobile->InvalidateOwnRect();
    m_hoveredMobile = {};
}

CWorldObject* CMapGump::HoveredMobile() const
{
    return m_hoveredMobile.Get();
}

CWorldObject* CMapGump::HoveredItem() const
{
    return m_hoveredItem.Get();
}

void CMapGump::ClearHoveredItem()
{
    if (CWorldObject* const item = m_hoveredItem.Get())
        item->InvalidateOwnRect();
    m_hoveredItem = {};
}

void CMapGump::HandleCapturedMouseMove(int32_t x, int32_t y)
{
    // Moving away cancels a right double click but not the walk, which depends on m_rightDown.
    if (m_rightDown && m_rightState > 0 && MovedFar(x, y, m_rightPressX, m_rightPressY))
        m_rightState = 0;
    if (m_leftDown && m_leftState > 0 && MovedFar(x, y, m_pressX, m_pressY))
    {
        // With the state at 0, further moves of the same press cannot start the drag again. This
        // applies to a second press too, which then is a drag and no double click.
        m_leftState = 0;
        StartDragOut();
    }
    m_lastMouseX = x;
    m_lastMouseY = y;
}

void CMapGump::OnHoverTick()
{
    // Repeats the walk request on each tick while the button is held, and makes it once for a
    // press already released.
    if (m_rightDown || m_walkPending)
    {
        m_walkPending = false;
        WalkTowardMouse(true);
    }
    if (m_rightState == 1 && IsOlderThanDoubleClick(m_firstRightTime))
        m_rightState = 0;
    if (m_leftState == 1 && IsOlderThanDoubleClick(m_firstLeftTime))
        ResolveWaitingClick();
}

// Settles a first press that got no second one: a released button gives the click at the press
// position, a held one starts a drag even if the mouse has not moved.
void CMapGump::ResolveWaitingClick()
{
    m_leftState = 0;
    if (!m_leftDown)
        SingleClick(m_pressX, m_pressY);
    else
        StartDragOut();
}

void CMapGump::StartDragOut()
{
    m_dragging = true;
    // Stays set until the release, so that a drag already handed over by DragObjectOut is not
    // taken for a click there.
    m_consumed = true;
    // The last clicked object is preferred; what lies under the press position is only the
    // fallback. If neither exists, m_dragging stays set until the release.
    CWorldObject* object = FindObjectBySerial(GetLastClickObject());
    if (object == nullptr)
        object = GetTopObjectAt(m_pressX, m_pressY, false);
    if (object != nullptr)
        DragObjectOut(object);
}

void CMapGump::DragObjectOut(CWorldObject* object)
{
    if (object == nullptr || !IsLiveObject(object))
        return;
    // A mobile's status bar comes with the status windows; until then the drag ends at the release.
    if (AsMobile(object) != nullptr)
        return;
    const CPlayerMobile* const player = g_playerMobile;
    const auto* const item = dynamic_cast<const CItem*>(object);
    // A dead player picks up nothing, and neither does one who is already dragging something.
    if (player != nullptr && !player->IsDead() && !g_dragging && item != nullptr && item->IsMovable())
        PickUpObject(object, 0);
    // Reached even when nothing was picked up.
    m_dragging = false;
    m_leftState = 0;
}
void CMapGump::SingleClick(int32_t x, int32_t y)
{
    // Targeting comes before every other meaning of a click. A spot without an object still
    // reaches TargetWorldObject, as null.
    if (IsTargetingWorld())
    {
        CWorldObject* object = FindObjectBySerial(GetLastClickObject());
        if (object == nullptr)
            object = PickObjectAt(x, y, !g_targeting.landAllowed, false);
        TargetWorldObject(object);
        return;
    }
    CWorldObject* const object = GetTopObjectAt(x, y, false);
    if (object == nullptr)
        return;
    const platform::ModifierState modifiers = platform::Backend().Input().Modifiers();
    CPlayerMobile* const player = g_playerMobile;
    if (modifiers.alt && !modifiers.ctrl && object->IsMobile() && player != nullptr)
    {
        if (object == player)
        {
            // The text depends on the old value, so it must be chosen before the flag is cleared.
            Bark(player->m_following ? "Stopped following." : "Not following.");
            player->m_following = false;
            FreePathNodes();
            StopFollowingPath();
        }
        else
        {
            Bark("Now following.");
            player->m_following = true;
            player->m_followedSerial = SerialOfObject(object);
            // The offset is the player's position less the followed one: a player at x 105
            // following a mobile at x 100 stores 5.
            player->m_followOffsetX = player->GetX() - object->GetX();
            player->m_followOffsetY = player->GetY() - object->GetY();
        }
        return;
    }
    if (!IsInteractiveObject(object))
    {
        ShowStaticName(object);
        return;
    }
    // Both sides are booleans, so the menu opens when they agree: shift held with the option on,
    // or not held with it off. ClickObject follows in either case.
    if (WasShiftDownAtLeftRelease() == (GetToggleOption(u"ShiftForContext") != 0))
        RequestContextMenu(SerialOfObject(object));
    ClickObject(object);
}

void CMapGump::DoubleClickAt(int32_t x, int32_t y)
{
    CWorldObject* const object = GetTopObjectAt(x, y, false);
    const CMobile* const mobile = AsMobile(object);
    const CPlayerMobile* const player = g_playerMobile;
    // A double clicked mobile also becomes the current target, unless targeting is active or the
    // option is on.
    if (mobile != nullptr && player != nullptr && !g_targeting.active &&
        GetToggleOption(u"CurrentStatusGump") == 0)
    {
        // Not oneself while riding, nor a mount standing close by to be ridden.
        const bool ownMount = mobile == player && player->IsMounted();
        const bool nearMount = IsMountBody(mobile->GetGraphic()) && IsInSecondTargetList(mobile) &&
                               mobile->IsWithinRange(2, player->GetX(), player->GetY()) &&
                               !player->IsMounted();
        if (!ownMount && !nearMount)
            SetCurrentTarget(mobile);
    }
    DoubleClickObject(object);
}

// Does nothing for a null, dead or non-interactive object, or while targeting is active, even if
// paused. Corpses are used together, other objects singly; a mobile leads to a double-click or
// attack packet, or to a question first.
void DoubleClickObject(CWorldObject* object)
{
    if (object == nullptr || !IsLiveObject(object) || !IsInteractiveObject(object) || g_targeting.active)
        return;
    const uint32_t serial = SerialOfObject(object);
    CMobile* const mobile = AsMobile(object);
    const auto* const item = dynamic_cast<const CItem*>(object);
    if (mobile == nullptr)
    {
        if (item == nullptr || !item->IsCorpse())
        {
            UseObject(object);
            return;
        }
        // Corpses heaped on one spot are all opened.
        CWorldObject* first = object;
        // Goes back to the head of the list first, since corpses can lie on either side of the
        // clicked one.
        while (first->GetPrevious() != nullptr)
            first = first->GetPrevious();
        std::vector<CLiveRef<CWorldObject>> corpses;
        for (CWorldObject* o = first; o != nullptr; o = o->GetNext())
            if (const auto* const other = dynamic_cast<const CItem*>(o);
                other != nullptr && other->IsCorpse() && o->GetX() == object->GetX() &&
                o->GetY() == object->GetY() && o->GetZ() == object->GetZ())
                corpses.emplace_back(o);
        // Using one may change the cell; each is used only while it lives.
        for (const CLiveRef<CWorldObject>& corpse : corpses)
            if (CWorldObject* const o = corpse.Get())
                UseObject(o);
        return;
    }
    if (mobile->IsPlayer() || !IsWarMode())
    {
        // The own paperdoll is asked for with the serial's top bit set.
        const bool ownPaperdoll = mobile->IsPlayer() && !mobile->IsMounted();
        // For example, serial 0x2A goes out as 0x8000002A. A mounted player and other mobiles send
        // the plain serial.
        SendSerialPacket(BuildDoubleClickPacket, ownPaperdoll ? serial | 0x80000000u : serial);
        return;
    }
    // An attack that would flag the player as criminal is not sent here; only the serial goes to
    // the confirmation.
    if (WouldFlagCriminal(mobile))
        ConfirmCriminalAction(serial);
    else
        SendSerialPacket(BuildAttackRequestPacket, serial);
}

// Completes the target with the object, which may be null, or first asks for confirmation when the
// notoriety option is on and the mobile's notoriety makes the act doubtful.
void TargetWorldObject(CWorldObject* object)
{
    const CMobile* const mobile = AsMobile(object);
    if (mobile != nullptr && IsLiveObject(mobile) && GetToggleOption(u"NotorietyQuery") != 0)
    {
        const int32_t notoriety = mobile->GetNotoriety();
        const bool harmfulOnInnocent = g_targeting.kind == 1 && notoriety == 1 && g_playerMobile != nullptr &&
                                       g_playerMobile->GetNotoriety() != 4;
        const bool beneficialOnGuilty =
            g_targeting.kind == 2 && (notoriety == 4 || notoriety == 5 || notoriety == 6);
        if (harmfulOnInnocent || beneficialOnGuilty)
        {
            // The target callback stays: the answer gives it the object.
            g_targeting.active = false;
            g_targeting.kind = 0;
            ResetCursor(kCursorTypeNormal);
            if (g_mapGump != nullptr && IsLiveObject(g_mapGump))
                g_mapGump->ForgetHoveredMobile();
            object->InvalidateOwnRect();
            ConfirmCriminalTarget(mobile->GetSerial());
            return;
        }
    }
    CompleteTarget(object);
    // Completing the target may end the object's life, so it is checked again before the redraw.
    if (object != nullptr && IsLiveObject(object))
        object->InvalidateOwnRect();
}

void PathfindToClickedObject(int32_t x, int32_t y)
{
    if (GetToggleOption(u"AllowPathfind") == 0 || GetWalkQueueState().walkBlocked)
        return;
    CWorldObject* const object = PickObjectAt(x, y, false, false);
    if (object == nullptr)
        return;
    int32_t startX = 0;
    int32_t startY = 0;
    int32_t startZ = 0;
    GetPathStartPosition(startX, startY, startZ);
    // The search runs twice at most: the second call, differing only in its last argument, is made
    // when the first finds no path.
    PathNode* goal =
        FindPath(startX, startY, startZ, object->GetX(), object->GetY(), object->GetZ(), kPathNodeLimit, 0);
    if (goal == nullptr)
        goal = FindPath(startX, startY, startZ, object->GetX(), object->GetY(), object->GetZ(),
                        kPathNodeLimit, 1);
    if (goal == nullptr)
    {
        Bark("Can't get there");
        return;
    }
    StartFollowingPath(goal);
    Bark("Pathfinding!");
    SetCaptureGump(nullptr);
}

void CreateGameAreaGump()
{
    // Calling this again while the gump lives changes nothing.
    if (g_mapGump != nullptr && IsLiveObject(g_mapGump))
        return;
    g_mapGump = new CMapGump();
    g_mapGump->m_visible = 0; // until the player enters the world
    AddGump(g_mapGump, nullptr);
    if (g_clientConfig.allowWindowResize)
        CreateGameAreaEdgeGumps();
}

void ShowGameArea(bool shown)
{
    // Has no effect before the gump is created or after it has died.
    if (g_mapGump != nullptr && IsLiveObject(g_mapGump))
        g_mapGump->m_visible = shown ? 1 : 0;
}
