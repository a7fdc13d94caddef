/*
 * Keeps one arrow picture inside the game area, aimed from the player at a map target.
 * ShowQuestArrow creates the gump on its first call and afterwards retargets, shows or hides it.
 * Update works out flash, direction and position, and repaints the gump's own frame only when the
 * direction or flash differs from what was painted; Draw then just copies that frame.
 */
#include "render/PointerGump.h"

#include "gump/GumpArt.h"
#include "gump/GumpDrawing.h"
#include "gump/GumpInput.h"
#include "gump/GumpManager.h"
#include "net/GameConnection.h"
#include "net/QuestArrowPackets.h"
#include "render/BackBuffer.h"
#include "render/ColourTables.h"
#include "render/MapGump.h"
#include "render/Projection.h"
#include "render/SpanRoutines.h"
#include "world/Mobile.h"

#include <algorithm>
#include <array>

CPointerGump* g_questArrow = nullptr;

namespace
{

// How far the arrow sits from the target's screen point, in arrow widths and heights, per direction.
constexpr std::array<double, 8> kOffsetX = {0, -0.75, -1.5, -0.75, 0, 0.75, 1.5, 0.75};
// PlacePointer halves these entries: -1.5 moves the centred arrow left by 0.75 of its width.
constexpr std::array<double, 8> kOffsetY = {1, 0.75, 0, -1, -2, -1, 0, 0.75};

} // namespace

int32_t PointerDirectionFromAngle(int32_t angle)
{
    if (angle < -63)
        angle = 192;
    // Division truncates toward zero: angles 0..31 give 1, 192 gives 7, 224 gives 8 and wraps to
    // 0, and -63..-32 give 0.
    const int32_t direction = angle / 32 + 1;
    return direction > 7 ? 0 : direction;
}

void PlacePointer(int32_t direction, int32_t sx, int32_t sy, int32_t width, int32_t height, int32_t& x,
                  int32_t& y)
{
    const auto i = static_cast<size_t>(std::clamp(direction, 0, 7));
    // For direction 2 and a width of 40 this takes off 20, then 30, so x = sx - 50 and the arrow's
    // right edge ends 10 pixels left of the target's point.
    x = sx - width / 2 - static_cast<int32_t>(width * kOffsetX[i] * -0.5);
    y = sy - height / 2 - static_cast<int32_t>(height * kOffsetY[i] * -0.5);
}

// The style is the server's active byte; no style has art of its own.
CPointerGump::CPointerGump(int32_t targetX, int32_t targetY, int32_t /*style*/)
    : m_targetX(targetX), m_targetY(targetY)
{
    m_debugName = "pointer gump";
    int32_t width = 0;
    int32_t height = 0;
    // The frame takes the size of direction 0's art, and Repaint clips the other directions to it.
    GetGumpArtSize(kArrowArt, width, height);
    SetSize(width, height);
    SetFrameCount(1);
    (void)MakeFrame(0, width, height);
    Repaint(0, false);
}

CPointerGump::~CPointerGump()
{
    // Clearing the pointer lets the next ShowQuestArrow build a new arrow instead of using a
    // deleted one.
    if (g_questArrow == this)
        g_questArrow = nullptr;
}

void CPointerGump::Repaint(int32_t direction, bool flash)
{
    PixelBlock* const block = Frame(0);
    if (block == nullptr)
        return;
    // Recorded only once there is a frame: until the first paint the direction stays -1, so Update
    // keeps trying.
    m_paintedDirection = direction;
    m_paintedFlash = flash;
    std::fill(block->pixels.begin(), block->pixels.end(), uint16_t{0});
    const Rectangle all{0, 0, block->width, block->height};
    if (flash)
    {
        SetCurrentHueEntry(kFlashHue - 1u);
        DrawGumpArtToBlock(HueRow, kArrowArt + direction, all, 0, 0, *block);
    }
    else
        DrawGumpArtToBlock(CopyRow, kArrowArt + direction, all, 0, 0, *block);
}

void CPointerGump::Update()
{
    // A flash lasts one update: the 11th call counts to 11, flashes and restarts at 0, and the
    // 12th turns it off.
    m_flashed = ++m_flashCounter > kFlashUpdates;
    if (m_flashed)
        m_flashCounter = 0;
    const CPlayerMobile* const player = g_playerMobile;
    if (player != nullptr)
        m_direction = PointerDirectionFromAngle(
            ComputeDirectionAngle256(player->GetX(), player->GetY(), m_targetX, m_targetY));

    int32_t sx = 0;
    int32_t sy = 0;
    TileToScreen(m_targetX, m_targetY, sx, sy);
    const int32_t width = CurrentWidth();
    const int32_t height = CurrentHeight();
    int32_t x = 0;
    int32_t y = 0;
    PlacePointer(m_direction, sx, sy, width, height, x, y);
    if (g_mapGump != nullptr)
    {
        // The view's origin is added before clamping. The inner max keeps the upper bound from
        // dropping below the lower one when the arrow is larger than the area, since std::clamp
        // needs them in order.
        const int32_t left = g_backBuffer.ViewX();
        const int32_t top = g_backBuffer.ViewY();
        x = std::clamp(x + left, left, std::max(left, left + g_backBuffer.GetGameAreaWidth() - width));
        y = std::clamp(y + top, top, std::max(top, top + g_backBuffer.GetGameAreaHeight() - height));
    }
    MoveBy(x - m_x, y - m_y, true);
    if (m_direction != m_paintedDirection || m_flashed != m_paintedFlash)
        Repaint(m_direction, m_flashed);
}

void CPointerGump::Draw(const Rectangle& clip)
{
    if (m_visible == 0 || !g_inWorld)
        return;
    DrawOwnPixels(*this, clip);
}

void CPointerGump::OnMouseUp(int32_t, int32_t)
{
    SetCaptureGump(nullptr);
    SendQuestArrowClick(0);
}

void CPointerGump::OnRightMouseUp(int32_t, int32_t)
{
    SetCaptureGump(nullptr);
    SendQuestArrowClick(1);
}

void ShowQuestArrow(int32_t x, int32_t y, bool active, int32_t style)
{
    if (g_questArrow == nullptr)
    {
        // An inactive first call still creates the arrow with its target, but leaves it hidden.
        g_questArrow = new CPointerGump(x, y, style);
        AddGump(g_questArrow, nullptr);
    }
    else if (active)
        g_questArrow->SetTarget(x, y);
    g_questArrow->m_visible = active ? 1 : 0;
}
