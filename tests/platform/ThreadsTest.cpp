/*
 * Checks the threading primitives: a re-entrant critical section, a busy flag that is not
 * re-entrant, events, threads and a periodic timer. Ownership is probed from a second thread,
 * since the holder's own attempt says nothing about others. Events and atomic counters carry
 * results between threads, with long waits as a safety net and short ones to show that something
 * does not happen. The timer tests centre on stopping: no tick may follow a stop, whether it comes
 * from outside, from the callback or under a lock that the callback wants.
 */
#include "platform/Threads.h"

#include "platform/PeriodicTimer.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace
{

using platform::CBusyFlag;
using platform::CBusyFlagHold;
using platform::CCriticalSection;
using platform::CCriticalSectionLock;
using platform::CEvent;
using platform::CPeriodicTimer;
using platform::CThread;

// Generous bound for waits that normally end at once; only a fault makes a test wait this long.
constexpr uint32_t kLongWaitMs = 5000;

// Runs body on another thread and returns what it returned.
bool OnOtherThread(const std::function<bool()>& body)
{
    // A plain bool is enough, because the join below orders the write on the other thread before
    // the read here.
    bool result = false;
    CThread thread;
    EXPECT_TRUE(thread.Start([&] { result = body(); }));
    thread.Join();
    return result;
}

TEST(CriticalSectionTest, OwnerEntersTwiceAndOthersWaitUntilBothLeave)
{
    CCriticalSection section;
    {
        const CCriticalSectionLock outer(section);
        {
            const CCriticalSectionLock inner(section);
            // The inner lock has been entered by the same thread without blocking. The attempt has
            // to come from another thread, as the owner's own would succeed.
            EXPECT_FALSE(OnOtherThread([&] { return section.TryEnter(); }));
        }
        // Still held once.
        EXPECT_FALSE(OnOtherThread([&] { return section.TryEnter(); }));
    }
    EXPECT_TRUE(OnOtherThread(
        [&]
        {
            const bool entered = section.TryEnter();
            // The section belongs to the thread that entered it, so it is left here, before that
            // thread ends.
            if (entered)
                section.Leave();
            return entered;
        }));
}

TEST(BusyFlagTest, IsNotReentrantAndRefusesOthersWhileHeld)
{
    CBusyFlag flag;
    ASSERT_TRUE(flag.TryAcquire());
    EXPECT_FALSE(flag.TryAcquire()); // the holder itself
    EXPECT_FALSE(OnOtherThread([&] { return flag.TryAcquire(); }));
    flag.Release();
    EXPECT_TRUE(OnOtherThread(
        [&]
        {
            // The hold releases the flag in its destructor, after IsHeld has been evaluated for
            // the return value.
            const CBusyFlagHold hold(flag, CBusyFlagHold::Mode::Try);
            return hold.IsHeld();
        }));
    EXPECT_FALSE(flag.IsHeld()); // the hold gave it back
}

TEST(BusyFlagTest, WaitingSideGetsTheFlagWhenReleased)
{
    CBusyFlag flag;
    ASSERT_TRUE(flag.TryAcquire());
    CEvent acquired(CEvent::ResetMode::Manual);
    CThread waiter;
    ASSERT_TRUE(waiter.Start(
        [&]
        {
            const CBusyFlagHold hold(flag, CBusyFlagHold::Mode::Wait);
            acquired.Set();
        }));
    // The waiter must still be blocked after 20 ms, as this thread has the flag.
    EXPECT_FALSE(acquired.Wait(20));
    flag.Release();
    EXPECT_TRUE(acquired.Wait(kLongWaitMs));
    // The event is set while the hold is still alive, so the flag may be held for a moment longer.
    // Joining first makes sure that the hold is gone before the flag is checked.
    waiter.Join();
    EXPECT_FALSE(flag.IsHeld());
}

TEST(EventTest, WaitTimesOutWhenNotSet)
{
    CEvent event(CEvent::ResetMode::Manual);
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(event.Wait(20));
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(20));
}

TEST(EventTest, SetOnAnotherThreadWakesTheWaiter)
{
    CEvent started(CEvent::ResetMode::Manual);
    CEvent event(CEvent::ResetMode::Automatic);
    CThread setter;
    ASSERT_TRUE(setter.Start(
        [&]
        {
            // Keeps the setter back until the main thread is about to wait. Should the set still
            // come first, the event stays set and the wait returns at once.
            started.Wait();
            event.Set();
        }));
    started.Set();
    EXPECT_TRUE(event.Wait(kLongWaitMs));
    setter.Join();
}

TEST(EventTest, ManualStaysSetAndAutomaticLetsOneWaiterThrough)
{
    CEvent manual(CEvent::ResetMode::Manual, true);
    EXPECT_TRUE(manual.Wait(0));
    EXPECT_TRUE(manual.Wait(0));
    manual.Reset();
    EXPECT_FALSE(manual.Wait(0));

    CEvent automatic(CEvent::ResetMode::Automatic);
    automatic.Set();
    // Asking for the state does not use up the signal; the successful wait after it does, so the
    // second wait fails.
    EXPECT_TRUE(automatic.IsSet());
    EXPECT_TRUE(automatic.Wait(0));
    EXPECT_FALSE(automatic.Wait(0));
}

TEST(ThreadTest, RunsTheBodyAndRefusesASecondStartWhileAttached)
{
    std::atomic<int> runs{0};
    CThread thread;
    ASSERT_TRUE(thread.Start([&] { ++runs; }));
    // Refused even if the first body has already finished: the thread stays attached until it is
    // joined.
    EXPECT_FALSE(thread.Start([&] { ++runs; }));
    thread.Join();
    EXPECT_EQ(runs.load(), 1);
    EXPECT_FALSE(thread.IsStarted());
    ASSERT_TRUE(thread.Start([&] { ++runs; }));
    thread.Join();
    EXPECT_EQ(runs.load(), 2);
}

TEST(PeriodicTimerTest, FiresRepeatedlyAndNeverAfterStop)
{
    std::atomic<int> ticks{0};
    CEvent thirdTick(CEvent::ResetMode::Manual);
    // Declared last and so destroyed first, while the counter and the event that its callback
    // refers to still exist.
    CPeriodicTimer timer;
    ASSERT_TRUE(timer.Start(2,
                            [&]
                            {
                                // The comparison uses the value from this very increment, so the
                                // event is set once, on the third tick.
                                if (++ticks == 3)
                                    thirdTick.Set();
                            }));
    EXPECT_FALSE(timer.Start(2, [] {})); // already running
    ASSERT_TRUE(thirdTick.Wait(kLongWaitMs));
    timer.Stop();
    EXPECT_FALSE(timer.IsRunning());
    // Read after Stop has returned. Ten more periods pass below, so a timer that still ran would
    // show in the count.
    const int afterStop = ticks.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ticks.load(), afterStop);

    // It can run again after a stop.
    thirdTick.Reset();
    // The event and the counter are reset while the timer is stopped. Otherwise the old signal
    // would end the next wait at once and prove nothing about the second run.
    ticks = 0;
    ASSERT_TRUE(timer.Start(2,
                            [&]
                            {
                                if (++ticks == 3)
                                    thirdTick.Set();
                            }));
    EXPECT_TRUE(thirdTick.Wait(kLongWaitMs));
}

TEST(PeriodicTimerTest, CallbackMayStopItsOwnTimer)
{
    std::atomic<int> ticks{0};
    CPeriodicTimer timer;
    ASSERT_TRUE(timer.Start(1,
                            [&]
                            {
                                // Here Stop is called from within the callback, so it must not
                                // wait for that callback to finish or it would wait for itself.
                                if (++ticks == 3)
                                    timer.Stop();
                            }));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLongWaitMs);
    while (ticks.load() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Leaves room for about twenty more periods, so a timer that ignored the stop would push the
    // count past three.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ticks.load(), 3);
    EXPECT_FALSE(timer.IsRunning());
}

// The shut-down stops the timer while it holds a lock that the callback also takes: the request must
// not wait for the callback, and the join after the lock is left must not hang.
TEST(PeriodicTimerTest, StopRequestUnderALockTheCallbackTakesDoesNotDeadlock)
{
    CCriticalSection present;
    std::atomic<int> ticks{0};
    CEvent ticking(CEvent::ResetMode::Manual);
    CPeriodicTimer timer;
    ASSERT_TRUE(timer.Start(1,
                            [&]
                            {
                                // Set before the lock is taken, so the main thread learns that
                                // ticks arrive without depending on the lock.
                                ticking.Set();
                                const CCriticalSectionLock lock(present);
                                ++ticks;
                            }));
    ASSERT_TRUE(ticking.Wait(kLongWaitMs));
    {
        const CCriticalSectionLock lock(present);
        std::this_thread::sleep_for(std::chrono::milliseconds(5)); // let a tick block on the lock
        // A tick may be blocked on the lock held here. Stop would wait for that tick while the
        // tick waits for this thread, so under the lock the stop is just requested.
        timer.RequestStop();
        EXPECT_FALSE(timer.IsRunning());
    }
    // The lock is free now, so a blocked tick can finish and Stop can wait for it. That tick may
    // still raise the counter, which is why the count is read afterwards.
    timer.Stop();
    const int afterStop = ticks.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ticks.load(), afterStop);
}

TEST(PeriodicTimerTest, RefusesAZeroPeriodOrNoCallback)
{
    CPeriodicTimer timer;
    // A refused start must also leave the timer not running, as the last check confirms.
    EXPECT_FALSE(timer.Start(0, [] {}));
    EXPECT_FALSE(timer.Start(25, nullptr));
    EXPECT_FALSE(timer.IsRunning());
}

} // namespace
