/*
 * Asks the backend for a display and, when there is none, logs the reason before ending the
 * program.
 */
#include "app/DisplayTest.h"

#include "core/Log.h"
#include "platform/Backend.h"
#include "platform/Exit.h"

bool TestForDisplay()
{
    if (platform::Backend().HasDisplay())
        return true;
    LogError("%s", kNoDisplayText);
    platform::ExitProgram(1);
}
