#pragma once

#include "render/Rectangle.h"

#include <cstdint>

class CEffectSequence;
class CMissileGump;
class CMobile;
struct StaticArtImage;

// The effect factories: the server's graphical effects become effect gumps (MissileGump.h), added to the
// gump list. Main thread only.

// Effect types of the effect packets.
inline constexpr uint8_t kEffectMoving = 0;
inline constexpr uint8_t kEffectLightning = 1;
inline constexpr uint8_t kEffectFixedAtLocation = 2;
inline constexpr uint8_t kEffectFixedOnObject = 3;

// The arguments of one effect as the factories take them; an effect sequence records them as they stand.
struct EffectArgs
{
    CMobile* source = nullptr; // only mobiles are passed
    CMobile* target = nullptr;
    uint16_t graphic = 0;
    int16_t sourceX = 0;
    int16_t sourceY = 0;
    int16_t sourceZ = 0;
    int16_t targetX = 0;
    int16_t targetY = 0;
    int16_t targetZ = 0;
    uint8_t speed = 0;
    uint8_t duration = 0;
    uint8_t reverse = 0;
    uint8_t bounce = 0;
    uint8_t fixedDirection = 0;
    uint8_t explode = 0;
    uint32_t hue = 0;  // 0 none
    uint32_t mode = 0; // low 4 bits the blend, 0 opaque
};

// The kind of one recorded effect: plain 0 in place, 1 on a mobile, 2 lightning, 3 tile to tile, 4 tile to
// mobile, 5 mobile to tile, 6 mobile to mobile; the hued ones 9..15 in the same order.
enum class EffectRecordKind : int32_t
{
    FixedAtLocation = 0,
    FixedOnObject = 1,
    Lightning = 2,
    LocationToLocation = 3,
    LocationToObject = 4,
    ObjectToLocation = 5,
    ObjectToObject = 6,
    HuedFixedAtLocation = 9,
    HuedFixedOnObject = 10,
    HuedLightning = 11,
    HuedLocationToLocation = 12,
    HuedLocationToObject = 13,
    HuedObjectToLocation = 14,
    HuedObjectToObject = 15,
};
inline constexpr int32_t kHuedRecordOffset = 9;

// The kind an effect of a type becomes (by which ends are mobiles); false for a type that makes nothing.
[[nodiscard]] bool EffectRecordKindFor(uint8_t type, const EffectArgs& args, bool hued,
                                       EffectRecordKind& kind);

// Packet 0x70: by type, moving (0), lightning on the source mobile (1), in place at the source tile (2) or
// on the source mobile (3); other types, and types 1 and 3 without a source mobile, make nothing.
void CreateGraphicEffect(uint8_t type, const EffectArgs& args);
// Packets 0xC0 and 0xC7: the same with the hue and render mode of the arguments.
void CreateHuedGraphicEffect(uint8_t type, const EffectArgs& args);
// Creates, adds and returns the effect of a recorded kind with its owning sequence (null: nothing made).
CMissileGump* CreateEffectOfKind(EffectRecordKind kind, const EffectArgs& args, CEffectSequence* owner);

// Packet 0x23: an item flying between places and containers, created at once (never recorded).
void CreateDragEffectLocToLoc(uint16_t graphic, int32_t sourceX, int32_t sourceY, int32_t sourceZ,
                              int32_t targetX, int32_t targetY, int32_t targetZ, uint8_t speed,
                              bool fixedDirection, bool explode);
void CreateDragEffectLocToObject(uint16_t graphic, int32_t sourceX, int32_t sourceY, int32_t sourceZ,
                                 CMobile* target, uint8_t speed, bool fixedDirection, bool explode);
void CreateDragEffectObjectToLoc(uint16_t graphic, CMobile* source, int32_t targetX, int32_t targetY,
                                 int32_t targetZ, uint8_t speed, bool fixedDirection, bool explode);
void CreateDragEffectObjectToObject(uint16_t graphic, CMobile* source, CMobile* target, uint8_t speed,
                                    bool fixedDirection, bool explode);

// The storm's lightning at a map position.
void CreateLightningAtLocation(int32_t x, int32_t y, int32_t z);

// The static art an effect's graphic shows, or null.
[[nodiscard]] const StaticArtImage* EffectArtImage(uint16_t graphic);

// Draws the static art of a graphic with its top-left at the box's top-left (view pixels), turned about its
// centre by the angle when not 0, clipped, hued when the hue is not 0 and blended by the mode's low 4 bits.
// Returns 0 when the graphic has no art, else 1.
int32_t DrawArtImage(uint16_t graphic, uint8_t angle, const Rectangle& box, const Rectangle& clip,
                     uint32_t hue, uint32_t mode);

// Every effect gump moves with the view's scroll (position, exact position and target point).
void ShiftEffectGumps(int32_t dx, int32_t dy);
// The effects a mobile that is going away had: those on it and those flying to it are deleted.
void DestroyEffectsOfMobile(const CMobile* mobile);
// How many effect gumps are in the gump list (tests, the bench).
[[nodiscard]] int32_t CountEffectGumps();

// Drawing of a mobile's own effects: the rectangle (world pixels) grows by the effects' art, with the
// growth kept in the mobile; each effect is drawn centred on the rectangle. Both stop at the first effect
// without art.
void GrowRectForMobileEffects(CMobile& mobile, Rectangle& rectangle);
void DrawMobileEffects(const CMobile& mobile, const Rectangle& clip);
