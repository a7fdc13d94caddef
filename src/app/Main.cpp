#include "app/Startup.h"
#include "platform/Exit.h"

int main(int argc, char** argv)
{
    const int exitCode = ClientMain(argc, argv);
    // The runtime's exit: the destroyers registered at start-up, the last one first.
    platform::RunExitList();
    return exitCode;
}
