/*
 * Implements the static tile object: its life in a pool, its place in the world, its picture, and
 * the test whether a point hits it. NewStaticObject takes one from the pool unplaced, PlaceInWorld
 * links it into the world list and, unless the season leaves it out, into the drawing grid, and
 * RemoveFromWorld undoes this. Three intrusive lists run through the objects: all placed ones, the
 * animated ones and the components. The graphic and hue that are drawn are derived from the
 * object's own by the art definition table, while flags and height keep following its own graphic.
 */
#include "world/StaticObject.h"

#include "data/AnimData.h"
#include "data/DefTable.h"
#include "render/ArtCache.h"
#include "render/ArtDrawing.h"
#include "render/CellGrid.h"
#include "render/CircleOfTransparency.h"
#include "render/DrawTarget.h"
#include "render/FlatLandDrawing.h"
#include "render/Lighting.h"
#include "render/Projection.h"
#include "render/SpanRoutines.h"
#include "windows/character/BarkGump.h"
#include "windows/world/WorldWindowServices.h"
#include "world/ObjectPool.h"
#include "world/Seasons.h"
#include "world/TerrainSource.h"
#include "world/UpdateRange.h"

namespace
{

constexpr uint32_t kBackgroundFlag = 0x1;
constexpr uint32_t kStackableFlag = 0x800;
constexpr uint32_t kNeverShownFlag = 0x10000;
// The tile flag bits that take part in choosing a span routine: 0x40000, 0x20000 and 0x8.
// DrawWithFlags adds 0x2 for a hue.
constexpr uint32_t kModeFlags = 0x60008;
constexpr uint32_t kStaticArtBase = 0x4000;
constexpr uint16_t kMaxDrawnHue = 60000;
// Statics outside the update range draw in this hue while out-of-range colouring is on.
constexpr uint16_t kOutOfRangeHue = 995;
constexpr int32_t kPileOffset = 5;

// The world list grows at its tail and so keeps the order of placement; the animated and component
// lists grow at their heads.
CStaticObject* g_worldHead = nullptr;
CStaticObject* g_worldTail = nullptr;
CStaticObject* g_animatedHead = nullptr;
CStaticObject* g_componentHead = nullptr;
constexpr uint32_t kAnimatedFlag = 0x1000000;

// Differs from its base only in Release, which returns the object to the pool where the base
// deletes it.
class CPooledStatic final : public CStaticObject
{
public:
    void Release() override;
};

CObjectPool<CPooledStatic, 512>& Pool()
{
    static auto* pool = new CObjectPool<CPooledStatic, 512>; // lives for the run
    return *pool;
}

void CPooledStatic::Release()
{
    // The object leaves its lists before it goes back to the pool; otherwise a list walk could
    // reach an object that is waiting for reuse.
    if (!m_notPlaced)
        RemoveFromWorld();
    RemoveFromComponentList(this);
    Pool().Give(this);
}

} // namespace

CStaticObject* NewStaticObject(uint16_t graphic)
{
    CStaticObject* const object = Pool().Take();
    // A pooled object may have been used before, so its state is set anew before it is handed out.
    object->InitStatic(graphic);
    return object;
}

size_t GetStaticPoolBlockCount()
{
    return Pool().BlockCount();
}

CStaticObject* GetWorldListHead()
{
    return g_worldHead;
}

CStaticObject* GetAnimatedListHead()
{
    return g_animatedHead;
}

void StepAnimatedTiles()
{
    BeginAnimatedTilesStep();
    for (CStaticObject* object = g_animatedHead; object != nullptr; object = object->GetAnimatedNext())
    {
        // The links of an object that is no longer live cannot be followed, so the walk ends
        // instead of skipping it.
        if (!IsLiveObject(object))
            break;
        // Statics left out by the season are in this list but not in the grid, and keep their
        // frame.
        if (!object->IsInGrid())
            continue;
        auto increment = static_cast<int8_t>(object->GetGraphicIncrement());
        if (!StepAnimatedTile(object->GetGraphic(), increment))
            continue;
        // The grid key depends on the flags and height of the current frame, so the object is
        // taken out under the old frame and inserted again under the new one.
        object->RemoveFromGrid();
        object->SetGraphicIncrementForAnimation(static_cast<uint8_t>(increment));
        object->InsertIntoGrid();
    }
}

// Insertion at the head means a walk already under way does not meet the new object. The flag
// makes a second call do nothing.
void CStaticObject::LinkAnimatedList()
{
    if (m_inAnimatedList)
        return;
    m_animatedPrevious = nullptr;
    m_animatedNext = g_animatedHead;
    if (g_animatedHead != nullptr)
        g_animatedHead->m_animatedPrevious = this;
    g_animatedHead = this;
    m_inAnimatedList = true;
}

void CStaticObject::UnlinkAnimatedList()
{
    if (!m_inAnimatedList)
        return;
    if (m_animatedPrevious != nullptr)
        m_animatedPrevious->m_animatedNext = m_animatedNext;
    else
        g_animatedHead = m_animatedNext;
    if (m_animatedNext != nullptr)
        m_animatedNext->m_animatedPrevious = m_animatedPrevious;
    // The next link is cleared, so a loop that unlinks the object it stands on must have read the
    // link beforehand.
    m_animatedNext = nullptr;
    m_animatedPrevious = nullptr;
    m_inAnimatedList = false;
}

CStaticObject::~CStaticObject()
{
    // The derived part is already destroyed at this point, so this class's own version is named.
    if (!m_notPlaced)
        CStaticObject::RemoveFromWorld();
    RemoveFromComponentList(this);
}

// Membership is independent of placement: RemoveFromWorld leaves an object in this list, while
// Release of a pooled static and the destructor take it out.
void AddToComponentList(CStaticObject* object)
{
    if (object == nullptr || object->m_inComponentList)
        return;
    object->m_componentPrevious = nullptr;
    object->m_componentNext = g_componentHead;
    if (g_componentHead != nullptr)
        g_componentHead->m_componentPrevious = object;
    g_componentHead = object;
    object->m_inComponentList = true;
}

void RemoveFromComponentList(CStaticObject* object)
{
    if (object == nullptr || !object->m_inComponentList)
        return;
    if (object->m_componentPrevious != nullptr)
        object->m_componentPrevious->m_componentNext = object->m_componentNext;
    else
        g_componentHead = object->m_componentNext;
    if (object->m_componentNext != nullptr)
        object->m_componentNext->m_componentPrevious = object->m_componentPrevious;
    object->m_componentNext = nullptr;
    object->m_componentPrevious = nullptr;
    object->m_inComponentList = false;
}

CStaticObject* GetComponentListHead()
{
    return g_componentHead;
}

void CStaticObject::AddBark(const char* text, uint16_t hue, int32_t font, CGump* related, bool keep)
{
    // Trimming comes first, so the bark about to be shown is not among those considered.
    TrimBarks(this);
    static_cast<void>(ShowBark(this, text, hue, static_cast<uint16_t>(font), related, keep));
}

void CStaticObject::ReplaceBark(const char* text, uint16_t hue, int32_t font, CGump* related, bool keep)
{
    DeleteUnkeptBarks(this);
    static_cast<void>(ShowBark(this, text, hue, static_cast<uint16_t>(font), related, keep));
}

// Clears the world links without telling the neighbours, so the object must not be in the world
// list when this is called.
void CStaticObject::InitStatic(uint16_t graphic)
{
    // Keeps the low 14 bits, so 0x4001 becomes 1.
    m_graphic = static_cast<uint16_t>(graphic & 0x3FFF);
    m_graphicIncrement = 0;
    const StaticTileInfo tile = GetTerrainSource().GetStaticTileInfo(m_graphic);
    m_amount = tile.amount;
    m_hue = tile.hue;
    // Must follow the graphic and the hue, as both are read to derive the displayed values.
    ApplyArtDefRule();
    m_worldNext = nullptr;
    m_worldPrevious = nullptr;
    m_notPlaced = true;
    m_direction = 0;
    m_multiComponentFlags = 0;
    SetPosition(-1, -1, 0);
}

void CStaticObject::Release()
{
    delete this;
}

void CStaticObject::ApplyArtDefRule()
{
    // Without a rule for the art id the object shows its own graphic and hue.
    m_displayedGraphic = m_graphic;
    m_displayedHue = m_hue;
    const CDefTable* const art = g_defTables.art.get();
    const int32_t artId = kStaticArtBase + m_graphic;
    if (art == nullptr || !art->Has(artId))
        return;
    m_displayedGraphic = static_cast<uint16_t>(art->PickReplacement(artId, 0) & 0x3FFF);
    // A hue of the object's own wins; the rule's hue is used only when that is 0.
    if (m_hue == 0)
        if (const DefEntry* const entry = art->Find(artId))
            m_displayedHue = static_cast<uint16_t>(entry->hue);
}

void CStaticObject::SetHue(uint16_t hue)
{
    m_hue = hue;
    // The displayed hue is a derived copy and would keep the old colour without this. The
    // displayed graphic is picked again as well.
    ApplyArtDefRule();
}

// Flags follow the current animation frame, so they can change while the object stays in place.
uint32_t CStaticObject::GetTileFlags() const
{
    return GetTerrainSource().GetStaticTileInfo(static_cast<uint16_t>(m_graphic + m_graphicIncrement)).flags;
}

int32_t CStaticObject::GetHeight() const
{
    return GetTerrainSource().GetStaticTileInfo(static_cast<uint16_t>(m_graphic + m_graphicIncrement)).height;
}

int32_t CStaticObject::GetTopZ() const
{
    const int32_t height = GetHeight();
    // With flag 0x400 only half the height counts, rounded down: z 10 and height 5 give 12 instead
    // of 15.
    return m_z + ((GetTileFlags() & 0x400) != 0 ? height / 2 : height);
}

// These three show their amount through different art in GetImage, so IsDrawnTwice leaves them
// out.
bool CStaticObject::UsesPileArt() const
{
    return m_graphic == 654 || m_graphic == 3821 || m_graphic == 3824;
}

bool CStaticObject::IsDrawnTwice() const
{
    return (GetTileFlags() & kStackableFlag) != 0 && !UsesPileArt() && m_amount > 1;
}

const StaticArtImage* CStaticObject::GetImage() const
{
    if (m_displayedGraphic > kStaticArtBase)
        return nullptr;
    if (UsesPileArt())
    {
        // An amount of 0 or 1 takes the first picture, 2 to 5 the second, 6 or more the third. The
        // animation increment is not used here.
        const uint32_t step = m_amount < 2 ? 0 : (m_amount <= 5 ? 1 : 2);
        return GetStaticArtImage(kStaticArtBase + m_displayedGraphic + step);
    }
    return GetStaticArtImage(kStaticArtBase + m_displayedGraphic + m_graphicIncrement);
}

void CStaticObject::ComputeBounds()
{
    const int32_t x = ProjectX(m_x, m_y);
    const int32_t y = ProjectY(m_x, m_y, m_z);
    if (const StaticArtImage* const image = GetImage())
    {
        const bool twice = IsDrawnTwice();
        // The picture hangs from its bottom edge and is centred on x. With y 100, an image 44 wide
        // and 60 high spans y 83 to 143 and starts at x - 22; drawn twice it needs 5 more each
        // way, so it starts at y 78 and x - 24.
        m_rect.bottom = y + 43;
        m_rect.top = m_rect.bottom - image->height - (twice ? kPileOffset : 0);
        const int32_t width = image->width + (twice ? kPileOffset : 0);
        m_rect.left = x - width / 2;
        m_rect.right = m_rect.left + width;
        return;
    }
    m_rect.top = y;
    m_rect.bottom = y + kTileSize;
    m_rect.left = x;
    m_rect.right = x + kTileSize;
}

void CStaticObject::InsertIntoGrid()
{
    // The key orders objects of equal z: at z 10 a flat background tile gets 9, a flat plain one
    // 10, a background one with height 10, and a plain one with height 11.
    int32_t zKey = m_z;
    if ((GetTileFlags() & kBackgroundFlag) != 0)
        --zKey;
    if (GetHeight() > 0)
        ++zKey;
    InsertWithZKey(zKey);
}

// Matches the whole mode value, not single bits, so a combination without its own case falls to
// CopyRow. Null tells the caller to draw nothing.
SpanRoutine SelectStaticSpanRoutine(uint32_t mode)
{
    switch (mode)
    {
    case 2:
    case 0x20002:
        return HueRowOpaque;
    case 8:
    case 0x40008:
        return BlendRow75Opaque;
    case 0xA:
        return HueBlendRow75Opaque;
    case 0x10:
        return CensorBloodRow;
    case 0x20:
        return nullptr;
    case 0x20008:
    case 0x60008:
        return BlendRow25Opaque;
    case 0x40002:
    case 0x60002:
        return HueGreyRowOpaque;
    case 0x4000A:
        return HueGreyBlendRow75Opaque;
    default:
        return CopyRow;
    }
}

void CStaticObject::Draw(const Rectangle& clip)
{
    DrawWithFlags(clip, GetTileFlags());
}

void CStaticObject::DrawWithAddedTileFlags(const Rectangle& clip, uint32_t flags)
{
    // The added flags count for this one draw and are not stored. Adding 0x20008 to a static
    // without a hue selects BlendRow25Opaque.
    DrawWithFlags(clip, GetTileFlags() | flags);
}

void CStaticObject::DrawWithFlags(const Rectangle& clip, uint32_t flags)
{
    const uint16_t hue = m_displayedHue;
    if (IsNoDrawGraphic(m_displayedGraphic))
        return;
    if ((flags & kNeverShownFlag) != 0)
        return;
    // Bounds are kept in world pixels, so scrolling the view needs no new bounds, only this
    // subtraction.
    const int32_t x = m_rect.left - GetViewScrollX();
    const int32_t y = m_rect.top - GetViewScrollY();
    const StaticArtImage* const image = GetImage();
    if (image == nullptr)
    {
        DrawFlatLandTile(0, x, y, clip);
        return;
    }
    if (hue > kMaxDrawnHue)
        return;
    // The range colour replaces the object's own hue, and also colours statics that have none.
    const uint16_t drawHue = IsRangeColorOn() && !IsWithinUpdateRange() ? kOutOfRangeHue : hue;
    const uint32_t mode = (flags & kModeFlags) | (drawHue != 0 ? 2u : 0u);
    if ((mode & 0x4) != 0)
        return;
    const SpanRoutine span = SelectStaticSpanRoutine(mode);
    if (span == nullptr)
        return;
    // Hue N uses ramp N - 1; only the 14 ramp bits index the table.
    SetCurrentHueEntry(drawHue != 0 ? (drawHue & 0x3FFFu) - 1u : 0u);
    const bool twice = IsDrawnTwice();
    // Only a picture lying wholly within the clip takes the plain DrawArt path; a single edge
    // outside sends it to the clipped one.
    const bool inside =
        m_rect.left - GetViewScrollX() >= clip.left && m_rect.top - GetViewScrollY() >= clip.top &&
        m_rect.right - GetViewScrollX() <= clip.right && m_rect.bottom - GetViewScrollY() <= clip.bottom;
    // The circle is tried before the faster paths. Art already drawn with BlendRow25Opaque is left
    // out of it.
    if (IsCircleTransOn() && !IsHouseDesignerActive() && span != BlendRow25Opaque && OccludesPlayer(*this))
        DrawArtThroughCircle(span, image, clip, x, y);
    else if (inside && !twice)
        DrawArt(span, image, x, y);
    else
        DrawArtClipped(span, image, clip, x, y);
    // The second copy lies 5 pixels right and down, in the room ComputeBounds added, and does not
    // go through the circle.
    if (twice)
        DrawArtClipped(span, image, clip, x + kPileOffset, y + kPileOffset);
}

bool CStaticObject::HitTest(int32_t dx, int32_t dy) const
{
    if (IsNoDrawGraphic(m_displayedGraphic))
        return false;
    const StaticArtImage* const image = GetImage();
    if (image == nullptr)
        return IsInLandDiamond(dx, dy);
    if (GetArtPixel(image, dx, dy) != 0)
        return true;
    // The offset is taken off to test the second copy: a hit at (7, 9) looks at image pixel (2,
    // 4). Pixel value 0 counts as a miss.
    return IsDrawnTwice() && GetArtPixel(image, dx - kPileOffset, dy - kPileOffset) != 0;
}

// Expects an object that is not in the world list, since its links are overwritten; MoveObjectTo
// removes it first.
void CStaticObject::PlaceInWorld(int32_t x, int32_t y, int32_t z)
{
    m_worldPrevious = g_worldTail;
    m_worldNext = nullptr;
    if (g_worldTail != nullptr)
        g_worldTail->m_worldNext = this;
    else
        g_worldHead = this;
    g_worldTail = this;
    // The position must be set before the grid insertion, which builds its key from z.
    SetPosition(x, y, z);
    m_notPlaced = false;
    if (!IsLeftOutBySeason(m_graphic, GetTileFlags()))
        InsertIntoGrid();
    if (IsInGrid() && IsLightSource(*this))
        InvalidateLightRect(*this, *this, false);
    // Tests the base graphic rather than the current frame. Statics left out of the grid are
    // linked too, and StepAnimatedTiles passes over them.
    if ((GetTerrainSource().GetStaticTileInfo(m_graphic).flags & kAnimatedFlag) != 0)
        LinkAnimatedList();
}

void CStaticObject::MoveObjectTo(int32_t x, int32_t y, int32_t z)
{
    if (!m_notPlaced)
        RemoveFromWorld();
    PlaceInWorld(x, y, z);
}

// There is no membership flag here. Comparing with head and tail makes the call harmless for an
// object that is not listed.
void CStaticObject::UnlinkFromWorldList()
{
    if (m_worldPrevious != nullptr)
        m_worldPrevious->m_worldNext = m_worldNext;
    else if (g_worldHead == this)
        g_worldHead = m_worldNext;
    if (m_worldNext != nullptr)
        m_worldNext->m_worldPrevious = m_worldPrevious;
    else if (g_worldTail == this)
        g_worldTail = m_worldPrevious;
    m_worldNext = nullptr;
    m_worldPrevious = nullptr;
}

void CStaticObject::RemoveFromWorld()
{
    // Comes before RemoveFromGrid, because afterwards IsInGrid would be false and the light's area
    // would not be marked.
    if (IsInGrid() && IsLightSource(*this))
        InvalidateLightRect(*this, *this, false);
    if (IsInGrid())
        RemoveFromGrid();
    UnlinkAnimatedList();
    UnlinkFromWorldList();
    // Tells Release, the destructor and MoveObjectTo that there is nothing left to remove.
    m_notPlaced = true;
}
