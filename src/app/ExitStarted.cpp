/*
 * Defines the exit flag that its header shares; it starts out false.
 */
#include "app/ExitStarted.h"

bool g_exitStarted = false;
