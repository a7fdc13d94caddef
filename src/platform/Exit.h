#pragma once

#include <functional>

namespace platform
{

using ExitHandler = void (*)();

// Destroyers registered at start-up; ExitProgram runs them in reverse order of registration.
void RegisterExitHandler(ExitHandler handler);

// Runs the exit list once (later calls do nothing), as a normal or fatal exit does.
void RunExitList();

// Ends the program through the exit list.
[[noreturn]] void ExitProgram(int code);

// Ends the program at once; the exit list does not run.
[[noreturn]] void ExitProcessNow(int code);

// Tests replace the real exit: the hook is called with the code and whether the exit list was to run.
// It must not return (a test throws from it); a hook that returns falls through to the real exit.
using ExitHook = std::function<void(int code, bool runsExitList)>;
void SetExitHookForTests(ExitHook hook);

// Forgets every registered handler and the ran-once flag (tests that drive start-up repeatedly).
void ResetExitListForTests();

} // namespace platform
