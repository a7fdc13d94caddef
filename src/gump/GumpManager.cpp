/*
 * Keeps the gumps in doubly linked lists, one for the top level and one for each parent's
 * children, with the newest gump at the head. AddGump and UnlinkGump change the links, and the
 * closing functions walk the top level and call Destroy(1) on the gumps that pass a test. Keyboard
 * focus, mouse capture, name plates and remembered positions are shared globals beside the lists.
 * UpdateGumps runs the per-frame work in a fixed order. InitGumpManager resets all of it, and
 * ShutdownGumpManager has to delete the gumps before the globals are cleared.
 */
#include "gump/GumpManager.h"

#include "app/OptionTables.h"
#include "comm/SpeechEntry.h"
#include "core/Log.h"
#include "gump/GumpArt.h"
#include "gump/GumpDrawing.h"
#include "gump/GumpNeeds.h"
#include "platform/Clock.h"
#include "render/BackBuffer.h"
#include "windows/character/BarkGump.h"
#include "windows/character/CharacterServices.h"
#include "world/ItemPropsGump.h"

#include <cstring>

// Following m_next from g_topGump goes down the stack to g_bottomGump, and m_prev leads back up.
CGump* g_topGump = nullptr;
CGump* g_bottomGump = nullptr;
CGump* g_modalGump = nullptr;
CGump* g_focusGump = nullptr;
CGump* g_hoverGump = nullptr;
CGump* g_captureGump = nullptr;
CGump* g_helpTextPopup = nullptr;
CGump* g_radarGump = nullptr;
CGump* g_optionsGump = nullptr;
CGump* g_toolTipGump = nullptr;
CGump* g_menubarGump = nullptr;
CGump* g_walkCursor = nullptr;
CGump* g_updateCursor = nullptr;
// While this is set, ReleaseKeyboardFocus drops the focus without calling into the gump that had
// it.
bool g_tearingDownChildren = false;
std::map<uint32_t, CGump*> g_namePlates;
// Maps a type id to the id under which its position is kept, so several types can share one entry
// of g_gumpPositions.
std::map<uint32_t, uint32_t> g_gumpMasterIds;
std::map<uint32_t, GumpPosition> g_gumpPositions;
ContainerCascade g_nextContainerPos;

namespace
{

// Only forgets the pointers and deletes no gump, so gumps that must go have to be destroyed before
// this runs.
void ClearManagerGlobals()
{
    g_topGump = g_bottomGump = g_modalGump = g_focusGump = g_hoverGump = g_captureGump = nullptr;
    g_helpTextPopup = g_radarGump = g_optionsGump = g_toolTipGump = g_menubarGump = nullptr;
    g_walkCursor = g_updateCursor = nullptr;
    g_tearingDownChildren = false;
    g_namePlates.clear();
    g_gumpMasterIds.clear();
    g_gumpPositions.clear();
    g_nextContainerPos = {};
}

// Deletes every top-level gump for which the test holds, through the walk cursor.
template <typename Test> void DeleteTopLevelGumps(Test test)
{
    // The walk puts the next gump in the cursor before the test runs, so destroying the current
    // gump does not lose the place.
    WalkTopLevelGumps(g_walkCursor,
                      [&](CGump* gump)
                      {
                          if (test(gump))
                              gump->Destroy(1);
                      });
}

} // namespace

void InitGumpManager()
{
    ClearManagerGlobals();
    InitGumpDrawing();
}

void ShutdownGumpManager()
{
    // The head is read again on each round, because one Destroy may take other gumps with it. The
    // loop relies on Destroy taking the gump out of the list.
    while (g_topGump != nullptr && IsLiveObject(g_topGump))
        g_topGump->Destroy(1);
    // The tool tip is reached through its own pointer, in case it was not in the top-level list.
    // It is tested after the loop, which may already have deleted it.
    if (IsLiveObject(g_toolTipGump))
        g_toolTipGump->Destroy(1);
    ClearManagerGlobals();
    ShutdownGumpDrawing();
    ClearGumpArtCache();
}

void AddGump(CGump* gump, CGump* parent, int32_t)
{
    if (!IsLiveObject(gump))
        return;
    if (parent != nullptr && !IsLiveObject(parent))
    {
        LogError("gump \"%s\" added to a parent that has gone; it becomes a top-level gump",
                 gump->m_debugName);
        parent = nullptr;
    }
    // A gump already in a list leaves it first, so no list can be joined twice.
    if (gump->m_prev != nullptr || gump->m_next != nullptr || gump->m_parent != nullptr || g_topGump == gump)
        UnlinkGump(gump);
    // References, so the same lines below update either the parent's child list or the global
    // top-level list. Adding C to a list A, B gives C, A, B with the tail still B; in an empty
    // list the new gump becomes both head and tail.
    CGump*& head = parent != nullptr ? parent->m_firstChild : g_topGump;
    CGump*& tail = parent != nullptr ? parent->m_lastChild : g_bottomGump;
    gump->m_prev = nullptr;
    gump->m_next = head;
    if (head != nullptr)
        head->m_prev = gump;
    head = gump;
    if (tail == nullptr)
        tail = gump;
    gump->m_parent = parent;
}

// Closes the gap between the neighbours and moves the head or tail if the gump was at an end. The
// walk cursors are not touched here.
void UnlinkGump(CGump* gump)
{
    CGump* const parent =
        gump->m_parent != nullptr && IsLiveObject(gump->m_parent) ? gump->m_parent : nullptr;
    // Tests the raw pointer, not the live parent: a child whose parent has gone is not a top-level
    // gump. For such a child no head or tail is changed, and only its live neighbours are joined.
    const bool topLevel = gump->m_parent == nullptr;
    if (parent != nullptr || topLevel)
    {
        CGump*& head = parent != nullptr ? parent->m_firstChild : g_topGump;
        CGump*& tail = parent != nullptr ? parent->m_lastChild : g_bottomGump;
        if (head == gump)
            head = gump->m_next;
        if (tail == gump)
            tail = gump->m_prev;
    }
    if (gump->m_prev != nullptr && IsLiveObject(gump->m_prev))
        gump->m_prev->m_next = gump->m_next;
    if (gump->m_next != nullptr && IsLiveObject(gump->m_next))
        gump->m_next->m_prev = gump->m_prev;
    gump->m_prev = gump->m_next = nullptr;
    gump->m_parent = nullptr;
}

void SetKeyboardFocus(CGump* gump)
{
    // Also covers null when there is no focus, so setting the same focus again does not end an
    // edit in progress.
    if (gump == g_focusGump)
        return;
    ReleaseKeyboardFocus();
    g_focusGump = IsLiveObject(gump) ? gump : nullptr;
    RedrawSpeechEntry();
}

void ReleaseKeyboardFocus()
{
    if (g_focusGump == nullptr)
        return;
    CGump* const former = g_focusGump;
    // Cleared before EndKeyboardEdit runs, so a nested call to this function from there finds no
    // focus and returns at once instead of ending the edit twice.
    g_focusGump = nullptr;
    if (g_tearingDownChildren || !IsLiveObject(former))
        return;
    // The kinds that hold an edit in progress finish it.
    if (former->IsGenericGump() || former->IsTextView() || former->IsProfileGump() ||
        former->IsEscalateGump() || former->IsStackGump() || former->IsInputControl() ||
        former->IsUnicodeInputControl() || former->IsBookGump() || former->IsBBMsgGump() ||
        former->IsSkillGump() || former->IsEditListGump() || former->IsUnicodeEditListGump())
        former->EndKeyboardEdit();
    if (IsInGameWorld())
        RedrawSpeechEntry();
}

void SetCaptureGump(CGump* gump)
{
    g_captureGump = IsLiveObject(gump) ? gump : nullptr;
}

void ReleaseCaptureGump(const CGump* gump)
{
    if (g_captureGump == gump)
        g_captureGump = nullptr;
}

// Searches the given list depth first: a gump is tested before its children, and those before its
// next sibling.
CGump* FindGumpForObject(const CWorldObject* object, bool wantPaperdoll, bool wantShop, CGump* list,
                         bool wantStatus)
{
    if (object == nullptr)
        return nullptr;
    const bool isMobile = IsMobileObject(object);
    const bool isContainer = IsContainerObject(object);
    // Without a flag the caller wants the object's ordinary gump: a container window, or for a
    // mobile a gump that is neither paperdoll, shop nor status.
    const bool noWant = !wantPaperdoll && !wantShop && !wantStatus;
    for (CGump* gump = list; gump != nullptr && IsLiveObject(gump); gump = gump->m_next)
    {
        if (gump->m_owner == object)
        {
            // These two kinds match on the owner alone, whatever the flags say.
            if (gump->IsCourseGump() || gump->IsStackGump())
                return gump;
            if (isContainer && gump->IsContainerGump() && noWant)
                return gump;
            if (isMobile)
            {
                const bool paperdoll = gump->IsPaperdollGump();
                const bool shop = gump->IsShopGump();
                const bool status = gump->IsStatusGump();
                if ((paperdoll && wantPaperdoll) || (shop && wantShop) || (status && wantStatus) ||
                    (!paperdoll && !shop && !status && noWant))
                    return gump;
            }
        }
        else if (gump->m_owner == nullptr && isMobile && wantStatus && gump->IsStatusGump() &&
                 gump->m_ownerSerial == GetObjectSerial(object))
            return gump;
        if (CGump* found = FindGumpForObject(object, wantPaperdoll, wantShop, gump->m_firstChild, false))
            return found;
    }
    return nullptr;
}

CGump* FindGumpByDebugName(const char* name)
{
    for (CGump* gump = g_topGump; gump != nullptr && IsLiveObject(gump); gump = gump->m_next)
        if (name != nullptr && std::strcmp(gump->m_debugName, name) == 0)
            return gump;
    return nullptr;
}

CGump* FindChildByDebugName(const CGump* parent, const char* name)
{
    if (!IsLiveObject(parent) || name == nullptr)
        return nullptr;
    for (CGump* gump = parent->m_firstChild; gump != nullptr && IsLiveObject(gump); gump = gump->m_next)
        if (std::strcmp(gump->m_debugName, name) == 0)
            return gump;
    return nullptr;
}

// A property popup counts without a look at its anchor; other overlays need an anchor that is a
// mobile or a corpse.
bool OverlayHasInteractiveOwner(const CGump* gump)
{
    if (!IsLiveObject(gump))
        return false;
    if (gump->IsPropertyPopup())
        return true;
    const CWorldObject* anchor = GetWorldTextAnchorObject(gump);
    return anchor != nullptr && (IsMobileObject(anchor) || IsCorpseObject(anchor));
}

void CloseAllDisposableGumps()
{
    DeleteTopLevelGumps([](CGump* gump) { return gump->IsDisposable(); });
}

void CloseDisposableGumps()
{
    WalkTopLevelGumps(g_walkCursor,
                      [](CGump* gump)
                      {
                          if (!gump->IsDisposable() || gump->IsJournalGump() || gump->IsSkillGump() ||
                              gump->IsRadarGump() || gump->IsPaperdollGump() || gump->IsStatusGump() ||
                              gump->IsItemPropertyGump())
                              return;
                          // Chat windows are minimised and generic gumps answer with button 0 by their own
                          // classes; the rest go.
                          if (gump->IsChatWindow())
                              return;
                          gump->Destroy(1);
                      });
}

// Both conditions must hold: a container window that is not disposable stays open.
void CloseObjectGumps()
{
    DeleteTopLevelGumps(
        [](CGump* gump)
        {
            return gump->IsDisposable() &&
                   (gump->IsContainerGump() || gump->IsBookGump() || gump->IsShopGump() ||
                    gump->IsBillGump() || gump->IsPaperdollGump() || gump->IsSkillGump() ||
                    gump->IsStatusGump() || gump->IsTradeGump() || gump->IsGenericGump());
        });
}

// Unlike the other closing functions this does not ask IsDisposable, so gumps that are not
// disposable go as well unless they are one of the four kinds named here.
void CloseAllGumpsExceptGameArea()
{
    DeleteTopLevelGumps(
        [](CGump* gump)
        {
            return !gump->IsMapGump() && !gump->IsGameAreaEdgeGump() && !gump->IsSpeechLineGump() &&
                   !gump->IsPointerGump();
        });
    RedrawWholeViewNoBackground();
}

void DestroyEffectGumps()
{
    DeleteTopLevelGumps([](CGump* gump) { return gump->IsMissileGump(); });
}

void RegisterNamePlate(uint32_t serial, CGump* gump)
{
    g_namePlates[serial] = gump;
}

void UnregisterNamePlate(uint32_t serial, const CGump* gump)
{
    // The pointer must match too. If plate A and then plate B registered for serial 7, the later
    // removal of A leaves B's entry in place.
    const auto found = g_namePlates.find(serial);
    if (found != g_namePlates.end() && found->second == gump)
        g_namePlates.erase(found);
}

CGump* FindNamePlate(uint32_t serial)
{
    const auto found = g_namePlates.find(serial);
    return found != g_namePlates.end() && IsLiveObject(found->second) ? found->second : nullptr;
}

void SetMasterGumpId(uint32_t typeId, uint32_t masterId)
{
    g_gumpMasterIds[typeId] = masterId;
}

namespace
{

// Follows one step only: with 5 mapped to 9 and 9 mapped to 12, the key for 5 is 9. A type without
// a master is its own key.
uint32_t PositionKey(uint32_t typeId)
{
    const auto master = g_gumpMasterIds.find(typeId);
    return master != g_gumpMasterIds.end() ? master->second : typeId;
}

} // namespace

void StoreGumpPosition(uint32_t typeId, int32_t x, int32_t y)
{
    // Coordinates are kept in 16 bits, so they must lie between -32768 and 32767.
    g_gumpPositions[PositionKey(typeId)] = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

GumpPosition GetGumpPosition(uint32_t typeId)
{
    const auto found = g_gumpPositions.find(PositionKey(typeId));
    // A type with no stored position gives x and y of -1, the defaults of GumpPosition.
    return found != g_gumpPositions.end() ? found->second : GumpPosition{};
}

void ClearGumpPositions()
{
    // The master ids go too, so a type that shared a position uses its own id until
    // SetMasterGumpId is called for it again.
    g_gumpMasterIds.clear();
    g_gumpPositions.clear();
}

// Expired texts are deleted first, so the later steps do not spend work on them.
void UpdateGumps()
{
    // Overhead texts whose time is over go (a deleting walk, so through the cursor).
    const uint32_t now = platform::Ticks();
    DeleteTopLevelGumps(
        [now](CGump* gump)
        { return (gump->IsWorldText() || gump->IsPropertyPopup()) && IsWorldTextExpired(gump, now); });
    RepositionWorldGumps();
    if (IsLiveObject(g_radarGump))
        TickRadarGump(g_radarGump);
    // Uses the second cursor, because an Update may close gumps through a walk that uses
    // g_walkCursor.
    WalkTopLevelGumps(g_updateCursor, [](CGump* gump) { gump->Update(); });
    for (CGump* gump = g_bottomGump; gump != nullptr && IsLiveObject(gump);)
    {
        // Read before the call below, so the way up does not depend on this gump's links
        // afterwards.
        CGump* const above = gump->m_prev;
        if (gump->IsDamageNumbers())
            UpdateDamageNumbersPosition(gump);
        gump = above;
    }
    UpdateItemPropsPopup();
    // Called on each update with true or false, so the labels also learn when the keys are
    // released. The keys are asked for only when the option is on and the player is in the world.
    ShowNameLabels(GetToggleOption(u"ObjectHandles") != 0 && IsInGameWorld() && AreCtrlAndShiftHeld());
}
