#include "gump/GumpDrawing.h"

#include "app/CursorState.h"
#include "app/Log.h"
#include "app/OptionTables.h"
#include "app/WideString.h"
#include "app/WideText.h"
#include "gump/Gump.h"
#include "gump/GumpInput.h"
#include "gump/GumpManager.h"
#include "gump/GumpNeeds.h"
#include "gump/SavedPixels.h"
#include "gump/TooltipGump.h"
#include "platform/Clock.h"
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
    bool suspended = true;
    int32_t screenWidth = 640;
    int32_t screenHeight = 480;
    PresentTarget frame;
    std::vector<uint16_t> saveUnder;
    CSavedPixels saved;
    size_t savedAreas = 0;              // since the last restore, up to kSaveListCapacity
    std::vector<Rectangle> areasToSave; // taken by the gumps of a piece, saved together before drawing
    size_t unsaved = 0;
    CDrawTarget screenTarget;
    CDrawTarget saveTarget;
    Rectangle pendingPresent;
    Rectangle presentRect;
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

bool SameText(const CWideString& a, const CWideString& b)
{
    static constexpr char16_t kEmpty[1] = {0};
    return WideCompare(a.GetText() != nullptr ? a.GetText() : kEmpty,
                       b.GetText() != nullptr ? b.GetText() : kEmpty) == 0;
}

// Nothing saved is put back (the buffers were made again).
void ForgetSavedAreas()
{
    DrawingState& state = State();
    state.saved.Forget();
    state.savedAreas = 0;
}

void RestoreSavedAreas()
{
    DrawingState& state = State();
    state.saved.Restore(g_backBuffer.Pixels(), state.saveUnder);
    state.savedAreas = 0;
}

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
    const CLiveHandle underHandle(under);
    under->GetToolTipString(text, localX, localY);
    if (!IsLiveObject(underHandle))
        return nullptr;
    const uint32_t now = platform::Ticks();
    if (underHandle.Identity() != state.toolTipGump.Identity() || !SameText(text, state.toolTipText))
    {
        state.toolTipGump = underHandle;
        state.toolTipText = text;
        state.toolTipTick = now;
        return nullptr;
    }
    const auto delay = static_cast<uint32_t>(std::max(GetNumberOption(u"ToolTipPreDelay"), 0));
    if (now - state.toolTipTick <= delay || text.IsEmpty())
        return nullptr;
    CGump* toolTip = CreateToolTipGump(text);
    if (!IsLiveObject(toolTip))
        return nullptr;
    g_toolTipGump = toolTip;
    if (!PlaceToolTip(toolTip, mouseX, mouseY, cursorWidth))
    {
        toolTip->Destroy(1);
        return nullptr;
    }
    return toolTip;
}

void DrawPiece(const Rectangle& rect, ptrdiff_t base)
{
    DrawingState& state = State();
    const int32_t pitch = g_backBuffer.Pitch();
    state.screenTarget = CDrawTarget(g_backBuffer.Pixels(), base, pitch);
    state.saveTarget = CDrawTarget(state.saveUnder, base, pitch);

    CGump* const toolTip = MakeToolTip();
    state.areasToSave.clear();
    for (CGump* gump = g_bottomGump; gump != nullptr && IsLiveObject(gump); gump = gump->m_prev)
        gump->SaveBackground(rect);
    if (state.saveUnder.size() == g_backBuffer.Pixels().size())
        state.saved.SaveAreas(state.areasToSave, state.screenTarget, g_backBuffer.Pixels(), state.saveUnder);
    state.areasToSave.clear();
    for (CGump* gump = g_bottomGump; gump != nullptr && IsLiveObject(gump); gump = gump->m_prev)
        gump->Draw(rect);
    if (IsLiveObject(toolTip))
        toolTip->Destroy(1);

    state.screenTarget = {};
    state.saveTarget = {};
}

} // namespace

void InitGumpDrawing()
{
    DrawingState& state = State();
    state.suspended = true;
    state.saveUnder.assign(size_t{640} * 480, 0);
    ForgetSavedAreas();
    state.toolTipGump = {};
    state.toolTipText = u"";
    state.nameLabelsShown = false;
    state.pendingPresent = {};
}

bool IsGumpDrawingReady()
{
    return !State().saveUnder.empty();
}

void ShutdownGumpDrawing()
{
    DrawingState& state = State();
    state.saveUnder.clear();
    state.saveUnder.shrink_to_fit();
    ForgetSavedAreas();
    state.suspended = true;
    state.frame = {};
    g_backBuffer.FreeBackBufferBitmap();
}

void SelectGumpDC(int32_t screenWidth, int32_t screenHeight, const PresentTarget& frame)
{
    DrawingState& state = State();
    state.screenWidth = std::clamp(screenWidth, 1, kMaxGumpSide);
    state.screenHeight = std::clamp(screenHeight, 1, kMaxGumpSide);
    state.frame = frame;
    if (!g_backBuffer.HasBuffer())
        g_backBuffer.CreateBackBuffer();
    state.saveUnder.assign(g_backBuffer.Pixels().size(), 0);
    ForgetSavedAreas();
    state.suspended = false;

    // The game area stays inside the window.
    const int32_t oldX = g_backBuffer.ViewX();
    const int32_t oldY = g_backBuffer.ViewY();
    const int32_t x = std::max(0, std::min(oldX, state.screenWidth - g_backBuffer.GetGameAreaWidth()));
    const int32_t y = std::max(0, std::min(oldY, state.screenHeight - g_backBuffer.GetGameAreaHeight()));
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

const CDrawTarget& GetSaveUnderTarget()
{
    return State().saveTarget;
}

void DrawGumps(const Rectangle& asked, bool present)
{
    DrawingState& state = State();
    KeepMenubar();
    if (!g_backBuffer.HasBuffer())
        return;
    if (state.saveUnder.size() != g_backBuffer.Pixels().size())
    {
        // The back buffer was made again: nothing saved before belongs to it.
        state.saveUnder.assign(g_backBuffer.Pixels().size(), 0);
        ForgetSavedAreas();
    }
    const int32_t pitch = g_backBuffer.Pitch();
    const int32_t rows = g_backBuffer.Rows();
    const Rectangle rect =
        IntersectRect(asked, {0, 0, std::min(pitch, state.screenWidth), std::min(rows, state.screenHeight)});
    if (rect.IsEmpty())
    {
        if (present)
        {
            const Rectangle pending = state.pendingPresent;
            state.pendingPresent = {};
            PresentGumpArea(pending);
            RestoreSavedAreas();
        }
        return;
    }

    // The screen's top-left pixel inside the ring, and the ring's wrap point seen from the screen.
    const int64_t ringSize = int64_t{pitch} * rows;
    int64_t start =
        (g_backBuffer.RingOffset() - (int64_t{g_backBuffer.ViewY()} * pitch + g_backBuffer.ViewX())) %
        ringSize;
    if (start < 0)
        start += ringSize;
    const int64_t first = int64_t{rect.top} * pitch + rect.left;
    const int64_t last = int64_t{rect.bottom - 1} * pitch + rect.right - 1;
    const int64_t wrapPoint = ringSize - start;
    if ((first < wrapPoint) != (last < wrapPoint))
    {
        const auto wrapRow = static_cast<int32_t>(wrapPoint / pitch);
        const auto wrapCol = static_cast<int32_t>(wrapPoint % pitch);
        if (rect.left < wrapCol && wrapCol < rect.right)
        {
            DrawGumps({rect.left, rect.top, wrapCol, wrapRow + 1}, false);
            DrawGumps({wrapCol, rect.top, rect.right, wrapRow}, false);
            DrawGumps({wrapCol, wrapRow, rect.right, rect.bottom}, false);
            DrawGumps({rect.left, wrapRow + 1, wrapCol, rect.bottom}, present);
        }
        else
        {
            const int32_t cutRow = wrapCol <= rect.left ? wrapRow : wrapRow + 1;
            DrawGumps({rect.left, rect.top, rect.right, cutRow}, false);
            DrawGumps({rect.left, cutRow, rect.right, rect.bottom}, present);
        }
        return;
    }

    const ptrdiff_t base = static_cast<ptrdiff_t>(first < wrapPoint ? start : start - ringSize);
    DrawPiece(rect, base);
    UnionRect(&state.pendingPresent, &rect);
    if (present)
    {
        const Rectangle pending = state.pendingPresent;
        state.pendingPresent = {};
        PresentGumpArea(pending);
        RestoreSavedAreas();
    }
}

void PresentGumpArea(const Rectangle& rect)
{
    DrawingState& state = State();
    if (state.suspended)
        return;
    state.presentRect = {std::max(rect.left, 0), std::max(rect.top, 0),
                         std::min(rect.right, state.screenWidth), std::min(rect.bottom, state.screenHeight)};
    for (CGump* gump = g_topGump; gump != nullptr && IsLiveObject(gump); gump = gump->m_next)
        if (gump->IsStatusGump())
            RedrawStatusGump(gump);
    RedrawTargetStatusGump();
    if (state.presentRect.IsEmpty())
        return;
    const Rectangle areas[1] = {state.presentRect};
    g_backBuffer.PresentBackBuffer(state.frame, areas);
}

bool RectsOverlap(const Rectangle& a, const Rectangle& b)
{
    return b.left < a.right && a.left < b.right && b.top < a.bottom && a.top < b.bottom;
}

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
    toolTip->m_x = std::min(x, screenWidth - toolTip->m_width);
    toolTip->m_y = std::min(y, screenHeight - toolTip->m_height);
    return true;
}

void ShowNameLabels(bool on)
{
    DrawingState& state = State();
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
    g_namePlates.clear();
    for (const auto& [serial, plate] : plates)
        if (IsLiveObject(plate))
            plate->Destroy(1);
}

size_t GetUnsavedAreaCount()
{
    return State().unsaved;
}

// The base drawing of a gump: save the world pixels under it, then draw its current frame and its children.
namespace
{

Rectangle ScreenRectOf(const CGump& gump)
{
    int32_t x = 0;
    int32_t y = 0;
    GumpToScreen(&gump, x, y);
    return {x, y, x + gump.CurrentWidth(), y + gump.CurrentHeight()};
}

void SaveArea(const Rectangle& area)
{
    DrawingState& state = State();
    if (state.savedAreas >= kSaveListCapacity)
    {
        // Nothing could put the world back here: let the world view redraw it instead.
        ++state.unsaved;
        const int32_t vx = g_backBuffer.ViewX();
        const int32_t vy = g_backBuffer.ViewY();
        InvalidateScreenRect({area.left - vx, area.top - vy, area.right - vx, area.bottom - vy});
        return;
    }
    // Nothing draws before the piece's areas are saved together.
    state.areasToSave.push_back(area);
    ++state.savedAreas;
}

} // namespace

void CGump::SaveBackground(const Rectangle& clip)
{
    if (m_visible == 0)
        return;
    const Rectangle screen{0, 0, GetGumpScreenWidth(), GetGumpScreenHeight()};
    const Rectangle own = IntersectRect(ScreenRectOf(*this), screen);
    const Rectangle area = IntersectRect(own, clip);
    if (!area.IsEmpty())
    {
        m_savedThisFrame = 1;
        SaveArea(area);
    }
    // Children that reach outside this gump need their own areas saved.
    for (CGump* child = m_lastChild; child != nullptr && IsLiveObject(child); child = child->m_prev)
    {
        const Rectangle childArea = IntersectRect(ScreenRectOf(*child), screen);
        if (IntersectRect(childArea, own) != childArea)
            child->SaveBackground(clip);
    }
}

void CGump::Draw(const Rectangle& clip)
{
    if (m_visible == 0)
        return;
    const CDrawTarget& target = GetGumpScreenTarget();
    const Rectangle rect = ScreenRectOf(*this);
    const PixelBlock* block = Frame(m_currentFrame);
    if (block != nullptr && !block->pixels.empty() && target.IsValid())
    {
        const Rectangle picture{rect.left, rect.top,
                                rect.left + std::min<int32_t>(block->width, rect.Width()),
                                rect.top + std::min<int32_t>(block->height, rect.Height())};
        const Rectangle area = IntersectRect(IntersectRect(picture, clip), target.Bounds());
        const bool transparent = UsesTransparency();
        for (int32_t y = area.top; y < area.bottom && area.left < area.right; ++y)
        {
            int32_t count = area.Width();
            int32_t skip = 0;
            uint16_t* out = target.Run(area.left, y, count, skip);
            if (out == nullptr)
                continue;
            const uint16_t* in = block->Row(y - rect.top) + (area.left - rect.left) + skip;
            if (transparent)
                CopyRowTransparent(out, in, count);
            else
                CopyRow(out, in, count);
        }
    }
    for (CGump* child = m_lastChild; child != nullptr && IsLiveObject(child); child = child->m_prev)
        child->Draw(clip);
}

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
    const Rectangle area =
        IntersectRect(IntersectRect({x, y, x + block.width, y + block.height}, clip), target.Bounds());
    for (int32_t row = area.top; row < area.bottom && area.left < area.right; ++row)
    {
        int32_t count = area.Width();
        int32_t skip = 0;
        uint16_t* out = target.Run(area.left, row, count, skip);
        if (out == nullptr)
            continue;
        const uint16_t* in = block.Row(row - y) + (area.left - x) + skip;
        CopyRowTransparent(out, in, count);
    }
}

bool IsPointInOwnPixels(CGump& gump, int32_t x, int32_t y)
{
    const PixelBlock* block = gump.Frame(0);
    return block != nullptr && block->Contains(x, y);
}
