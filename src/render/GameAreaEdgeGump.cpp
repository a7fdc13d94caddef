/*
 * Builds, places and drags the frame strips that border the game area. Each strip sits in
 * g_gameAreaEdges at the index of its kind until its destructor clears the slot. Layout does the
 * sizing and painting, at construction and again through LayoutGameAreaEdges after a size change.
 * A left press stores the grab point, and captured moves then shift the back buffer's view
 * position until the button is released.
 */
#include "render/GameAreaEdgeGump.h"

#include "core/Liveness.h"
#include "gump/GumpArt.h"
#include "gump/GumpManager.h"
#include "render/BackBuffer.h"

#include <algorithm>

std::array<CGameAreaEdgeGump*, 4> g_gameAreaEdges{};

CGameAreaEdgeGump::CGameAreaEdgeGump(int32_t kind) : m_kind(kind)
{
    m_debugName = "GameAreaEdgeGump";
    Layout(kind);
}

// Clears the slot by comparing pointers, so g_gameAreaEdges does not keep a dangling strip and
// CreateGameAreaEdgeGumps can fill the place again.
CGameAreaEdgeGump::~CGameAreaEdgeGump()
{
    for (CGameAreaEdgeGump*& edge : g_gameAreaEdges)
        if (edge == this)
            edge = nullptr;
}

GumpKindSet CGameAreaEdgeGump::Kinds() const
{
    return KindSet(GumpKind::GameAreaEdgeGump);
}

void CGameAreaEdgeGump::Layout(int32_t kind)
{
    m_kind = kind;
    const int32_t w = GetGameAreaWidth();
    const int32_t h = GetGameAreaHeight();
    int32_t w1 = 0;
    int32_t h1 = 0;
    int32_t w2 = 0;
    int32_t h2 = 0;
    GetGumpArtSize(kHorizontalArt, w1, h1);
    GetGumpArtSize(kVerticalArt, w2, h2);
    // The top and bottom strips also cover the corners: with side art 4 pixels wide and a game
    // area 800 wide, they start at x = -4 and are 808 wide, while the sides span just the area's
    // height.
    const bool horizontal = kind == kTop || kind == kBottom;
    int32_t width = horizontal ? w + 2 * w2 : w2;
    int32_t height = horizontal ? h1 : h;
    switch (kind)
    {
    case kTop:
        m_x = -w2;
        m_y = -h1;
        break;
    case kBottom:
        m_x = -w2;
        m_y = h;
        break;
    case kLeft:
        m_x = -w2;
        m_y = 0;
        break;
    default:
        m_x = w;
        m_y = 0;
        break;
    }
    width = std::max(width, 0);
    height = std::max(height, 0);
    SetSize(width, height);
    PixelBlock& block = MakeFrame(0, width, height);
    // The art repeats along the strip from its start; the last copy is cut at the strip's end.
    const int32_t art = horizontal ? kHorizontalArt : kVerticalArt;
    const int32_t artWidth = horizontal ? w1 : w2;
    const int32_t artHeight = horizontal ? h1 : h2;
    // The modulo below would divide by zero without this check; the frame then stays as MakeFrame
    // left it.
    if (artWidth <= 0 || artHeight <= 0)
        return;
    for (int32_t y = 0; y < height; ++y)
    {
        uint16_t* const row = block.Row(y);
        for (int32_t x = 0; x < width; ++x)
            row[x] = GetGumpArtPixel(art, horizontal ? x % artWidth : x, horizontal ? y : y % artHeight);
    }
}

void CGameAreaEdgeGump::OnMouseDown(int32_t x, int32_t y)
{
    m_grabX = x;
    m_grabY = y;
    m_dragging = true;
}

void CGameAreaEdgeGump::OnMouseUp(int32_t, int32_t)
{
    m_dragging = false;
    SetCaptureGump(nullptr);
}

void CGameAreaEdgeGump::OnRightMouseDown(int32_t x, int32_t y)
{
    m_grabX = x;
    m_grabY = y;
    m_dragging = false;
}

void CGameAreaEdgeGump::HandleCapturedMouseMove(int32_t x, int32_t y)
{
    if (!m_dragging)
        return;
    // Points are relative to the strip, which moves with the game area: the offset from the grab point is the
    // mouse movement since the last move. The game area stays inside the back buffer.
    const int32_t viewX = g_backBuffer.ViewX();
    const int32_t viewY = g_backBuffer.ViewY();
    // std::clamp needs an upper bound not below the lower one, so an area larger than the back
    // buffer gets 0 and stays at the origin.
    const int32_t maxX = std::max(g_backBuffer.Pitch() - GetGameAreaWidth(), 0);
    const int32_t maxY = std::max(g_backBuffer.Rows() - GetGameAreaHeight(), 0);
    // A view at 100 grabbed at 3 with the mouse now at 8 moves to 105; the sum is taken in 64 bits
    // so that it cannot overflow before the clamp.
    const int32_t newX = static_cast<int32_t>(std::clamp<int64_t>(int64_t{viewX} + x - m_grabX, 0, maxX));
    const int32_t newY = static_cast<int32_t>(std::clamp<int64_t>(int64_t{viewY} + y - m_grabY, 0, maxY));
    if (newX == viewX && newY == viewY)
        return;
    g_backBuffer.SetViewPosition(newX, newY);
    RedrawWholeView();
}

void CreateGameAreaEdgeGumps()
{
    for (int32_t kind = 0; kind < 4; ++kind)
    {
        if (g_gameAreaEdges[kind] != nullptr && IsLiveObject(g_gameAreaEdges[kind]))
            continue;
        g_gameAreaEdges[kind] = new CGameAreaEdgeGump(kind);
        AddGump(g_gameAreaEdges[kind], nullptr);
    }
}

void LayoutGameAreaEdges()
{
    for (int32_t kind = 0; kind < 4; ++kind)
        if (CGameAreaEdgeGump* const edge = g_gameAreaEdges[kind]; edge != nullptr && IsLiveObject(edge))
            edge->Layout(kind);
}
