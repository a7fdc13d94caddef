/*
 * Builds the short texts shown over world objects, and drives their stacking, drawing, clicks and
 * removal. ShowBark and ShowUnicodeBark construct a gump, whose constructor journals the text and
 * calls Build to link, measure, place and draw it. Barks of one owner form a doubly linked chain
 * from newest to oldest; the owner holds the newest, or g_systemBarks does when there is no owner.
 * Each bark keeps a desired position apart from the clamped one, which UpdateAnchor shifts as the
 * owner moves on screen before RestackChain resolves what the screen edges disturb. The destructor
 * unlinks a bark and restacks the rest unless g_barkChainDeleting is set.
 */
#include "windows/character/BarkGump.h"

#include "app/OptionTables.h"
#include "comm/Journal.h"
#include "comm/TranslationLink.h"
#include "data/AsciiFont.h"
#include "data/Hues.h"
#include "data/UnicodeFont.h"
#include "gump/GumpDrawing.h"
#include "gump/GumpInput.h"
#include "gump/GumpManager.h"
#include "gump/GumpNeeds.h"
#include "net/GameConnection.h"
#include "net/PacketBuilders.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "render/PixelFormat.h"
#include "render/Projection.h"
#include "render/SpanRoutines.h"
#include "world/Item.h"
#include "world/Mobile.h"
#include "world/ObjectStore.h"
#include "world/Walking.h"

#include <algorithm>
#include <cstring>

uint8_t g_barkPrefixMode = kBarkPrefixNone;
std::array<char, 30> g_barkSpeakerName{};
bool g_barkChainDeleting = false;
CBarkGump* g_systemBarks = nullptr;

namespace
{

constexpr int32_t kOwnerWrapWidth = 200;
constexpr int32_t kSystemWrapWidth = 320;
// Used just to turn a bark's pixel height into a line count for its life; the layout itself comes
// from the measured text.
constexpr int32_t kLineHeight = 15;
constexpr uint16_t kHoverHue = 53;
// Almost black but not 0, because a zero pixel counts as transparent when text blocks are blended
// and outlined.
constexpr uint16_t kOutlineColour = 1;
constexpr uint16_t kBodyWithLowAnchor = 47;
constexpr char kYouSee[] = "You see: ";

const CItem* AsItem(const CWorldObject* object)
{
    return dynamic_cast<const CItem*>(object);
}

// An item that lies inside a container (not worn, not in the world).
const CContainerItem* ContainerHolding(const CWorldObject* object)
{
    const CItem* const item = AsItem(object);
    if (item == nullptr || item->IsMobile() || item->IsWorn())
        return nullptr;
    return item->GetOwner();
}

struct Limits
{
    int32_t x = 0;
    int32_t y = 0;
};

Limits GameAreaLimits()
{
    // The last pixel column and row, not the size: an area 800 wide gives x = 799. RestackChain
    // uses the same convention and adds 1 where it needs the full height.
    return {GetGameAreaWidth() - 1, GetGameAreaHeight() - 1};
}

Limits BackBufferLimits()
{
    return {GetGumpScreenWidth() - 1, GetGumpScreenHeight() - 1};
}

// The owner's reference point (without the mobile's text offset).
void OwnerAnchor(const CWorldObject* owner, int32_t& x, int32_t& y)
{
    // The result is in view coordinates: the middle of the rectangle less the scroll. A rectangle
    // from 100 to 140 with a scroll of 20 gives x = 100. One body graphic measures its height up
    // from the bottom edge, so its anchor does not depend on how tall its rectangle is.
    const Rectangle& rect = owner->GetRect();
    x = (rect.left + rect.right) / 2 - GetViewScrollX();
    const auto* const object = dynamic_cast<const CStaticObject*>(owner);
    if (owner->IsMobile() && object != nullptr && object->GetGraphic() == kBodyWithLowAnchor)
        y = rect.bottom - GetViewScrollY() - 146;
    else
        y = rect.top - GetViewScrollY() + 4;
}

CBarkGump* OldestOf(CBarkGump* bark)
{
    // A null bark gives null, so callers can pass the head of an empty chain directly.
    while (bark != nullptr && bark->GetOlder() != nullptr)
        bark = bark->GetOlder();
    return bark;
}

CBarkGump* NewestOf(CBarkGump* bark)
{
    while (bark != nullptr && bark->GetNewer() != nullptr)
        bark = bark->GetNewer();
    return bark;
}

uint16_t UnicodeTextColour(uint16_t hue)
{
    // Hue 0 has no entry: white.
    const HueEntry* const entry = GetHueEntry(hue);
    // Unicode text is drawn in one flat colour, so a single entry of the hue's table stands for
    // the whole hue. Table colours are 15-bit and are converted when the display uses 565.
    const uint16_t colour = entry != nullptr ? entry->colours[30] : 0x7FFF;
    return IsUse565() ? Convert555To565(colour) : colour;
}

void ClampInto(int32_t& position, int32_t size, int32_t limit)
{
    // The far edge is handled first and zero last, so something larger than the limit ends at 0
    // with its start visible. With limit 799 and size 100, position 750 becomes 699 and -5 becomes
    // 0.
    if (position + size > limit)
        position = limit - size;
    if (position < 0)
        position = 0;
}

} // namespace

void SetBarkSpeakerName(const char* name)
{
    // Clearing first and copying at most 29 characters leaves a terminator in the 30-byte array
    // however long the name is.
    g_barkSpeakerName.fill(0);
    if (name != nullptr)
        std::strncpy(g_barkSpeakerName.data(), name, g_barkSpeakerName.size() - 1);
}

void ResetBarkPrefix()
{
    g_barkPrefixMode = kBarkPrefixNone;
    g_barkSpeakerName.fill(0);
}

CBarkGump* GetNewestBark(const CWorldObject* owner)
{
    // A null owner means the system column, so chain code can treat both kinds of chain alike.
    return owner != nullptr ? owner->GetNewestBark() : g_systemBarks;
}

CBarkGump::CBarkGump(CWorldObject* owner, uint16_t hue, uint16_t font, CGump* related, bool keep)
    : m_keep(keep), m_related(related), m_ownerObject(owner), m_hue(hue), m_font(font)
{
    // The gump's own owner field stays empty: lookups of an object's windows must not find its barks.
    std::memcpy(m_language.data(), "enu", 4);
    if (const char* const code = GetClientLanguageCode(); code != nullptr && code[0] != 0)
    {
        // The array is cleared because strncpy writes no terminator after a code of three or more
        // letters; the fourth byte stays 0.
        m_language.fill(0);
        std::strncpy(m_language.data(), code, 3);
    }
}

CBarkGump::CBarkGump(CWorldObject* owner, const char* text, uint16_t hue, uint16_t font, CGump* related,
                     bool keep)
    : CBarkGump(owner, hue, font, related, keep)
{
    // The prefix goes into the journal line but not into the bark: speaker "Ann" with the text
    // "Hi" journals "Ann: Hi" and shows "Hi". This has to happen before Build, which resets the
    // prefix.
    m_text = text != nullptr ? text : "";
    std::string line;
    if (g_barkPrefixMode == kBarkPrefixSpeaker)
        line = std::string(g_barkSpeakerName.data()) + ": ";
    else if (g_barkPrefixMode == kBarkPrefixYouSee)
        line = kYouSee;
    line += m_text;
    // Text in font 8 is shown but not journaled.
    if (font != 8)
        AddJournalLineA(line.c_str(), hue);
    m_debugName = "bark gump";
    Build(false);
}

CUnicodeBarkGump::CUnicodeBarkGump(CWorldObject* owner, const char16_t* text, uint16_t hue, uint16_t font,
                                   const char* language, CGump* related)
    : CBarkGump(owner, hue, font, related, false)
{
    m_wideText = text != nullptr ? text : u"";
    std::u16string line;
    const auto widen = [&line](const char* bytes)
    {
        // Going through uint8_t keeps bytes above 127 from being sign-extended where char is
        // signed: 0xE9 becomes 0x00E9, not 0xFFE9.
        for (; *bytes != 0; ++bytes)
            line.push_back(static_cast<char16_t>(static_cast<uint8_t>(*bytes)));
    };
    if (g_barkPrefixMode == kBarkPrefixSpeaker)
    {
        widen(g_barkSpeakerName.data());
        line += u": ";
    }
    else if (g_barkPrefixMode == kBarkPrefixYouSee)
        widen(kYouSee);
    line += m_wideText;
    AddJournalLineW(line.c_str(), hue);
    m_debugName = "unicode bark gump";
    Build(true);
    // Replaces the client's language, which the shared constructor stored, with that of the text.
    // SingleClick later uses it to decide whether a translation is worth asking for.
    m_language.fill(0);
    if (language != nullptr && language[0] != 0)
        std::strncpy(m_language.data(), language, 3);
    else
        std::memcpy(m_language.data(), "enu", 4);
}

void CBarkGump::LinkIntoChain()
{
    // The previous head must be read before the owner's pointer is overwritten, or the older barks
    // would be cut off from the chain.
    CBarkGump* const previous = GetNewestBark(m_ownerObject);
    m_older = previous;
    if (previous != nullptr)
        previous->m_newer = this;
    if (m_ownerObject != nullptr)
        m_ownerObject->SetNewestBark(this);
    else
        g_systemBarks = this;
}

void CBarkGump::Build(bool unicode)
{
    // The mode is copied and then reset at once, so a prefix is used up by one bark even when
    // Build returns early. The copy is still needed below for the placement.
    const uint8_t prefixMode = g_barkPrefixMode;
    ResetBarkPrefix();
    LinkIntoChain();
    const int32_t wrapWidth = m_ownerObject != nullptr ? kOwnerWrapWidth : kSystemWrapWidth;

    int32_t x = 0;
    int32_t y = 0;
    if (const CContainerItem* const container = ContainerHolding(m_ownerObject))
    {
        CGump* const window = FindGumpForObject(container, false, false, g_topGump, false);
        if (window == nullptr)
            return; // journaled, never shown; ShowBark deletes it
        m_inContainer = true;
        // The window found replaces the related gump passed by the caller, so
        // GetWorldTextAnchorGump reports the window the text belongs to.
        m_related = window;
        GumpToScreen(window, x, y);
        x += window->m_dragAnchorX;
        y += window->m_dragAnchorY;
        m_anchorX = x;
        m_anchorY = y;
    }
    else if (m_ownerObject != nullptr)
    {
        OwnerAnchor(m_ownerObject, m_anchorX, m_anchorY);
        x = m_anchorX;
        y = m_anchorY;
        const CItem* const item = AsItem(m_ownerObject);
        // Only the starting position moves to the clicked spot; the stored anchor remains that of
        // the object. UpdateAnchor adds the change of the anchor, so the text keeps its distance
        // from the object while the view scrolls.
        if (!m_ownerObject->IsMobile() && prefixMode == kBarkPrefixYouSee &&
            (item == nullptr || !item->IsCorpse()))
        {
            // The spot the player clicked in the game area.
            for (const CGump* area = g_topGump; area != nullptr && IsLiveObject(area); area = area->m_next)
                if (area->IsMapGump())
                {
                    x = area->m_dragAnchorX;
                    y = area->m_dragAnchorY;
                    break;
                }
        }
    }
    else
    {
        x = 0;
        // This is the bottom edge of the text, since the height is subtracted further down. In an
        // area 600 high a Unicode bark ends at row 552 and an 8-bit one at 555.
        y = std::min(GetGameAreaHeight(), GetGumpScreenHeight()) - (unicode ? 48 : 45);
    }

    int32_t width = 0;
    int32_t height = 0;
    if (unicode)
    {
        // The font is chosen for this scope alone; RenderText has to select the same one again, or
        // the drawn text would not fit the measured size.
        const CUnicodeFontScope font(GetFontOption(u"BarkFontNumber"));
        int32_t baseline = 0;
        MeasureUnicodeTextWrapped(m_wideText.empty() ? u" " : m_wideText.c_str(), wrapWidth, width, height,
                                  baseline);
        // Leaves one pixel free on each side for the outline; RenderText starts the text at (1, 1)
        // to match.
        width += 2;
        height += 2;
    }
    else
    {
        int32_t ascent = 0;
        // Empty text is measured as a space, so the bark still gets a size and a pixel block.
        static_cast<void>(MeasureAsciiTextWrapped(m_font, m_text.empty() ? " " : m_text.c_str(), wrapWidth,
                                                  width, height, ascent, 0));
    }
    width = std::max(width, 1);
    height = std::max(height, 1);
    // A font under 15 pixels still counts one line, so the bark does not vanish at once.
    const int32_t lines = std::max(height / kLineHeight, 1);

    const Limits limits = m_inContainer ? BackBufferLimits() : GameAreaLimits();
    // Barks with an owner are centred on the anchor; the system column stays at the left edge.
    if (m_ownerObject != nullptr)
        x -= width / 2;
    // The desired position is saved before clamping. If the clamped value were kept instead, a
    // bark pushed against an edge would lose its true offset from the owner once that owner moved
    // back.
    m_desiredX = x;
    ClampInto(x, width, limits.x);
    y -= height;
    m_desiredY = y;
    ClampInto(y, height, limits.y);
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
    m_stride = width;
    MakeFrame(0, width, height);
    RenderText(m_hue);
    if (unicode)
    {
        // The constructor's virtual call reached the base: draw the UTF-16 form here.
        static_cast<CUnicodeBarkGump*>(this)->CUnicodeBarkGump::RenderText(m_hue);
    }

    // Lifts the older barks by the height of the new one, so they rest on its top. With the anchor
    // at 300, an older bark 15 high has desired y 285; a new one 30 high takes 270 and the older
    // moves to 255, ending exactly at 270.
    for (CBarkGump* older = m_older; older != nullptr; older = older->m_older)
    {
        older->m_desiredY -= height;
        older->m_y = std::max(older->m_desiredY, 0);
        if (older->m_y + older->m_height > limits.y + 1)
            older->m_y = limits.y + 1 - older->m_height;
    }
    RestackChain(this);

    m_startTick = platform::Ticks();
    // A negative option counts as 0. With a modifier of 100 a line lasts 4000 ticks, so a bark 45
    // pixels high (three lines) lives 12000 ticks when scaled and 4000 when not.
    const auto modifier = static_cast<uint32_t>(std::max(GetNumberOption(u"BarkTimeModifier"), 0));
    const uint32_t perLine = modifier * 40;
    m_life = GetToggleOption(u"ScaleBarkTimes") != 0 ? static_cast<uint32_t>(lines) * perLine : perLine;
    // Set once everything above has succeeded; ShowBark and ShowUnicodeBark take a false value as
    // the sign to destroy the bark.
    m_shown = true;
    AddGump(this, nullptr);
}

CBarkGump::~CBarkGump()
{
    // If this bark is the head, the next older one takes its place, or null when the chain is now
    // empty. The neighbours are then joined to each other, and only after that is the head read
    // again for restacking.
    if (m_ownerObject != nullptr && m_ownerObject->GetNewestBark() == this)
        m_ownerObject->SetNewestBark(m_older);
    if (m_ownerObject == nullptr && g_systemBarks == this)
        g_systemBarks = m_older;
    if (m_older != nullptr)
        m_older->m_newer = m_newer;
    if (m_newer != nullptr)
        m_newer->m_older = m_older;
    CBarkGump* const newest = GetNewestBark(m_ownerObject);
    m_older = nullptr;
    m_newer = nullptr;
    // During a wholesale deletion the survivors are left alone: restacking there would be wasted
    // work and would re-enter RestackChain from within its own loop.
    if (!g_barkChainDeleting && newest != nullptr && newest != this)
    {
        for (CBarkGump* bark = newest; bark != nullptr; bark = bark->m_older)
            bark->UpdateAnchor();
        RestackChain(newest);
    }
}

void CBarkGump::RenderText(uint16_t hue)
{
    PixelBlock* const block = Frame(0);
    if (block == nullptr || block->pixels.empty())
        return;
    // The block is reused when the hue changes on hover, so the old picture is wiped to
    // transparent before drawing.
    std::fill(block->pixels.begin(), block->pixels.end(), uint16_t{0});
    const CDrawTarget target(block->pixels.data(), block->stride, block->height);
    const Rectangle clip{0, 0, block->width, block->height};
    static_cast<void>(
        DrawAsciiTextWrapped(0, 0, m_font, hue, m_text.c_str(), block->width, target, clip, 0, 0, 0));
}

void CUnicodeBarkGump::RenderText(uint16_t hue)
{
    PixelBlock* const block = Frame(0);
    if (block == nullptr || block->pixels.empty())
        return;
    std::fill(block->pixels.begin(), block->pixels.end(), uint16_t{0});
    const CDrawTarget target(block->pixels.data(), block->stride, block->height);
    const Rectangle clip{0, 0, block->width, block->height};
    const CUnicodeFontScope font(GetFontOption(u"BarkFontNumber"));
    DrawUnicodeTextWrapped(target, block->width, m_wideText.c_str(), 1, 1, UnicodeTextColour(hue), clip, 0);
    // Must follow the text, because the outline is derived from the pixels already drawn.
    DrawTextOutline(block->pixels.data(), block->stride, block->width, block->height, kOutlineColour);
}

void CBarkGump::UpdateAnchor()
{
    // System barks have no anchor to follow, and barks of the player or inside a container window
    // keep the place Build gave them.
    if (m_ownerObject == nullptr || m_ownerObject->IsPlayer() || m_inContainer)
        return;
    int32_t x = 0;
    int32_t y = 0;
    OwnerAnchor(m_ownerObject, x, y);
    // The shift is applied to the unclamped position. If the anchor goes from 400 to 392, desired
    // x drops by 8, and the visible x is then clamped afresh from it.
    m_desiredX += x - m_anchorX;
    m_desiredY += y - m_anchorY;
    m_anchorX = x;
    m_anchorY = y;
    const Limits limits = IsGameAreaRelative() ? GameAreaLimits() : BackBufferLimits();
    m_x = m_desiredX;
    m_y = m_desiredY;
    ClampInto(m_x, m_width, limits.x);
    ClampInto(m_y, m_height, limits.y);
}

void RestackChain(CBarkGump* bark)
{
    if (bark == nullptr)
        return;
    // Sums the whole chain whichever member was passed, then drops barks from the oldest end until
    // the rest fit. The bark passed in is spared even if it is too tall by itself, so callers can
    // go on using it.
    int32_t total = 0;
    for (CBarkGump* each = NewestOf(bark); each != nullptr; each = each->GetOlder())
        total += each->m_height;
    const int32_t limit = bark->IsGameAreaRelative() ? GetGameAreaHeight() - 1 : GetGumpScreenHeight() - 1;
    CBarkGump* oldest = OldestOf(bark);
    while (total > limit && oldest != nullptr && oldest != bark)
    {
        // The neighbour is fetched first, since Destroy frees the bark. The flag stops the
        // destructor from restacking the chain while it is being walked here.
        CBarkGump* const newer = oldest->GetNewer();
        total -= oldest->m_height;
        const bool saved = g_barkChainDeleting;
        g_barkChainDeleting = true;
        oldest->Destroy(1);
        g_barkChainDeleting = saved;
        oldest = newer;
    }
    if (oldest == nullptr)
        return;
    // The stack would stick out at the top, so it is laid out downwards from row 0, oldest first:
    // heights 15, 30 and 15 give y = 0, 15 and 45.
    if (oldest->GetDesiredY() < 0)
    {
        oldest->m_y = 0;
        for (CBarkGump* each = oldest; each->GetNewer() != nullptr; each = each->GetNewer())
            each->GetNewer()->m_y = each->m_y + each->m_height;
        return;
    }
    CBarkGump* const newest = NewestOf(oldest);
    // The stack would stick out at the bottom, so the newest is set on the lower edge and the
    // older ones are piled upwards from it. In an area 600 high a newest bark of 30 gets y = 570,
    // and an older one of 15 gets 555.
    if (newest->GetDesiredY() + newest->m_height > limit + 1)
    {
        newest->m_y = limit + 1 - newest->m_height;
        for (CBarkGump* each = newest; each->GetOlder() != nullptr; each = each->GetOlder())
            each->GetOlder()->m_y = each->m_y - each->GetOlder()->m_height;
    }
}

bool IsCoveredByBark(const CBarkGump* bark)
{
    if (bark == nullptr)
        return false;
    int32_t x = 0;
    int32_t y = 0;
    GumpToScreen(bark, x, y);
    const Rectangle own{x, y, x + bark->m_width, y + bark->m_height};
    // Gumps reached through m_prev lie in front of this one. Only other world texts count as
    // cover; an ordinary window in front does not make the bark translucent.
    for (const CGump* above = bark->m_prev; above != nullptr && IsLiveObject(above); above = above->m_prev)
    {
        if (!above->IsWorldText())
            continue;
        int32_t ax = 0;
        int32_t ay = 0;
        GumpToScreen(above, ax, ay);
        if (RectsOverlap(own, {ax, ay, ax + above->m_width, ay + above->m_height}))
            return true;
    }
    return false;
}

void CBarkGump::Draw(const Rectangle& clip)
{
    if (m_visible == 0)
        return;
    const PixelBlock* const block = Frame(0);
    const CDrawTarget& target = GetGumpScreenTarget();
    if (block == nullptr || block->pixels.empty() || !target.IsValid())
        return;
    int32_t x = 0;
    int32_t y = 0;
    GumpToScreen(this, x, y);
    const Rectangle own{x, y, x + block->width, y + block->height};
    if (!RectsOverlap(own, clip))
        return;
    // A bark with another text in front of it is blended at half strength, which keeps the front
    // one readable; otherwise its pixels are drawn in full.
    if (!IsCoveredByBark(this))
    {
        DrawOwnPixels(*this, clip);
        return;
    }
    const Rectangle area = IntersectRect(IntersectRect(own, clip), target.Bounds());
    for (int32_t row = area.top; row < area.bottom && area.left < area.right; ++row)
    {
        int32_t count = area.Width();
        int32_t skip = 0;
        uint16_t* const out = target.Run(area.left, row, count, skip);
        if (out == nullptr)
            continue;
        // The source starts at the same column as the destination: a bark at x = -10 clipped to
        // column 0 is read from column 10, plus whatever Run skipped. One row is drawn per call,
        // so both strides can be 0.
        BlendRowsHalf(1, count, out, block->Row(row - y) + (area.left - x) + skip, 0, 0);
    }
}

void CBarkGump::OnMouseOver(int32_t, int32_t)
{
    // Hovering brings the text to the front, so a covered bark becomes fully readable.
    if (g_topGump != this)
        BringToFront(1);
    if (OverlayHasInteractiveOwner(this) && !IsPropertyPopup())
        RenderText(kHoverHue);
}

void CBarkGump::MouseLeave()
{
    // Leaving the bark drops a click that is still waiting for its double-click time to pass.
    m_clickCount = 0;
    if (OverlayHasInteractiveOwner(this))
        RenderText(m_hue);
}

void CBarkGump::OnMouseDown(int32_t x, int32_t y)
{
    m_dragAnchorX = x;
    m_dragAnchorY = y;
    m_buttonDown = true;
    // A second press before OnHoverTick has settled the first makes a double click, which is
    // carried out on release. Any other press starts a new count and its timer.
    if (m_clickCount == 1)
        m_clickCount = 2;
    else
    {
        m_clickCount = 1;
        m_pressTick = platform::Ticks();
    }
}

void CBarkGump::OnHoverTick()
{
    // A single click is known only once the double-click time has passed without a second press.
    // If the button is still down by then, the press is a long one and OnMouseUp discards it.
    if (m_clickCount != 1 || platform::Ticks() - m_pressTick <= platform::DoubleClickTime())
        return;
    m_clickCount = 0;
    if (m_buttonDown)
        m_longPress = true;
    else
        SingleClick();
}

void CBarkGump::OnMouseUp(int32_t, int32_t)
{
    m_buttonDown = false;
    if (m_longPress)
    {
        m_longPress = false;
        m_clickCount = 0;
    }
    else if (m_clickCount == 2)
    {
        m_clickCount = 0;
        // For other owners a double click just releases the mouse capture.
        if (IsMobileObject(m_ownerObject) || IsCorpseObject(m_ownerObject))
        {
            SetCaptureGump(nullptr);
            // The world view's double-click routine is not built: its packet for the owner.
            std::array<uint8_t, 8> buffer{};
            static_cast<void>(SendPacket(BuildDoubleClickPacket(buffer, GetObjectSerial(m_ownerObject))));
            return;
        }
    }
    SetCaptureGump(nullptr);
}

void CBarkGump::OnRightMouseUp(int32_t, int32_t)
{
    Destroy(1);
}

void CBarkGump::SingleClick()
{
    // Targeting from a bark comes with the targeting system; only the translation request is made here.
    if (!IsTranslationLinkEnabled() || !IsForeignLanguage(m_language.data()))
        return;
    const uint32_t serial = GetObjectSerial(m_ownerObject);
    const std::u16string text = IsAscii() ? std::u16string(m_text.begin(), m_text.end()) : m_wideText;
    // The serial travels with the request because the answer comes later; OnBarkTranslated looks
    // the object up again by it and shows nothing when it is no longer found.
    static_cast<void>(QueueTranslation(nullptr, text.c_str(), &OnBarkTranslated, m_ownerObject, serial));
}

void OnBarkTranslated(uint32_t serial, const char16_t* translated)
{
    if (CItem* const object = FindObjectBySerial(serial))
        static_cast<void>(ShowUnicodeBark(object, translated, kHoverHue,
                                          static_cast<uint16_t>(GetFontOption(u"BarkFontNumber")),
                                          GetClientLanguageCode(), nullptr));
}

CBarkGump* ShowBark(CWorldObject* owner, const char* text, uint16_t hue, uint16_t font, CGump* related,
                    bool keep)
{
    auto* const bark = new CBarkGump(owner, text, hue, font, related, keep);
    if (bark->IsShown())
        return bark;
    bark->Destroy(1);
    return nullptr;
}

CBarkGump* ShowUnicodeBark(CWorldObject* owner, const char16_t* text, uint16_t hue, uint16_t font,
                           const char* language, CGump* related)
{
    auto* const bark = new CUnicodeBarkGump(owner, text, hue, font, language, related);
    if (bark->IsShown())
        return bark;
    bark->Destroy(1);
    return nullptr;
}

void RepositionWorldGumps()
{
    for (CGump* gump = g_topGump; gump != nullptr && IsLiveObject(gump); gump = gump->m_next)
    {
        auto* const bark = dynamic_cast<CBarkGump*>(gump);
        // Each chain is handled once, through its newest bark. RestackChain spares the bark it is
        // given, so gump is still valid when the loop reads its m_next.
        if (bark == nullptr || bark->GetNewer() != nullptr || bark->GetOwnerObject() == nullptr)
            continue;
        for (CBarkGump* each = bark; each != nullptr; each = each->GetOlder())
            each->UpdateAnchor();
        RestackChain(bark);
    }
}

namespace
{

void DeleteBarks(CWorldObject* owner, bool keptToo, int32_t keepAtMost)
{
    // Kept barks count towards the total but are passed over. With four barks, the oldest kept,
    // and a limit of 2, the second and third go, leaving the kept one and the newest.
    int32_t count = 0;
    for (CBarkGump* bark = GetNewestBark(owner); bark != nullptr; bark = bark->GetOlder())
        ++count;
    CBarkGump* bark = OldestOf(GetNewestBark(owner));
    while (bark != nullptr && count > keepAtMost)
    {
        CBarkGump* const newer = bark->GetNewer();
        if (keptToo || !bark->IsKept())
        {
            bark->Destroy(1);
            --count;
        }
        bark = newer;
    }
}

} // namespace

void TrimBarks(CWorldObject* owner)
{
    // The null check matters: a null owner would otherwise select the system column.
    if (owner != nullptr)
        DeleteBarks(owner, false, 2);
}

void DeleteUnkeptBarks(CWorldObject* owner)
{
    if (owner != nullptr)
        DeleteBarks(owner, false, 0);
}

void DeleteAllBarks(CWorldObject* owner)
{
    const bool saved = g_barkChainDeleting;
    g_barkChainDeleting = true;
    // The loop ends because each destructor makes the next older bark the head. A null owner
    // empties the system column.
    while (CBarkGump* const newest = GetNewestBark(owner))
        newest->Destroy(1);
    g_barkChainDeleting = saved;
}

void DrawTextOutline(uint16_t* pixels, int32_t stride, int32_t width, int32_t height, uint16_t colour)
{
    if (pixels == nullptr || height < 3 || width < 3 || stride < width)
        return;
    // The border pixels are not examined, so the neighbours written below stay inside the block;
    // text touching the border gets no outline from there.
    for (int32_t y = 1; y < height - 1; ++y)
        for (int32_t x = 1; x < width - 1; ++x)
        {
            const uint16_t pixel = pixels[y * stride + x];
            // Pixels already in the outline colour are skipped, or the outline would grow from
            // itself as the scan moves on.
            if (pixel == 0 || pixel == colour)
                continue;
            for (int32_t direction = 0; direction < 8; ++direction)
            {
                const int32_t index = (y + kDirDy[static_cast<size_t>(direction)]) * stride + x +
                                      kDirDx[static_cast<size_t>(direction)];
                if (pixels[index] == 0)
                    pixels[index] = colour;
            }
        }
}

void BlendRowsHalf(int32_t rows, int32_t width, uint16_t* destination, const uint16_t* source,
                   int32_t destinationStride, int32_t sourceStride)
{
    if (destination == nullptr || source == nullptr || width <= 0)
        return;
    for (int32_t row = 0; row < rows; ++row)
    {
        uint16_t* const out = destination + row * destinationStride;
        const uint16_t* const in = source + row * sourceStride;
        if (!IsUse565())
        {
            BlendRowHalf(out, in, width);
            continue;
        }
        // Halving shifts the lowest bit of red and green into the next channel; the mask 0x7BEF
        // clears those bits. The final 1 keeps the result from becoming 0, which would read as
        // transparent: 0xFFFF over 0x0000 gives 0x7BEF.
        for (int32_t x = 0; x < width; ++x)
            if (in[x] != 0)
                out[x] = static_cast<uint16_t>((((out[x] >> 1) & 0x7BEF) + ((in[x] >> 1) & 0x7BEF)) | 1);
    }
}

bool IsWorldTextExpired(const CGump* worldText, uint32_t now)
{
    const auto* const bark = dynamic_cast<const CBarkGump*>(worldText);
    // Unsigned subtraction stays right when the tick counter wraps: start 0xFFFFFFF0 and now 0x10
    // give 32 ticks elapsed. A gump that is not a bark does not expire here.
    return bark != nullptr && now - bark->GetStartTick() > bark->GetLife();
}

CGump* GetWorldTextAnchorGump(const CGump* worldText)
{
    const auto* const bark = dynamic_cast<const CBarkGump*>(worldText);
    // The related window may have closed since the bark was made, so it is checked on each
    // request.
    return bark != nullptr && IsLiveObject(bark->GetRelatedGump()) ? bark->GetRelatedGump() : nullptr;
}

CWorldObject* GetWorldTextAnchorObject(const CGump* worldText)
{
    const auto* const bark = dynamic_cast<const CBarkGump*>(worldText);
    return bark != nullptr ? bark->GetOwnerObject() : nullptr;
}
