/*
 * Turns loop ticks into fixed-interval game steps and runs the cadences that are due. CheckStep
 * compares the caller's tick with m_lastStep and calls RunGameTick, which reads the clock once,
 * publishes that reading for StepClockMs and StepClockSeconds, and measures the cadence stamps
 * against it. Start belongs before the first check: m_lastStep is otherwise 0 and the first check
 * sees a backlog.
 */
#include "app/GameStep.h"

#include "app/ClientState.h"
#include "app/OptionTables.h"
#include "platform/Clock.h"

#include <utility>

namespace
{

uint32_t g_stepClockMs = 0;
int64_t g_stepClockSeconds = 0;

uint32_t StepInterval()
{
    // Used as it is, an interval of 0 would make every check see a backlog.
    return g_stepInterval != 0 ? g_stepInterval : kDefaultStepIntervalMs;
}

} // namespace

GameClock g_gameClock;

void GameClock::AdvanceSecond()
{
    // Each return stops the carry unless the smaller unit wrapped: 23:59:19 becomes 0:00:00.
    if (++second < 20)
        return;
    second = 0;
    if (++minute < 60)
        return;
    minute = 0;
    if (++hour >= 24)
        hour = 0;
}

CGameStep::CGameStep(GameStepHooks hooks) : m_hooks(std::move(hooks)) {}

void CGameStep::Start(uint32_t now)
{
    m_lastStep = now;
}

int CGameStep::CheckStep(uint32_t now)
{
    const uint32_t interval = StepInterval();
    // Unsigned subtraction gives the right distance even when the tick counter has wrapped to 0.
    const uint32_t elapsed = now - m_lastStep;
    if (elapsed < interval)
        return 0;
    if (elapsed < 2 * interval)
    {
        RunGameTick(false);
        // Adding the interval instead of taking now keeps the phase: with interval 100, last step
        // 1000 and now 1130, the next step is due at 1200, not 1230.
        m_lastStep += interval;
        return 1;
    }
    int steps = 0;
    if (GetToggleOption(u"FrameSkipping") != 0)
    {
        RunGameTick(true);
        ++steps;
    }
    RunGameTick(false);
    m_lastStep = now;
    return steps + 1;
}

uint32_t CGameStep::TimeToNextStep(uint32_t now) const
{
    const uint32_t interval = StepInterval();
    const uint32_t elapsed = now - m_lastStep;
    return elapsed >= interval ? 0 : interval - elapsed;
}

void CGameStep::RunGameTick(bool skip)
{
    ++m_stepsRun;
    const uint32_t clock = platform::Ticks();
    const int64_t seconds = platform::CalendarSeconds();
    g_stepClockMs = clock;
    g_stepClockSeconds = seconds;
    if (m_hooks.tickClock)
        m_hooks.tickClock(clock, seconds);
    const bool reduceFramerate = GetToggleOption(u"ReduceFramerate") != 0;
    // The stamps start unset, so the first step runs every cadence whatever the clock reads.
    const bool first = !m_started;
    m_started = true;
    const auto due = [clock, first](uint32_t stamp, uint32_t period)
    { return first || clock - stamp >= period; };

    if (due(m_timersStamp, kTimersCadenceMs))
    {
        if (m_hooks.timers)
            m_hooks.timers(seconds);
        m_timersStamp = clock;
    }

    if (due(m_worldStamp, kWorldCadenceMs))
    {
        m_worldStamp = clock;
        if (m_hooks.world)
            m_hooks.world();
        // reduceFramerate is read once a step, so just one of the two drawing places is open: this
        // one, or the one in the faster frame cadence.
        if (!skip && reduceFramerate && m_hooks.draw)
            m_hooks.draw();
    }
    else if (m_hooks.moviePlaying && m_hooks.moviePlaying() && m_hooks.movieRedraw)
        m_hooks.movieRedraw();

    if (due(m_animationStamp, kAnimationCadenceMs))
    {
        m_animationStamp = clock;
        if (m_hooks.animations)
            m_hooks.animations();
    }

    if (due(m_frameStamp, kFrameCadenceMs))
    {
        m_frameStamp = clock;
        // Tested only when a frame is due, so the game clock moves with a frame, and at most one
        // second at a time.
        const bool secondPassed = due(m_secondStamp, kSecondCadenceMs);
        if (secondPassed)
        {
            m_secondStamp = clock;
            g_gameClock.AdvanceSecond();
        }
        if (m_hooks.frame)
            m_hooks.frame(secondPassed);
        if (!skip && !reduceFramerate && m_hooks.draw)
            m_hooks.draw();
    }
}

uint32_t StepClockMs()
{
    return g_stepClockMs;
}

int64_t StepClockSeconds()
{
    return g_stepClockSeconds;
}
