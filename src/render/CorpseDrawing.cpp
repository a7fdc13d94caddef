// Corpses: the late frame of their body's death action and the equipment they were filled with.
#include "data/ArtLoader.h"
#include "data/DefTable.h"
#include "data/MobTypes.h"
#include "render/AnimationDrawing.h"
#include "render/BodyAnimation.h"
#include "render/MobileDrawing.h"
#include "render/Projection.h"
#include "world/DeathTable.h"
#include "world/Item.h"
#include "world/Mobile.h"
#include "world/ObjectInteractions.h"

#include <algorithm>

namespace
{

constexpr uint8_t kNeverDrawnLayer = 21;

// Null means either that the table is not loaded or that it has no entry for the body; callers
// treat both alike.
const DefEntry* CorpseDefEntry(int32_t body)
{
    const CDefTable* const table = g_defTables.corpse.get();
    return table != nullptr && table->Has(body) ? table->Find(body) : nullptr;
}

// Judged on the body that ApplyCorpseDef returns, whereas LoadCorpseFrame is given the unmapped
// number.
bool IsHumanCorpseBody(int32_t body)
{
    return GetMobTypeTable().IsHuman(ApplyCorpseDef(body));
}

// The death frame of a corpse body (or of a worn item's animation id) in the corpse's direction.
struct CorpseFrame
{
    const AnimationFrame* frame = nullptr;
    bool beyondCount = false; // the frame number is not below the group's frame count (or there is none)
};

CorpseFrame LoadCorpseFrame(int32_t body, uint8_t direction)
{
    CorpseFrame result;
    int32_t group = 0;
    int32_t frameNumber = 0;
    const int32_t fileBody = ResolveCorpseAnimation(body, direction, group, frameNumber);
    uint32_t frameCount = 0;
    result.frame = GetArtLoader().LoadBodyGroupFrame(group, frameNumber, frameCount, fileBody);
    // A count left at 0 puts every frame number beyond it, and the cast turns a negative number
    // into a huge one, so that is rejected too.
    result.beyondCount = static_cast<uint32_t>(frameNumber) >= frameCount;
    return result;
}

// With x = 100, width 80 and centreX 30 the frame spans 70..150, or 50..130 when mirrored, since
// the centre is then measured from the other edge.
Rectangle CorpseFrameRect(const AnimationFrame& frame, bool mirrored, int32_t x, int32_t baseLine)
{
    Rectangle r;
    r.bottom = baseLine - frame.centreY;
    r.top = r.bottom - frame.height;
    r.left = x - (mirrored ? frame.width - frame.centreX : frame.centreX);
    r.right = r.left + frame.width;
    if (frame.centreY >= 0)
        r.bottom = baseLine;
    return r;
}

bool IsDeadPlayer()
{
    return g_playerMobile != nullptr && g_playerMobile->IsDead();
}

} // namespace

// The layer table holds only a serial, so the item itself is searched for in the contents list.
// Null covers both an empty layer and a serial that is not among the contents.
CItem* CCorpse::GetLayerContent(uint8_t layer) const
{
    const uint32_t serial = GetLayerSerial(layer);
    if (serial == 0)
        return nullptr;
    for (CItem* item = m_firstContent; item != nullptr; item = item->GetContentNext())
        if (item->GetSerial() == serial)
            return item;
    return nullptr;
}

void CCorpse::InsertIntoGrid()
{
    // A corpse already in the grid is taken out first so that it is not entered twice; likewise
    // its old slices are released before new ones are inserted.
    if (m_inGrid)
        RemoveFromGrid();
    SetSortKeys(m_z + 1);
    InsertIntoCellAt(m_x, m_y);
    ReleaseSlices();
    InsertSlices(m_x, m_y);
}

// Draws the body's frame first and then, for human bodies, each worn item over it in layer order.
// All frames share one anchor, direction and clip area, which is what lines the equipment up with
// the body.
void CCorpse::Draw(const Rectangle& clip)
{
    const int32_t body = GetCorpseBody();
    if (body >= kFirstUndrawnBody || IsInDeathTable(m_serial, 0))
        return;
    uint16_t baseHue = m_hue;
    // The corpse's own hue wins; the table's is used only when that is 0.
    if (baseHue == 0)
        if (const DefEntry* const entry = CorpseDefEntry(body))
            baseHue = static_cast<uint16_t>(entry->hue);
    const int32_t anchorX = ProjectX(m_x, m_y) + 1;
    const int32_t x = anchorX - GetViewScrollX();
    const int32_t y = m_baseLine - GetViewScrollY();
    Rectangle area = clip;
    // Outside slice drawing nothing is painted below the base line; while slices are drawn the
    // caller's clip stands unchanged.
    if (!g_sliceDrawing)
        area.bottom = std::min(area.bottom, y);
    const bool mirrored = IsMirroredDirection(m_direction);
    const CorpseFrame picture = LoadCorpseFrame(body, m_direction);
    if (picture.beyondCount)
        return;
    if (picture.frame == nullptr)
    {
        // Without a picture the rectangle shrinks to an empty one at the anchor, in unscrolled
        // coordinates like those ComputeBounds stores.
        m_rect = {anchorX, m_baseLine, anchorX, m_baseLine};
        return;
    }
    const bool deadPlayer = IsDeadPlayer();
    // A dead player sees every corpse in the ghost hue; a living one sees only hidden corpses so.
    const uint32_t hue = deadPlayer || (m_statusFlags & kHiddenStatus) != 0 ? kGhostHue : baseHue;
    DrawAnimationFrame(mirrored, hue, x, y, area, *picture.frame);
    if (!IsHumanCorpseBody(body))
        return;
    // The item on layer 13 decides which of the layer orders applies.
    const std::span<const uint8_t, 25> order =
        GetLayerDrawOrder(m_direction, UsesAlternateLayerOrder(GetTileAnimId(GetLayerContent(13))));
    for (const uint8_t layer : order)
    {
        if (layer == kNeverDrawnLayer || layer == kLayerMount)
            continue;
        const CItem* const item = GetLayerContent(layer);
        if (item == nullptr)
            continue;
        uint32_t itemHue = item->GetHue();
        int32_t animId = GetTileAnimId(item);
        // An entry under the item's animation id supplies a hue for unhued items and also causes
        // the id to be replaced. Both steps are skipped when the body table is not loaded.
        if (const DefEntry* const entry = CorpseDefEntry(animId); entry != nullptr && g_defTables.body)
        {
            if (itemHue == 0)
                itemHue = static_cast<uint32_t>(entry->hue);
            animId = g_defTables.body->PickReplacement(animId, 0);
        }
        // Tested after the replacement, so it is the final id that must lie in 400..999.
        if (animId < 400 || animId > 999)
            continue;
        const CorpseFrame worn = LoadCorpseFrame(animId, m_direction);
        if (worn.beyondCount || worn.frame == nullptr)
            continue;
        // The partial-hue bit is kept off the ghost hue, whether that comes from the dead player
        // or from the item itself.
        if (deadPlayer)
            itemHue = kGhostHue;
        else if (itemHue != kGhostHue && HasPartialHueTile(item))
            itemHue |= kPartialHueBit;
        DrawAnimationFrame(mirrored, itemHue, x, y, area, *worn.frame);
    }
}

// Stores the base line and rectangle that HitTest relies on, and the base line that Draw reads, so
// it has to run after the corpse's position changes and before either of them.
void CCorpse::ComputeBounds()
{
    m_baseLine = ProjectY(m_x, m_y, m_z) + 20;
    const int32_t anchorX = ProjectX(m_x, m_y) + 1;
    const int32_t body = GetCorpseBody();
    // Set before the early returns, so a corpse without a picture keeps an empty rectangle and no
    // cell shift.
    m_rect = {anchorX, m_baseLine, anchorX, m_baseLine};
    m_cellShift = 0;
    if (body >= kFirstUndrawnBody)
        return;
    const bool mirrored = IsMirroredDirection(m_direction);
    const CorpseFrame picture = LoadCorpseFrame(body, m_direction);
    if (picture.beyondCount || picture.frame == nullptr)
        return;
    Rectangle r = CorpseFrameRect(*picture.frame, mirrored, anchorX, m_baseLine);
    const int32_t reach = r.right - anchorX + 22;
    // Whole 44-pixel steps the body reaches to the right, counted from 22 left of the anchor: a
    // right edge 70 past the anchor gives 92 / 44 = 2, one 22 past gives 0. Equipment is merged in
    // later and does not count.
    m_cellShift = reach > 44 ? reach / 44 : 0;
    if (IsHumanCorpseBody(body))
        for (uint8_t layer = 0; layer <= 24; ++layer)
        {
            const int32_t animId = GetTileAnimId(GetLayerContent(layer));
            if (layer == kNeverDrawnLayer || animId < 400 || animId > 999)
                continue;
            const CorpseFrame worn = LoadCorpseFrame(animId, m_direction);
            if (worn.beyondCount || worn.frame == nullptr)
                continue;
            const Rectangle part = CorpseFrameRect(*worn.frame, mirrored, anchorX, m_baseLine);
            // The rectangle only grows here, to the smallest one around the body and its worn
            // frames.
            r = {std::min(r.left, part.left), std::min(r.top, part.top), std::max(r.right, part.right),
                 std::max(r.bottom, part.bottom)};
        }
    m_rect = r;
}

bool CCorpse::HitTest(int32_t dx, int32_t dy) const
{
    const int32_t body = GetCorpseBody();
    if (body >= kFirstUndrawnBody)
        return false;
    const CorpseFrame picture = LoadCorpseFrame(body, m_direction);
    if (picture.beyondCount || picture.frame == nullptr)
        return false;
    // The offsets count from the rectangle's top-left, so adding it back gives the unscrolled
    // coordinates in which the anchor and base line are expressed. Only the body's runs are
    // tested, not the equipment's.
    return HitTestAnimationFrame(m_rect.left + dx, m_rect.top + dy, IsMirroredDirection(m_direction),
                                 ProjectX(m_x, m_y) + 1, m_baseLine, picture.frame->runs);
}
