#pragma once

#include <cstdint>
#include <functional>

// The fixed-interval game step and its cadences. The loop asks CheckStep once a pass; a step runs the
// cadences that are due on the step clock and draws the frame at most once.

constexpr uint32_t kTimersCadenceMs = 500;
constexpr uint32_t kWorldCadenceMs = 76;
constexpr uint32_t kAnimationCadenceMs = 62;
constexpr uint32_t kFrameCadenceMs = 33;
constexpr uint32_t kSecondCadenceMs = 1000;

// What each cadence runs. Empty entries do nothing.
struct GameStepHooks
{
    std::function<void(uint32_t milliseconds, int64_t seconds)> tickClock; // first, every game tick
    std::function<void(int64_t seconds)> timers;
    std::function<void()> world; // the world cadence's work, before its drawing
    std::function<bool()> moviePlaying;
    std::function<void()> movieRedraw; // the world cadence is not due and a movie plays
    std::function<void()> animations;
    std::function<void(bool secondPassed)> frame; // the frame cadence's work, before its drawing
    std::function<void()> draw;
};

// The game's own clock, set by the server and advanced once a second; a game minute has 20 seconds.
struct GameClock
{
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;

    void AdvanceSecond();
};
// The one game clock: the server sets it, the game step advances it.
extern GameClock g_gameClock;

class CGameStep
{
public:
    explicit CGameStep(GameStepHooks hooks);

    // The loop starts: the last step time becomes now.
    void Start(uint32_t now);

    // The step check of one loop pass, on the tick source: below one interval nothing; one interval or
    // more but below two one step, and the schedule keeps its phase; two or more one step (two with
    // FrameSkipping, the first drawing nothing) and the backlog is dropped. Returns the steps run.
    int CheckStep(uint32_t now);

    // One step; with skip set it draws no frame.
    void RunGameTick(bool skip);

    // Milliseconds until the next step is due (0 when due now).
    [[nodiscard]] uint32_t TimeToNextStep(uint32_t now) const;
    [[nodiscard]] uint32_t LastStepTime() const { return m_lastStep; }
    [[nodiscard]] uint32_t StepsRun() const { return m_stepsRun; }

    [[nodiscard]] GameClock& Clock() { return g_gameClock; }

private:
    GameStepHooks m_hooks;
    uint32_t m_lastStep = 0;
    uint32_t m_stepsRun = 0;
    uint32_t m_timersStamp = 0;
    uint32_t m_worldStamp = 0;
    uint32_t m_animationStamp = 0;
    uint32_t m_frameStamp = 0;
    uint32_t m_secondStamp = 0;
    bool m_started = false;
};

// The step clock of the last step, in milliseconds, and the calendar seconds taken with it.
[[nodiscard]] uint32_t StepClockMs();
[[nodiscard]] int64_t StepClockSeconds();
