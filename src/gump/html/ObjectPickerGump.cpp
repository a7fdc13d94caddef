/*
 * Shows a sideways scrolling strip of item pictures from which the player picks one by double
 * click. The constructor fills parallel lists of graphics, hues and names and draws the strip; the
 * arrows start a slide that Update advances, redrawing through DrawStrip. Hovering and choosing
 * both find their entry with EntryAt, which finds nothing during a slide. A choice is only stored
 * in m_chosen: the destructor sends the reply if the connection is open, so closing without a
 * choice also answers, with zeros.
 */
#include "gump/html/ObjectPickerGump.h"

#include "data/AsciiFont.h"
#include "data/DefTable.h"
#include "gump/GumpArtHelpers.h"
#include "gump/GumpManager.h"
#include "gump/controls/ButtonGump.h"
#include "gump/controls/InputControlGump.h"
#include "gump/controls/OwnerAction.h"
#include "net/GameConnection.h"
#include "net/PacketBuilders.h"
#include "render/ArtCache.h"
#include "render/ArtDrawing.h"
#include "render/DrawTarget.h"
#include "render/PixelFormat.h"
#include "render/SpanRoutines.h"
#include "world/Item.h"

#include <algorithm>
#include <array>

namespace
{

constexpr int32_t kStaticArtBase = 0x4000;
// Art ids are 16 bits: a graphic past this has no art id to look up.
constexpr uint16_t kLastRemappedGraphic = 0xFFFF - kStaticArtBase;
constexpr int32_t kTitleX = 39;
constexpr int32_t kTitleTop = 18;
constexpr int32_t kNameX = 39;
constexpr int32_t kNameY = 103;
constexpr int32_t kNameWidth = 218;
constexpr int32_t kNameHeight = 16;
constexpr Rectangle kLeftArrow{22, 61, 35, 79};
constexpr Rectangle kRightArrow{261, 61, 274, 79};
// An entry without any picture slides as one this wide.
constexpr int32_t kMissingWidth = 44;
// Near the end of a slide the strip moves this far a frame.
constexpr int32_t kSlideTail = 3;
constexpr int32_t kSlideTailFrom = 6;

// The strip's inclusive edges as a clip (right and bottom exclusive).
constexpr Rectangle kStripClip{CObjectPickerGump::kStrip.left, CObjectPickerGump::kStrip.top,
                               CObjectPickerGump::kStrip.right + 1, CObjectPickerGump::kStrip.bottom + 1};

// Falls back to the picture of graphic 0; the result is still null when that one is missing too,
// so callers must check it.
const StaticArtImage* ImageOfGraphic(const int32_t graphic)
{
    const StaticArtImage* const image = GetStaticArtImage(static_cast<uint32_t>(kStaticArtBase + graphic));
    return image != nullptr ? image : GetStaticArtImage(kStaticArtBase);
}

// Moves the red and green bits up by one and keeps the five blue bits, which leaves green's new
// lowest bit 0: 0x7FFF becomes 0xFFDF.
uint16_t To565(const uint16_t pixel)
{
    return static_cast<uint16_t>((pixel & 0xFFE0) << 1 | (pixel & 0x1F));
}

} // namespace

CObjectPickerGump::CObjectPickerGump(const int32_t x, const int32_t y, const std::string_view title,
                                     const uint32_t menuSerial, const uint16_t menuId,
                                     const std::span<const uint16_t> graphics,
                                     const std::span<const uint16_t> hues,
                                     const std::span<const std::string> names)
    : m_menuSerial(menuSerial), m_menuId(menuId), m_title(title)
{
    m_debugName = "objpicker gump";
    m_x = m_normalX = m_minimizedX = x;
    m_y = m_normalY = m_minimizedY = y;
    PixelBlock& block = MakeArtPicture(*this, kArt);

    // Graphics past kMaxEntries are dropped. A short hue list leaves 0 and a missing or empty name
    // comes from the tile data, so the three lists have equal length and share one index.
    const size_t count = std::min<size_t>(graphics.size(), kMaxEntries);
    m_graphics.assign(graphics.begin(), graphics.begin() + static_cast<ptrdiff_t>(count));
    m_hues.assign(count, 0);
    std::copy_n(hues.begin(), std::min(count, hues.size()), m_hues.begin());
    m_names.resize(count);
    for (size_t i = 0; i < count; ++i)
        m_names[i] =
            i < names.size() && !names[i].empty() ? names[i] : GetTileDataItemName(m_graphics[i], false);

    int32_t titleWidth = 0;
    int32_t titleHeight = 0;
    int32_t ascent = 0;
    if (MeasureAsciiText(kFont, m_title.c_str(), titleWidth, titleHeight, ascent) && !block.pixels.empty())
    {
        const CDrawTarget target(block.pixels.data(), block.stride, block.height);
        static_cast<void>(DrawAsciiText(kTitleX, kTitleTop + ascent, kFont, kHue, m_title.c_str(), target,
                                        {0, 0, block.width, block.height}));
    }

    m_nameField =
        new CInputControlGump(kNameX, kNameY, 0, kNameWidth, kNameHeight, CInputControlGump::kTextMode,
                              kNameLimit, kFont, kHue, true, false, false);
    m_nameField->m_readOnly = 1;
    AddGump(m_nameField, this);
    DrawStrip();
    struct Arrow
    {
        Rectangle area;
        ButtonCallback callback;
    };
    // The buttons repeat while held, but the scroll methods ignore calls during a slide, so a held
    // arrow moves one entry at a time.
    for (const auto& [area, callback] :
         {Arrow{kLeftArrow, OwnerAction<CObjectPickerGump, &CObjectPickerGump::ScrollLeft>},
          Arrow{kRightArrow, OwnerAction<CObjectPickerGump, &CObjectPickerGump::ScrollRight>}})
        AddGump(new CButtonGump(area.left, area.top, area.right, area.bottom, 0,
                                CButtonGump::kRepeatWhileHeld, 0, callback, 0),
                this);
}

CObjectPickerGump::~CObjectPickerGump()
{
    if (!HasOpenConnection())
        return;
    // m_chosen is one-based, with 0 for no choice. The graphic and hue sent are those the
    // constructor received, not the replacements DrawStrip uses.
    const bool chosen = m_chosen > 0 && m_chosen <= Count();
    const size_t entry = chosen ? static_cast<size_t>(m_chosen - 1) : 0;
    std::array<uint8_t, 16> buffer{};
    static_cast<void>(SendPacket(
        BuildMenuResponsePacket(buffer, m_menuSerial, m_menuId, static_cast<uint16_t>(chosen ? m_chosen : 0),
                                chosen ? m_graphics[entry] : 0, chosen ? m_hues[entry] : 0)));
}

const StaticArtImage* CObjectPickerGump::EntryImage(const int32_t entry) const
{
    return ImageOfGraphic(m_graphics[static_cast<size_t>(entry)]);
}

void CObjectPickerGump::DrawStrip()
{
    PixelBlock* const block = Frame(0);
    if (block == nullptr || block->pixels.empty())
        return;
    const Rectangle area = IntersectRect(kStripClip, {0, 0, block->width, block->height});
    // The fill is near-black rather than zero because IsPointInside counts a zero pixel as outside
    // the gump.
    for (int32_t y = area.top; y < area.bottom; ++y)
        std::fill_n(block->Row(y) + area.left, std::max(area.Width(), 0), PackRgb16(8, 8, 8));
    const CDefTable* const remap = g_defTables.art.get();
    const CDrawTarget saved = GetDrawTarget();
    SetDrawTarget(block->pixels.data(), block->stride, block->height);
    // During a slide the first entry starts left of the strip by the offset, and the clip cuts off
    // the hidden part.
    int32_t x = kStrip.left - (m_sliding != 0 ? m_slideOffset : 0);
    for (int32_t i = m_firstVisible; i < Count() && x <= kStrip.right; ++i)
    {
        uint16_t graphic = m_graphics[static_cast<size_t>(i)];
        uint16_t hue = m_hues[static_cast<size_t>(i)];
        if (graphic <= kLastRemappedGraphic && remap != nullptr && remap->Has(kStaticArtBase + graphic))
        {
            const DefEntry* const entry = remap->Find(kStaticArtBase + graphic);
            if (hue == 0 && entry != nullptr)
                hue = static_cast<uint16_t>(entry->hue);
            graphic =
                static_cast<uint16_t>(remap->PickReplacement(kStaticArtBase + graphic, 0) - kStaticArtBase);
        }
        if (graphic > kStaticArtBase)
            continue;
        const StaticArtImage* const image = ImageOfGraphic(graphic);
        if (image == nullptr)
            continue;
        const int32_t stripHeight = kStrip.bottom - kStrip.top + 1;
        const int32_t y =
            image->height <= stripHeight ? kStrip.top + (stripHeight - image->height) / 2 : kStrip.top;
        SpanRoutine span = CopyRowTransparent;
        if (hue != 0)
        {
            // Hue 0 means no hue, so hue 1 is table entry 0.
            SetCurrentHueEntry(hue - 1u);
            span = HueRow;
        }
        DrawArtClipped(span, image, area, x, y);
        x += image->width;
    }
    SetDrawTarget(saved);
    // The conversion waits until the pictures are drawn. The fill above rewrites the strip on each
    // call, so no pixel is shifted twice.
    if (IsUse565())
        for (int32_t y = area.top; y < area.bottom; ++y)
            for (int32_t column = area.left; column < area.right; ++column)
                block->Row(y)[column] = To565(block->Row(y)[column]);
}

// Makes the previous entry the first at once, with only its last pixel column showing, and leaves
// Update to shrink the offset. A width of 44 gives offset 43 and step -9: the offset runs 43, 34,
// 25, 16, 7, and the next update ends the slide.
void CObjectPickerGump::ScrollLeft()
{
    if (m_sliding != 0 || m_firstVisible <= 0)
        return;
    --m_firstVisible;
    m_sliding = 1;
    const StaticArtImage* const image = EntryImage(m_firstVisible);
    const int32_t width = image != nullptr ? image->width : kMissingWidth;
    m_slideOffset = width - 1;
    // At least a pixel a frame: a picture narrower than 10 pixels would otherwise never finish its slide.
    m_slideStep = std::min((width - 6) / -4, -1);
}

// The first entry stays first until Update has slid it out. Scrolling is refused once only two
// entries are left from the first visible one: with 3 entries it goes from 0 to 1 and no further.
// The same test turns away an empty list before EntryImage indexes it.
void CObjectPickerGump::ScrollRight()
{
    if (m_sliding != 0 || m_firstVisible + 1 >= Count() - 1)
        return;
    m_sliding = 1;
    m_slideOffset = 1;
    const StaticArtImage* const image = EntryImage(m_firstVisible);
    // At least 1, so that the slide ends, and positive because Update reads the direction from the
    // sign.
    m_slideStep = std::max((image != nullptr ? image->width : kMissingWidth) - 6, 4) / 4;
}

void CObjectPickerGump::Update()
{
    if (m_sliding == 0)
        return;
    if (m_slideStep < 0)
    {
        m_slideOffset += m_slideOffset > kSlideTailFrom ? m_slideStep : -kSlideTail;
        if (m_slideOffset <= 0)
            m_sliding = 0;
    }
    else
    {
        const StaticArtImage* const image = EntryImage(m_firstVisible);
        const int32_t width = image != nullptr ? image->width : kMissingWidth;
        m_slideOffset += m_slideOffset < width - kSlideTailFrom ? m_slideStep : kSlideTail;
        if (m_slideOffset >= width - 1)
        {
            m_sliding = 0;
            ++m_firstVisible;
        }
    }
    // Also runs on the update that ends a slide: with m_sliding cleared the offset is ignored, so
    // an overshoot such as -2 still leaves the first entry flush with the edge.
    DrawStrip();
}

// Subtracts picture widths from the distance into the strip until it turns negative: with widths
// 44 and 30, a distance of 50 becomes 6, then -24, which gives the second entry. missingWidth
// stands in for an entry without a picture; with 0, as ChooseAt passes, such an entry is never
// returned.
int32_t CObjectPickerGump::EntryAt(const int32_t x, const int32_t y, const int32_t missingWidth) const
{
    if (m_sliding != 0 || x < kStrip.left || x > kStrip.right || y < kStrip.top || y > kStrip.bottom)
        return -1;
    int32_t rest = x - kStrip.left;
    for (int32_t i = m_firstVisible; i < Count() && rest > 0; ++i)
    {
        const StaticArtImage* const image = EntryImage(i);
        rest -= image != nullptr ? image->width : missingWidth;
        if (rest < 0)
            return i;
    }
    return -1;
}

void CObjectPickerGump::ChooseAt(const int32_t x, const int32_t y)
{
    const int32_t entry = EntryAt(x, y, 0);
    if (entry < 0)
        return;
    // Must be set before the gump is closed, since the destructor reads it.
    m_chosen = entry + 1;
    OnRightMouseUp(x, y);
}

bool CObjectPickerGump::IsPointInside(const int32_t x, const int32_t y)
{
    const PixelBlock* const block = Frame(0);
    return block != nullptr && block->Contains(x, y) && block->At(x, y) != 0;
}

void CObjectPickerGump::OnMouseOver(const int32_t x, const int32_t y)
{
    CGump::OnMouseOver(x, y);
    const int32_t entry = EntryAt(x, y, kMissingWidth);
    // The name field is rendered again only when the entry changes; -1 blanks it, which also
    // happens during a slide.
    if (entry == m_hovered)
        return;
    m_hovered = entry;
    if (IsLiveObject(m_nameField))
    {
        m_nameField->SetText(entry >= 0 ? m_names[static_cast<size_t>(entry)] : std::string());
        m_nameField->Render();
    }
}

void CObjectPickerGump::OnMouseDown(const int32_t x, const int32_t y)
{
    // Guards against the gump being destroyed within BringToFront: members are touched only once
    // the reference proves live.
    const CLiveRef<CGump> self(this);
    BringToFront(0);
    if (!IsLiveObject(self))
        return;
    m_dragAnchorX = x;
    m_dragAnchorY = y;
    m_press.Press();
}

void CObjectPickerGump::HandleCapturedMouseMove(const int32_t x, const int32_t y)
{
    if (m_press.buttonDown != 0)
        MoveBy(x - m_dragAnchorX, y - m_dragAnchorY, true);
}

void CObjectPickerGump::OnHoverTick()
{
    static_cast<void>(m_press.HoverTick());
}

void CObjectPickerGump::OnMouseUp(const int32_t x, const int32_t y)
{
    // The press state and the capture are settled first because ChooseAt can destroy the gump,
    // after which no member may be touched.
    const bool doubleClick = m_press.Release();
    ReleaseCaptureGump(this);
    if (doubleClick)
        ChooseAt(x, y);
}

// Leaves m_chosen alone, so a plain right click replies with no choice, while ChooseAt comes here
// with one already set.
void CObjectPickerGump::OnRightMouseUp(int32_t, int32_t)
{
    ReleaseCaptureGump(this);
    Destroy(1);
}
