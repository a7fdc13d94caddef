#pragma once

#include "platform/Threads.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace platform
{

// Calls a callback every period on a thread of its own until stopped. Ticks fall on a fixed schedule from
// the start, so a slow callback does not push the later ones back; ticks missed while a callback ran long
// are skipped, not made up in a burst.
class CPeriodicTimer
{
public:
    using Callback = std::function<void()>;

    CPeriodicTimer() = default;
    CPeriodicTimer(const CPeriodicTimer&) = delete;
    CPeriodicTimer& operator=(const CPeriodicTimer&) = delete;
    ~CPeriodicTimer();

    // False when the timer already runs, the period is 0 or no thread could be started.
    [[nodiscard]] bool Start(uint32_t periodMs, Callback callback);

    // No tick begins after this returns; a tick already under way may still finish. It does not wait,
    // so it may be called while holding a lock that the callback takes.
    void RequestStop();

    // Stops and waits for the thread: the callback never runs after this returns. Must not be called while
    // holding a lock that the callback takes. Called from the callback itself it only requests the stop.
    void Stop();

    [[nodiscard]] bool IsRunning() const;

private:
    void Run(uint32_t periodMs);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    bool m_running = false;
    Callback m_callback;
    CThread m_thread;
};

} // namespace platform
