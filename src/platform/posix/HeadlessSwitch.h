#pragma once

#include <cstdlib>
#include <cstring>

namespace platform::posix
{

// The same choice the backend makes: ZQ_PLATFORM=headless runs without a desktop.
[[nodiscard]] inline bool IsHeadlessRun()
{
    const char* choice = std::getenv("ZQ_PLATFORM");
    return choice != nullptr && std::strcmp(choice, "headless") == 0;
}

} // namespace platform::posix
