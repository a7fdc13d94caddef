#pragma once

#include "platform/Exit.h"
#include "platform/headless/HeadlessBackend.h"

namespace testsupport
{

// Thrown by the exit hook so that an exit returns to the test instead of ending the process.
struct ExitCalled
{
    int code;
    bool ranExitList;
};

// Routes exits to ExitCalled and records message boxes through the headless backend. With runExitList the
// handlers registered while the trap is up run first, as they would at a real exit.
class ExitTrap
{
public:
    enum class ExitList
    {
        Run,
        Skip,
    };

    explicit ExitTrap(ExitList exitList = ExitList::Run) : m_backend(platform::headless::UseHeadlessBackend())
    {
        m_backend.ClearMessageBoxes();
        if (exitList == ExitList::Run)
        {
            platform::ResetExitListForTests();
            platform::SetExitHookForTests(
                [](int code, bool runsExitList)
                {
                    if (runsExitList)
                        platform::RunExitList();
                    throw ExitCalled{code, runsExitList};
                });
        }
        else
        {
            platform::SetExitHookForTests([](int code, bool) { throw ExitCalled{code, false}; });
        }
    }
    ExitTrap(const ExitTrap&) = delete;
    ExitTrap& operator=(const ExitTrap&) = delete;
    ~ExitTrap()
    {
        platform::SetExitHookForTests(nullptr);
        platform::ResetExitListForTests();
    }

    platform::headless::CHeadlessBackend& Backend() { return m_backend; }

private:
    platform::headless::CHeadlessBackend& m_backend;
};

} // namespace testsupport
