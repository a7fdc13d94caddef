#pragma once

#include "gump/Gump.h"

#include <cstdint>
#include <map>

class CWorldObject;

// The gump manager: the top-level list in stacking order, the gumps with a special role, the lookup tables
// and the walks over the top-level list. Every pointer here may point at a gump that has gone; the gump
// destructor clears the ones that point at it, and users test them with IsLiveObject anyway.
extern CGump* g_topGump;
extern CGump* g_bottomGump;
extern CGump* g_modalGump;
extern CGump* g_focusGump;
extern CGump* g_hoverGump;
extern CGump* g_captureGump;
extern CGump* g_helpTextPopup;
extern CGump* g_radarGump;
extern CGump* g_optionsGump;
extern CGump* g_toolTipGump;
extern CGump* g_menubarGump;
// Deletion-safe walk cursors: the next gump of a walk in progress, moved on by the destructor of the gump
// they point at.
extern CGump* g_walkCursor;
extern CGump* g_updateCursor;
extern bool g_tearingDownChildren;

struct GumpPosition
{
    int16_t x = -1;
    int16_t y = -1;
};
extern std::map<uint32_t, CGump*> g_namePlates;
extern std::map<uint32_t, uint32_t> g_gumpMasterIds;
extern std::map<uint32_t, GumpPosition> g_gumpPositions;
struct ContainerCascade
{
    int32_t x = 16;
    int32_t y = 16;
};
extern ContainerCascade g_nextContainerPos;

// Start-up and shut-down (the shut-down deletes every gump and frees the drawing buffers).
void InitGumpManager();
void ShutdownGumpManager();

// Links a new gump as the top-most of its list: the parent's children, or the top level without a parent.
void AddGump(CGump* gump, CGump* parent, int32_t unused = 0);
// Takes a gump out of its list (the destructor's unlink); its own links are cleared.
void UnlinkGump(CGump* gump);

void SetKeyboardFocus(CGump* gump);
void ReleaseKeyboardFocus();

// The mouse capture: a gump that fails the liveness test leaves it null.
void SetCaptureGump(CGump* gump);
void ReleaseCaptureGump(const CGump* gump);

[[nodiscard]] CGump* FindGumpForObject(const CWorldObject* object, bool wantPaperdoll, bool wantShop,
                                       CGump* list, bool wantStatus);
// The first top-level gump with that debug name (compared whole), or null.
[[nodiscard]] CGump* FindGumpByDebugName(const char* name);
// The first child of the parent with that debug name, or null.
[[nodiscard]] CGump* FindChildByDebugName(const CGump* parent, const char* name);
[[nodiscard]] bool OverlayHasInteractiveOwner(const CGump* gump);

void CloseAllDisposableGumps();
void CloseDisposableGumps();
void CloseObjectGumps();
void CloseAllGumpsExceptGameArea();
void DestroyEffectGumps();

void RegisterNamePlate(uint32_t serial, CGump* gump);
void UnregisterNamePlate(uint32_t serial, const CGump* gump);
[[nodiscard]] CGump* FindNamePlate(uint32_t serial);
void SetMasterGumpId(uint32_t typeId, uint32_t masterId);
void StoreGumpPosition(uint32_t typeId, int32_t x, int32_t y);
[[nodiscard]] GumpPosition GetGumpPosition(uint32_t typeId);
void ClearGumpPositions();

// Once a frame, from the game step.
void UpdateGumps();

// Deletion-safe walk over the top-level list with one of the two cursors: visit(gump) may delete the gump
// itself or any other gump; every gump still in the list is visited once. Ends at a gump that has gone.
template <typename Visit> void WalkTopLevelGumps(CGump*& cursor, Visit visit);

template <typename Visit> void WalkTopLevelGumps(CGump*& cursor, Visit visit)
{
    CGump* const saved = cursor;
    CGump* gump = g_topGump;
    while (gump != nullptr && IsLiveObject(gump))
    {
        cursor = gump->m_next;
        visit(gump);
        gump = cursor;
    }
    cursor = saved;
}
