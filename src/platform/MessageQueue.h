#pragma once

#include "platform/Messages.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace platform
{

// The window's message queue. Post is safe from any thread; taking messages is the main thread's. Timer
// messages are made when the queue holds nothing else, one per due timer (a late timer does not pile up).
class CMessageQueue
{
public:
    // Appends a message and wakes a waiting Wait.
    void Post(const Message& message);
    void PostQuit(int32_t exitCode) { Post(Message::Quit(exitCode)); }

    // Calls the window procedure at once on the calling thread; 0 when none is installed.
    int32_t Send(const Message& message) const;
    // The same, for a message taken from the queue.
    int32_t Dispatch(const Message& message) const { return Send(message); }
    void SetWindowProc(WindowProc proc);

    // Takes the next posted message, else a due timer's message.
    [[nodiscard]] bool TryTake(Message& out);
    [[nodiscard]] bool IsEmpty() const;

    // Blocks until something is posted or the time has passed (kWaitForever: no limit). True when a posted
    // message is waiting.
    bool WaitForPost(uint32_t timeoutMs);

    // A timer posts Timer(id) every intervalMs on the tick source; setting an id again restarts it.
    void SetTimer(uint32_t id, uint32_t intervalMs);
    void KillTimer(uint32_t id);
    [[nodiscard]] bool HasTimers() const;
    // Milliseconds until the next timer is due (0 when one is due), kWaitForever when none runs.
    [[nodiscard]] uint32_t TimeToNextTimer() const;
    // How long a wait for a message that began at `start` may still block: until the next timer, and within
    // timeoutMs of the start (kWaitForever: no limit); nullopt once the time is up.
    [[nodiscard]] std::optional<uint32_t> RemainingWait(std::chrono::steady_clock::time_point start,
                                                        uint32_t timeoutMs) const;

    // Called after each post, so that a backend blocked in the system's own event wait wakes up.
    void SetWakeHook(std::function<void()> hook);

    // Removes every message and timer (tests, and a window that is closed).
    void Clear();

private:
    struct Timer
    {
        uint32_t id;
        uint32_t intervalMs;
        uint32_t dueTick;
    };

    mutable std::mutex m_lock;
    std::condition_variable m_posted;
    std::deque<Message> m_messages;
    std::vector<Timer> m_timers;
    std::shared_ptr<const WindowProc> m_proc;
    std::shared_ptr<const std::function<void()>> m_wakeHook;
};

} // namespace platform
