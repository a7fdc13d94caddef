#include "app/ClientFrame.h"

#include "app/Startup.h"
#include "gump/GumpDrawing.h"
#include "net/GameConnection.h"
#include "platform/Backend.h"
#include "render/BackBuffer.h"
#include "render/DeathScreen.h"
#include "render/DrawTarget.h"
#include "render/WorldView.h"

#include <algorithm>
#include <vector>

namespace
{

void ClearRect(const Rectangle& rectangle, const CDrawTarget& target)
{
    for (int32_t y = rectangle.top; y < rectangle.bottom; ++y)
    {
        int32_t count = rectangle.Width();
        int32_t skip = 0;
        if (uint16_t* const row = target.Run(rectangle.left, y, count, skip))
            std::fill_n(row, count, uint16_t{0});
    }
}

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
    DrawGumps(area, true);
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
    const bool inWorld = g_inWorld;
    std::vector<Rectangle> drawn;
    const CDrawTarget saved = GetDrawTarget();
    g_backBuffer.DrawDirtyRects(
        [&drawn, inWorld](const Rectangle& rectangle, const CDrawTarget& target)
        {
            ClearRect(rectangle, target);
            if (inWorld)
            {
                SetDrawTarget(target);
                DrawCellsInRect(rectangle);
            }
            drawn.push_back(rectangle);
        });
    SetDrawTarget(saved);
    const bool scrolled = g_backBuffer.TakeScrolled();
    if (drawn.empty() && !scrolled)
        return;

    int32_t offsetX = 0;
    int32_t offsetY = 0;
    GetGameAreaOffset(offsetX, offsetY);
    if (scrolled)
    {
        // The ring moved under the window: the pixels outside the dirty rectangles moved too.
        RedrawGumpsOverGameArea();
        return;
    }
    // Dirty rectangles are in view pixels; the gumps draw in window pixels. The last one presents the union
    // of all of them once, then the world pixels under the gumps are put back.
    Rectangle presented;
    for (size_t index = 0; index < drawn.size(); ++index)
    {
        const Rectangle& view = drawn[index];
        const Rectangle screen{view.left + offsetX, view.top + offsetY, view.right + offsetX,
                               view.bottom + offsetY};
        UnionRect(&presented, &screen);
        DrawGumps(screen, index + 1 == drawn.size());
    }
    ShowFrame(presented);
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
