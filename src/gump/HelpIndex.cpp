#include "gump/HelpIndex.h"

namespace
{

bool g_helpIndexReady = false;

} // namespace

void InitHelpIndex()
{
    g_helpIndexReady = true;
}

bool IsHelpIndexReady()
{
    return g_helpIndexReady;
}
