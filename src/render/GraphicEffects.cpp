/*
 * Turns effect requests into CMissileGump objects and draws static art for them. Packet effects go
 * through CreateByType, which picks a record kind from the type and the ends that are mobiles,
 * then either appends a record while a sequence is being recorded or calls CreateEffectOfKind at
 * once. Drag effects and the storm's lightning skip the recording. A mobile's own effects hang on
 * a list from m_firstEffect through m_nextOnMobile, which the growing and drawing functions
 * follow, while scrolling and counting walk the top-level gumps.
 */
#include "render/GraphicEffects.h"

#include "core/Log.h"
#include "gump/GumpManager.h"
#include "render/ArtCache.h"
#include "render/ArtDrawing.h"
#include "render/ColourTables.h"
#include "render/EffectSequence.h"
#include "render/MissileGump.h"
#include "render/Projection.h"
#include "render/SpanRoutines.h"
#include "world/Mobile.h"

#include <memory>

namespace
{

// Static graphics 0..0x3FFF have art ids 0x4000 + graphic.
constexpr uint32_t kStaticArtBase = 0x4000;
constexpr uint32_t kStaticGraphicCount = 0x4000;

// Keeps out graphics past the static range: 0x3FFF is accepted as art id 0x7FFF, 0x4000 is logged
// and refused.
bool HasStaticArtRange(uint16_t graphic)
{
    if (graphic < kStaticGraphicCount)
        return true;
    LogMessage("GraphicEffect: graphic 0x%04X is past the art table, ignored", graphic);
    return false;
}

void CreateByType(uint8_t type, const EffectArgs& args, bool hued)
{
    EffectRecordKind kind{};
    if (!EffectRecordKindFor(type, args, hued, kind))
    {
        // These two types fail for want of a source mobile and are logged; an unknown type is
        // dropped without a log line.
        if (type == kEffectLightning || type == kEffectFixedOnObject)
            LogMessage("GraphicEffect: type %u names no mobile as its source, ignored", type);
        return;
    }
    // Lightning is exempt because its Init call takes no graphic, so whatever the arguments hold
    // there does not matter.
    if (type != kEffectLightning && !HasStaticArtRange(args.graphic))
        return;
    // While a sequence records, the factory call is recorded instead of made.
    if (IsSequencing())
    {
        AppendEffectRecord(kind, args);
        return;
    }
    (void)CreateEffectOfKind(kind, args, nullptr);
}

// Leaves duration, hue and mode at 0: a drag effect is created with a plain kind, which would
// ignore the last two anyway.
EffectArgs DragArgs(uint16_t graphic, uint8_t speed, bool fixedDirection, bool explode)
{
    EffectArgs args;
    args.graphic = graphic;
    args.speed = speed;
    args.fixedDirection = fixedDirection ? 1 : 0;
    args.explode = explode ? 1 : 0;
    return args;
}

// Effect arguments hold 16-bit coordinates, so a value outside -32768..32767 does not survive the
// cast.
void SetSourceTile(EffectArgs& args, int32_t x, int32_t y, int32_t z)
{
    args.sourceX = static_cast<int16_t>(x);
    args.sourceY = static_cast<int16_t>(y);
    args.sourceZ = static_cast<int16_t>(z);
}

void SetTargetTile(EffectArgs& args, int32_t x, int32_t y, int32_t z)
{
    args.targetX = static_cast<int16_t>(x);
    args.targetY = static_cast<int16_t>(y);
    args.targetZ = static_cast<int16_t>(z);
}

// Goes straight to CreateEffectOfKind without asking IsSequencing, so an item's flight is created
// even while a sequence is being recorded.
void CreateDragEffect(EffectRecordKind kind, const EffectArgs& args)
{
    if (HasStaticArtRange(args.graphic))
        (void)CreateEffectOfKind(kind, args, nullptr);
}

template <typename Visit> void ForEachEffectGump(Visit visit)
{
    WalkTopLevelGumps(g_walkCursor,
                      [&visit](CGump* gump)
                      {
                          if (gump->IsMissileGump())
                              visit(*static_cast<CMissileGump*>(gump));
                      });
}

} // namespace

// Tests the mobiles for null, not for being alive; CreateEffectOfKind does that when the effect is
// made. On false, kind is left untouched.
bool EffectRecordKindFor(uint8_t type, const EffectArgs& args, bool hued, EffectRecordKind& kind)
{
    int32_t plain = 0;
    switch (type)
    {
    case kEffectMoving:
        if (args.source != nullptr)
            plain = static_cast<int32_t>(args.target != nullptr ? EffectRecordKind::ObjectToObject
                                                                : EffectRecordKind::ObjectToLocation);
        else
            plain = static_cast<int32_t>(args.target != nullptr ? EffectRecordKind::LocationToObject
                                                                : EffectRecordKind::LocationToLocation);
        break;
    case kEffectLightning:
        if (args.source == nullptr)
            return false;
        plain = static_cast<int32_t>(EffectRecordKind::Lightning);
        break;
    case kEffectFixedAtLocation:
        plain = static_cast<int32_t>(EffectRecordKind::FixedAtLocation);
        break;
    case kEffectFixedOnObject:
        if (args.source == nullptr)
            return false;
        plain = static_cast<int32_t>(EffectRecordKind::FixedOnObject);
        break;
    default:
        return false;
    }
    // A moving effect from a mobile to a tile is 5, and 14 when hued.
    kind = static_cast<EffectRecordKind>(plain + (hued ? kHuedRecordOffset : 0));
    return true;
}

void CreateGraphicEffect(uint8_t type, const EffectArgs& args)
{
    CreateByType(type, args, false);
}

void CreateHuedGraphicEffect(uint8_t type, const EffectArgs& args)
{
    CreateByType(type, args, true);
}

CMissileGump* CreateEffectOfKind(EffectRecordKind kind, const EffectArgs& args, CEffectSequence* owner)
{
    // Undoes the offset of EffectRecordKindFor: 14 becomes 5 with hued set. The plain kinds get
    // hue and mode 0 whatever the arguments carry, and the gap values 7 and 8 end in the default
    // case.
    int32_t plain = static_cast<int32_t>(kind);
    const bool hued = plain >= kHuedRecordOffset;
    if (hued)
        plain -= kHuedRecordOffset;
    const uint32_t hue = hued ? args.hue : 0;
    const uint32_t mode = hued ? args.mode : 0;
    const bool fixed = args.fixedDirection != 0;
    const bool explode = args.explode != 0;
    // A recorded effect may be played after its mobile has gone, so an end that must be a mobile
    // is tested here, before an Init call uses it.
    const auto needs = [](const CMobile* mobile) { return mobile != nullptr && IsLiveObject(mobile); };
    // Held by a unique_ptr so that the early returns below delete the unused effect.
    auto effect = std::make_unique<CMissileGump>();
    switch (static_cast<EffectRecordKind>(plain))
    {
    case EffectRecordKind::FixedAtLocation:
        effect->InitFixedAtLocation(args.sourceX, args.sourceY, args.sourceZ, args.graphic, args.speed,
                                    args.duration, args.reverse != 0, args.bounce != 0, hue, mode);
        break;
    case EffectRecordKind::FixedOnObject:
        if (!needs(args.source))
            return nullptr;
        effect->InitFixedOnObject(args.source, args.graphic, args.speed, args.duration, args.reverse != 0,
                                  args.bounce != 0, hue, mode);
        break;
    case EffectRecordKind::Lightning:
        if (!needs(args.source))
            return nullptr;
        effect->InitLightningOnObject(args.source, hue, mode);
        break;
    case EffectRecordKind::LocationToLocation:
        effect->InitLocationToLocation(args.graphic, args.sourceX, args.sourceY, args.sourceZ, args.targetX,
                                       args.targetY, args.targetZ, args.speed, fixed, explode, hue, mode);
        break;
    case EffectRecordKind::LocationToObject:
        if (!needs(args.target))
            return nullptr;
        effect->InitLocationToObject(args.graphic, args.sourceX, args.sourceY, args.sourceZ, args.target,
                                     args.speed, fixed, explode, hue, mode);
        break;
    case EffectRecordKind::ObjectToLocation:
        if (!needs(args.source))
            return nullptr;
        effect->InitObjectToLocation(args.graphic, args.source, args.targetX, args.targetY, args.targetZ,
                                     args.speed, fixed, explode, hue, mode);
        break;
    case EffectRecordKind::ObjectToObject:
        if (!needs(args.source) || !needs(args.target))
            return nullptr;
        effect->InitObjectToObject(args.graphic, args.source, args.target, args.speed, fixed, explode, hue,
                                   mode);
        break;
    default:
        return nullptr;
    }
    // The owning sequence is set before the gump joins the list. After release the unique_ptr no
    // longer deletes it, and the caller gets a pointer to a listed gump.
    effect->m_sequence = owner;
    CMissileGump* const added = effect.release();
    AddGump(added, nullptr);
    return added;
}

void CreateDragEffectLocToLoc(uint16_t graphic, int32_t sourceX, int32_t sourceY, int32_t sourceZ,
                              int32_t targetX, int32_t targetY, int32_t targetZ, uint8_t speed,
                              bool fixedDirection, bool explode)
{
    EffectArgs args = DragArgs(graphic, speed, fixedDirection, explode);
    SetSourceTile(args, sourceX, sourceY, sourceZ);
    SetTargetTile(args, targetX, targetY, targetZ);
    CreateDragEffect(EffectRecordKind::LocationToLocation, args);
}

void CreateDragEffectLocToObject(uint16_t graphic, int32_t sourceX, int32_t sourceY, int32_t sourceZ,
                                 CMobile* target, uint8_t speed, bool fixedDirection, bool explode)
{
    EffectArgs args = DragArgs(graphic, speed, fixedDirection, explode);
    SetSourceTile(args, sourceX, sourceY, sourceZ);
    args.target = target;
    CreateDragEffect(EffectRecordKind::LocationToObject, args);
}

void CreateDragEffectObjectToLoc(uint16_t graphic, CMobile* source, int32_t targetX, int32_t targetY,
                                 int32_t targetZ, uint8_t speed, bool fixedDirection, bool explode)
{
    EffectArgs args = DragArgs(graphic, speed, fixedDirection, explode);
    args.source = source;
    SetTargetTile(args, targetX, targetY, targetZ);
    CreateDragEffect(EffectRecordKind::ObjectToLocation, args);
}

void CreateDragEffectObjectToObject(uint16_t graphic, CMobile* source, CMobile* target, uint8_t speed,
                                    bool fixedDirection, bool explode)
{
    EffectArgs args = DragArgs(graphic, speed, fixedDirection, explode);
    args.source = source;
    args.target = target;
    CreateDragEffect(EffectRecordKind::ObjectToObject, args);
}

// No record kind describes lightning at a tile, so this one builds its gump directly and is not
// recorded in a sequence.
void CreateLightningAtLocation(int32_t x, int32_t y, int32_t z)
{
    auto* const bolt = new CMissileGump();
    bolt->InitLightningAtLocation(x, y, z);
    AddGump(bolt, nullptr);
}

const StaticArtImage* EffectArtImage(uint16_t graphic)
{
    // The sum is 32 bits wide: graphic 0x0E20 gives id 0x4E20, and even 0xFFFF does not wrap.
    return GetStaticArtImage(kStaticArtBase + graphic);
}

int32_t DrawArtImage(uint16_t graphic, uint8_t angle, const Rectangle& box, const Rectangle& clip,
                     uint32_t hue, uint32_t mode)
{
    const StaticArtImage* const image = EffectArtImage(graphic);
    if (image == nullptr)
        return 0;
    BuildRenderTables();
    const bool hued = hue != 0;
    const bool blended = !IsOpaqueBlendMode(mode);
    // Hue N uses ramp N - 1.
    const uint32_t entry = hued ? (hue & 0x3FFFu) - 1u : 0u;
    // A span routine receives just the destination, the source and a count, so the blend table,
    // and further down the hue entry, have to be chosen before drawing starts.
    if (blended)
        SelectBlendTable(mode);
    if (angle != 0)
    {
        // The bounds are those of the turned image relative to the box's corner, and may start
        // below 0: a 40 by 20 image turned a quarter about its centre covers 20 by 40 from (10,
        // -10).
        const Rectangle turned = RotateRectBounds(angle, {0, 0, image->width, image->height});
        const int32_t x = box.left + turned.left;
        const int32_t y = box.top + turned.top;
        if (hued && blended)
            DrawArtRotatedHueBlendInRect(image, turned, x, y, angle, clip, entry);
        else if (hued)
            DrawArtRotatedGreyHueInRect(image, turned, x, y, angle, clip, entry);
        else if (blended)
            DrawArtRotatedBlendInRect(image, turned, x, y, angle, clip);
        else
            DrawArtRotatedInRect(image, turned, x, y, angle, clip);
        // 1 says that the art exists, not that a pixel was written; a fully clipped image answers
        // the same.
        return 1;
    }
    SpanRoutine span = CopyRow;
    if (hued)
    {
        SetCurrentHueEntry(entry);
        span = blended ? HueRowByGreenBlendTable : HueRowByGreen;
    }
    else if (blended)
        span = BlendRowTable;
    DrawArtClipped(span, image, clip, box.left, box.top);
    return 1;
}

void ShiftEffectGumps(int32_t dx, int32_t dy)
{
    if (dx == 0 && dy == 0)
        return;
    ForEachEffectGump(
        [dx, dy](CMissileGump& effect)
        {
            // The drawn corner, the exact position and the target point shift by the same amount,
            // so the distance a flying effect still has to cover is unchanged.
            effect.m_x += dx;
            effect.m_y += dy;
            effect.m_positionX += dx;
            effect.m_positionY += dy;
            effect.m_targetScreenX += dx;
            effect.m_targetScreenY += dy;
        });
}

void DestroyEffectsOfMobile(const CMobile* mobile)
{
    if (mobile == nullptr)
        return;
    // Taken off the mobile first, so that no effect puts the departing mobile back into the grid.
    auto* const self = const_cast<CMobile*>(mobile);
    for (CMissileGump* effect = self->m_firstEffect; effect != nullptr;)
    {
        // The link is read before it is cleared, since clearing it first would lose the rest of
        // the list.
        CMissileGump* const next = effect->m_nextOnMobile;
        effect->m_nextOnMobile = nullptr;
        effect = next;
    }
    self->m_firstEffect = nullptr;
    ForEachEffectGump(
        [mobile](CMissileGump& effect)
        {
            // Matched by target pointer among the gumps, because the mobile's own list has just
            // been emptied.
            if (effect.m_targetMobile == mobile)
                effect.Destroy(1);
        });
}

int32_t CountEffectGumps()
{
    int32_t count = 0;
    ForEachEffectGump([&count](CMissileGump&) { ++count; });
    return count;
}

void GrowRectForMobileEffects(CMobile& mobile, Rectangle& rectangle)
{
    // Starting from 0 on each call keeps growth from piling up over repeated calls.
    mobile.m_effectGrowthX = 0;
    mobile.m_effectGrowthY = 0;
    for (const CMissileGump* effect = mobile.m_firstEffect; effect != nullptr;
         effect = effect->m_nextOnMobile)
    {
        const StaticArtImage* const image = EffectArtImage(effect->CurrentGraphic());
        if (image == nullptr)
            return;
        // Each effect is measured against the rectangle as grown so far, so the total follows the
        // largest art rather than the sum. With a rectangle 44 wide, art 64 wide adds 10 on both
        // sides, and a following art 60 wide gives -2 and adds nothing.
        const int32_t wider = (image->width - rectangle.Width()) / 2;
        if (wider > 0)
        {
            rectangle.left -= wider;
            rectangle.right += wider;
            mobile.m_effectGrowthX += wider;
        }
        const int32_t taller = (image->height - rectangle.Height()) / 2;
        if (taller > 0)
        {
            rectangle.top -= taller;
            rectangle.bottom += taller;
            mobile.m_effectGrowthY += taller;
        }
    }
}

void DrawMobileEffects(const CMobile& mobile, const Rectangle& clip)
{
    const Rectangle& r = mobile.GetRect();
    // The mobile's rectangle is in world pixels and drawing wants view pixels, hence the scroll is
    // subtracted. Left 1000, right 1044 and a scroll of 900 give centre 122, and art 64 wide
    // starts at 90. Equal growth on both sides does not move this centre.
    const int32_t centreX = (r.left + r.right) / 2 - GetViewScrollX();
    const int32_t centreY = (r.top + r.bottom) / 2 - GetViewScrollY();
    for (const CMissileGump* effect = mobile.m_firstEffect; effect != nullptr;
         effect = effect->m_nextOnMobile)
    {
        const StaticArtImage* const image = EffectArtImage(effect->CurrentGraphic());
        if (image == nullptr)
            return;
        const int32_t left = centreX - image->width / 2;
        const int32_t top = centreY - image->height / 2;
        (void)DrawArtImage(effect->CurrentGraphic(), effect->m_angle,
                           {left, top, left + image->width, top + image->height}, clip, effect->m_hue,
                           effect->m_mode);
    }
}
