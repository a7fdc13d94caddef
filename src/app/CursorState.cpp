#include "app/CursorState.h"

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
