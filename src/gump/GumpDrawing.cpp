/*
 * Draws the gumps over the world in the window's frame and keeps the state this needs. DrawGumps
 * or PresentGumpArea clips the asked area, collects the covers and hands DrawGumpsOverPresent to
 * the back buffer, which calls it with the frame's memory. That pass draws each gump from bottom
 * to top while covers are checked, then repeats the rectangles whose cover failed. InitGumpDrawing
 * alone leaves presenting suspended; SelectGumpDC must supply a frame first. The rectangle,
 * tooltip and name label helpers below work with the same shared state.
 */
#include "gump/GumpDrawing.h"

#include "app/CursorState.h"
#include "app/OptionTables.h"
#include "core/Log.h"
#include "core/WideString.h"
#include "core/WideText.h"
#include "gump/Gump.h"
#include "gump/GumpCovers.h"
#include "gump/GumpInput.h"
#include "gump/GumpManager.h"
#include "gump/GumpNeeds.h"
#include "gump/TooltipGump.h"
#include "platform/Clock.h"
#include "render/RectangleCover.h"
#include "render/SpanRoutines.h"
#include "windows/character/CharacterServices.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace
{

struct DrawingState
{
    bool ready = false;
    bool suspended = true;
    int32_t screenWidth = 640;
    int32_t screenHeight = 480;
    // Kept from SelectGumpDC and used at each present until it is replaced or shut down.
    PresentTarget frame;
    // Set to the frame's memory only while DrawGumpsOverPresent runs, and reset afterwards; the
    // drawing functions test it before they write.
    CDrawTarget screenTarget;
    Rectangle presentRect;
    // While a top-level gump and its children draw: the covers of the gumps to be drawn over them, where
    // their pictures need not be drawn.
    std::span<const Rectangle> drawnOver;
    // Tooltip: the gump and text at the last change (the gump is only compared) and when it changed.
    CLiveHandle toolTipGump;
    CWideString toolTipText;
    uint32_t toolTipTick = 0;
    bool nameLabelsShown = false;
};

DrawingState& State()
{
    static DrawingState state;
    return state;
}

// A null text counts as empty, so null and an empty string are equal and do not restart the
// tooltip's wait.
bool SameText(const CWideString& a, const CWideString& b)
{
    static constexpr char16_t kEmpty[1] = {0};
    return WideCompare(a.GetText() != nullptr ? a.GetText() : kEmpty,
                       b.GetText() != nullptr ? b.GetText() : kEmpty) == 0;
}

// Runs at each DrawGumps: a menubar that has gone is made again and the live one is brought to the
// front; with the option set it is destroyed instead.
void KeepMenubar()
{
    if (GetToggleOption(u"DisableMenubar") == 0)
    {
        if (!IsLiveObject(g_menubarGump))
        {
            g_menubarGump = CreateMenubarGump();
            if (IsLiveObject(g_menubarGump))
                AddGump(g_menubarGump, nullptr);
        }
        if (IsLiveObject(g_menubarGump))
            g_menubarGump->BringToFront(1);
    }
    else if (IsLiveObject(g_menubarGump))
        g_menubarGump->Destroy(1);
}

// Returns the tooltip made for this frame, or null.
CGump* MakeToolTip()
{
    DrawingState& state = State();
    if (GetToggleOption(u"UseToolTips") == 0)
        return nullptr;
    int32_t mouseX = 0;
    int32_t mouseY = 0;
    GetGumpMousePosition(mouseX, mouseY);
    int32_t cursorWidth = 0;
    int32_t cursorHeight = 0;
    GetCursorImageSize(cursorWidth, cursorHeight);
    CGump* const under = GetGumpAtPoint(mouseX, mouseY, nullptr, false);
    if (under == nullptr || std::strcmp(under->m_debugName, "tutorial gump") == 0)
        return nullptr;
    int32_t localX = mouseX;
    int32_t localY = mouseY;
    ScreenToGump(under, localX, localY);
    CWideString text;
    // The handle is taken before the gump is asked for its text, because that call may destroy the
    // gump; the raw pointer is not used after it.
    const CLiveHandle underHandle(under);
    under->GetToolTipString(text, localX, localY);
    if (!IsLiveObject(underHandle))
        return nullptr;
    const uint32_t now = platform::Ticks();
    // Any change of gump or text starts the wait again, so a text that differs at every frame does
    // not get to show.
    if (underHandle.Identity() != state.toolTipGump.Identity() || !SameText(text, state.toolTipText))
    {
        state.toolTipGump = underHandle;
        state.toolTipText = text;
        state.toolTipTick = now;
        return nullptr;
    }
    const auto delay = static_cast<uint32_t>(std::max(GetNumberOption(u"ToolTipPreDelay"), 0));
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ticks. The wait must be exceeded, so a delay of 500 shows the tooltip from tick 501.
    if (now - state.toolTipTick <= delay || text.IsEmpty())
        return nullptr;
    CGump* toolTip = CreateToolTipGump(text);
    if (!IsLiveObject(toolTip))
        return nullptr;
    g_toolTipGump = toolTip;
    // A tooltip that finds no place on the screen is destroyed here, as the caller only destroys
    // the one it is given.
    if (!PlaceToolTip(toolTip, mouseX, mouseY, cursorWidth))
    {
        toolTip->Destroy(1);
        return nullptr;
    }
    return toolTip;
}

// Over the world just copied into the window's frame: every gump, bottom to top, inside the area.
void DrawGumpsOverPresent(const PresentTarget& frame, const Rectangle& area)
{
    DrawingState& state = State();
    state.screenTarget = CDrawTarget(frame.pixels, frame.pitch, frame.height);
    // The tooltip is made before both drawing passes and destroyed after them, so a rectangle
    // drawn again still finds it alive.
    CGump* const toolTip = MakeToolTip();
    BeginCoverChecks(area);
    for (CGump* gump = g_bottomGump; gump != nullptr && IsLiveObject(gump); gump = gump->m_prev)
    {
        // Asked before the gump draws: the call also marks this gump's own cover as reached, so
        // the gump does not leave out its picture under it.
        state.drawnOver = CoversStillToDraw(*gump);
        gump->Draw(area);
    }
    // The second pass must draw every gump in full, so neither the covers ahead nor the checks may
    // still be on.
    state.drawnOver = {};
    EndCoverChecks();
    // A cover that did not hold left the world out where it shows: that rectangle is drawn again whole.
    for (const Rectangle& again : TakeFailedCovers())
    {
        // The world goes in first, since it was left out here; then all gumps are drawn over it,
        // not just the one whose cover failed.
        g_backBuffer.CopyViewTo(frame, again);
        for (CGump* gump = g_bottomGump; gump != nullptr && IsLiveObject(gump); gump = gump->m_prev)
            gump->Draw(again);
    }
    if (IsLiveObject(toolTip))
        toolTip->Destroy(1);
    state.screenTarget = {};
}

} // namespace

void InitGumpDrawing()
{
    DrawingState& state = State();
    state.ready = true;
    // Nothing is presented until SelectGumpDC has given a frame to draw into.
    state.suspended = true;
    state.toolTipGump = {};
    state.toolTipText = u"";
    state.nameLabelsShown = false;
}

bool IsGumpDrawingReady()
{
    return State().ready;
}

void ShutdownGumpDrawing()
{
    DrawingState& state = State();
    state.ready = false;
    state.suspended = true;
    state.frame = {};
    g_backBuffer.FreeBackBufferBitmap();
}

void SelectGumpDC(int32_t screenWidth, int32_t screenHeight, const PresentTarget& frame)
{
    DrawingState& state = State();
    // Sizes are held to at least 1, so the screen is not empty even when a window reports 0.
    state.screenWidth = std::clamp(screenWidth, 1, kMaxGumpSide);
    state.screenHeight = std::clamp(screenHeight, 1, kMaxGumpSide);
    state.frame = frame;
    if (!g_backBuffer.HasBuffer())
        g_backBuffer.CreateBackBuffer();
    state.suspended = false;

    // The game area stays inside the window.
    const int32_t oldX = g_backBuffer.ViewX();
    const int32_t oldY = g_backBuffer.ViewY();
    // With a screen of 800 and a game area of 640, an old position of 200 becomes 160. When the
    // area is wider than the screen the limit is negative and 0 wins, so its left edge stays in
    // view.
    const int32_t x = std::max(0, std::min(oldX, state.screenWidth - g_backBuffer.GetGameAreaWidth()));
    const int32_t y = std::max(0, std::min(oldY, state.screenHeight - g_backBuffer.GetGameAreaHeight()));
    // A full redraw is asked for only when the view has really moved.
    if (x != oldX || y != oldY)
    {
        g_backBuffer.SetViewPosition(x, y);
        g_backBuffer.RedrawWholeView();
    }
}

int32_t GetGumpScreenWidth()
{
    return State().screenWidth;
}

int32_t GetGumpScreenHeight()
{
    return State().screenHeight;
}

void GetGameAreaOffset(int32_t& x, int32_t& y)
{
    x = g_backBuffer.ViewX();
    y = g_backBuffer.ViewY();
}

const CDrawTarget& GetGumpScreenTarget()
{
    return State().screenTarget;
}

void DrawGumps(const Rectangle& asked)
{
    KeepMenubar();
    if (!g_backBuffer.HasBuffer())
        return;
    const DrawingState& state = State();
    // The area is held to both the buffer and the window, whichever is smaller in each direction.
    PresentGumpArea(IntersectRect(asked, {0, 0, std::min(g_backBuffer.Pitch(), state.screenWidth),
                                          std::min(g_backBuffer.Rows(), state.screenHeight)}));
}

void PresentGumpArea(const Rectangle& rect)
{
    DrawingState& state = State();
    if (state.suspended)
        return;
    state.presentRect = {std::max(rect.left, 0), std::max(rect.top, 0),
                         std::min(rect.right, state.screenWidth), std::min(rect.bottom, state.screenHeight)};
    // Status gumps are redrawn before their pictures are examined for covers and copied to the
    // frame. This happens even when the area turns out empty.
    for (CGump* gump = g_topGump; gump != nullptr && IsLiveObject(gump); gump = gump->m_next)
        if (gump->IsStatusGump())
            RedrawStatusGump(gump);
    RedrawTargetStatusGump();
    if (state.presentRect.IsEmpty())
        return;
    const Rectangle areas[1] = {state.presentRect};
    // The covers are an argument, so they are collected before the back buffer starts and are
    // ready when the drawing callback begins its checks.
    g_backBuffer.PresentBackBuffer(state.frame, areas, DrawGumpsOverPresent,
                                   CollectGumpCovers(state.presentRect));
}

// Right and bottom edges are exclusive: 0 to 10 and 10 to 20 touch but do not overlap. A rectangle
// without width that lies strictly inside another still counts as overlapping.
bool RectsOverlap(const Rectangle& a, const Rectangle& b)
{
    return b.left < a.right && a.left < b.right && b.top < a.bottom && a.top < b.bottom;
}

// Each edge is taken from a where it falls within b, else from b. The result is the common part
// only for rectangles that overlap: for 0 to 10 and 20 to 30 it is b whole, so RectsOverlap has to
// be asked first.
void IntersectRects(const Rectangle& a, const Rectangle& b, Rectangle& out)
{
    out.left = a.left >= b.left && a.left < b.right ? a.left : b.left;
    out.top = a.top >= b.top && a.top < b.bottom ? a.top : b.top;
    out.right = a.right > b.left && a.right <= b.right ? a.right : b.right;
    out.bottom = a.bottom > b.top && a.bottom <= b.bottom ? a.bottom : b.bottom;
}

void UnionRect(Rectangle* a, const Rectangle* b)
{
    if (a == nullptr || b == nullptr)
        return;
    // All zeros means that nothing has been gathered yet, so the first rectangle is taken as it is
    // and not stretched to the origin.
    if (a->left == 0 && a->top == 0 && a->right == 0 && a->bottom == 0)
    {
        *a = *b;
        return;
    }
    a->left = std::min(a->left, b->left);
    a->top = std::min(a->top, b->top);
    a->right = std::max(a->right, b->right);
    a->bottom = std::max(a->bottom, b->bottom);
}

// Both steps count pixels, not bytes, and may differ from the width copied. Source pixels of 0
// leave the destination as it was.
void CopyPixelRows(int32_t count, int32_t pixels, uint16_t* destination, const uint16_t* source,
                   int32_t destinationStep, int32_t sourceStep)
{
    for (int32_t row = 0; row < count; ++row)
    {
        CopyRowTransparent(destination, source, pixels);
        destination += destinationStep;
        source += sourceStep;
    }
}

// Puts the tooltip on the side of the pointer with more room on a 640 x 480 screen: with the mouse
// at 400 and a width of 100 it starts at 300. On the left half it starts past the cursor's image,
// unless that is wider than 250. False means that it would start beyond the screen, and its
// position is then unchanged.
bool PlaceToolTip(CGump* toolTip, int32_t mouseX, int32_t mouseY, int32_t cursorWidth)
{
    const int32_t screenWidth = GetGumpScreenWidth();
    const int32_t screenHeight = GetGumpScreenHeight();
    int32_t x = mouseX;
    if (mouseX > 320)
        x = mouseX - toolTip->m_width;
    else if (cursorWidth <= 250)
        x = mouseX + cursorWidth;
    const int32_t y = mouseY > 240 ? mouseY - toolTip->m_height : mouseY;
    if (x >= screenWidth || y >= screenHeight)
        return false;
    // Pulled back so that its far side fits: x 332 with a width of 400 on a screen of 640 becomes
    // 240.
    toolTip->m_x = std::min(x, screenWidth - toolTip->m_width);
    toolTip->m_y = std::min(y, screenHeight - toolTip->m_height);
    return true;
}

void ShowNameLabels(bool on)
{
    DrawingState& state = State();
    // A repeated call with the same value does nothing, so labels are not created twice.
    if (on == state.nameLabelsShown)
        return;
    state.nameLabelsShown = on;
    if (on)
    {
        CreateNameLabels(100);
        return;
    }
    // A plate's destructor may take itself out of the map, so the map is emptied first.
    const std::map<uint32_t, CGump*> plates = std::move(g_namePlates);
    // The standard does not promise that a map is empty after a move, so it is cleared explicitly.
    g_namePlates.clear();
    for (const auto& [serial, plate] : plates)
        if (IsLiveObject(plate))
            plate->Destroy(1);
}

// The gump's own (0, 0) is turned into screen coordinates, and the current size gives the
// exclusive far edges.
Rectangle GumpScreenRect(const CGump& gump)
{
    int32_t x = 0;
    int32_t y = 0;
    GumpToScreen(&gump, x, y);
    return {x, y, x + gump.CurrentWidth(), y + gump.CurrentHeight()};
}

namespace
{

// The pieces of the area that the gumps still to be drawn do not cover. Under their covers a picture is left
// out: they are drawn over it, or their check fails and the rectangle is drawn again whole.
template <typename Piece> void ForEachShownPiece(const Rectangle& area, Piece piece)
{
    // With no cover in the way the area is passed on as one piece, even when it is empty, so the
    // piece function must cope with an empty rectangle.
    const std::span<const Rectangle> over = State().drawnOver;
    if (std::none_of(over.begin(), over.end(),
                     [&](const Rectangle& cover) { return RectsOverlap(cover, area); }))
        piece(area);
    else
        ForEachUncoveredPiece(area, over, piece);
}

// The picture's rows inside the area, the picture's top-left corner at the rectangle's. Checking a cover, it
// answers whether every row across the cover was written whole with opaque pixels.
template <bool kCheck>
bool DrawPictureRows(const CDrawTarget& target, const PixelBlock& block, const Rectangle& rect,
                     const Rectangle& area, bool transparent, const Rectangle& cover)
{
    bool held = true;
    // One row; whole when none of it was cut.
    const auto copy = [&](uint16_t* out, const uint16_t* in, int32_t count, int32_t y, bool whole)
    {
        // An opaque copy writes every pixel, so whole depends only on whether the row was cut. In
        // the checked case the copy stands before the &&, so the row is drawn even if it was cut.
        if (!transparent)
            CopyRow(out, in, count);
        else if constexpr (kCheck)
            whole = CopyRowTransparentOpaque(out, in, count) && whole;
        else
            CopyRowTransparent(out, in, count);
        // Only rows that the cover spans can break it; a clear pixel above or below does not
        // matter.
        held = held && (whole || !kCheck || y < cover.top || y >= cover.bottom);
    };
    if (area.IsEmpty())
        return held;
    if (uint16_t* out = target.BoxInMemory(area))
    {
        // Every row lies in memory whole: none is cut, and each follows the last a pitch on.
        const uint16_t* in = block.Row(area.top - rect.top) + (area.left - rect.left);
        for (int32_t y = area.top; y < area.bottom; ++y, out += target.Pitch(), in += block.stride)
            copy(out, in, area.Width(), y, true);
        return held;
    }
    for (int32_t y = area.top; y < area.bottom; ++y)
    {
        int32_t count = area.Width();
        int32_t skip = 0;
        uint16_t* const out = target.Run(area.left, y, count, skip);
        if (out == nullptr)
        {
            // A row that could not be written at all leaves a gap, which breaks the cover if it
            // lies within it.
            held = held && (!kCheck || y < cover.top || y >= cover.bottom);
            continue;
        }
        // The source moves on by skip along with the target, so the pixels stay in their columns.
        copy(out, block.Row(y - rect.top) + (area.left - rect.left) + skip, count, y,
             skip == 0 && count == area.Width());
    }
    return held;
}

} // namespace

// The base drawing of a gump: its current frame, then its children.
void CGump::Draw(const Rectangle& clip)
{
    // Hiding a gump hides its children as well, since they are drawn from here.
    if (m_visible == 0)
        return;
    const CDrawTarget& target = GetGumpScreenTarget();
    const Rectangle rect = GumpScreenRect(*this);
    const PixelBlock* block = Frame(m_currentFrame);
    if (block != nullptr && !block->pixels.empty() && target.IsValid())
    {
        // The smaller of picture and gump size counts: a picture 200 wide in a gump 150 wide shows
        // its first 150 columns.
        const Rectangle picture{rect.left, rect.top,
                                rect.left + std::min<int32_t>(block->width, rect.Width()),
                                rect.top + std::min<int32_t>(block->height, rect.Height())};
        const Rectangle area = IntersectRect(IntersectRect(picture, clip), target.Bounds());
        const bool transparent = UsesTransparency();
        // Where the world was left out under a window's cover, every row across it must be written whole.
        const Rectangle* const cover = m_parent == nullptr ? CoverToCheck(*this) : nullptr;
        const auto draw = [&](const Rectangle& piece)
        {
            return cover == nullptr ? DrawPictureRows<false>(target, *block, rect, piece, transparent, {})
                                    : DrawPictureRows<true>(target, *block, rect, piece, transparent, *cover);
        };
        bool held = true;
        // The draw stands before the &&, so a piece that does not hold does not keep the later
        // pieces from being drawn.
        ForEachShownPiece(area, [&](const Rectangle& piece) { held = draw(piece) && held; });
        // The full area is reported, even where pieces were left out under the covers of gumps
        // above; those covers have checks of their own.
        if (cover != nullptr)
            ReportCoverDrawn(*this, clip, area, held);
    }
    // From the last child back to the first, so the first ends on top. Children are drawn even
    // when their parent has no picture.
    for (CGump* child = m_lastChild; child != nullptr && IsLiveObject(child); child = child->m_prev)
        child->Draw(clip);
}

// Draws frame 0, not the current frame, and without the children. Pixels of 0 are skipped whatever
// the gump's transparency setting, and nothing is reported to the cover checks.
void DrawOwnPixels(CGump& gump, const Rectangle& clip)
{
    if (gump.m_visible == 0)
        return;
    const PixelBlock* block = gump.Frame(0);
    if (block == nullptr)
        return;
    int32_t x = 0;
    int32_t y = 0;
    GumpToScreen(&gump, x, y);
    DrawPixelBlockOnScreen(*block, x, y, clip);
}

void DrawPixelBlockOnScreen(const PixelBlock& block, int32_t x, int32_t y, const Rectangle& clip)
{
    const CDrawTarget& target = GetGumpScreenTarget();
    if (block.pixels.empty() || !target.IsValid())
        return;
    const Rectangle shown =
        IntersectRect(IntersectRect({x, y, x + block.width, y + block.height}, clip), target.Bounds());
    ForEachShownPiece(shown,
                      [&](const Rectangle& area)
                      {
                          // The column test belongs to the loop because the area may come in
                          // empty, with its left edge not before its right.
                          for (int32_t row = area.top; row < area.bottom && area.left < area.right; ++row)
                          {
                              int32_t count = area.Width();
                              int32_t skip = 0;
                              uint16_t* out = target.Run(area.left, row, count, skip);
                              if (out == nullptr)
                                  continue;
                              // Screen positions are turned back into block positions: a block at
                              // x = -5 shown from column 0 is read from its column 5, plus
                              // whatever the target skipped.
                              const uint16_t* in = block.Row(row - y) + (area.left - x) + skip;
                              CopyRowTransparent(out, in, count);
                          }
                      });
}

// Takes coordinates within the gump's picture, not the screen's. A gump without a frame 0 contains
// no point.
bool IsPointInOwnPixels(CGump& gump, int32_t x, int32_t y)
{
    const PixelBlock* block = gump.Frame(0);
    return block != nullptr && block->Contains(x, y);
}
