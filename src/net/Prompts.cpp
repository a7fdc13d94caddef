/*
 * Holds the one pending prompt, shared as plain globals.
 */
#include "net/Prompts.h"

bool g_promptPending = false;
bool g_promptIsUnicode = false;
uint32_t g_promptSerial = 0;
uint32_t g_promptId = 0;
