#pragma once

#include "app/GameStep.h"
#include "platform/Backend.h"

#include <cstdint>

// The message loop: each pass empties the queue (accelerators give their commands beside the key
// message), runs the per-pass services, asks the game step whether a step is due and then waits for input
// or the next step, never longer than 1 ms while a connection is open.
class CMainLoop
{
public:
    explicit CMainLoop(platform::IBackend& backend, GameStepHooks hooks = ClientGameStepHooks());

    // Runs passes until the quit message; its exit code.
    [[nodiscard]] int Run();
    // The loop starts: the step clock begins at the current tick.
    void Start();
    // One pass; false once the quit message was taken.
    [[nodiscard]] bool RunPass();

    // With nothing queued and no timer the wait, once a step has run, has no end: a headless backend then
    // reports that its scripted input is over.
    void SetEndWhenIdle(bool on) { m_endWhenIdle = on; }

    [[nodiscard]] CGameStep& Step() { return m_step; }
    [[nodiscard]] int32_t ExitCode() const { return m_exitCode; }

    // The client's cadence work: world, animations, the frame pass and drawing.
    [[nodiscard]] static GameStepHooks ClientGameStepHooks();

private:
    [[nodiscard]] bool Handle(const platform::Message& message);
    [[nodiscard]] bool Idle();

    platform::IBackend& m_backend;
    CGameStep m_step;
    int32_t m_passCounter = 100;
    int32_t m_exitCode = 0;
    bool m_endWhenIdle = false;
};
