/*
 * Draws, measures and hit-tests a mobile seated on a chair. CanMobileSit finds a chair in the
 * mobile's cell and stores it in the one shared renderer; facing, lift and the redrawn chair back
 * come from that stored chair, so it has to run for the same mobile first. Drawing and hit testing
 * paint body and equipment into the shared canvas and read it back through the facing's pixel map,
 * while the bounds come from frame sizes without touching the canvas.
 */
#include "data/SittingRenderer.h"

#include "data/ArtLoader.h"
#include "data/BodyConversion.h"
#include "data/DataFiles.h"
#include "data/DefTable.h"
#include "data/MobTypes.h"
#include "render/BodyAnimation.h"
#include "render/CellGrid.h"
#include "render/DrawTarget.h"
#include "render/MobileDrawing.h"
#include "render/NotorietyHues.h"
#include "render/PixelFormat.h"
#include "render/Projection.h"
#include "render/SpanRoutines.h"
#include "windows/character/WornLayers.h"
#include "world/Mobile.h"
#include "world/ObjectInteractions.h"
#include "world/StaticObject.h"
#include "world/TileData.h"
#include "world/Walking.h"

#include <algorithm>
#include <cstdlib>

namespace
{

// A mask adds up facing bits: 10 is 0x2 + 0x8, so facings 2 and 6, and 26 is the same with 0x10,
// for a standing mobile only. The search takes the first row of a graphic, so a second row for it
// would have no effect.
constexpr ChairRow kChairs[] = {
    {2862, 4, 6, 6, 0},    {2961, 4, 6, 6, 0},   {2962, 4, 6, 6, 0},    {2863, 2, 6, 6, 0},
    {2963, 2, 6, 6, 0},    {2964, 2, 6, 6, 0},   {2894, 2, 0, 0, 0},    {2898, 2, 0, 0, 0},
    {2867, 2, 0, 0, 0},    {5415, 2, 0, 0, 0},   {10841, 2, 0, 0, 0},   {10879, 2, 0, 0, 0},
    {10880, 2, 0, 0, 0},   {2895, 4, 0, 0, 0},   {2899, 4, 0, 0, 0},    {2866, 4, 0, 0, 0},
    {10840, 4, 0, 0, 0},   {10842, 4, 0, 0, 0},  {2902, 2, 4, 4, 0},    {4633, 2, 4, 4, 0},
    {11747, 2, 4, 4, 0},   {11757, 2, 4, 4, 0},  {11765, 2, 4, 4, 0},   {2903, 4, 4, 4, 0},
    {4632, 4, 4, 4, 0},    {11748, 4, 4, 4, 0},  {11756, 4, 4, 4, 0},   {11766, 4, 4, 4, 0},
    {2906, 2, 8, 8, 0},    {2907, 4, 8, 8, 0},   {11743, 5, 2, 2, 0},   {1113, 5, 2, 2, 0},
    {1115, 5, 2, 2, 0},    {2861, 5, 2, 2, 0},   {15871, 5, 2, 2, 0},   {11744, 10, 2, 2, 0},
    {1114, 10, 2, 2, 0},   {1116, 10, 2, 2, 0},  {2860, 10, 2, 2, 0},   {15872, 10, 2, 2, 0},
    {11749, 8, 4, 4, 0},   {11758, 8, 4, 4, 0},  {11750, 1, 4, 4, 0},   {11755, 1, 4, 4, 0},
    {12424, 5, 4, 4, 0},   {12425, 5, 4, 4, 0},  {12426, 10, 4, 4, 0},  {12427, 10, 4, 4, 0},
    {2864, 8, -8, 8, 1},   {2865, 1, 0, 4, 1},   {2896, 1, 0, 0, 1},    {2900, 1, 0, 0, 1},
    {2897, 8, 0, 0, 1},    {2901, 8, 0, 0, 1},   {2904, 8, 0, 8, 1},    {2909, 8, 0, 8, 1},
    {2905, 1, 0, 8, 1},    {2908, 1, 0, 8, 1},   {4634, 1, 0, 8, 3},    {4635, 8, 0, 8, 3},
    {10843, 4, 10, 10, 0}, {2911, 10, 3, 14, 0}, {2912, 10, 3, 14, 0},  {2913, 10, 3, 14, 0},
    {2914, 10, 3, 10, 0},  {2915, 10, 3, 10, 0}, {2916, 10, 3, 10, 0},  {7623, 10, 3, 10, 0},
    {7624, 10, 3, 10, 0},  {7625, 10, 3, 10, 0}, {7629, 10, 3, 10, 0},  {7630, 10, 3, 10, 0},
    {7631, 10, 3, 10, 0},  {7634, 10, 3, 10, 0}, {2917, 5, 3, 10, 0},   {2918, 5, 3, 10, 0},
    {2919, 5, 3, 10, 0},   {2920, 5, 3, 10, 0},  {2921, 5, 3, 10, 0},   {2922, 5, 3, 10, 0},
    {7626, 5, 3, 10, 0},   {7627, 5, 3, 10, 0},  {7628, 5, 3, 10, 0},   {7632, 5, 3, 10, 0},
    {7633, 5, 3, 10, 0},   {4604, 15, 2, 7, 0},  {2602, 15, -4, -4, 0}, {2603, 15, -8, -8, 0},
    {3315, 26, 2, 8, 0},   {3316, 26, 2, 8, 0},  {3318, 21, 2, 8, 0},   {3319, 21, 2, 8, 0},
    {6001, 31, 0, 0, 0},   {6006, 31, 0, 0, 0},  {6009, 31, 0, 0, 0},
};
static_assert(std::size(kChairs) == 95);

// The layer order of seated mobiles, positions 1..24 by direction.
constexpr std::array<std::array<uint8_t, 24>, 8> kSittingLayerOrder = {{
    {5, 4, 3, 24, 19, 13, 8, 9, 14, 15, 7, 23, 17, 22, 12, 10, 11, 16, 18, 1, 2, 21, 20, 6},
    {5, 4, 3, 24, 19, 13, 8, 9, 14, 15, 7, 23, 17, 22, 12, 10, 11, 16, 18, 1, 21, 20, 2, 6},
    {5, 4, 3, 24, 19, 13, 8, 9, 14, 15, 7, 23, 17, 22, 12, 10, 11, 16, 18, 1, 21, 20, 2, 6},
    {20, 5, 4, 3, 24, 19, 13, 8, 9, 14, 15, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21},
    {5, 4, 3, 24, 19, 13, 8, 9, 14, 15, 7, 23, 17, 22, 12, 10, 11, 16, 18, 1, 21, 20, 6, 2},
    {5, 4, 3, 24, 19, 13, 8, 9, 14, 15, 7, 23, 17, 22, 12, 10, 11, 16, 18, 1, 21, 20, 6, 2},
    {5, 4, 3, 24, 19, 13, 8, 9, 14, 15, 7, 23, 17, 22, 12, 10, 11, 16, 18, 1, 2, 21, 20, 6},
    {5, 4, 3, 24, 19, 13, 8, 9, 14, 15, 7, 23, 17, 22, 12, 10, 11, 16, 18, 1, 2, 21, 20, 6},
}};

// Indexed by direction 0..7. Odd directions have no bit, so ChooseSittingDirection never finds one
// allowed by a chair.
constexpr int32_t kFacingMasks[8] = {0x1, 0, 0x2, 0, 0x4, 0, 0x8, 0};
constexpr uint16_t kSeeHiddenBody = 987; // a player of this body sees hidden mobiles seated
constexpr uint8_t kRobeLayer = 22;
constexpr uint16_t kDeathRobe = 8270;
// The anchor is canvas row 80, so 47 rows below it is row 127, the last one.
constexpr int32_t kMaxCanvasRunRow = 47;

int32_t StandingAction(int32_t facing)
{
    return facing == 0 || facing == 6 ? 25 : 4;
}

bool IsStandingMobile(const CMobile& mobile)
{
    return mobile.IsPlayer() ? GetWalkQueueState().standing : mobile.IsStanding();
}

const DefEntry* BodyDefEntry(int32_t body)
{
    const CDefTable* const table = g_defTables.body.get();
    return table != nullptr && table->Has(body) ? table->Find(body) : nullptr;
}

bool IsDeadPlayer()
{
    return g_playerMobile != nullptr && g_playerMobile->IsDead();
}

// The hue a seated mobile's body and equipment share before the item's own hue: an override, or none.
struct SittingHues
{
    bool drawn = true;
    bool hasOverride = false;
    uint16_t overrideHue = 0;
    bool ghost = false; // exactly one of the player and this mobile is dead
};

// Settles the override in rising priority: hidden, under the mouse, marked, help call; a later
// case overwrites an earlier one. A hidden mobile is not drawn unless the player has the body that
// sees it. The player's own mobile returns early, so it can take only the hidden hue and its ghost
// flag stays false.
SittingHues ChooseSittingHues(const CMobile& mobile)
{
    SittingHues hues;
    const bool hidden = (mobile.GetStatusFlags() & kHiddenStatus) != 0;
    if (mobile.IsPlayer())
    {
        hues.hasOverride = hidden;
        hues.overrideHue = kGhostHue;
        return hues;
    }
    if (hidden)
    {
        if (g_playerMobile == nullptr || g_playerMobile->GetGraphic() != kSeeHiddenBody)
        {
            hues.drawn = false;
            return hues;
        }
        hues.hasOverride = true;
        hues.overrideHue = kGhostHue;
    }
    const MobileHueSources& sources = g_mobileHueSources;
    const uint32_t serial = mobile.GetSerial();
    if (sources.mouseOverSerial != 0 && sources.mouseOverSerial == serial)
    {
        hues.hasOverride = true;
        hues.overrideHue = GetNotorietyHue(&mobile);
    }
    const bool marked = sources.markedSerials != nullptr && sources.markedSerials->contains(serial);
    if (marked)
    {
        hues.hasOverride = true;
        hues.overrideHue = kMarkedHue;
    }
    if (sources.helpCallSerial != 0 && sources.helpCallSerial == serial)
    {
        hues.hasOverride = true;
        hues.overrideHue = marked ? kMarkedHelpCallHue : kHelpCallHue;
    }
    // A living player sees a dead mobile as a ghost and a dead player sees a living one so; two
    // living or two dead keep their usual hues.
    hues.ghost = IsDeadPlayer() != mobile.IsDead();
    return hues;
}

uint16_t OwnHue(int32_t id, uint16_t hue)
{
    if (hue == 0)
        if (const DefEntry* const entry = BodyDefEntry(id))
            return static_cast<uint16_t>(entry->hue);
    return hue;
}

// The ghost hue beats both the override and the own hue, so it is applied last.
uint32_t FinalHue(const SittingHues& hues, uint32_t own)
{
    uint32_t hue = hues.hasOverride ? hues.overrideHue : own;
    if (hues.ghost)
        hue = kGhostHue;
    return hue;
}

// The layer order of the seated mobile's equipment (positions 1..24).
std::array<uint8_t, 24> SittingOrderOf(const CMobile& mobile, int32_t facing)
{
    const bool alternate = UsesAlternateLayerOrder(GetTileAnimId(mobile.GetLayerItem(13)));
    const auto normal = [&](uint32_t direction)
    {
        std::array<uint8_t, 24> order{};
        // The span has 25 entries; the first is dropped so that the result holds positions 1 to
        // 24, like the sitting table.
        const std::span<const uint8_t, 25> full = GetLayerDrawOrder(direction, alternate);
        std::copy(full.begin() + 1, full.end(), order.begin());
        return order;
    };
    if (mobile.IsPlayer())
        return normal(static_cast<uint32_t>(facing));
    const CItem* const belt = mobile.GetLayerItem(19);
    const StaticTileData* const beltTile =
        belt != nullptr ? GetStaticTileData(belt->GetDisplayedGraphic()) : nullptr;
    // Animation 528 on layer 19 or 538 on layer 13 keeps the ordinary order instead of the sitting
    // one.
    if ((beltTile != nullptr && beltTile->animationId == 528) ||
        GetTileAnimId(mobile.GetLayerItem(13)) == 538)
        return normal(mobile.GetDirection());
    if (alternate)
        return normal(mobile.GetDirection());
    return kSittingLayerOrder[mobile.GetDirection() & 7];
}

bool IsLayer11Or16Item(const CItem* item)
{
    const StaticTileData* const tile = item != nullptr ? GetStaticTileData(item->GetGraphic()) : nullptr;
    return tile != nullptr && (tile->quality == 11 || tile->quality == 16);
}

enum class CanvasResult
{
    NotDrawn,
    Collapsed, // the body's frame 0 has no picture: the mobile's rectangle shrinks to its anchor
    Rendered,
};

// Renders the seated mobile (body, then equipment) into the renderer's canvas and sets its corner.
CanvasResult RenderSittingMobile(CMobile& mobile)
{
    // Overwrites the shared renderer: the facing even when nothing is drawn, the canvas and corner
    // only once the body frame is found. After a result other than Rendered the canvas still holds
    // an earlier picture and must not be read.
    CSittingRenderer& renderer = GetSittingRenderer();
    int32_t facing = mobile.GetDirection() & 7;
    ChooseSittingDirection(facing);
    renderer.facing = facing;
    const SittingHues hues = ChooseSittingHues(mobile);
    if (!hues.drawn)
        return CanvasResult::NotDrawn;
    uint32_t frameCount = 0;
    const int32_t body = mobile.GetGraphic();
    // The index call selects the animation file for the load that follows, so the two belong
    // together for the body and for each worn item.
    const AnimationFrame* frame =
        GetArtLoader().LoadBodyGroupFrame(GetSittingAnimationIndex(body, facing), 0, frameCount, body);
    // Stored now because the equipment loads below reuse frameCount.
    mobile.m_actionFrameCount = static_cast<int16_t>(frameCount);
    if (frameCount == 0)
        return CanvasResult::NotDrawn;
    if (frame == nullptr)
        return CanvasResult::Collapsed;
    const MobileAnchor anchor = GetMobileAnchor(mobile);
    renderer.ClearCanvas();
    // Puts canvas column 32, row 80 on the mobile's anchor: an anchor at view position 400, 300
    // gives the corner 368, 220.
    renderer.left = anchor.x - GetViewScrollX() - CSittingRenderer::kAnchorColumn;
    renderer.top = anchor.y - GetViewScrollY() - CSittingRenderer::kAnchorRow;
    renderer.mirrored = IsMirroredDirection(static_cast<uint32_t>(facing));
    renderer.RenderFrameToSittingCanvas(FinalHue(hues, OwnHue(body, mobile.GetHue())), frame->palette,
                                        frame->runs.data);
    if (!GetMobTypeTable().IsHuman(ApplyBodyDef(body)))
        return CanvasResult::Rendered;
    const CItem* const robe = mobile.GetLayerItem(kRobeLayer);
    const bool deathRobe = robe != nullptr && robe->GetDisplayedGraphic() == kDeathRobe;
    // Later layers overwrite earlier ones in the canvas, so this order decides what covers what.
    for (const uint8_t layer : SittingOrderOf(mobile, facing))
    {
        const CItem* const item = mobile.GetLayerItem(layer);
        if (layer == 21 || item == nullptr || IsLayerHidden(layer, mobile.GetLayers()))
            continue;
        if (deathRobe && IsLayer11Or16Item(item))
            continue;
        const int32_t animId = GetTileAnimId(item);
        if (animId < 400 || animId > 999)
            continue;
        const int32_t converted = GetEquipConvGraphic(body, animId);
        const AnimationFrame* const worn = GetArtLoader().LoadBodyGroupFrame(
            GetSittingAnimationIndex(converted, facing), 0, frameCount, converted);
        if (worn == nullptr)
            continue;
        uint32_t hue = FinalHue(hues, OwnHue(animId, item->GetHue()));
        // The ghost hue goes without the partial bit so that it recolours the whole item and not
        // just its grey pixels.
        if (hue != kGhostHue && HasPartialHueTile(item))
            hue |= kPartialHueBit;
        renderer.RenderFrameToSittingCanvas(hue, worn->palette, worn->runs.data);
    }
    return CanvasResult::Rendered;
}

} // namespace

const ChairRow* FindChairRow(int32_t graphic)
{
    for (const ChairRow& row : kChairs)
        if (row.graphic == graphic)
            return &row;
    return nullptr;
}

// Fills the maps from output pixel to canvas pixel, so that each output pixel has a source and no
// gaps appear. Facings 0 and 6 move the whole picture 26 rows down and 3 columns sideways; facings
// 2 and 4 lower the top by 12 rows, slant the middle and shift the rest.
void CSittingRenderer::BuildSittingMaps()
{
    // Sources above the canvas become index 0, the top-left pixel; columns past a side repeat the
    // edge column.
    const auto clamp = [](int32_t row, int32_t column) -> uint16_t
    {
        if (row < 0)
            return 0;
        row = std::min(row, kCanvasHeight - 1);
        column = std::clamp(column, 0, kCanvasWidth - 1);
        return static_cast<uint16_t>(row * kCanvasWidth + column);
    };
    for (int32_t r = 0; r < kCanvasHeight; ++r)
        for (int32_t c = 0; c < kCanvasWidth; ++c)
        {
            const size_t at = static_cast<size_t>(r * kCanvasWidth + c);
            m_maps[0][at] = clamp(r - 26, c - 3);
            m_maps[3][at] = clamp(r - 26, c + 3);
            if (r < 56)
            {
                m_maps[1][at] = clamp(r - 12, c);
                m_maps[2][at] = clamp(r - 12, c);
            }
            else if (r < 72)
            {
                // Over these 16 rows the sideways shift grows from 0 to 7 and 4 of 20 canvas rows
                // are skipped. Row 70 gives k = 14, so it shows canvas row 61, 7 columns to the
                // side; row 72 continues with canvas row 64 and a shift of 8.
                const int32_t k = r - 56;
                m_maps[1][at] = clamp(r - 12 + k / 4, c - k / 2);
                m_maps[2][at] = clamp(r - 12 + k / 4, c + k / 2);
            }
            else
            {
                m_maps[1][at] = clamp(r - 8, c - 8);
                m_maps[2][at] = clamp(r - 8, c + 8);
            }
        }
}

// Walks the runs and writes their colours straight over what the canvas holds. A run's row and
// column count from the anchor, and a mirrored frame is flipped around it.
void CSittingRenderer::RenderFrameToSittingCanvas(uint32_t hue, const std::array<uint16_t, 256>& palette,
                                                  std::span<const uint8_t> runs)
{
    const bool greyOnly = (hue & kPartialHueBit) != 0;
    // A plain hue is one-based and the ramps are zero-based: hue 3000 uses ramp 2999, while 3001
    // is out of range and falls back to ramp 0. Hue 0 also gets ramp 0, but hued stays false and
    // the palette colours remain.
    const uint32_t entry = greyOnly ? (hue & 0x3FFF) : (hue != 0 ? (hue - 1 > 2999 ? 0 : hue - 1) : 0);
    const auto ramp = HueRamp(entry);
    const bool hued = greyOnly ? entry != 0 : hue != 0;
    size_t position = 0;
    FrameRun run;
    const AnimationFrameRuns frameRuns{runs};
    while (NextFrameRun(frameRuns, position, run))
    {
        // The first run below the canvas ends the whole frame, which relies on runs coming from
        // top to bottom; a run above the canvas is merely skipped.
        if (run.row > kMaxCanvasRunRow)
            break;
        const int32_t row = run.row + kAnchorRow;
        if (row < 0)
            continue;
        // A run of 4 at column -5 fills columns 27..30, or 33..36 when mirrored, where its indices
        // are read from last to first.
        const int32_t first = mirrored ? kAnchorColumn - run.column - run.count : kAnchorColumn + run.column;
        for (int32_t i = 0; i < run.count; ++i)
        {
            const int32_t column = first + i;
            if (column < 0 || column >= kCanvasWidth)
                continue;
            uint16_t c = palette[run.indices[mirrored ? run.count - 1 - i : i]];
            if (hued && (!greyOnly || IsGreyPixel(c)))
                c = ramp[RedOf(c)];
            m_canvas[static_cast<size_t>(row * kCanvasWidth + column)] = c;
        }
    }
}

// Works backwards from screen pixels. The area is cut to the canvas first, so the map is asked
// only for rows 0..127 and columns 0..63. The lift is added to the top, so a positive one moves
// the mobile down.
void CSittingRenderer::BlitSittingCanvas(const Rectangle& clip) const
{
    const CDrawTarget& target = GetDrawTarget();
    const int32_t lift = chair != nullptr ? GetChairLift(*chair, facing) : 0;
    const int32_t canvasTop = top + lift;
    const Rectangle area = IntersectRect(IntersectRect(clip, target.Bounds()),
                                         {left, canvasTop, left + kCanvasWidth, canvasTop + kCanvasHeight});
    for (int32_t y = area.top; y < area.bottom; ++y)
        for (int32_t x = area.left; x < area.right; ++x)
        {
            const uint16_t pixel = m_canvas[MapIndex(facing, y - canvasTop, x - left)];
            // Colour 0 marks an empty canvas pixel, where the background shows through.
            if (pixel == 0)
                continue;
            if (uint16_t* const destination = target.Pixel(x, y))
                *destination = pixel;
        }
}

CSittingRenderer& GetSittingRenderer()
{
    static CSittingRenderer* const renderer = []
    {
        auto* made = new CSittingRenderer; // lives for the run
        made->BuildSittingMaps();
        return made;
    }();
    return *renderer;
}

// The first chair found at the mobile's spot settles the answer, even if it admits only a standing
// mobile and this one is not. The chair is stored in that case too, whereas finding none leaves
// the previous one stored, so rely on the renderer's chair only after true.
bool CanMobileSit(const CMobile& mobile)
{
    const int32_t body = mobile.GetGraphic();
    if (!GetMobTypeTable().IsHuman(ApplyBodyDef(body)) || !mobile.IsInGrid() || body < 400 || body > 999 ||
        mobile.IsDead() || mobile.GetStepTicks() != 0 || mobile.GetLayerItem(kLayerMount) != nullptr)
        return false;
    if (mobile.IsPlayer() && GetWalkQueueState().tick != 0)
        return false;
    const int32_t x = mobile.GetX();
    const int32_t y = mobile.GetY();
    for (const CWorldObject* object = GetCellHead(x, y); object != nullptr; object = object->GetNext())
    {
        // The kind tests have to come before the cast below, which takes the object for a
        // CStaticObject without a check.
        if (object->GetX() != x || object->GetY() != y || std::abs(object->GetZ() - mobile.GetZ()) > 1 ||
            !object->IsStaticKind() || object->IsMobile())
            continue;
        const auto* const chairObject = static_cast<const CStaticObject*>(object);
        const ChairRow* const row = FindChairRow(chairObject->GetGraphic());
        if (row == nullptr)
            continue;
        CSittingRenderer& renderer = GetSittingRenderer();
        renderer.chair = row;
        renderer.chairObject = chairObject;
        return (row->facingMask & kChairStandingOnly) == 0 || IsStandingMobile(mobile);
    }
    return false;
}

// Tries the direction itself, then its neighbours by growing distance, the higher number first.
// Direction 3 with mask 5 becomes 4 at the second try. Direction 0 with mask 4 fails all seven
// tries, as step 4 is not among them, and the last line turns it to 4. Without a stored chair the
// mask is 0 and the direction is reversed.
void ChooseSittingDirection(int32_t& direction)
{
    const ChairRow* const chair = GetSittingRenderer().chair;
    const int32_t mask = chair != nullptr ? chair->facingMask : 0;
    const int32_t d = direction & 7;
    for (const int32_t step : {0, 1, -1, 2, -2, 3, -3})
    {
        const int32_t candidate = (d + step + 8) & 7;
        if ((kFacingMasks[candidate] & mask) != 0)
        {
            direction = candidate;
            return;
        }
    }
    direction = (d + 4) & 7;
}

// The group normally comes from the body after the body table; when an alternate file is found,
// the converted number replaces it. The selector is set even when it is 0, so that a choice made
// for an earlier body does not carry over.
int32_t GetSittingAnimationIndex(int32_t body, int32_t facing)
{
    const int32_t drawn = DrawnBodyOf(ApplyBodyDef(body));
    int32_t fileBody = drawn;
    int32_t converted = body;
    const uint8_t selector = FindAlternateAnimFile(body, converted);
    if (selector != 0)
        fileBody = converted;
    SelectAlternateAnimFile(selector);
    return PeopleLayoutGroup(fileBody, StandingAction(facing),
                             FileDirectionOf(static_cast<uint32_t>(facing)));
}

int32_t GetChairLift(const ChairRow& chair, int32_t facing)
{
    return facing == 2 || facing == 4 ? chair.liftA : chair.liftB;
}

// Expects the chair that CanMobileSit stored for this mobile. Nothing reaches the screen unless
// the canvas was rendered; a body whose frame has no picture shrinks the rectangle to a point.
void CMobile::DrawSitting(const Rectangle& clip)
{
    const CanvasResult result = RenderSittingMobile(*this);
    if (result == CanvasResult::Collapsed)
    {
        const MobileAnchor anchor = GetMobileAnchor(*this);
        m_rect = {anchor.x, anchor.y, anchor.x, anchor.y};
    }
    if (result != CanvasResult::Rendered)
        return;
    CSittingRenderer& renderer = GetSittingRenderer();
    renderer.BlitSittingCanvas(clip);
    const ChairRow* const chair = renderer.chair;
    const int32_t facing = renderer.facing;
    if (chair == nullptr || chair->backReach == 0 || (facing != 0 && facing != 6) ||
        renderer.chairObject == nullptr)
        return;
    // The chair's back stands in front of a mobile seen from behind: it is drawn again over it.
    CStaticObject* const chairObject = const_cast<CStaticObject*>(renderer.chairObject);
    const Rectangle& chairRect = chairObject->GetRect();
    // The chair's rectangle is in world pixels and the clip in view pixels, hence the scroll. With
    // the centre at 100 and a reach of 8, facing 6 redraws the chair from column 92 rightwards and
    // facing 0 the part left of column 108.
    const int32_t centre = (chairRect.left + chairRect.right) / 2 - GetViewScrollX();
    Rectangle narrowed = clip;
    if (facing == 6)
        narrowed.left = std::max(narrowed.left, centre - chair->backReach);
    else
        narrowed.right = std::min(narrowed.right, centre + chair->backReach);
    if (!narrowed.IsEmpty())
        chairObject->Draw(narrowed);
}

// The body's frame replaces a point at the anchor and worn frames widen it, so a mobile without
// frames still gets a rectangle around its anchor. Hidden mobiles follow the same test as in
// ChooseSittingHues and get an empty one.
void CMobile::ComputeSittingBounds()
{
    const MobileAnchor anchor = GetMobileAnchor(*this);
    m_baseLine = anchor.baseLine;
    m_cellShift = 0;
    m_effectGrowthX = 0;
    m_effectGrowthY = 0;
    if (!IsPlayer() && (m_statusFlags & kHiddenStatus) != 0 &&
        (g_playerMobile == nullptr || g_playerMobile->GetGraphic() != kSeeHiddenBody))
    {
        m_rect = {anchor.x, anchor.y, anchor.x, anchor.y};
        return;
    }
    int32_t facing = m_direction & 7;
    ChooseSittingDirection(facing);
    const bool mirrored = IsMirroredDirection(static_cast<uint32_t>(facing));
    const auto frameRect = [&](int32_t body, Rectangle& out)
    {
        uint32_t frameCount = 0;
        const AnimationFrame* const frame =
            GetArtLoader().LoadBodyGroupFrame(GetSittingAnimationIndex(body, facing), 0, frameCount, body);
        if (frame == nullptr)
            return false;
        out.bottom = anchor.y - frame->centreY;
        out.top = out.bottom - frame->height;
        // Mirroring swaps the sides of the centre: a frame 30 wide with its centre at 10 reaches
        // from 10 left to 20 right of the anchor, mirrored from 20 left to 10 right.
        out.left = anchor.x - (mirrored ? frame->width - frame->centreX : frame->centreX);
        out.right = out.left + frame->width;
        return true;
    };
    Rectangle r{anchor.x, anchor.y, anchor.x, anchor.y};
    (void)frameRect(m_graphic, r);
    for (uint8_t layer = 1; layer <= kLayerMount; ++layer)
    {
        const int32_t animId = GetTileAnimId(GetLayerItem(layer));
        Rectangle part;
        if (layer == 21 || animId < 400 || animId > 999 || !frameRect(animId, part))
            continue;
        r = {std::min(r.left, part.left), std::min(r.top, part.top), std::max(r.right, part.right),
             std::max(r.bottom, part.bottom)};
    }
    // The frames were measured unmapped; the pixel maps then move the picture sideways by up to 8
    // columns and also down, so the margin is deepest below.
    m_rect = {r.left - 16, r.top - 16, r.right + 16, r.bottom + 32};
}

// Renders the mobile again because the canvas may hold another one, then looks the point up just
// as the blit does, lift included. The point is in world pixels. The result is the colour found, 0
// for a miss.
uint16_t CMobile::HitTestSitting(int32_t x, int32_t y)
{
    if (RenderSittingMobile(*this) != CanvasResult::Rendered)
        return 0;
    const CSittingRenderer& renderer = GetSittingRenderer();
    const int32_t lift = renderer.chair != nullptr ? GetChairLift(*renderer.chair, renderer.facing) : 0;
    const int32_t column = x - GetViewScrollX() - renderer.left;
    const int32_t row = y - GetViewScrollY() - (renderer.top + lift);
    if (column < 0 || column >= CSittingRenderer::kCanvasWidth || row < 0 ||
        row >= CSittingRenderer::kCanvasHeight)
        return 0;
    return renderer.CanvasPixel(renderer.MapIndex(renderer.facing, row, column));
}
