#pragma once

#include <cstdint>
#include <string>

class CContainerItem;
class CGump;
class CItem;
class CMobile;
class CStaticObject;
class CWorldObject;

// What the player does to world objects: using, lifting, the reach test, and small queries by graphic and
// by container; and the overhead texts of deleted objects, kept a few seconds for their return.

// The item held on the cursor, valid while g_dragging is set.
struct LiftedItem
{
    int16_t sourceX = 0;
    int16_t sourceY = 0;
    int16_t sourceZ = 0;
    uint16_t graphic = 0;
    uint16_t displayedGraphic = 0;
    uint8_t graphicIncrement = 0;
    uint32_t serial = 0;
    uint16_t hue = 0;
    uint16_t displayedHue = 0;
    uint16_t amount = 0;
    uint8_t statusFlags = 0;
    uint32_t tileFlags = 0;
    CContainerItem* container = nullptr;
    CMobile* ownerMobile = nullptr;
    int16_t layer = 0;
};
extern LiftedItem g_liftedItem;
extern bool g_dragging;
// The drag window of the lifted item while g_dragging is set (null when none could be made).
extern CGump* g_dragGump;
// The serial of the object last used by UseObject (the macro player's last-object action).
extern uint32_t g_lastUsedObject;

// The serial held on the cursor; 0 while nothing is.
[[nodiscard]] uint32_t GetLiftedItemSerial();
// Start-up and world entry: nothing lifted.
void ResetLiftedItem();

void UseObject(CWorldObject* object);
// A static's name over itself ("You see: " in the journal); nothing for dynamic objects and for a static
// that already shows a text.
void ShowStaticName(CWorldObject* object);
// Lifts an item; an amount of 0 lets the player choose for a stack.
void PickUpObject(CWorldObject* object, int32_t amount);
[[nodiscard]] bool IsObjectReachable(const CWorldObject* object);
[[nodiscard]] bool IsInsideContainer(const CItem* object, const CItem* container);
[[nodiscard]] int32_t GetContentCount(const CItem* container);
[[nodiscard]] bool IsContainerGraphic(uint16_t graphic);
[[nodiscard]] bool IsMapGraphic(uint16_t graphic);
// The school of a spellbook graphic (1-7), 0 for any other graphic.
[[nodiscard]] int32_t GetSpellbookSchool(uint16_t graphic);
[[nodiscard]] bool IsSpellbookGraphic(uint16_t graphic);

// After an attribute of the object changed: for kinds 1 and 2 the status windows of the object redraw.
void RefreshGumpsOfObject(const CWorldObject* object, int32_t changeKind);

// The tile data animation id of the object's graphic (without its increment); -1 for no object.
[[nodiscard]] int32_t GetTileAnimId(const CStaticObject* object);

// An overhead text of a deleted object, kept for its return.
struct SavedBark
{
    uint32_t serial = 0;
    uint8_t kind = 1; // 1: 8-bit text; 0: UTF-16 text
    std::string text;
    std::u16string wideText;
    std::string language;
    uint16_t hue = 0;
    uint16_t font = 0;
    uint8_t age = 0;
    int32_t timing[2] = {0, 0};
};
// Before the server deletes an object: its overhead texts, newest first, join the end of the saved list.
void SaveObjectBarks(const CWorldObject* object);
// Appends one saved text, age 0.
void AddSavedBark(const SavedBark& bark);
// Gives an object that the store creates the texts saved for its serial; they leave the list.
void RestoreObjectBarks(CStaticObject* object);
// Once a second: texts older than four passes are dropped.
void AgeSavedBarks();
[[nodiscard]] size_t GetSavedBarkCount();
void ClearSavedBarks();
