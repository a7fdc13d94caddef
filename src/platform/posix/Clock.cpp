/*
 * Answers time requests through two replaceable function pointers, one for millisecond ticks and
 * one for calendar seconds. They are atomic, so a source can be swapped while other threads read
 * it. SleepMs waits in real time whatever source is set.
 */
#include "platform/Clock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

namespace platform
{
namespace
{

uint32_t MonotonicTicks()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // Wraps after about 49.7 days. Unsigned subtraction still gives the right interval: from
    // 4294967290 to 4 is 10 ms.
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

std::atomic<TickSource> g_tickSource{&MonotonicTicks};

int64_t SystemCalendarSeconds()
{
    return static_cast<int64_t>(std::time(nullptr));
}

std::atomic<CalendarSource> g_calendarSource{&SystemCalendarSeconds};

} // namespace

uint32_t Ticks()
{
    return g_tickSource.load(std::memory_order_relaxed)();
}

void SetTickSource(TickSource source)
{
    // Null brings the system's clock back, so the stored pointer can be called unchecked.
    g_tickSource.store(source != nullptr ? source : &MonotonicTicks, std::memory_order_relaxed);
}

int64_t CalendarSeconds()
{
    return g_calendarSource.load(std::memory_order_relaxed)();
}

void SetCalendarSource(CalendarSource source)
{
    g_calendarSource.store(source != nullptr ? source : &SystemCalendarSeconds, std::memory_order_relaxed);
}

void SleepMs(uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace platform
