/*
 * Supplies a thread handle, a flag used as a lock, and an event that threads can wait for. A
 * CThread joins its thread before it is overwritten or destroyed, except when that thread does
 * this itself. CBusyFlagHold ties a successful acquire to one release at the end of its scope.
 * CEvent keeps its state under a mutex and wakes waiters through a condition variable.
 */
#include "platform/Threads.h"

#include <chrono>
#include <cstdio>
#include <system_error>

namespace platform
{

CThread& CThread::operator=(CThread&& other) noexcept
{
    if (this != &other)
    {
        // Assigning to a std::thread that is still joinable would end the process.
        Join();
        m_thread = std::move(other.m_thread);
    }
    return *this;
}

CThread::~CThread()
{
    Join();
}

bool CThread::Start(std::function<void()> body)
{
    if (m_thread.joinable() || !body)
        return false;
    try
    {
        m_thread = std::thread(std::move(body));
    }
    catch (const std::system_error& error)
    {
        std::fprintf(stderr, "error: a thread could not be started (%s)\n", error.what());
        return false;
    }
    return true;
}

void CThread::Join()
{
    if (!m_thread.joinable())
        return;
    // A thread cannot wait for itself; it lets go instead and ends on its own.
    if (IsCurrent())
        m_thread.detach();
    else
        m_thread.join();
}

bool CBusyFlag::TryAcquire()
{
    // The exchange returns the old value, so false means the flag was free and now belongs to the
    // caller.
    return !m_held.exchange(true, std::memory_order_acquire);
}

void CBusyFlag::Acquire()
{
    // Several woken threads may race for the flag; those that lose go back to waiting.
    while (m_held.exchange(true, std::memory_order_acquire))
        m_held.wait(true, std::memory_order_relaxed);
}

void CBusyFlag::Release()
{
    m_held.store(false, std::memory_order_release);
    m_held.notify_all();
}

CBusyFlagHold::CBusyFlagHold(CBusyFlag& flag, Mode mode) : m_flag(flag)
{
    if (mode == Mode::Try)
    {
        m_held = m_flag.TryAcquire();
    }
    else
    {
        m_flag.Acquire();
        m_held = true;
    }
}

CBusyFlagHold::~CBusyFlagHold()
{
    // A failed Try must not release a flag that someone else holds.
    if (m_held)
        m_flag.Release();
}

CEvent::CEvent(ResetMode mode, bool initiallySet)
    : m_autoReset(mode == ResetMode::Automatic), m_set(initiallySet)
{
}

void CEvent::Set()
{
    {
        std::lock_guard guard(m_mutex);
        m_set = true;
    }
    // In automatic mode the first waiter through clears m_set, so waking more would be of no use.
    if (m_autoReset)
        m_changed.notify_one();
    else
        m_changed.notify_all();
}

void CEvent::Reset()
{
    std::lock_guard guard(m_mutex);
    m_set = false;
}

void CEvent::Wait()
{
    std::unique_lock guard(m_mutex);
    m_changed.wait(guard, [this] { return m_set; });
    if (m_autoReset)
        m_set = false;
}

bool CEvent::Wait(uint32_t timeoutMs)
{
    std::unique_lock guard(m_mutex);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    if (!m_changed.wait_until(guard, deadline, [this] { return m_set; }))
        return false;
    if (m_autoReset)
        m_set = false;
    return true;
}

bool CEvent::IsSet() const
{
    std::lock_guard guard(m_mutex);
    return m_set;
}

} // namespace platform
