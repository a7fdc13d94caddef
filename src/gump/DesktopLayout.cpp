#include "gump/DesktopLayout.h"

#include "app/GameServices.h"
#include "net/GameConnection.h"
#include "world/MultiCache.h"

void LoadDesktop()
{
    g_multiCache.Load();
}

void SaveDesktop()
{
    // Outside the world there is no character whose desktop this is.
    if (g_inWorld)
        g_multiCache.Save();
    CallService(Services().saveDesktop);
}
