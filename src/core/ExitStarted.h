#pragma once

// False until the exit list begins; then true. From then on indexed data records are no longer served and
// music requests are ignored. Start-up registers the handler that sets it last, so that it runs first.
extern bool g_exitStarted;

// The exit handler that sets it.
void MarkExitStarted();
