#include "gump/DesktopLayout.h"

#include "app/GameServices.h"
#include "app/OptionTables.h"
#include "core/Log.h"
#include "net/GameConnection.h"
#include "world/MultiCache.h"

void LoadDesktop()
{
    g_multiCache.Load();
}

void SaveDesktop()
{
    CallService(Services().saveDesktop);
    if (!WriteOptionsFile())
        LogError("desktop: the options could not all be saved");
    // Outside the world there is no character whose design cache this is.
    if (g_inWorld)
        g_multiCache.Save();
}
