#pragma once

#include <cstdint>
#include <functional>
#include <map>

// Countdowns in whole seconds on the calendar clock (seconds since 1970), for the buffs the server reports
// with a duration: the buff bar's tool tip reads the time left. The time left changes only when a timer is
// checked; the game step checks all of them every 500 ms.
class CTimer
{
public:
    // Evaluated at every check.
    static constexpr int32_t kTypeEveryCheck = 0;
    // Evaluated at most every 5 seconds (the buff timers). Any other type is never evaluated.
    static constexpr int32_t kTypeEveryFiveSeconds = 1;
    static constexpr int32_t kSlowCheckSeconds = 5;

    // Length 0, type 0, start 0, master id -1, last check now.
    explicit CTimer(int64_t now);
    // Starts now with the whole length left.
    CTimer(int32_t type, int32_t length, int32_t masterId, int64_t now);
    // A copy starts over: its time left is the other timer's length, not what the other has left.
    CTimer(const CTimer& other);
    CTimer& operator=(const CTimer&) = delete;

    // Refreshes the time left; true once the length has passed (the timer stays, showing 0).
    bool Check(int64_t now);
    // Restarts with a new length (cut to whole seconds); the time left follows at the next check.
    void Reset(double length, int64_t now);

    [[nodiscard]] double GetTimeLeft() const { return m_timeLeft; }
    [[nodiscard]] int32_t GetMasterId() const { return m_masterId; }
    [[nodiscard]] int32_t GetLength() const { return m_length; }
    [[nodiscard]] int32_t GetType() const { return m_type; }

private:
    int32_t m_length = 0;
    int32_t m_type = kTypeEveryCheck;
    int64_t m_startTime = 0;
    double m_timeLeft = 0;
    int32_t m_masterId = -1;
    int64_t m_lastCheckTime = 0;
};

// The one set of timers, keyed by ids it hands out from 0 up and never reuses.
class CTimerManager
{
public:
    static constexpr int32_t kNoTimer = -1;

    // Stores a copy under the next id and returns the id.
    int32_t AddTimer(const CTimer& timer);
    // Nothing when no timer has the id.
    void RemoveTimer(int32_t timerId);
    void ResetTimer(int32_t timerId, double length, int64_t now);
    [[nodiscard]] bool DoesTimerExist(int32_t masterId) const;
    // The lowest id whose timer has the master id, or kNoTimer.
    [[nodiscard]] int32_t FindTimerByMasterId(int32_t masterId) const;
    // 0 for an unknown id.
    [[nodiscard]] double GetTimeLeft(int32_t timerId) const;

    // Checks every timer in ascending id order. A timer that reports its end stays; expired, when given,
    // hears of it at once and may add or remove any timer (the walk goes on with the next higher id).
    void CheckTimers(int64_t now, const std::function<void(int32_t timerId)>& expired = {});

    [[nodiscard]] const CTimer* Find(int32_t timerId) const;
    [[nodiscard]] size_t Count() const { return m_timers.size(); }
    // Tests and shut-down: no timers, ids from 0 again.
    void Clear();

private:
    std::map<int32_t, CTimer> m_timers;
    int32_t m_nextId = 0;
};

extern CTimerManager g_timerManager;
