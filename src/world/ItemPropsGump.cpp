/*
 * Shows an object's name and property list in one popup, which is either a small minimized picture
 * or a restored text window. Hover and click reports enter through ShowItemPropsPopup, which finds
 * or creates the gump and lets RefreshItemPropsPopup build, measure, place and draw the texts;
 * HideItemPropsPopup goes back to the minimized form. The mode, the shown object, the deadlines
 * and the saved position lie in g_props, shared by both gump classes and the free functions, so
 * they outlive a popup. UpdateItemPropsPopup has to run repeatedly: it ends a click display whose
 * time is over and opens a hovered object whose delay has passed.
 */
#include "world/ItemPropsGump.h"

#include "app/OptionTables.h"
#include "gump/GumpArt.h"
#include "gump/GumpArtHelpers.h"
#include "gump/GumpDrawing.h"
#include "gump/GumpInput.h"
#include "gump/GumpManager.h"
#include "gump/controls/ButtonGump.h"
#include "gump/html/HtmlDocument.h"
#include "gump/html/HtmlGump.h"
#include "platform/Backend.h"
#include "platform/Clock.h"
#include "render/NotorietyHues.h"
#include "render/SpanRoutines.h"
#include "world/Mobile.h"
#include "world/ObjectStore.h"
#include "world/PropertyLists.h"

#include <algorithm>
#include <array>

namespace
{

constexpr int32_t kCreatedWidth = 270;
constexpr int32_t kCreatedHeight = 120;
// Only the width offered to the HTML engine while measuring; the popup takes its size from the
// measured result.
constexpr int32_t kMeasureWidth = 640;
// kCreatedWidth plus 8 pixels of margin, so the width has no jump at the threshold: a text width
// of 269 gives 278, and 270 gives 270 + 8 = 278.
constexpr int32_t kAlwaysUpMinWidth = 278;
constexpr int32_t kAlwaysUpMinBody = 120;
constexpr int32_t kTitleHeight = 20;
constexpr int32_t kBorder = 4;
// Shared by the two controls and the measuring document, so a text is measured under the flags it
// is shown with.
constexpr int32_t kControlFlags = kHtmlReadOnly | kHtmlNoScrollBar | kHtmlNoFrame;
constexpr uint16_t kPropertyColour = 0x7FFF;
constexpr uint16_t kDefaultNameColour = 0x7FE0;

struct ItemPropsState
{
    int32_t mode = kItemPropsFollowMouse;
    // Read by BuildTexts and again by Render for the name colour, so it must be set before a
    // refresh.
    uint32_t popupObject = 0;
    // The object the running hover delay belongs to; another serial restarts the delay.
    uint32_t pendingHoverObject = 0;
    uint32_t hoverDeadline = 0; // 0: no delay runs
    uint32_t clickDeadline = 0;
    // The popup's constructor clamps this place to the screen and stores the result, so the start
    // values need not lie on the screen.
    int32_t savedX = 2000;
    int32_t savedY = 2000;
    // Remembered from the last show request, so that later refreshes build the name in the same
    // way.
    bool keepAmount = true;
};

ItemPropsState g_props;

uint32_t Now()
{
    return platform::Ticks();
}

// Wrap-safe: whether the tick has come.
bool HasPassed(uint32_t deadline)
{
    // The unsigned difference read as signed survives a counter wrap: deadline 0xFFFFFFF0 and tick
    // 0x10 differ by 0x20, so it has passed. This holds while the two are less than 2^31 ticks
    // apart.
    return static_cast<int32_t>(Now() - deadline) >= 0;
}

uint32_t DeadlineIn(uint32_t milliseconds)
{
    const uint32_t deadline = Now() + milliseconds;
    // A start of 0xFFFFFF00 plus 0x100 wraps to 0 and is returned as 1, one tick late but still a
    // running deadline.
    return deadline != 0 ? deadline : 1; // 0 means "none"
}

bool IsIconOptionOn()
{
    return GetToggleOption(u"ItemPropsIcon") != 0;
}

bool IsMouseButtonHeld()
{
    const platform::CInputTranslator& input = platform::Backend().Input();
    return input.IsButtonDown(platform::MouseButton::Left) ||
           input.IsButtonDown(platform::MouseButton::Right);
}

// The pointer (mode 2) or the last click (mode 3): the point the input routing saw last.
void PointerPoint(int32_t& x, int32_t& y)
{
    GetGumpMousePosition(x, y);
}

int32_t MinimizedArtOf(int32_t mode)
{
    if (mode == kItemPropsFollowMouse)
        return CItemPropsGump::kFollowMouseArt;
    if (mode == kItemPropsSingleClick)
        return CItemPropsGump::kSingleClickArt;
    return CItemPropsGump::kMinimizedArt;
}

// In these modes the text opens beside the pointer without a frame, and an icon gump can mark the
// place the popup left.
bool IsIconMode(int32_t mode)
{
    return mode == kItemPropsFollowMouse || mode == kItemPropsSingleClick;
}

// Serials that no longer resolve and objects that are not mobiles get the default colour; the
// IsMobile test is also what makes the downcast valid.
uint16_t NameColourOf(uint32_t serial)
{
    const CItem* const object = FindObjectBySerial(serial);
    if (object == nullptr || !object->IsMobile())
        return kDefaultNameColour;
    switch (GetNotorietyHue(static_cast<const CMobile*>(object)))
    {
    case 89:
        return 0x03FF;
    case 144:
        return 0x7DE0;
    case 34:
        return 0x5C00;
    case 946:
        return 0x5AD6;
    case 63:
        return 0x03E0;
    default:
        return kDefaultNameColour;
    }
}

// Lays the text out in a temporary document, so the visible controls are not touched; a null text
// is measured as an empty one.
void MeasureHtml(const CWideString& text, int32_t& width, int32_t& height)
{
    CHtmlDocument document(text.GetText() != nullptr ? text.GetText() : u"", kControlFlags, kPropertyColour);
    document.Measure(kMeasureWidth, width, height, 0, 0, false);
}

void ModeButtonPressed(CGump* owner)
{
    // The callback receives a plain CGump, so both its life and its kind are checked before the
    // downcast.
    if (IsLiveObject(owner) && owner->IsItemPropertyGump())
        static_cast<CItemPropsGump*>(owner)->Minimize();
}

// Skips a control that is not live, so callers can pass their members unchecked.
void SetShown(CGump* gump, bool shown)
{
    if (IsLiveObject(gump))
        gump->m_visible = shown ? 1 : 0;
}

// The popup and its icon are dragged and double-clicked alike. A press brings the gump to the front and
// starts a click; false when the gump went meanwhile.
bool PressDraggable(CGump& gump, CClickState& click, int32_t x, int32_t y)
{
    // Bringing a gump to the front can end its life, so the reference is tested before the gump is
    // touched again.
    const CLiveRef<CGump> self(&gump);
    gump.BringToFront(0);
    if (!IsLiveObject(self))
        return false;
    gump.m_dragAnchorX = x;
    gump.m_dragAnchorY = y;
    static_cast<void>(click.Press(x, y, Now()));
    return true;
}

// A captured move while a click is pending becomes a drag past 4 pixels; true when the gump moved.
bool DragDraggable(CGump& gump, CClickState& click, int32_t x, int32_t y)
{
    // Moves are ignored without a press, and also when the press belongs to no pending click and
    // no drag has begun.
    if (!click.IsPressed() || (!click.IsDragging() && click.State() == 0) || !click.Move(x, y))
        return false;
    // The coordinates are relative to the gump, so the anchor stays as it is: pressed at 5 and now
    // at 12, the gump moves by 7 and the pointer is over 5 again.
    gump.MoveBy(x - gump.m_dragAnchorX, y - gump.m_dragAnchorY, true);
    return true;
}

// The button went up: the capture is released; true when it completed a double click.
bool ReleaseDraggable(CGump& gump, CClickState& click)
{
    // Both values are read before Release, which may change the click's state.
    const bool dragged = click.IsDragging();
    const int32_t state = click.State();
    click.Release();
    ReleaseCaptureGump(&gump);
    // After a drag or a completed double click the next press starts afresh; after a first click
    // the state is kept, so that a second one can complete it.
    if (dragged || state == 2)
        click.Reset();
    return !dragged && state == 2;
}

} // namespace

CItemPropsGump::CItemPropsGump(int32_t x, int32_t y)
{
    m_debugName = "new item Prop gump";
    g_props.popupObject = 0;
    g_props.pendingHoverObject = 0;
    SetSize(kCreatedWidth, kCreatedHeight);
    m_artId = kBodyArt;
    GetGumpArtSize(kMinimizedArt, m_minimizedWidth, m_minimizedHeight);
    SetFrameCount(2);
    static_cast<void>(MakeFrame(kNormalFrame, m_width, m_height));
    static_cast<void>(MakeFrame(kMinimizedFrame, m_minimizedWidth, m_minimizedHeight));

    // Runs before the controls exist and relies on the live check in SetShown. It also sets
    // m_width and m_height to the minimized size for the rest of the constructor.
    EnterMinimizedForm();
    // A -1 in either coordinate asks for the saved place, whose clamped value is written back; an
    // explicit place leaves the saved one alone.
    if (x == -1 || y == -1)
    {
        m_x = g_props.savedX;
        m_y = g_props.savedY;
        ClampToScreen();
        g_props.savedX = m_x;
        g_props.savedY = m_y;
    }
    else
    {
        m_x = x;
        m_y = y;
        ClampToScreen();
    }

    m_nameControl = new CHtmlGump(this, 0, kControlFlags, 0, true);
    m_nameControl->SetText(u" ", kPropertyColour);
    // The width is the minimized one here, so the margins could leave nothing and the result is
    // kept at 1 or more. LayOutControls sets the final rectangles.
    m_nameControl->SetRect(4, 4, std::max(1, m_width - 8), 24);
    m_nameControl->m_visible = 0;
    m_propertyControl = new CHtmlGump(this, 0, kControlFlags, 0, true);
    m_propertyControl->SetText(u" ", kPropertyColour);
    m_propertyControl->SetRect(4, 20, std::max(1, m_width - 8), std::max(1, m_height - 24));
    m_propertyControl->m_visible = 0;
    m_modeButton = new CButtonGump(m_width - 21, 0, 0, CButtonGump::kClickOnRelease, 0, ModeButtonPressed,
                                   kModeButtonArt, kModeButtonPressedArt, 0);
    AddGump(m_modeButton, this);
    // Must precede the refresh below, which looks the popup up with FindItemPropsGump.
    AddGump(this, nullptr);

    if (g_props.mode == kItemPropsAlwaysUp)
    {
        Restore();
        RefreshItemPropsPopup(false);
        if (!IsLiveObject(this))
            return;
    }
    Render();
}

CItemPropsGump::~CItemPropsGump()
{
    // The icon marks this popup's place: it goes with it.
    if (CItemPropsIconGump* const icon = m_icon; IsLiveObject(icon))
    {
        // Both links are cut before Destroy, so the icon's destructor does not reach back into a
        // popup that is being destroyed.
        icon->m_popup = nullptr;
        m_icon = nullptr;
        icon->Destroy(1);
    }
}

void CItemPropsGump::EnterMinimizedForm()
{
    // The restored position is recorded only on the change of form; a repeated call would
    // overwrite it with the minimized one.
    if (m_minimized == 0)
    {
        m_normalX = m_x;
        m_normalY = m_y;
        m_minimized = 1;
    }
    SetShown(m_nameControl, false);
    SetShown(m_propertyControl, false);
    SetSize(m_minimizedWidth, m_minimizedHeight);
}

void CItemPropsGump::Render()
{
    if (m_minimized != 0)
    {
        PixelBlock* const block = Frame(kMinimizedFrame);
        if (block != nullptr)
        {
            // The art is drawn with transparency, so old pixels would show through. The zeros left
            // over are also the holes that IsPointInside lets the pointer through.
            std::fill(block->pixels.begin(), block->pixels.end(), uint16_t{0});
            const Rectangle clip{0, 0, block->width, block->height};
            DrawGumpArtToBlock(CopyRowTransparent, MinimizedArtOf(g_props.mode), clip, 0, 0, *block);
        }
        m_currentFrame = kMinimizedFrame;
        SetShown(m_modeButton, false);
        return;
    }
    // Made anew at each restored render, since the size follows the text.
    PixelBlock& block = MakeFrame(kNormalFrame, m_width, m_height);
    const int32_t w = m_width;
    const int32_t h = m_height;
    if (IsIconMode(g_props.mode))
    {
        TileGumpArtClipped(0, 0, w, kTitleHeight, kBodyArt, block, false);
        if (m_hasPropertyText)
            TileGumpArtClipped(0, kTitleHeight, w, h - kTitleHeight, kBodyArt, block, false);
    }
    else
    {
        // The body is inset by the border. At 278 by 144 it starts at (4, 20) and covers 270 by
        // 120, leaving 4 pixels at each side and at the bottom.
        TileGumpArtClipped(kBorder, kTitleHeight, w - 2 * kBorder, h - kTitleHeight - kBorder, kBodyArt,
                           block, false);
        TileGumpArtClipped(0, 0, w, kTitleHeight, kTitleBarArt, block, false);
        TileGumpArtClipped(0, kTitleHeight, kBorder, h - kTitleHeight, kSideBorderArt, block, false);
        TileGumpArtClipped(w - kBorder, kTitleHeight, kBorder, h - kTitleHeight, kSideBorderArt, block,
                           false);
        TileGumpArtClipped(0, h - kBorder, w, kBorder, kTitleBarArt, block, false);
    }
    m_currentFrame = kNormalFrame;
    if (IsLiveObject(m_nameControl))
        m_nameControl->SetText(m_nameText.GetText() != nullptr ? m_nameText.GetText() : u"",
                               NameColourOf(g_props.popupObject));
    if (IsLiveObject(m_propertyControl))
        m_propertyControl->SetText(m_propertyText.GetText() != nullptr ? m_propertyText.GetText() : u"",
                                   kPropertyColour);
    SetShown(m_modeButton, g_props.mode == kItemPropsAlwaysUp);
}

void CItemPropsGump::Minimize()
{
    const CLiveRef<CGump> self(this);
    // Comes before the mode change because SetItemPropsMode calls Minimize for a popup that is
    // still restored; already minimized, it is merely redrawn.
    EnterMinimizedForm();
    if (g_props.mode == kItemPropsAlwaysUp)
    {
        // A minimized popup contradicts the always-up mode, so minimizing leaves that mode and
        // stores the new one.
        SetItemPropsMode(kItemPropsFollowMouse, true);
        if (!IsLiveObject(self))
            return;
    }
    SetSize(m_minimizedWidth, m_minimizedHeight);
    m_x = g_props.savedX;
    m_y = g_props.savedY;
    ClampToScreen();
    Render();
}

void CItemPropsGump::GetSavedPlace(int32_t& x, int32_t& y) const
{
    // While the icon lives the popup stands beside the pointer, so the icon holds the place worth
    // keeping.
    if (IsIconMode(g_props.mode) && IsLiveObject(m_icon))
    {
        x = m_icon->m_x;
        y = m_icon->m_y;
        return;
    }
    x = m_x;
    y = m_y;
}

// The texts are built without their centring and centred here: the HTML engine measures a centred line to
// its right end, not its width.
void CItemPropsGump::BuildTexts()
{
    // m_nameLine is the plain form that gets measured, m_nameText the centred form that gets
    // shown; the property texts are paired in the same way.
    BuildObjectNameText(g_props.popupObject, m_nameLine, false, g_props.keepAmount);
    if (m_nameLine.IsEmpty())
        m_nameLine = u"...";
    m_nameText = u"<CENTER>";
    m_nameText += m_nameLine;
    m_nameText += u"</CENTER>";
    if (FindObjectBySerial(g_props.popupObject) == nullptr)
    {
        m_propertyLines = u"No Data";
        m_propertyText = m_propertyLines;
        // With the flag off the icon modes show the name alone, while the other two modes still
        // print the "No Data" line.
        m_hasPropertyText = false;
        return;
    }
    BuildPropertyText(g_props.popupObject, m_propertyLines, false, IsIconMode(g_props.mode));
    m_hasPropertyText = !m_propertyLines.IsEmpty();
    m_propertyText = u"";
    if (m_hasPropertyText)
    {
        m_propertyText = u"<CENTER>";
        m_propertyText += m_propertyLines;
        m_propertyText += u"</CENTER>";
    }
}

void CItemPropsGump::PlaceBesidePoint(int32_t px, int32_t py)
{
    // The first choice is left of and below the point, with a gap of 10 pixels each way.
    m_x = px - m_width - 10;
    m_y = py + 10;
    ClampToScreen();
    bool moved = false;
    // True when clamping pushed the popup right, over the point. With px 100 and width 200 the
    // wish is -110; if clamped to 0, that is more than -100, so the popup flips to the right side
    // at 110.
    if (m_x > px - m_width)
    {
        m_x = px + 10;
        moved = true;
    }
    // Likewise for a popup pushed up from the bottom: it goes above, its lower edge at the point.
    if (m_y < py + 10)
    {
        m_y = py - m_height;
        moved = true;
    }
    if (moved)
        ClampToScreen();
}

void CItemPropsGump::LayOutControls()
{
    if (IsLiveObject(m_nameControl))
    {
        m_nameControl->SetRect(4, 4, std::max(1, m_width - 8), 24);
        m_nameControl->m_visible = 1;
    }
    if (IsLiveObject(m_propertyControl))
    {
        const bool wanted = m_hasPropertyText || !IsIconMode(g_props.mode);
        // The control takes the height less 24, so 25 is the least that leaves it one row.
        if (wanted && m_height >= 25)
        {
            m_propertyControl->SetRect(4, 20, std::max(1, m_width - 8), m_height - 24);
            m_propertyControl->m_visible = 1;
        }
        else
            m_propertyControl->m_visible = 0;
    }
    // All three x values are set together, so a change of form does not bring back an old button
    // position.
    if (IsLiveObject(m_modeButton))
        m_modeButton->m_x = m_modeButton->m_normalX = m_modeButton->m_minimizedX = m_width - 21;
}

// Ends the popup's stay beside the pointer: it takes over the icon's place, which becomes the
// saved one, and the icon is destroyed with both links cut first. Without a live icon the popup
// stays where it is.
void CItemPropsGump::ReturnToIcon()
{
    CItemPropsIconGump* const icon = m_icon;
    if (!IsLiveObject(icon))
    {
        m_icon = nullptr;
        return;
    }
    m_x = icon->m_x;
    m_y = icon->m_y;
    g_props.savedX = m_x;
    g_props.savedY = m_y;
    m_icon = nullptr;
    icon->m_popup = nullptr;
    icon->Destroy(1);
}

bool CItemPropsGump::IsPointInside(int32_t x, int32_t y)
{
    if (m_visible == 0)
        return false;
    if (m_minimized == 0 && g_props.mode != kItemPropsAlwaysUp)
        return false; // the restored text lets the pointer through
    const PixelBlock* const block = Frame(m_currentFrame);
    // The point must lie in both the frame's pixels and the current size, which also guards the
    // pixel read below.
    if (block == nullptr || !block->Contains(x, y) || x >= CurrentWidth() || y >= CurrentHeight())
        return false;
    // In the minimized form a pixel of 0 is a hole; the restored form is solid over its whole
    // rectangle.
    return m_minimized == 0 || block->At(x, y) != 0;
}

void CItemPropsGump::OnMouseDown(int32_t x, int32_t y)
{
    static_cast<void>(PressDraggable(*this, m_click, x, y));
}

void CItemPropsGump::HandleCapturedMouseMove(int32_t x, int32_t y)
{
    if (!DragDraggable(*this, m_click, x, y))
        return;
    g_props.savedX = m_x;
    g_props.savedY = m_y;
}

void CItemPropsGump::OnMouseUp(int32_t, int32_t)
{
    if (ReleaseDraggable(*this, m_click))
        SetItemPropsMode(g_props.mode + 1, true);
}

void CItemPropsGump::OnRightMouseUp(int32_t, int32_t)
{
    ReleaseCaptureGump(this);
    if (m_minimized == 0)
        Minimize();
}

CItemPropsIconGump::CItemPropsIconGump(int32_t x, int32_t y, CItemPropsGump* popup) : m_popup(popup)
{
    m_debugName = "ItemPropertiesIcon gump";
    m_x = m_normalX = m_minimizedX = x;
    m_y = m_normalY = m_minimizedY = y;
    // The picture is chosen once. It cannot go stale because SetItemPropsMode removes the icon
    // through ReturnToIcon.
    const int32_t art = g_props.mode == kItemPropsFollowMouse ? CItemPropsGump::kFollowMouseArt
                                                              : CItemPropsGump::kSingleClickArt;
    int32_t width = 0;
    int32_t height = 0;
    GetGumpArtSize(art, width, height);
    SetSize(width, height);
    PixelBlock& block = MakeFrame(0, width, height);
    DrawGumpArtToBlock(CopyRowTransparent, art, Rectangle{0, 0, width, height}, 0, 0, block);
    AddGump(this, nullptr);
    m_visible = 1;
}

CItemPropsIconGump::~CItemPropsIconGump()
{
    // The popup's link is cleared only if it still names this icon, not another one.
    if (IsLiveObject(m_popup) && m_popup->m_icon == this)
        m_popup->m_icon = nullptr;
}

void CItemPropsIconGump::Activate()
{
    // The mode change destroys this icon through ReturnToIcon, so no member may be used after the
    // call.
    SetItemPropsMode(g_props.mode + 1, true);
}

bool CItemPropsIconGump::IsPointInside(int32_t x, int32_t y)
{
    return m_visible != 0 && x >= 0 && y >= 0 && x < m_width && y < m_height;
}

void CItemPropsIconGump::OnMouseDown(int32_t x, int32_t y)
{
    static_cast<void>(PressDraggable(*this, m_click, x, y));
}

void CItemPropsIconGump::HandleCapturedMouseMove(int32_t x, int32_t y)
{
    // Only the icon moves; its place reaches the popup and the saved position in ReturnToIcon.
    static_cast<void>(DragDraggable(*this, m_click, x, y));
}

void CItemPropsIconGump::OnMouseUp(int32_t, int32_t)
{
    if (ReleaseDraggable(*this, m_click))
        Activate();
}

void CItemPropsIconGump::OnRightMouseUp(int32_t, int32_t)
{
    ReleaseCaptureGump(this);
}

CItemPropsGump* FindItemPropsGump()
{
    for (CGump* gump = g_topGump; gump != nullptr && IsLiveObject(gump); gump = gump->m_next)
        if (gump->IsItemPropertyGump())
            return static_cast<CItemPropsGump*>(gump);
    return nullptr;
}

void EnsureItemPropsPopup()
{
    if (FindItemPropsGump() == nullptr)
        new CItemPropsGump(-1, -1);
}

void ShowItemPropsPopup(uint32_t serial, bool clicked, bool keepAmount)
{
    g_props.keepAmount = keepAmount;
    const int32_t mode = g_props.mode;
    // Clicks count only in single-click mode and hovers only in the other three.
    if (clicked != (mode == kItemPropsSingleClick))
        return;
    if (mode == kItemPropsAtIcon || mode == kItemPropsFollowMouse)
    {
        // The first report of an object starts the delay and shows nothing; later reports of the
        // same object return until it has passed. Always-up mode skips the wait.
        if (g_props.hoverDeadline == 0 || serial != g_props.pendingHoverObject)
        {
            g_props.pendingHoverObject = serial;
            g_props.hoverDeadline = DeadlineIn(kItemPropsHoverDelayMs);
            return;
        }
        if (!HasPassed(g_props.hoverDeadline))
            return;
    }
    // Requests are deferred in this mode, so a list that is still pending is asked for at the
    // click.
    if (mode == kItemPropsSingleClick && IsPropertyListPending(serial))
        QueuePropertyRequest(serial);
    // With no such object, or a button held, nothing opens. Always-up mode goes on only to create
    // a missing popup or restore a minimized one.
    if (FindObjectBySerial(serial) == nullptr || IsMouseButtonHeld())
    {
        if (mode != kItemPropsAlwaysUp)
            return;
        if (const CItemPropsGump* const open = FindItemPropsGump();
            open != nullptr && !open->IsMinimizedForm())
            return;
    }
    CItemPropsGump* popup = FindItemPropsGump();
    if (popup == nullptr)
    {
        popup = new CItemPropsGump(-1, -1);
        if (!IsLiveObject(popup))
            return;
    }
    const CLiveRef<CGump> held(popup);
    popup->BringToFront(0);
    if (!IsLiveObject(held))
        return;
    g_props.popupObject = serial;
    RefreshItemPropsPopup(false);
    if (mode == kItemPropsSingleClick)
        g_props.clickDeadline =
            DeadlineIn(kItemPropsClickShowPerLineMs * static_cast<uint32_t>(CountPropertyEntries(serial)) +
                       kItemPropsClickShowMs);
    // The delay is used up; left running, UpdateItemPropsPopup would show the popup again on each
    // call.
    g_props.hoverDeadline = 0;
}

void HideItemPropsPopup()
{
    g_props.hoverDeadline = 0;
    const int32_t mode = g_props.mode;
    // A clicked popup outlasts the pointer leaving the object and closes only when its time is
    // over.
    if (mode == kItemPropsSingleClick && g_props.clickDeadline != 0 && !HasPassed(g_props.clickDeadline))
        return;
    if (CItemPropsGump* const popup = FindItemPropsGump())
    {
        if (mode != kItemPropsAlwaysUp && !popup->IsMinimizedForm())
        {
            popup->EnterMinimizedForm();
            // Cleared before Render, which would otherwise still find the old object.
            g_props.popupObject = 0;
            popup->m_visible = IsIconOptionOn() ? 1 : 0;
            popup->Render();
        }
        popup->ReturnToIcon();
    }
    g_props.pendingHoverObject = 0;
}

void RefreshItemPropsPopup(bool keepPlace)
{
    const int32_t mode = g_props.mode;
    // Each refresh restarts the display time, a base plus a share per property entry, so longer
    // lists stay longer.
    if (mode == kItemPropsSingleClick)
        g_props.clickDeadline = DeadlineIn(
            kItemPropsClickShowPerLineMs * static_cast<uint32_t>(CountPropertyEntries(g_props.popupObject)) +
            kItemPropsClickShowMs);
    CItemPropsGump* const popup = FindItemPropsGump();
    // keepPlace updates an open text where it stands, so it must not open a minimized popup.
    if (popup == nullptr || (popup->IsMinimizedForm() && keepPlace))
        return;
    const CLiveRef<CGump> held(popup);

    popup->BuildTexts();
    int32_t nameWidth = 0;
    int32_t nameHeight = 0;
    MeasureHtml(popup->m_nameLine, nameWidth, nameHeight);
    int32_t propertyWidth = 0;
    int32_t propertyHeight = 0;
    if (popup->m_hasPropertyText || !IsIconMode(mode))
        MeasureHtml(popup->m_propertyLines, propertyWidth, propertyHeight);
    // For a name 90 wide and properties 150 by 60, w is 170: the popup becomes 178 by 84 at the
    // icon, 278 by 144 always up, and 170 by 82 in the icon modes.
    const int32_t w = std::max(propertyWidth + 20, nameWidth + 20);
    const int32_t h = propertyHeight;

    int32_t width = 0;
    int32_t height = 0;
    if (mode == kItemPropsAtIcon)
    {
        width = w + 8;
        height = h + 24;
    }
    else if (mode == kItemPropsAlwaysUp)
    {
        width = w < kCreatedWidth ? kAlwaysUpMinWidth : w + 8;
        height = std::max(h, kAlwaysUpMinBody) + 24;
    }
    else
    {
        width = w;
        height = h + 22;
        // Done before Restore and the move, while the popup is still minimized at the place the
        // icon has to mark.
        if (IsIconOptionOn() && popup->IsMinimizedForm() && !IsLiveObject(popup->m_icon))
            popup->m_icon = new CItemPropsIconGump(popup->m_x, popup->m_y, popup);
    }

    popup->SetSize(width, height);
    popup->Restore();
    if (!keepPlace)
    {
        if (mode == kItemPropsAtIcon || mode == kItemPropsAlwaysUp)
        {
            popup->m_x = g_props.savedX;
            popup->m_y = g_props.savedY;
            popup->ClampToScreen();
        }
        else
        {
            int32_t px = 0;
            int32_t py = 0;
            PointerPoint(px, py);
            // Uses m_width and m_height, so the new size has to be set before this.
            popup->PlaceBesidePoint(px, py);
        }
    }
    popup->LayOutControls();
    if (IsLiveObject(held))
        popup->Render();
}

void UpdateItemPropsPopup()
{
    const int32_t mode = g_props.mode;
    // With the icon option off, a popup minimized in an icon mode is hidden; otherwise it is
    // visible.
    if (CItemPropsGump* const popup = FindItemPropsGump())
        popup->m_visible = IsIconMode(mode) && popup->IsMinimizedForm() && !IsIconOptionOn() ? 0 : 1;
    if (mode == kItemPropsSingleClick)
    {
        if (g_props.clickDeadline != 0 && HasPassed(g_props.clickDeadline))
        {
            // Cleared first, so HideItemPropsPopup does not take the display for one still
            // running.
            g_props.clickDeadline = 0;
            HideItemPropsPopup();
        }
    }
    else if (g_props.hoverDeadline != 0 && HasPassed(g_props.hoverDeadline))
        ShowItemPropsPopup(g_props.pendingHoverObject, false, true);
}

void SetItemPropsMode(int32_t mode, bool store)
{
    // Also closes the cycle of the double click, which passes the current mode plus one.
    if (mode >= 4 || mode < 0)
        mode = kItemPropsAtIcon;
    g_props.mode = mode;
    // Single-click mode asks for property lists only on demand; the other modes request whatever
    // is still pending.
    if (mode == kItemPropsSingleClick)
        DeferPropertyRequests();
    else
        RequestPendingPropertyLists();
    if (store)
    {
        // Indexed by the mode's value, so the order of the texts must match the mode constants.
        static constexpr std::array<const char16_t*, 4> kTexts = {u"At Icon", u"Always Up", u"Follow Mouse",
                                                                  u"Single Click"};
        SetStringOption(u"ItemPropsMode", kTexts[static_cast<size_t>(mode)]);
    }
    CItemPropsGump* const popup = FindItemPropsGump();
    if (popup == nullptr)
        return;
    const CLiveRef<CGump> held(popup);
    if (mode == kItemPropsAlwaysUp)
    {
        // Due at once; ShowItemPropsPopup clears it when the popup is up, and if that call returns
        // early UpdateItemPropsPopup tries again with the pending hover object.
        g_props.hoverDeadline = DeadlineIn(0);
        ShowItemPropsPopup(g_props.popupObject, false, true);
    }
    else if (popup->IsMinimizedForm())
        popup->Render();
    else
        popup->Minimize();
    if (!IsLiveObject(held))
        return;
    // An icon still standing shows the old mode's picture, so it goes and the popup takes its
    // place.
    popup->ReturnToIcon();
    if (mode == kItemPropsAtIcon)
        g_props.popupObject = 0;
}

int32_t GetItemPropsMode()
{
    return g_props.mode;
}

uint32_t GetItemPropsPopupObject()
{
    return g_props.popupObject;
}

void GetItemPropsSavedPlace(int32_t& x, int32_t& y)
{
    if (const CItemPropsGump* const popup = FindItemPropsGump())
    {
        popup->GetSavedPlace(x, y);
        return;
    }
    x = g_props.savedX;
    y = g_props.savedY;
}

void SetItemPropsSavedPlace(int32_t x, int32_t y)
{
    // A popup that already exists is not moved; the place is used the next time one is positioned
    // from it.
    g_props.savedX = x;
    g_props.savedY = y;
}

void ResetItemPropsState()
{
    // Resets only the shared state; a living popup or icon is left as it is.
    g_props = ItemPropsState();
}
