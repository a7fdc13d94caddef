#include "net/screens/ServerPingFigures.h"

#include "net/PingClient.h"
#include "net/screens/ServerListGump.h"

// The ping client keeps its targets in the order of the listed entries.
bool GetServerPingFigures(size_t entry, PingFigures& figures)
{
    const CPingClient* const client = GetPingClient();
    if (client == nullptr || entry >= CPingClient::kMaxTargets)
        return false;
    const PingTarget* const target = client->GetTarget(static_cast<int>(entry));
    if (target == nullptr)
        return false;
    figures.probesSent = target->probesSent.load();
    figures.repliesReceived = target->repliesReceived.load();
    figures.averageMs = target->averageMs.load();
    return true;
}

void RegisterServerListRefresh(void (*callback)(int))
{
    CPingClient* const client = GetPingClient();
    if (client == nullptr)
        return;
    if (callback != nullptr)
        client->SetResultCallback(callback);
    else
        client->ClearResultCallback();
}

// Pinging runs only while the list is up.
void StopServerPings()
{
    DestroyPingClient();
}
