/*
 * Holds one flag that MarkExitStarted sets and nothing here clears.
 */
#include "core/ExitStarted.h"

bool g_exitStarted = false;

void MarkExitStarted()
{
    g_exitStarted = true;
}
