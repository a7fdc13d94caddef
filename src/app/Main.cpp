#include "app/Startup.h"
#include "core/DataDirectory.h"
#include "platform/Exit.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (IsUsageRequest(argc, argv))
    {
        std::puts(kClientUsage);
        return 0;
    }
    const int exitCode = ClientMain(argc, argv);
    // The runtime's exit: the destroyers registered at start-up, the last one first.
    platform::RunExitList();
    return exitCode;
}
