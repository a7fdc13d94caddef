/*
 * Keeps posted messages and timers under one mutex and hands them out one at a time. Post appends,
 * wakes WaitForPost and runs the wake hook; TryTake prefers posted messages and makes a timer
 * message only when there are none. Send bypasses the queue. A timer falling due wakes nobody, so
 * a waiting caller has to limit its wait with TimeToNextTimer or RemainingWait.
 */
#include "platform/MessageQueue.h"

#include "platform/Clock.h"

#include <algorithm>
#include <chrono>

namespace platform
{
namespace
{

// Signed distance from now to a due tick, right across the 32-bit wrap.
int32_t TicksUntil(uint32_t dueTick, uint32_t now)
{
    // With due 5 and now 0xFFFFFFFB the difference is 10, not a huge negative number. This holds
    // while the two ticks are less than 2^31 ms apart, about 24 days.
    return static_cast<int32_t>(dueTick - now);
}

} // namespace

void CMessageQueue::Post(const Message& message)
{
    std::shared_ptr<const std::function<void()>> hook;
    {
        std::lock_guard guard(m_lock);
        m_messages.push_back(message);
        // The copied pointer keeps the hook alive if SetWakeHook replaces it during the call, and
        // calling it after the unlock lets it use the queue without deadlock.
        hook = m_wakeHook;
    }
    m_posted.notify_all();
    if (hook && *hook)
        (*hook)();
}

int32_t CMessageQueue::Send(const Message& message) const
{
    std::shared_ptr<const WindowProc> proc;
    {
        std::lock_guard guard(m_lock);
        proc = m_proc;
    }
    // Called outside the lock: the procedure may post, send or replace itself.
    if (!proc || !*proc)
        return 0;
    return (*proc)(message);
}

void CMessageQueue::SetWindowProc(WindowProc proc)
{
    // An empty procedure still gives a non-null pointer, which is why Send tests both the pointer
    // and the function.
    auto shared = std::make_shared<const WindowProc>(std::move(proc));
    std::lock_guard guard(m_lock);
    m_proc = std::move(shared);
}

bool CMessageQueue::TryTake(Message& out)
{
    std::lock_guard guard(m_lock);
    if (!m_messages.empty())
    {
        out = m_messages.front();
        m_messages.pop_front();
        return true;
    }
    const uint32_t now = Ticks();
    Timer* due = nullptr;
    for (Timer& timer : m_timers)
    {
        // Picks the timer that has been due longest; on a tie the one earlier in the list stays.
        if (TicksUntil(timer.dueTick, now) <= 0 &&
            (due == nullptr || TicksUntil(timer.dueTick, due->dueTick) < 0))
            due = &timer;
    }
    if (due == nullptr)
        return false;
    // Counted from now, not from the missed tick: a 100 ms timer due at 1000 and taken at 1350 is
    // next due at 1450 and gives one message, not four.
    due->dueTick = now + due->intervalMs;
    out = Message::Timer(due->id);
    return true;
}

bool CMessageQueue::IsEmpty() const
{
    std::lock_guard guard(m_lock);
    return m_messages.empty();
}

bool CMessageQueue::WaitForPost(uint32_t timeoutMs)
{
    std::unique_lock lock(m_lock);
    const auto ready = [this] { return !m_messages.empty(); };
    if (timeoutMs == kWaitForever)
    {
        m_posted.wait(lock, ready);
        return true;
    }
    return m_posted.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
}

void CMessageQueue::SetTimer(uint32_t id, uint32_t intervalMs)
{
    // A zero interval would be due again at once, for ever.
    intervalMs = std::max<uint32_t>(intervalMs, 1);
    const uint32_t due = Ticks() + intervalMs;
    std::lock_guard guard(m_lock);
    for (Timer& timer : m_timers)
    {
        if (timer.id == id)
        {
            timer = {id, intervalMs, due};
            return;
        }
    }
    m_timers.push_back({id, intervalMs, due});
}

void CMessageQueue::KillTimer(uint32_t id)
{
    std::lock_guard guard(m_lock);
    std::erase_if(m_timers, [id](const Timer& timer) { return timer.id == id; });
}

bool CMessageQueue::HasTimers() const
{
    std::lock_guard guard(m_lock);
    return !m_timers.empty();
}

uint32_t CMessageQueue::TimeToNextTimer() const
{
    std::lock_guard guard(m_lock);
    if (m_timers.empty())
        return kWaitForever;
    const uint32_t now = Ticks();
    int32_t soonest = INT32_MAX;
    for (const Timer& timer : m_timers)
        soonest = std::min(soonest, TicksUntil(timer.dueTick, now));
    // An overdue timer gives a negative distance, which the cast alone would turn into a wait of
    // weeks.
    return soonest <= 0 ? 0 : static_cast<uint32_t>(soonest);
}

void CMessageQueue::SetWakeHook(std::function<void()> hook)
{
    auto shared = std::make_shared<const std::function<void()>>(std::move(hook));
    std::lock_guard guard(m_lock);
    m_wakeHook = std::move(shared);
}

// The window procedure and the wake hook stay installed.
void CMessageQueue::Clear()
{
    std::lock_guard guard(m_lock);
    m_messages.clear();
    m_timers.clear();
}

std::optional<uint32_t> CMessageQueue::RemainingWait(std::chrono::steady_clock::time_point start,
                                                     uint32_t timeoutMs) const
{
    const uint32_t untilTimer = TimeToNextTimer();
    if (timeoutMs == kWaitForever)
        return untilTimer;
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    // Must come before the subtraction below, which would wrap. With a timeout of 100, 30 elapsed
    // and a timer due in 50, the result is min(50, 70) = 50.
    if (elapsed >= timeoutMs)
        return std::nullopt;
    return std::min(untilTimer, timeoutMs - static_cast<uint32_t>(elapsed));
}

} // namespace platform
