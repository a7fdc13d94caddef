#include "platform/PeriodicTimer.h"

#include <chrono>

namespace platform
{

CPeriodicTimer::~CPeriodicTimer()
{
    Stop();
}

bool CPeriodicTimer::Start(uint32_t periodMs, Callback callback)
{
    if (periodMs == 0 || !callback)
        return false;
    {
        std::lock_guard guard(m_mutex);
        if (m_running)
            return false;
    }
    // A timer stopped from its own callback leaves its thread to be collected here.
    m_thread.Join();
    {
        std::lock_guard guard(m_mutex);
        m_stopping = false;
        m_running = true;
        m_callback = std::move(callback);
    }
    if (!m_thread.Start([this, periodMs] { Run(periodMs); }))
    {
        std::lock_guard guard(m_mutex);
        m_running = false;
        m_callback = nullptr;
        return false;
    }
    return true;
}

void CPeriodicTimer::RequestStop()
{
    {
        std::lock_guard guard(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
}

void CPeriodicTimer::Stop()
{
    RequestStop();
    // From the callback the thread cannot wait for itself; it ends once the callback returns and is
    // collected by the next Start or by the destructor.
    if (!m_thread.IsCurrent())
        m_thread.Join();
}

bool CPeriodicTimer::IsRunning() const
{
    std::lock_guard guard(m_mutex);
    return m_running && !m_stopping;
}

void CPeriodicTimer::Run(uint32_t periodMs)
{
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::milliseconds(periodMs);
    const Clock::time_point start = Clock::now();
    Clock::time_point due = start + period;
    std::unique_lock guard(m_mutex);
    for (;;)
    {
        m_wake.wait_until(guard, due, [this] { return m_stopping; });
        if (m_stopping)
            break;
        // The stop flag is checked under the lock right before each tick, so a stop request that returned
        // sees no tick begin after it.
        guard.unlock();
        m_callback();
        guard.lock();
        const Clock::time_point now = Clock::now();
        due += period;
        if (due <= now)
            due += period * ((now - due) / period + 1);
    }
    m_running = false;
    m_callback = nullptr;
}

} // namespace platform
