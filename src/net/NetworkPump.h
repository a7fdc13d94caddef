#pragma once

#include <cstddef>

// One pass of the network, called once per pass of the main loop: deletes the connections queued for
// deletion, runs pending relays and close requests, polls every shard session's connection (1 ms at
// most), sends what is queued, receives, deciphers, decodes, cuts and dispatches.
void PumpNetwork();

// At most this many sockets are polled in one pass.
inline constexpr std::size_t kMaxPolledSockets = 64;

// Shut-down: every session and every connection goes.
void ShutDownNetwork();
