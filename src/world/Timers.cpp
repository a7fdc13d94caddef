/*
 * Keeps timers in an ordered map under rising ids and reports those that have run out when the
 * caller polls with the current time in seconds. Expiry neither removes nor restarts a timer: it
 * is reported again at each check that runs until it is removed or reset.
 */
#include "world/Timers.h"

#include <algorithm>
#include <cmath>
#include <limits>

CTimerManager g_timerManager;

CTimer::CTimer(int64_t now) : m_lastCheckTime(now) {}

CTimer::CTimer(int32_t type, int32_t length, int32_t masterId, int64_t now)
    : m_length(length), m_type(type), m_startTime(now), m_timeLeft(length), m_masterId(masterId),
      m_lastCheckTime(now)
{
}

// The copy gets its full length as time left but keeps the start time, so elapsed time still
// counts from the original start. AddTimer stores its timers through this constructor.
CTimer::CTimer(const CTimer& other)
    : m_length(other.m_length), m_type(other.m_type), m_startTime(other.m_startTime),
      m_timeLeft(other.m_length), m_masterId(other.m_masterId), m_lastCheckTime(other.m_lastCheckTime)
{
}

bool CTimer::Check(int64_t now)
{
    const auto elapsed = static_cast<double>(now - m_startTime);
    const auto since = static_cast<double>(now - m_lastCheckTime);
    // Other types never expire here, and a check that comes too early leaves the last check time
    // alone, so the wait goes on.
    if (m_type == kTypeEveryFiveSeconds)
    {
        if (since < kSlowCheckSeconds)
            return false;
    }
    else if (m_type != kTypeEveryCheck)
        return false;
    m_lastCheckTime = now;
    // Strictly greater: a timer of length 10 started at 100 has 0 left at 110 but expires at 111.
    if (elapsed > m_length)
    {
        m_timeLeft = 0;
        return true;
    }
    m_timeLeft = std::max(0.0, m_length - std::trunc(elapsed));
    return false;
}

void CTimer::Reset(double length, int64_t now)
{
    // Cut to whole seconds and to what an int32 holds.
    const double whole = std::trunc(length);
    // Written as a negation so that NaN also ends here and never reaches the cast, which is
    // undefined for it. A length of 7.9 becomes 7.
    if (!(whole > std::numeric_limits<int32_t>::min()))
        m_length = std::numeric_limits<int32_t>::min();
    else if (whole >= std::numeric_limits<int32_t>::max())
        m_length = std::numeric_limits<int32_t>::max();
    else
        m_length = static_cast<int32_t>(whole);
    m_startTime = now;
}

int32_t CTimerManager::AddTimer(const CTimer& timer)
{
    // Ids are not reused until Clear, so a timer added by a listener during CheckTimers sorts last
    // and is still visited in that pass.
    const int32_t id = m_nextId++;
    m_timers.emplace(id, timer);
    return id;
}

void CTimerManager::RemoveTimer(int32_t timerId)
{
    m_timers.erase(timerId);
}

void CTimerManager::ResetTimer(int32_t timerId, double length, int64_t now)
{
    const auto found = m_timers.find(timerId);
    if (found != m_timers.end())
        found->second.Reset(length, now);
}

bool CTimerManager::DoesTimerExist(int32_t masterId) const
{
    return FindTimerByMasterId(masterId) != kNoTimer;
}

// Takes the owner's id, not the timer's; if several timers share it, the lowest timer id wins.
int32_t CTimerManager::FindTimerByMasterId(int32_t masterId) const
{
    for (const auto& [id, timer] : m_timers)
        if (timer.GetMasterId() == masterId)
            return id;
    return kNoTimer;
}

double CTimerManager::GetTimeLeft(int32_t timerId) const
{
    const CTimer* const timer = Find(timerId);
    return timer != nullptr ? timer->GetTimeLeft() : 0.0;
}

void CTimerManager::CheckTimers(int64_t now, const std::function<void(int32_t timerId)>& expired)
{
    for (auto it = m_timers.begin(); it != m_timers.end();)
    {
        const int32_t id = it->first;
        // Check comes first, so the timers advance even without a listener.
        if (it->second.Check(now) && expired)
            expired(id);
        // The listener may have changed the map: go on from the id, not from the iterator.
        it = m_timers.upper_bound(id);
    }
}

const CTimer* CTimerManager::Find(int32_t timerId) const
{
    const auto found = m_timers.find(timerId);
    return found != m_timers.end() ? &found->second : nullptr;
}

void CTimerManager::Clear()
{
    m_timers.clear();
    // Numbering restarts, so an id kept from before may name a different timer afterwards.
    m_nextId = 0;
}
