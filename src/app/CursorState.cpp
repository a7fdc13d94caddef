#include "app/CursorState.h"

#include "platform/Backend.h"
#include "render/BackBuffer.h"

#include <atomic>

namespace
{

platform::CCriticalSection g_presentLock;
std::atomic<int32_t> g_cursorType{kCursorTypeNormal};
std::atomic<bool> g_cursorPolling{false};

} // namespace

void InitCursorState()
{
    g_cursorType = kCursorTypeNormal;
    g_cursorPolling = false;
}

void DestroyCursorState()
{
    g_cursorPolling = false;
}

platform::CCriticalSection& PresentLock()
{
    return g_presentLock;
}

void SetCursorType(int32_t type)
{
    g_cursorType = type;
}

int32_t GetCursorType()
{
    return g_cursorType;
}

void SetCursorPolling(bool on)
{
    g_cursorPolling = on;
}

bool IsCursorPolling()
{
    return g_cursorPolling;
}

bool IsMouseInWalkRange()
{
    const platform::Point point = platform::Backend().Input().MousePosition();
    const int64_t dx = point.x - (g_backBuffer.ViewX() + g_backBuffer.GetGameAreaHalfWidth());
    const int64_t dy = point.y - (g_backBuffer.ViewY() + g_backBuffer.GetGameAreaHalfHeight());
    return 9 * dx * dx + 16 * dy * dy <= 409600;
}
