#pragma once

#include "render/Rectangle.h"

#include <array>
#include <cstdint>
#include <set>
#include <span>

class CItem;
class CMobile;

// Mobiles, their mounts and corpses drawn from animation frames: the shadow, the mount, the body and the
// equipment in a per-direction layer order, with the hue rules of hidden, dead, highlighted and marked
// mobiles. Drawing and bounds themselves are the operations of CMobile, CPlayerMobile and CCorpse.

// Hues as hue table entries (the body drawer passes a hue value as the entry itself).
inline constexpr uint16_t kGhostHue = 995; // hidden and dead drawing
inline constexpr uint16_t kMarkedHue = 8;
inline constexpr uint16_t kHelpCallHue = 53;
inline constexpr uint16_t kMarkedHelpCallHue = 368;
inline constexpr uint16_t kSubstitutedLegsHue = 1175;
inline constexpr uint32_t kPartialHueBit = 0x8000; // the blitter recolours grey pixels only
inline constexpr uint8_t kHiddenStatus = 0x80;
inline constexpr uint16_t kFirstUndrawnBody = 1000;

// What decides the highlight and marker hues but belongs to windows and packets that own it: the game-area
// window (the mobile under the mouse, the target cursor), the attack target (packet 0xAA), the marked serials
// of the current shard session (packet 0xC4) and the mobile of the shown help call (packet 0xC3).
struct MobileHueSources
{
    uint32_t mouseOverSerial = 0;
    bool targetCursorUp = false;
    uint32_t attackTargetSerial = 0;
    const std::set<uint32_t>* markedSerials = nullptr;
    uint32_t helpCallSerial = 0;
};
extern MobileHueSources g_mobileHueSources;

// Set while an object slice draws a band of its parent: mobiles are then not cut at their feet.
extern bool g_sliceDrawing;

// The body a mount item shows (200 for an item that is no mount), and whether a body is a mount's.
[[nodiscard]] int32_t GetMountBody(uint16_t itemGraphic);
[[nodiscard]] bool IsMountBody(int32_t body);

// The mount's rectangle (world pixels) for a rider anchored at (x, y), and how far the rider sits above
// the mount's anchor. False when the mobile has no mount or its frame is missing.
[[nodiscard]] bool GetMountBounds(CMobile& mobile, int32_t x, int32_t y, Rectangle& rectangle,
                                  int32_t& riderLift);

// Positions 0..24 of the layer draw order of a direction; position 0 is the mount, drawn separately. The
// alternate order (layer 13 first) serves a layer-13 item of animation id 921..925.
[[nodiscard]] std::span<const uint8_t, 25> GetLayerDrawOrder(uint32_t direction, bool alternate);
[[nodiscard]] constexpr bool UsesAlternateLayerOrder(int32_t layer13AnimId)
{
    return layer13AnimId >= 921 && layer13AnimId <= 925;
}

// The body drawn for a body number: the ghost bodies 402, 403, 607 and 608 show their living forms.
[[nodiscard]] constexpr int32_t DrawnBodyOf(int32_t body)
{
    switch (body)
    {
    case 402:
        return 400;
    case 403:
        return 401;
    case 607:
        return 605;
    case 608:
        return 606;
    default:
        return body;
    }
}

// Bodies drawn without a shadow.
[[nodiscard]] constexpr bool IsShadowlessBody(int32_t body)
{
    return body == 21 || body == 52 || body == 95 || body == 150 || body == 151 || body == 221;
}

// The anchor of a mobile (world pixels): its feet at the step it has not covered yet, and the base line.
struct MobileAnchor
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t baseLine = 0;
};
[[nodiscard]] MobileAnchor GetMobileAnchor(const CMobile& mobile);

// True when the tile of the item's displayed graphic asks its hue to recolour grey pixels only.
[[nodiscard]] bool HasPartialHueTile(const CItem* item);
