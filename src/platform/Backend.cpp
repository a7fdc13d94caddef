/*
 * Keeps the process's single window-system backend and picks it lazily. Backend() and SetBackend()
 * share one owning pointer behind one mutex, so racing first calls create one backend, not two.
 * Message boxes go to whichever backend is installed.
 */
#include "platform/Backend.h"

#include "platform/Text.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform
{
namespace
{

std::unique_ptr<IBackend>& Current()
{
    // A function-local static is built on first call, so use during another unit's static
    // initialisation works too.
    static std::unique_ptr<IBackend> backend;
    return backend;
}

std::mutex& BackendLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

IBackend& Backend()
{
    std::lock_guard guard(BackendLock());
    auto& backend = Current();
    if (!backend)
    {
        const char* choice = std::getenv("ZQ_PLATFORM");
        if (choice != nullptr && std::strcmp(choice, "headless") == 0)
            backend = CreateHeadlessBackend();
        else
            backend = CreateSdlBackend();
    }
    // The reference outlives the lock; a later SetBackend destroys the object behind it.
    return *backend;
}

void SetBackend(std::unique_ptr<IBackend> backend)
{
    std::lock_guard guard(BackendLock());
    Current() = std::move(backend);
}

std::string MessageBoxLine(const std::string& caption, const std::string& text)
{
    // Line breaks inside the text are the box's own layout; on one line they become blanks.
    std::string flat = text;
    // Trailing breaks go first, so "Failed\r\n" ends as "Failed" without two blanks after it.
    while (!flat.empty() && (flat.back() == '\n' || flat.back() == '\r'))
        flat.pop_back();
    for (char& c : flat)
        if (c == '\n' || c == '\r')
            c = ' ';
    return "[message box] caption \"" + EscapeForLog(caption) + "\", text \"" + EscapeForLog(flat) + "\"";
}

void ShowMessageBox(const std::string& caption, const std::string& text, MessageBoxIcon icon)
{
    Backend().ShowMessageBox(caption, text, icon);
}

} // namespace platform
