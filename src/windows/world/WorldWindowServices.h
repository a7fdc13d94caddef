#pragma once

#include <cstdint>

// What the rest of the client uses of the world interaction windows: the targeting state and the macro target
// wait, the container windows and the house designer. Those windows are not built yet: until they are, no
// container window and no design session is ever open.

class CWorldObject;

struct TargetingState
{
    bool active = false;
    int32_t kind = 0; // 0 neutral, 1 harmful, 2 beneficial
    bool paused = false;
    bool landAllowed = false;
    uint32_t cursorId = 0; // the server's target request, echoed in the answer
};

extern TargetingState g_targeting;
// Set while a macro waits for a target; the world step then runs TickTargetWait.
extern bool g_macroTargetWait;

void TickTargetWait();
// The current target (a double click on a mobile sets it); 0 when none. The target status and marker
// windows that show it, and the last target they keep, are not built yet.
void SetCurrentTarget(const CWorldObject* object);
[[nodiscard]] uint32_t GetCurrentTargetSerial();
void ClearCurrentTarget();
// Whether the object is in the second of the target lists; no target list is kept yet, so never.
[[nodiscard]] bool IsInSecondTargetList(const CWorldObject* object);

// Asks the server for an object's context menu (GeneralInfo 0x13). No context menu window exists yet, so
// there is none to close first.
void RequestContextMenu(uint32_t serial);

// After a step of the player: the bank box closes, and every container window whose container is out of
// reach. No container window exists yet, so nothing closes.
void CloseUnreachableContainers();
// CHouseDesigner::IsActive: a design session is on and the player stands inside the house. Never, until the
// house designer is built.
[[nodiscard]] bool IsHouseDesignerActive();

// The world windows the gump factory builds by kind; each is null until its window is built.
class CGump;
class CWorldObject;
[[nodiscard]] CGump* CreateJournalGump(int32_t x, int32_t y);
[[nodiscard]] CGump* CreateShopGump(CWorldObject* owner, int32_t x, int32_t y);
// A container window showing picture art (width x height) at (x, y).
[[nodiscard]] CGump* CreateContainerGump(CWorldObject* owner, int32_t art, int32_t x, int32_t y,
                                         int32_t width, int32_t height);

// Vendor shop windows and property lists: whether an open shop window lists the serial (an offered or chosen
// amount), and, after the serial's property list arrived, every open shop and bill window laid out again and
// an open mahjong board with a player of that serial redrawn. No such window exists yet.
[[nodiscard]] bool IsListedByShopWindow(uint32_t serial);
void RelayoutWindowsForPropertyList(uint32_t serial);

// Lifting an item. The category of target candidates that lists the object, -1 when none does, and taking a
// serial off a category's list: the candidate lists are not kept yet, so no object is a candidate. The drag
// window (CDragGump, the picture of the lifted item that follows the mouse, built from the lifted-item
// record): null until it is built.
[[nodiscard]] int32_t ClassifyTargetCandidate(const CWorldObject* object);
void RemoveTargetCandidate(uint32_t serial, int32_t category);
[[nodiscard]] CGump* CreateDragGump();
