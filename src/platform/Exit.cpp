/*
 * Ends the program either through a last-in, first-out list of handlers or at once without them.
 * One mutex guards the list and its ran-once flag, and a test hook gets control before either
 * exit.
 */
#include "platform/Exit.h"

#include <cstdlib>
#include <mutex>
#include <vector>

namespace platform
{
namespace
{

std::vector<ExitHandler>& Handlers()
{
    static std::vector<ExitHandler> handlers;
    return handlers;
}

// Recursive because handlers run with the lock held and may register others from the same thread.
std::recursive_mutex& ExitLock()
{
    static std::recursive_mutex lock;
    return lock;
}

bool g_listRan = false;
ExitHook g_hook;

} // namespace

void RegisterExitHandler(ExitHandler handler)
{
    std::lock_guard guard(ExitLock());
    if (handler != nullptr)
        Handlers().push_back(handler);
}

void RunExitList()
{
    std::lock_guard guard(ExitLock());
    if (g_listRan)
        return;
    // Set before the loop, so a handler that calls back in returns at once instead of starting a
    // nested run.
    g_listRan = true;
    // A destroyer may register further handlers or exit again; take them one at a time from the back.
    auto& handlers = Handlers();
    while (!handlers.empty())
    {
        ExitHandler handler = handlers.back();
        handlers.pop_back();
        handler();
    }
}

void ExitProgram(int code)
{
    if (g_hook)
        g_hook(code, true);
    RunExitList();
    std::exit(code);
}

void ExitProcessNow(int code)
{
    if (g_hook)
        g_hook(code, false);
    std::_Exit(code);
}

void SetExitHookForTests(ExitHook hook)
{
    g_hook = std::move(hook);
}

void ResetExitListForTests()
{
    std::lock_guard guard(ExitLock());
    Handlers().clear();
    g_listRan = false;
}

} // namespace platform
