#pragma once

#include <cstddef>
#include <cstdint>

struct PingFigures;

// The server list's view of the ping client: the figures of one listed server (false while it has none),
// the refresh callback, and the end of the pings when the list closes.
[[nodiscard]] bool GetServerPingFigures(size_t entry, PingFigures& figures);
void RegisterServerListRefresh(void (*callback)(int argument));
void StopServerPings();
