#pragma once

// Runs a shell script under an X server of its own, for the tests of the real client on a display. The
// server takes the first free display number itself and writes it once it takes connections, so runs
// side by side (other tests, other checkouts on the machine) never meet on one display, and nothing
// starts before the server is ready. It never resets: by default an X server resets when its last
// client leaves, and a client connecting meanwhile (the client under test, while a script's xwininfo
// polls for its window) is turned away.

#include "support/ProgramRun.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace testsupport
{

// Runs /bin/sh -c script with its arguments, DISPLAY set to a 1024 x 768 x 24 server that is stopped when
// the script ends; the display number and the server's own messages go into `scratch`. The script writes
// the client's standard error to scratch/client-stderr.txt: now and then a client finds no display on a
// server that said it was ready (a few times in hundreds of runs under load), and such a run is made
// again, up to three tries, each after `prepare` (which clears what the lost try left).
inline ProgramResult RunUnderOwnDisplay(const std::string& script, const std::vector<std::string>& arguments,
                                        std::vector<std::string> environment,
                                        const std::filesystem::path& workingDirectory,
                                        const std::filesystem::path& scratch, std::chrono::milliseconds limit,
                                        const std::function<void()>& prepare = {})
{
    const std::string start = R"SH(
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$ZQ_DISPLAY_DIR/display.txt" \
  2>"$ZQ_DISPLAY_DIR/xvfb-stderr.txt" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null' EXIT
n=0
while [ $n -lt 150 ] && ! grep -q '[0-9]' "$ZQ_DISPLAY_DIR/display.txt" && kill -0 "$xvfb" 2>/dev/null; do
  sleep 0.1; n=$((n + 1))
done
if ! grep -q '[0-9]' "$ZQ_DISPLAY_DIR/display.txt"; then
  echo "no X server" >&2
  exit 125
fi
DISPLAY=:$(head -n 1 "$ZQ_DISPLAY_DIR/display.txt")
export DISPLAY
)SH";
    environment.push_back("ZQ_DISPLAY_DIR=" + scratch.string());
    std::vector<std::string> shellArguments = {"-c", start + script, "sh"};
    shellArguments.insert(shellArguments.end(), arguments.begin(), arguments.end());
    ProgramResult result;
    for (int attempt = 1; attempt <= 3; ++attempt)
    {
        if (prepare)
            prepare();
        result = RunProgram("/bin/sh", shellArguments, environment, workingDirectory, scratch, limit);
        if (ReadTextFile(scratch / "client-stderr.txt").find("no display") == std::string::npos)
            break;
        std::fprintf(stderr, "try %d: the client found no display\n", attempt);
    }
    EXPECT_EQ(result.err.find("no X server"), std::string::npos) << ReadTextFile(scratch / "xvfb-stderr.txt");
    return result;
}

} // namespace testsupport
