#include "core/Memory.h"

#include "platform/Exit.h"
#include "platform/MessageBox.h"

#include <cstdlib>

namespace
{

constexpr const char* kOutOfMemoryCaption = "Out of memory";
constexpr const char* kOutOfMemoryText =
    "There is not enough memory to continue execution.  If you do not have virtual memory enabled, this "
    "could "
    "be the problem. Otherwise, you may be low on disk space, or may need to increase the amount of space "
    "allocated for virtual memory.";

LeaveFullScreenHandler g_leaveFullScreen = nullptr;
bool g_handlingOutOfMemory = false;

// Cleared again when a test's exit hook unwinds through the handler.
struct OutOfMemoryScope
{
    OutOfMemoryScope() { g_handlingOutOfMemory = true; }
    OutOfMemoryScope(const OutOfMemoryScope&) = delete;
    OutOfMemoryScope& operator=(const OutOfMemoryScope&) = delete;
    ~OutOfMemoryScope() { g_handlingOutOfMemory = false; }
};

} // namespace

void* MemAlloc(size_t size)
{
    // A zero-byte request still gets its own address.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr)
        OnOutOfMemory();
    return p;
}

void MemFree(void* p)
{
    if (p == nullptr || IsFreedPointerPattern(p))
        return;
    std::free(p);
}

void OnOutOfMemory()
{
    // Showing the box allocates; failing again there ends the process at once.
    if (g_handlingOutOfMemory)
        platform::ExitProcessNow(1);
    const OutOfMemoryScope scope;
    if (g_leaveFullScreen != nullptr)
        g_leaveFullScreen();
    platform::ShowMessageBox(kOutOfMemoryCaption, kOutOfMemoryText, platform::MessageBoxIcon::Error);
    platform::ExitProgram(1);
}

void SetLeaveFullScreenHandler(LeaveFullScreenHandler handler)
{
    g_leaveFullScreen = handler;
}
