#pragma once

// Start-up's test for a display, before any service is built: without one (no desktop, a DISPLAY that names
// no server) the client would run unseen and never end, so it says so in one line and exits with status 1.
inline constexpr const char* kNoDisplayText =
    "no display: run it under a desktop, or under xvfb-run, or with ZQ_PLATFORM=headless";

// Returns true when windows can be shown; otherwise ends the program through the exit list.
bool TestForDisplay();
