#pragma once

#include <cstdint>

namespace platform
{

// Milliseconds of a monotonic clock, 32 bits with their wrap; differences are taken modulo 2^32.
using TickSource = uint32_t (*)();

[[nodiscard]] uint32_t Ticks();

// Tests install a manual clock; nullptr restores the monotonic one.
void SetTickSource(TickSource source);

// Seconds since 1970, for what the game keeps in calendar time.
[[nodiscard]] int64_t CalendarSeconds();

// Tests install a manual calendar; nullptr restores the system's.
using CalendarSource = int64_t (*)();
void SetCalendarSource(CalendarSource source);

void SleepMs(uint32_t milliseconds);

} // namespace platform
