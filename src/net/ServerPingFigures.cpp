#include "net/ServerPingFigures.h"

#include "net/ServerListGump.h"

// The ping client arrives with the login flow; until then no server has figures.
bool GetServerPingFigures(size_t, PingFigures&)
{
    return false;
}

void RegisterServerListRefresh(void (*)(int)) {}

void StopServerPings() {}
