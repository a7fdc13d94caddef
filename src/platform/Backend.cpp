#include "platform/Backend.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform
{
namespace
{

std::unique_ptr<IBackend>& Current()
{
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
    return *backend;
}

void SetBackend(std::unique_ptr<IBackend> backend)
{
    std::lock_guard guard(BackendLock());
    Current() = std::move(backend);
}

void ShowMessageBox(const std::string& caption, const std::string& text, MessageBoxIcon icon)
{
    Backend().ShowMessageBox(caption, text, icon);
}

} // namespace platform
