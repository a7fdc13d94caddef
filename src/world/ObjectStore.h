#pragma once

#include <cstdint>

class CItem;
class CPlayerMobile;
class CStaticObject;
class CWorldObject;

// What a server update says about one dynamic object.
struct ObjectUpdateRecord
{
    uint32_t serial = 0;
    uint16_t graphic = 0;
    uint8_t increment = 0;
    uint16_t amount = 0;
    int16_t x = 0;
    int16_t y = 0;
    int8_t z = 0;
    uint8_t direction = 0; // bit 7 running
    uint16_t hue = 0;
    uint8_t statusFlags = 0;
};

// One item of a container's contents.
struct ContainerEntryRecord
{
    uint32_t serial = 0;
    uint16_t graphic = 0;
    uint8_t increment = 0;
    uint16_t amount = 0;
    int16_t x = 0;
    int16_t y = 0;
    uint32_t containerSerial = 0;
    uint16_t hue = 0;
};

// Start-up (and tests): every list empty, no player, mobile count 0 after what exists is released.
void InitWorldStore();
// Exit handler: every object released, the player included.
void ShutdownWorldStore();

// The player's mobile (made at start-up; replaced when called again).
CPlayerMobile* CreatePlayerMobile(uint32_t serial, uint16_t body);

// The player when its serial matches, else the first object of the serial list with it.
[[nodiscard]] CItem* FindObjectBySerial(uint32_t serial);

// The hue of every server update: 0 keeps its 0x8000 bit, 3000 and above become hue 1 with the top bits.
[[nodiscard]] uint16_t NormalizeHue(uint16_t hue);

// Creates or updates one dynamic object; the object, or null when it was dropped or released at once
// (outside the update range).
CItem* UpdateObjectFromServer(const ObjectUpdateRecord& record);
// One item of ContainerItem or ContainerContents; null when the container is unknown or refused.
CItem* PutItemInContainerFromServer(const ContainerEntryRecord& record);
// DeleteObject: the object with the serial is released (dying mobiles excepted), its overhead texts saved;
// unknown serials ignored.
void DeleteObjectFromServer(uint32_t serial);

// The per-tick update: releases objects that left the range, and walks the mobiles' queued moves.
void UpdateWorldObjects();
void RefreshRangeAfterUpdateRangeChange();
// Every object but the player; the player's items on layers 26..29 stay.
void ClearWorld();

[[nodiscard]] int32_t GetGroundZ(int32_t x, int32_t y);
[[nodiscard]] CWorldObject* GetTopObjectAt(int32_t viewX, int32_t viewY, bool secondPass);
[[nodiscard]] CStaticObject* GetTopObjectAtZ(int32_t x, int32_t y, int32_t z);
