#include "app/ClientFrame.h"

#include "app/Startup.h"
#include "gump/GumpDrawing.h"
#include "net/GameConnection.h"
#include "platform/Backend.h"
#include "render/BackBuffer.h"
#include "render/DeathScreen.h"
#include "render/DrawTarget.h"
#include "render/WorldView.h"

namespace
{

// Shows what the gumps' present copied into the frame.
void ShowFrame(const Rectangle& area)
{
    platform::IBackend& backend = platform::Backend();
    const platform::CFrame& frame = backend.Frame();
    const Rectangle shown = IntersectRect(area, {0, 0, frame.Width(), frame.Height()});
    if (shown.IsEmpty())
        return;
    const platform::Rect rects[1] = {{shown.left, shown.top, shown.Width(), shown.Height()}};
    backend.PresentRects(rects);
}

} // namespace

// While a movie plays the world view is not drawn.
void RedrawGumpsOverGameArea()
{
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    GetGameAreaOffset(offsetX, offsetY);
    const Rectangle area{offsetX, offsetY, offsetX + GetGameAreaWidth(), offsetY + GetGameAreaHeight()};
    DrawGumps(area);
    ShowFrame(area);
}

void SelectClientGumpDC()
{
    platform::CFrame& frame = platform::Backend().Frame();
    const PresentTarget target{frame.Pixels().data(), frame.Pitch(), frame.Width(), frame.Height()};
    SelectGumpDC(frame.Width(), frame.Height(), target);
}

void DrawClientFrame()
{
    if (g_quitting || !g_backBuffer.HasBuffer())
        return;
    // While the death fade runs the world is darkened instead of drawn, and the gumps go over all of it.
    if (StepDeathScreen())
    {
        RedrawGumpsOverGameArea();
        return;
    }
    // The world view only once the player is in the world; before that the cleared background stays.
    if (g_inWorld)
        DrawWorldView();
    else
        g_backBuffer.DrawDirtyRects(ClearTargetRect);
    // The gumps go over the whole window and all of it is presented, every frame: a gump that moved,
    // changed or closed, or a ring that scrolled, leaves nothing stale behind in the window.
    const Rectangle screen{0, 0, GetGumpScreenWidth(), GetGumpScreenHeight()};
    DrawGumps(screen);
    ShowFrame(screen);
}

void ResetViewPosition()
{
    g_backBuffer.SetViewPosition(0, 0);
    g_backBuffer.RedrawWholeView();
}

void ClampViewPosition()
{
    const int32_t x = std::max(g_backBuffer.ViewX(), 0);
    const int32_t y = std::max(g_backBuffer.ViewY(), 0);
    if (x == g_backBuffer.ViewX() && y == g_backBuffer.ViewY())
        return;
    g_backBuffer.SetViewPosition(x, y);
    g_backBuffer.RedrawWholeView();
}
