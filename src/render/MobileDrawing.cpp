/*
 * Paints, measures and hit-tests mobiles from animation frames of the body, the mount and the worn
 * items, all placed around one anchor. Draw, ComputeBounds and HitTest hand a sitting mobile to
 * its own sitting methods; otherwise they take body and mount, and for human bodies the worn
 * layers too. The body frame is loaded first, because that load sets the action from which the
 * mount's action is derived. A later load replaces the frame, so the body is loaded again after
 * the mount, or its measures are copied beforehand. Bounds and hit tests work in world pixels,
 * while drawing subtracts the view scroll.
 */
#include "render/MobileDrawing.h"

#include "data/ArtLoader.h"
#include "data/BodyConversion.h"
#include "data/DefTable.h"
#include "data/MobTypes.h"
#include "data/SittingRenderer.h"
#include "render/AnimationDrawing.h"
#include "render/BodyAnimation.h"
#include "render/GraphicEffects.h"
#include "render/NotorietyHues.h"
#include "render/Projection.h"
#include "windows/character/WornLayers.h"
#include "world/DeathTable.h"
#include "world/Mobile.h"
#include "world/ObjectInteractions.h"
#include "world/TileData.h"
#include "world/Walking.h"

#include <algorithm>
#include <cstdlib>

MobileHueSources g_mobileHueSources;
bool g_sliceDrawing = false;

namespace
{

struct MountBodyRow
{
    uint16_t item;
    int16_t body;
};

// Wider than kMountTable, which adds the rider's lift for some of these items. Item 16034, for
// example, gives body 204 here but has no row there, so its rider gets no lift. The bodies listed
// here must also be accepted by IsMountBody.
constexpr MountBodyRow kMountBodies[] = {
    {16016, 276}, {16017, 277}, {16018, 284}, {16020, 243}, {16021, 169}, {16023, 195}, {16024, 194},
    {16026, 193}, {16027, 192}, {16028, 191}, {16029, 192}, {16030, 190}, {16032, 226}, {16033, 228},
    {16034, 204}, {16035, 210}, {16036, 218}, {16037, 219}, {16038, 220}, {16039, 116}, {16040, 117},
    {16041, 114}, {16042, 115}, {16043, 170}, {16044, 171}, {16045, 132}, {16047, 120}, {16048, 121},
    {16049, 119}, {16050, 118}, {16051, 144}, {16052, 122}, {16053, 177}, {16054, 178}, {16055, 179},
    {16056, 188}, {16058, 187}, {16059, 793}, {16060, 791}, {16061, 794}, {16062, 799}, {16069, 213},
};
// Also the body of item 16031, which has no row above and reaches 200 through this fallback;
// ReverseMountItem maps 200 back to that item.
constexpr int32_t kNoMountBody = 200;

// The mount table: the body a mount item shows and how far its rider sits above the mount's anchor.
struct MountRow
{
    uint16_t item;
    int16_t body;
    // Subtracted from the rider's y: 9 raises the rider nine pixels, -5 lowers it five.
    int8_t riderLift;
};

// The size is written out and must follow the number of rows: a larger size would append zeroed
// rows that match item 0. Where an item stands in both tables, the bodies agree.
constexpr MountRow kMountTable[20] = {
    {16045, 132, 4},  {16028, 191, 4}, {16052, 122, 9}, {16027, 192, 9}, {16056, 188, 7},
    {16029, 192, 9},  {16058, 187, 7}, {16026, 193, 7}, {16059, 793, 9}, {16023, 195, -5},
    {16060, 791, -5}, {16024, 194, 1}, {16061, 794, 1}, {16020, 243, 1}, {16062, 799, 1},
    {16021, 169, -5}, {16016, 276, 1}, {16017, 277, 0}, {16018, 284, 9}, {16069, 213, 1},
};

// Indexed by direction, painted from left to right, so a later layer covers an earlier one. The
// rows differ only in where layers 2, 20 and 21 stand: direction 3 paints layer 20 before the
// other worn layers, directions 1, 2, 4 and 5 end with layer 2, and 0, 6 and 7 end with 20.
constexpr std::array<std::array<uint8_t, 25>, 8> kLayerOrder = {{
    {25, 5, 4, 3, 24, 13, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21, 20},
    {25, 5, 4, 3, 24, 13, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 21, 20, 2},
    {25, 5, 4, 3, 24, 13, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 21, 20, 2},
    {25, 20, 5, 4, 3, 24, 13, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21},
    {25, 5, 4, 3, 24, 13, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 21, 20, 2},
    {25, 5, 4, 3, 24, 13, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 21, 20, 2},
    {25, 5, 4, 3, 24, 13, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21, 20},
    {25, 5, 4, 3, 24, 13, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21, 20},
}};
// The same rows with layer 13 moved ahead of 5, 4 and 3, so that those three paint over it instead
// of under it.
constexpr std::array<std::array<uint8_t, 25>, 8> kAlternateLayerOrder = {{
    {25, 13, 5, 4, 3, 24, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21, 20},
    {25, 13, 5, 4, 3, 24, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 21, 20, 2},
    {25, 13, 5, 4, 3, 24, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 21, 20, 2},
    {25, 20, 13, 5, 4, 3, 24, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21},
    {25, 13, 5, 4, 3, 24, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 21, 20, 2},
    {25, 13, 5, 4, 3, 24, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 21, 20, 2},
    {25, 13, 5, 4, 3, 24, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21, 20},
    {25, 13, 5, 4, 3, 24, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21, 20},
}};

// It keeps its place in the order tables, so each loop over the layers has to skip it.
constexpr uint8_t kNeverDrawnLayer = 21;
constexpr uint8_t kRobeLayer = 22;
constexpr uint16_t kDeathRobe = 8270;
// Lies just past the actions 0 to 12 that a mount can take over unchanged. Callers compare with it
// before they load a mount frame.
constexpr uint8_t kHiddenMountAction = 13;

const MountRow* FindMountRow(uint16_t item)
{
    for (const MountRow& row : kMountTable)
        if (row.item == item)
            return &row;
    return nullptr;
}

// The mount item shown for a body that body.def put in place of a mount body.
uint16_t ReverseMountItem(int32_t replacement)
{
    // None of the items returned here has a row in kMountTable. A mount replaced by body.def
    // therefore takes its body from the tile data and gives its rider a lift of 0.
    switch (replacement)
    {
    case 200:
        return 16031;
    case 204:
        return 16034;
    case 210:
        return 16035;
    case 218:
        return 16036;
    case 219:
        return 16037;
    case 226:
        return 16032;
    case 228:
        return 16033;
    default:
        return 16038;
    }
}

const DefEntry* BodyDefEntry(int32_t body)
{
    const CDefTable* const table = g_defTables.body.get();
    // A table that is not loaded and a body without an entry both give null, so callers need a
    // single test.
    return table != nullptr && table->Has(body) ? table->Find(body) : nullptr;
}

bool IsEquipmentAnimId(int32_t id)
{
    // Both ends are included. ComputeDrawRect applies the same range to mount bodies, so mount
    // body 793 passes and 204 does not.
    return id >= 400 && id <= 999;
}

Rectangle Union(const Rectangle& a, const Rectangle& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// The rectangle of a frame whose anchor is at (x, bottom + cy): bottom = y - cy, left by the mirror.
Rectangle FrameRect(const AnimationFrame& frame, bool mirrored, int32_t x, int32_t y)
{
    // A frame 40 wide and 60 high with centre (15, -5), anchored at (100, 200), gets bottom 205,
    // top 145, left 85 and right 125. Mirrored, the centre counts from the other side: 40 - 15 =
    // 25, so left is 75 and right 115.
    Rectangle r;
    r.bottom = y - frame.centreY;
    r.top = r.bottom - frame.height;
    r.left = x - (mirrored ? frame.width - frame.centreX : frame.centreX);
    r.right = r.left + frame.width;
    return r;
}

// The mobile's state as the frame load reads it; the player's counter and running flag are the walking
// code's.
BodyAnimationRequest BodyRequest(const CMobile& mobile, int32_t body)
{
    BodyAnimationRequest request;
    // Mount bodies and equipment animation ids pass through here as well, so that each part is
    // asked for in the direction and frame of the same mobile.
    request.body = body;
    request.direction = mobile.GetDirection();
    request.frameNumber = mobile.GetActionFrame();
    request.actionOffset = mobile.GetActionOffset();
    if (mobile.IsPlayer())
    {
        request.frameCounter = GetWalkQueueState().animationCounter;
        request.running = GetWalkQueueState().running;
    }
    else
    {
        request.frameCounter = mobile.GetFrameCounter();
        request.running = mobile.IsRunning();
    }
    return request;
}

// The loader receives the mobile itself and writes the pose back into it, so this has to run
// before anything that reads m_actionNumber for the current frame. The group and frame outputs are
// not needed here.
const AnimationFrame* LoadBodyFrame(CMobile& mobile, int32_t body)
{
    int32_t group = 0;
    int32_t frame = 0;
    return GetArtLoader().LoadAnimationFrame(BodyRequest(mobile, body), mobile.m_actionNumber, group, frame,
                                             &mobile, nullptr, true);
}

// The mount and what it shows: its body, its action as the rider's action maps to it, its hue and the
// rider's lift.
struct Mount
{
    int32_t body = 0;
    int16_t action = 0;
    uint16_t hue = 0;
    // Used by drawing and hit testing. It is 0 for a graphic without a row in kMountTable.
    int32_t riderLift = 0;   // of the graphic drawn
    // Used by GetMountBounds. The two lifts part when body.def replaces the mount: item 16018 then
    // has a riderLift of 0 but keeps 9 here.
    int32_t ownItemLift = 0; // of the mount item's own graphic
};

// An animal body turns rider actions 5, 6 and 25 into 2, 23 into 0, 24 into 1, and 26 to 29 into 2
// or 5 by its flag. Whatever is left, and each action on a body of another type, stays as it is
// within 0 to 12 and otherwise hides the mount: action 4 stays 4, while 30 becomes 13.
int16_t MountActionFor(int32_t mountBody, int32_t riderAction)
{
    const CMobTypes& types = GetMobTypeTable();
    if (types.GetType(mountBody) == kMobTypeAnimal)
        switch (riderAction)
        {
        case 5:
        case 6:
        case 25:
            return 2;
        case 23:
            return 0;
        case 24:
            return 1;
        case 26:
        case 27:
        case 28:
        case 29:
            return types.HasFlag4000(mountBody) ? 2 : 5;
        default:
            break;
        }
    return static_cast<int16_t>(riderAction >= 0 && riderAction <= 12 ? riderAction : kHiddenMountAction);
}

// Needs a body load beforehand, since it reads the rider's m_actionNumber. It returns true for
// whatever item is on the mount layer, also when no row or tile is found for it and the body ends
// up as 0.
bool ChooseMount(const CMobile& mobile, Mount& mount)
{
    const CItem* const item = mobile.GetLayerItem(kLayerMount);
    if (item == nullptr)
        return false;
    const int32_t mountBody = GetMountBody(item->GetGraphic());
    uint16_t graphic = item->GetGraphic();
    mount.hue = item->GetHue();
    if (const DefEntry* const entry = BodyDefEntry(mountBody))
    {
        // The item's own hue wins; the entry's hue only fills in for 0.
        if (mount.hue == 0)
            mount.hue = static_cast<uint16_t>(entry->hue);
        // The replacement is a body, but the row and tile lookups below are keyed by item graphic,
        // so it is turned back into an item.
        graphic = ReverseMountItem(g_defTables.body->PickReplacement(mountBody, 0));
    }
    // Looked up by the item's original graphic, not by the replaced one.
    const MountRow* const own = FindMountRow(item->GetGraphic());
    mount.ownItemLift = own != nullptr ? own->riderLift : 0;
    if (const MountRow* const row = FindMountRow(graphic))
    {
        mount.body = row->body;
        mount.riderLift = row->riderLift;
        mount.action = MountActionFor(mount.body, mobile.m_actionNumber);
        return true;
    }
    // Without a row the body is the tile's animation id and the rider's action is taken over
    // unmapped, so a rider action of 13 hides this mount too.
    const StaticTileData* const tile = GetStaticTileData(graphic);
    mount.body = tile != nullptr ? tile->animationId : 0;
    mount.riderLift = 0;
    mount.action = mobile.m_actionNumber;
    return true;
}

const AnimationFrame* LoadMountFrame(CMobile& mobile, Mount& mount)
{
    BodyAnimationRequest request = BodyRequest(mobile, mount.body);
    // A mount is asked for frame 4 at most: with the rider at frame 6 the mount stays at 4.
    if (request.frameNumber > 4)
        request.frameNumber = 4;
    int32_t group = 0;
    int32_t frame = 0;
    return GetArtLoader().LoadAnimationFrame(request, mount.action, group, frame, &mobile, nullptr, true);
}

// The hues of one mobile, decided once before it is drawn.
struct MobileHues
{
    uint16_t base = 0;
    // When set, this hue replaces the body's, the worn items' and, for mobiles other than the
    // player, the mount's. The ghost flag ranks above it for body and equipment but is not
    // consulted for the mount.
    bool hasOverride = false;
    uint16_t overrideHue = 0;
    bool ghost = false; // body and equipment in the ghost hue
};

bool IsMarked(uint32_t serial)
{
    // A null set means that nothing is marked.
    return g_mobileHueSources.markedSerials != nullptr && g_mobileHueSources.markedSerials->contains(serial);
}

uint16_t BaseHueOf(const CMobile& mobile)
{
    // Hue 0 counts as having no hue of its own and takes the one of the body.def entry, if there
    // is one.
    if (mobile.GetHue() == 0)
        if (const DefEntry* const entry = BodyDefEntry(mobile.GetGraphic()))
            return static_cast<uint16_t>(entry->hue);
    return mobile.GetHue();
}

MobileHues ChooseHues(const CMobile& mobile)
{
    MobileHues hues;
    hues.base = BaseHueOf(mobile);
    const bool hidden = (mobile.GetStatusFlags() & kHiddenStatus) != 0;
    if (mobile.IsPlayer())
    {
        if (hidden)
        {
            hues.hasOverride = true;
            hues.overrideHue = kGhostHue;
        }
        return hues;
    }
    const uint32_t serial = mobile.GetSerial();
    const CPlayerMobile* const player = g_playerMobile;
    const MobileHueSources& sources = g_mobileHueSources;
    // Serial 0 stands for "none" in these sources, so it is ruled out before each comparison;
    // otherwise an empty source would match a mobile with serial 0.
    const bool underMouse = player != nullptr && (player->IsWarMode() || sources.targetCursorUp) &&
                            sources.mouseOverSerial != 0 && sources.mouseOverSerial == serial;
    const bool attacked = sources.attackTargetSerial != 0 && sources.attackTargetSerial == serial;
    const bool hovered =
        player != nullptr && player->m_hoveredSerial != 0 && player->m_hoveredSerial == serial;
    // Later assignments win, so the order of these blocks is the ranking: notoriety, then hidden,
    // then marked, then help call. A hidden mobile under the mouse in war mode gets 995; if it is
    // marked as well it gets 8, and if it is also the help call's mobile, 368.
    if (underMouse || attacked || hovered)
    {
        hues.hasOverride = true;
        hues.overrideHue = GetNotorietyHue(&mobile);
    }
    if (hidden)
    {
        hues.hasOverride = true;
        hues.overrideHue = kGhostHue;
    }
    bool stays = false;
    const bool marked = IsMarked(serial);
    if (marked)
    {
        hues.hasOverride = true;
        hues.overrideHue = kMarkedHue;
        stays = true;
    }
    if (sources.helpCallSerial != 0 && sources.helpCallSerial == serial)
    {
        hues.hasOverride = true;
        hues.overrideHue = marked ? kMarkedHelpCallHue : kHelpCallHue;
        stays = true;
    }
    // A dead player sees the other mobiles in the ghost hue, not just the dead ones. Marked and
    // help-call mobiles keep their colour.
    const bool anyoneDead = (player != nullptr && player->IsDead()) || mobile.IsDead();
    hues.ghost = anyoneDead && !stays;
    return hues;
}

// The worn item of a layer, or for a dying mobile without one the item its corpse holds for that layer.
const CItem* LayerItemOf(const CMobile& mobile, uint8_t layer, bool corpseLookup, bool& worn)
{
    const CItem* item = mobile.GetLayerItem(layer);
    // Reports whether the mobile itself wears the item. It stays false for an item found in the
    // corpse, which lets drawing skip the hidden-layer test for it.
    worn = item != nullptr;
    if (item == nullptr && corpseLookup && mobile.IsDying())
        if (const CItem* const corpse = FindCorpseOfDyingMobile(mobile.GetSerial()))
            if (corpse->IsCorpse())
                item = static_cast<const CCorpse*>(corpse)->GetLayerContent(layer);
    return item;
}

// The animation id and hue a worn item shows: body.def may stand in for the id, then the leg piece under
// a certain skirt is substituted.
struct WornLook
{
    int32_t animId = 0;
    uint16_t hue = 0;
};

bool LookOfWornItem(const CMobile& mobile, uint8_t layer, const CItem& item, bool substituteLegs,
                    WornLook& look)
{
    // As with mounts, the item's own hue goes before the entry's. When the result is false the
    // look is only partly filled and must not be used.
    look.animId = GetTileAnimId(&item);
    look.hue = item.GetHue();
    if (const DefEntry* const entry = BodyDefEntry(look.animId))
    {
        if (look.hue == 0)
            look.hue = static_cast<uint16_t>(entry->hue);
        look.animId = g_defTables.body->PickReplacement(look.animId, 0);
    }
    if (!IsEquipmentAnimId(look.animId))
        return false;
    // Applies to layer 4 when layer 3 shows animation 476: ids 487 to 489 become 431, and an
    // unhued piece gets hue 1175. An item with its own hue keeps it.
    if (substituteLegs && layer == 4 && GetTileAnimId(mobile.GetLayerItem(3)) == 476 && look.animId >= 487 &&
        look.animId <= 489)
    {
        look.animId = 431;
        if (look.hue == 0)
            look.hue = kSubstitutedLegsHue;
    }
    // Done last, because the range and leg tests above compare ids from before the conversion. The
    // converted id is not checked against the range again.
    look.animId = GetEquipConvGraphic(mobile.GetGraphic(), look.animId);
    return true;
}

bool IsHumanMobile(const CMobile& mobile)
{
    // Judged by the body after body.def, so a replacement decides whether worn layers are handled
    // at all.
    return GetMobTypeTable().IsHuman(ApplyBodyDef(mobile.GetGraphic()));
}

std::span<const uint8_t, 25> LayerOrderOf(const CMobile& mobile)
{
    return GetLayerDrawOrder(mobile.GetDirection(),
                             UsesAlternateLayerOrder(GetTileAnimId(mobile.GetLayerItem(13))));
}

// The clip of a creature-like mobile (or a rider on a creature-like mount) ends at its feet, so that the
// cells in front of it are not painted over by the parts below.
Rectangle ClipAtFeet(const CMobile& mobile, const Rectangle& clip, int32_t baseLine, const Mount* mount)
{
    const CMobTypes& types = GetMobTypeTable();
    // A mount counts as well as the mobile's own body, so a human rider on a creature-like mount
    // is cut too.
    if (g_sliceDrawing || !(types.IsCreatureLike(mobile.GetGraphic()) ||
                            (mount != nullptr && types.IsCreatureLike(mount->body))))
        return clip;
    Rectangle cut = clip;
    cut.bottom = std::min(cut.bottom, baseLine - GetViewScrollY());
    return cut;
}

// Both mobile classes draw here: the player's own mobile has no highlight, never turns grey for being dead,
// loses its shadow while hidden or dead and shows only its robe layer under a death robe.
void DrawMobile(CMobile& mobile, const Rectangle& clip)
{
    const bool player = mobile.IsPlayer();
    const int32_t body = DrawnBodyOf(mobile.GetGraphic());
    if (body >= kFirstUndrawnBody)
        return;
    if (CanMobileSit(mobile))
    {
        mobile.DrawSitting(clip);
        return;
    }
    const MobileHues hues = ChooseHues(mobile);
    const MobileAnchor anchor = GetMobileAnchor(mobile);
    const int32_t x = anchor.x - GetViewScrollX();
    const int32_t y = anchor.y - GetViewScrollY();
    const bool mirrored = IsMirroredDirection(mobile.GetDirection());
    const bool hidden = (mobile.GetStatusFlags() & kHiddenStatus) != 0;

    // Without a body frame nothing is drawn, not even the mount.
    const AnimationFrame* frame = LoadBodyFrame(mobile, body);
    if (frame == nullptr)
        return;
    // The mount's action follows the rider's, as the body load has just set it.
    Mount mount;
    const bool mounted = ChooseMount(mobile, mount);
    const Rectangle area = ClipAtFeet(mobile, clip, anchor.baseLine, mounted ? &mount : nullptr);
    const bool shadow = !IsShadowlessBody(body) && !(player && (hidden || mobile.IsDead()));
    // The paint order is body shadow, mount shadow, mount, body, then equipment, each part
    // covering the ones before it.
    if (shadow)
        DrawAnimationFrameShadow(mirrored, x, y, area, *frame);

    // Raises body and equipment by the same amount so that they stay aligned, while the mount is
    // painted at y itself: with y 300 and a lift of 9 the rider is drawn at 291. A mount hidden by
    // its action still lifts its rider.
    int32_t lift = 0;
    if (mounted && mount.action != kHiddenMountAction)
    {
        lift = mount.riderLift;
        if (const AnimationFrame* const mountFrame = LoadMountFrame(mobile, mount))
        {
            uint16_t hue = mount.hue;
            if (player)
                hue = hidden ? kGhostHue : mount.hue;
            else if (hues.hasOverride)
                hue = hues.overrideHue;
            DrawAnimationFrameShadow(mirrored, x, y, area, *mountFrame);
            DrawAnimationFrame(mirrored, hue, x, y, area, *mountFrame);
        }
        frame = LoadBodyFrame(mobile, body); // the mount's load replaced it
        if (frame == nullptr)
            return;
    }
    else if (mounted)
        lift = mount.riderLift;

    const uint16_t bodyHue = hues.ghost ? kGhostHue : (hues.hasOverride ? hues.overrideHue : hues.base);
    DrawAnimationFrame(mirrored, bodyHue, x, y - lift, area, *frame);

    if (!IsHumanMobile(mobile))
        return;
    const CItem* const robe = mobile.GetLayerItem(kRobeLayer);
    const bool onlyRobe =
        player ? (mobile.IsDead() || (robe != nullptr && robe->GetGraphic() == kDeathRobe)) : mobile.IsDead();
    const std::span<const uint8_t, 25> order = LayerOrderOf(mobile);
    // Position 0 holds layer 25, the mount, which has been painted above.
    for (size_t position = 1; position < order.size(); ++position)
    {
        const uint8_t layer = order[position];
        if (layer == kNeverDrawnLayer)
            continue;
        bool worn = false;
        const CItem* const item = LayerItemOf(mobile, layer, true, worn);
        // Covered layers are skipped only for items the mobile wears; an item taken from the
        // corpse is drawn regardless.
        if (item == nullptr || (worn && IsLayerHidden(layer, mobile.GetLayers())))
            continue;
        if (onlyRobe && layer != kRobeLayer)
            continue;
        WornLook look;
        if (!LookOfWornItem(mobile, layer, *item, true, look))
            continue;
        int32_t group = 0;
        int32_t frameNumber = 0;
        const AnimationFrame* const wornFrame =
            GetArtLoader().LoadAnimationFrame(BodyRequest(mobile, look.animId), mobile.m_actionNumber, group,
                                              frameNumber, &mobile, nullptr, true);
        if (wornFrame == nullptr)
            continue;
        // The ghost hue goes out without the partial bit and so recolours the whole item. The
        // comparison is with the hue itself because a hidden mobile brings 995 in as its override,
        // with hues.ghost possibly unset. Elsewhere a partial-hue tile turns 53 into 53 | 0x8000 =
        // 32821.
        uint32_t hue = hues.hasOverride ? hues.overrideHue : look.hue;
        if (hues.ghost)
            hue = kGhostHue;
        else if (hue != kGhostHue && HasPartialHueTile(item))
            hue |= kPartialHueBit;
        DrawAnimationFrame(mirrored, hue, x, y - lift, area, *wornFrame);
    }
}

// The screen rectangle of a standing (or walking) mobile: body, shadow, mount and equipment.
struct MobileBounds
{
    // False means that the other fields hold nothing but their defaults.
    bool hasFrame = false;
    Rectangle rect;
    int32_t cellShift = 0;
};

MobileBounds ComputeMobileBounds(CMobile& mobile, const MobileAnchor& anchor)
{
    MobileBounds bounds;
    const bool player = mobile.IsPlayer();
    const int32_t body = DrawnBodyOf(mobile.GetGraphic());
    const AnimationFrame* const frame = LoadBodyFrame(mobile, body);
    if (frame == nullptr)
        return bounds;
    const bool mirrored = IsMirroredDirection(mobile.GetDirection());
    // Copied out now, because the mount and equipment loads below replace the frame.
    const int32_t cx = frame->centreX;
    const int32_t cy = frame->centreY;
    const int32_t w = frame->width;
    const int32_t h = frame->height;
    Rectangle mountRect;
    int32_t lift = 0;
    const bool hasMount = GetMountBounds(mobile, anchor.x, anchor.y, mountRect, lift);
    if (!hasMount)
        lift = 0;
    const int32_t e = anchor.y - lift;
    // Moves the rectangle of mobiles other than the player one pixel up and to the left.
    const int32_t inset = player ? 0 : 1;
    Rectangle r;
    r.bottom = e - cy - inset;
    r.top = r.bottom - h;
    r.left = anchor.x - (mirrored ? w - cx : cx) - inset;
    r.right = r.left + w;
    int32_t shadowHeight = h;
    // With a centre at or above 0 the picture ends at or above the anchor, so the rectangle is
    // stretched down to it and the shadow counts the gap. For the player with height 60, centre 5
    // and e = 200, the bottom goes from 195 to 200 and shadowHeight becomes 65, which widens the
    // right side by 32.
    if (cy >= 0)
    {
        r.bottom = e;
        shadowHeight = h + cy;
    }
    // Measured before shadow, mount and equipment widen the rectangle, so it depends on the body
    // frame alone. A right edge 30 past the anchor gives 52 and a shift of 1; 22 past gives
    // exactly 44 and still 0; 66 past gives 88 and 2.
    const int32_t reach = r.right - anchor.x + 22;
    bounds.cellShift = reach > 44 ? reach / 44 : 0;
    if (!IsShadowlessBody(body))
    {
        // The player's shadow is left out while hidden or dead, matching the condition in
        // DrawMobile.
        if (!player)
        {
            r.right += shadowHeight / 2;
            r.left -= 20;
        }
        else if ((mobile.GetStatusFlags() & kHiddenStatus) == 0 && !mobile.IsDead())
            r.right += shadowHeight / 2;
    }
    if (hasMount)
        r = Union(r, mountRect);
    if (IsHumanMobile(mobile))
        for (uint8_t layer = 1; layer <= 24; ++layer)
        {
            if (layer == kNeverDrawnLayer)
                continue;
            bool worn = false;
            const CItem* const item = LayerItemOf(mobile, layer, !player, worn);
            // For mobiles other than the player, covered layers still count towards the rectangle.
            if (item == nullptr || (player && IsLayerHidden(layer, mobile.GetLayers())))
                continue;
            WornLook look;
            if (!LookOfWornItem(mobile, layer, *item, !player, look))
                continue;
            int32_t group = 0;
            int32_t frameNumber = 0;
            const AnimationFrame* const wornFrame =
                GetArtLoader().LoadAnimationFrame(BodyRequest(mobile, look.animId), mobile.m_actionNumber,
                                                  group, frameNumber, &mobile, nullptr, true);
            if (wornFrame != nullptr)
                r = Union(r, FrameRect(*wornFrame, mirrored, anchor.x, e - std::abs(lift)));
        }
    bounds.hasFrame = true;
    bounds.rect = r;
    return bounds;
}

// Takes a point in world pixels and stops at the first part whose frame runs contain it. Unlike
// drawing, it does not look for items in a dying mobile's corpse.
bool HitTestMobile(CMobile& mobile, int32_t px, int32_t py)
{
    const int32_t body = DrawnBodyOf(mobile.GetGraphic());
    if (body >= kFirstUndrawnBody)
        return false;
    if (CanMobileSit(mobile))
        return mobile.HitTestSitting(px, py) != 0;
    const MobileAnchor anchor = GetMobileAnchor(mobile);
    const bool mirrored = IsMirroredDirection(mobile.GetDirection());
    const AnimationFrame* frame = LoadBodyFrame(mobile, body);
    int32_t lift = 0;
    Mount mount;
    // The body load above must come first, as ChooseMount reads the action it sets. A missing body
    // frame skips the mount, but the worn layers are still tested.
    if (frame != nullptr && ChooseMount(mobile, mount) && mount.action != kHiddenMountAction)
    {
        lift = mount.riderLift;
        const AnimationFrame* const mountFrame = LoadMountFrame(mobile, mount);
        // The mount is tested at the bare anchor, body and equipment at the anchor raised by the
        // lift, just as they are drawn.
        if (mountFrame != nullptr &&
            HitTestAnimationFrame(px, py, mirrored, anchor.x, anchor.y, mountFrame->runs))
            return true;
        frame = LoadBodyFrame(mobile, body);
    }
    if (frame != nullptr && HitTestAnimationFrame(px, py, mirrored, anchor.x, anchor.y - lift, frame->runs))
        return true;
    if (!IsHumanMobile(mobile))
        return false;
    const std::span<const uint8_t, 25> order = LayerOrderOf(mobile);
    for (size_t position = 1; position < order.size(); ++position)
    {
        const uint8_t layer = order[position];
        bool worn = false;
        const CItem* const item = LayerItemOf(mobile, layer, false, worn);
        if (layer == kNeverDrawnLayer || item == nullptr || IsLayerHidden(layer, mobile.GetLayers()))
            continue;
        WornLook look;
        if (!LookOfWornItem(mobile, layer, *item, true, look))
            continue;
        int32_t group = 0;
        int32_t frameNumber = 0;
        const AnimationFrame* const wornFrame =
            GetArtLoader().LoadAnimationFrame(BodyRequest(mobile, look.animId), mobile.m_actionNumber, group,
                                              frameNumber, &mobile, nullptr, true);
        if (wornFrame != nullptr &&
            HitTestAnimationFrame(px, py, mirrored, anchor.x, anchor.y - lift, wornFrame->runs))
            return true;
    }
    return false;
}

} // namespace

// Item 16016 gives 276. An unlisted item gives 200, which IsMountBody accepts, so the result does
// not tell a caller that the item was unknown.
int32_t GetMountBody(uint16_t itemGraphic)
{
    for (const MountBodyRow& row : kMountBodies)
        if (row.item == itemGraphic)
            return row.body;
    return kNoMountBody;
}

// Covers the bodies of kMountBodies and the fallback 200; a body added to that table has to be
// added here too.
bool IsMountBody(int32_t body)
{
    const auto in = [body](int32_t low, int32_t high) { return body >= low && body <= high; };
    return in(114, 122) || body == 132 || body == 144 || in(169, 171) || in(177, 179) || body == 187 ||
           body == 188 || in(190, 195) || body == 200 || body == 204 || body == 210 || body == 213 ||
           in(218, 220) || body == 226 || body == 228 || body == 243 || body == 276 || body == 277 ||
           body == 284 || body == 791 || body == 793 || body == 794 || body == 799;
}

// Call it after a body load, which sets the action the mount follows. On false both outputs are
// left untouched, so the caller needs its own default for the lift. Its load replaces the frame
// the caller last received.
bool GetMountBounds(CMobile& mobile, int32_t x, int32_t y, Rectangle& rectangle, int32_t& riderLift)
{
    Mount mount;
    if (!ChooseMount(mobile, mount) || mount.action == kHiddenMountAction)
        return false;
    const AnimationFrame* const frame = LoadMountFrame(mobile, mount);
    if (frame == nullptr)
        return false;
    rectangle = FrameRect(*frame, IsMirroredDirection(mobile.GetDirection()), x, y);
    rectangle.right += frame->width / 2; // the shadow
    riderLift = mount.ownItemLift;
    return true;
}

std::span<const uint8_t, 25> GetLayerDrawOrder(uint32_t direction, bool alternate)
{
    // The mask drops bits above the lowest three, so the index is always valid: 0x83 selects row
    // 3. The span points into a constant table and stays usable after the call.
    return alternate ? kAlternateLayerOrder[direction & 7] : kLayerOrder[direction & 7];
}

MobileAnchor GetMobileAnchor(const CMobile& mobile)
{
    MobileAnchor anchor;
    const int32_t x = mobile.GetX();
    const int32_t y = mobile.GetY();
    // Holds no step offset: while the mobile walks, the anchor moves and the base line stays with
    // its cell.
    anchor.baseLine = ProjectY(x, y, mobile.GetDrawnZ()) + 20;
    if (mobile.IsPlayer())
    {
        const WalkQueueState& walk = GetWalkQueueState();
        anchor.x = walk.offsetX + ProjectX(x, y) + 1;
        anchor.y = anchor.baseLine + walk.offsetY;
    }
    else
    {
        // Step offsets are subtracted here, whereas the player's walk offsets above are added; the
        // two run with opposite signs.
        anchor.x = ProjectX(x, y) + 1 - mobile.GetStepOffsetX();
        anchor.y = anchor.baseLine - mobile.GetStepOffsetY();
    }
    return anchor;
}

bool HasPartialHueTile(const CItem* item)
{
    // Reads the displayed graphic, which can differ from the item's own. A null item or a missing
    // tile counts as no partial hue.
    const StaticTileData* const tile =
        item != nullptr ? GetStaticTileData(item->GetDisplayedGraphic()) : nullptr;
    return tile != nullptr && (tile->flags & tileflag::kPartialHue) != 0;
}

void CMobile::Draw(const Rectangle& clip)
{
    DrawMobile(*this, clip);
    // Comes second so that the effects lie over the mobile. It also runs when DrawMobile returned
    // early.
    DrawMobileEffects(*this, clip);
}

void CMobile::ComputeBounds()
{
    const MobileAnchor anchor = GetMobileAnchor(*this);
    m_baseLine = anchor.baseLine;
    // Cleared before the early returns below, so that no growth from an earlier pass remains.
    m_effectGrowthX = 0;
    m_effectGrowthY = 0;
    if (DrawnBodyOf(m_graphic) >= kFirstUndrawnBody)
    {
        // An undrawn body gets an empty rectangle at its anchor.
        m_rect = {anchor.x, anchor.y, anchor.x, anchor.y};
        m_cellShift = 0;
        return;
    }
    if (CanMobileSit(*this))
    {
        ComputeSittingBounds();
        GrowRectForMobileEffects(*this, m_rect);
        return;
    }
    const MobileBounds bounds = ComputeMobileBounds(*this, anchor);
    // When the frame is missing, the previous rectangle and cell shift stay, although the base
    // line is already the new one.
    if (!bounds.hasFrame)
        return;
    m_rect = bounds.rect;
    m_cellShift = bounds.cellShift;
    GrowRectForMobileEffects(*this, m_rect);
}

// The point is relative to the top left corner of m_rect, so the rectangle must be up to date:
// with left 500, a dx of 12 tests world x 512.
bool CMobile::HitTest(int32_t dx, int32_t dy) const
{
    // Loading a frame writes the pose back into the mobile, as drawing does.
    return HitTestMobile(const_cast<CMobile&>(*this), m_rect.left + dx, m_rect.top + dy);
}

// Builds a plainer rectangle than ComputeBounds: no rider lift, no body shadow, no body.def for
// items and no test for covered layers. It updates the base line in any case, but leaves the
// argument and the cell shift alone when there is no body frame.
void CMobile::ComputeDrawRect(Rectangle& rectangle)
{
    const MobileAnchor anchor = GetMobileAnchor(*this);
    m_baseLine = anchor.baseLine;
    const int32_t body = DrawnBodyOf(m_graphic);
    const AnimationFrame* const frame = body < kFirstUndrawnBody ? LoadBodyFrame(*this, body) : nullptr;
    if (frame == nullptr)
        return;
    const bool mirrored = IsMirroredDirection(m_direction);
    Rectangle r = FrameRect(*frame, mirrored, anchor.x, anchor.y);
    const int32_t reach = r.right - anchor.x + 22;
    m_cellShift = reach > 44 ? reach / 44 : 0;
    for (uint8_t layer = 1; layer <= kLayerMount; ++layer)
    {
        const CItem* const item = GetLayerItem(layer);
        if (layer == kNeverDrawnLayer || item == nullptr)
            continue;
        int32_t animId = GetTileAnimId(item);
        // The mount layer uses its body in place of the tile's animation id. The range test below
        // then lets in mount bodies such as 791 and drops those under 400.
        if (layer == kLayerMount)
            animId = GetMountBody(item->GetGraphic());
        if (!IsEquipmentAnimId(animId))
            continue;
        int32_t group = 0;
        int32_t frameNumber = 0;
        const AnimationFrame* const wornFrame = GetArtLoader().LoadAnimationFrame(
            BodyRequest(*this, animId), m_actionNumber, group, frameNumber, this, nullptr, true);
        if (wornFrame == nullptr)
            continue;
        Rectangle part = FrameRect(*wornFrame, mirrored, anchor.x, anchor.y);
        // Half the frame's width is added for the mount's shadow, as in GetMountBounds.
        if (layer == kLayerMount)
            part.right += wornFrame->width / 2;
        r = Union(r, part);
    }
    rectangle = r;
}
