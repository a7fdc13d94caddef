#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace platform
{

// A thread of the program. Destroying a running thread waits for it to end.
class CThread
{
public:
    CThread() = default;
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;
    CThread(CThread&& other) noexcept = default;
    CThread& operator=(CThread&& other) noexcept;
    ~CThread();

    // Runs body on a new thread; false when one is still attached or the system has no thread to give.
    [[nodiscard]] bool Start(std::function<void()> body);

    // Waits for the thread to end. Called on the thread itself it only lets go of it.
    void Join();

    [[nodiscard]] bool IsStarted() const { return m_thread.joinable(); }

    // True when called on this thread.
    [[nodiscard]] bool IsCurrent() const { return m_thread.get_id() == std::this_thread::get_id(); }

private:
    std::thread m_thread;
};

// A lock that its owning thread may enter again; each Enter needs its Leave.
class CCriticalSection
{
public:
    CCriticalSection() = default;
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    void Enter() { m_mutex.lock(); }
    [[nodiscard]] bool TryEnter() { return m_mutex.try_lock(); }
    void Leave() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};

// Holds a critical section for a scope.
class CCriticalSectionLock
{
public:
    explicit CCriticalSectionLock(CCriticalSection& section) : m_section(section) { m_section.Enter(); }
    CCriticalSectionLock(const CCriticalSectionLock&) = delete;
    CCriticalSectionLock& operator=(const CCriticalSectionLock&) = delete;
    ~CCriticalSectionLock() { m_section.Leave(); }

private:
    CCriticalSection& m_section;
};

// A flag that one side at a time holds while it works. It is not re-entrant: a second acquire fails or
// waits even on the thread that holds it.
class CBusyFlag
{
public:
    CBusyFlag() = default;
    CBusyFlag(const CBusyFlag&) = delete;
    CBusyFlag& operator=(const CBusyFlag&) = delete;

    [[nodiscard]] bool TryAcquire();
    // Waits until the flag is free and takes it.
    void Acquire();
    void Release();
    [[nodiscard]] bool IsHeld() const { return m_held.load(std::memory_order_acquire); }

private:
    std::atomic<bool> m_held{false};
};

// Holds a busy flag for a scope, either waiting for it or only trying once.
class CBusyFlagHold
{
public:
    enum class Mode
    {
        Wait,
        Try,
    };

    CBusyFlagHold(CBusyFlag& flag, Mode mode);
    CBusyFlagHold(const CBusyFlagHold&) = delete;
    CBusyFlagHold& operator=(const CBusyFlagHold&) = delete;
    ~CBusyFlagHold();

    [[nodiscard]] bool IsHeld() const { return m_held; }

private:
    CBusyFlag& m_flag;
    bool m_held = false;
};

// A signal that threads wait for. A manual-reset event stays set until Reset and wakes every waiter; an
// auto-reset event lets exactly one waiter through per Set and clears itself.
class CEvent
{
public:
    enum class ResetMode
    {
        Manual,
        Automatic,
    };

    explicit CEvent(ResetMode mode, bool initiallySet = false);
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    void Set();
    void Reset();

    void Wait();
    // False when the timeout (in milliseconds) passed without the event being set.
    [[nodiscard]] bool Wait(uint32_t timeoutMs);

    [[nodiscard]] bool IsSet() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    const bool m_autoReset;
    bool m_set;
};

} // namespace platform
