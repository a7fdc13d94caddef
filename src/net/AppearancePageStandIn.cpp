// Stands in for the appearance page until it lands; its file defines OpenAppearancePage and this one goes.
#include "app/Log.h"
#include "net/CreationStatsGump.h"

void OpenAppearancePage()
{
    LogMessage("creation: the appearance page is not built yet");
}
