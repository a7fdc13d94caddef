// Buff countdowns over a manual calendar clock: refresh steps, expiry, ids, and the walk's order.
#include "world/Timers.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

// Timers are driven by passing the current second into each call, so a test can jump to any moment
// without waiting. CTimer holds one countdown and decides in Check whether it has ended;
// CTimerManager gives out ids, walks its timers in CheckTimers and reports ended ones to a
// callback. The time left is a stored value that changes only when a check evaluates the timer, so
// it can lag behind the clock. Removing an ended timer is left to the callback or the owner.
constexpr int64_t kStart = 1'700'000'000;

// Each test gets a new manager, so ids start at 0 and the tests can name them as plain numbers.
class TimersTest : public ::testing::Test
{
protected:
    void SetUp() override { m_timers.Clear(); }

    CTimerManager m_timers;
};

TEST_F(TimersTest, SlowTimerStepsEveryFiveSecondsAndExpiresAfterItsLength)
{
    const int32_t id = m_timers.AddTimer(CTimer(CTimer::kTypeEveryFiveSeconds, 30, 1010, kStart));
    // Checks every 500 ms: nothing changes before five seconds have passed since the last evaluation.
    struct Step
    {
        int64_t at;
        double left;
    };
    // The value holds between evaluations: at +9 it is still the 25 computed at +5, and +10 brings
    // it to 20.
    const Step steps[] = {{kStart + 1, 30},  {kStart + 4, 30},  {kStart + 5, 25},
                          {kStart + 9, 25},  {kStart + 10, 20}, {kStart + 15, 15},
                          {kStart + 20, 10}, {kStart + 25, 5},  {kStart + 30, 0}};
    for (const Step& step : steps)
    {
        std::vector<int32_t> fired;
        m_timers.CheckTimers(step.at, [&](int32_t timer) { fired.push_back(timer); });
        EXPECT_EQ(m_timers.GetTimeLeft(id), step.left) << step.at - kStart;
        // At exactly its length a timer shows 0 but has not ended.
        EXPECT_TRUE(fired.empty()) << step.at - kStart;
    }
    std::vector<int32_t> fired;
    // The last evaluation was at +30, only four seconds ago, so the timer is not looked at
    // although 34 is past its length of 30.
    m_timers.CheckTimers(kStart + 34, [&](int32_t timer) { fired.push_back(timer); });
    EXPECT_TRUE(fired.empty()) << "less than five seconds since the last evaluation";
    m_timers.CheckTimers(kStart + 35, [&](int32_t timer) { fired.push_back(timer); });
    // At +35 five seconds have passed and 35 is greater than 30, so it fires now, five seconds
    // after first showing 0.
    EXPECT_EQ(fired, std::vector<int32_t>{id});
    // An ended timer stays until its owner removes it.
    ASSERT_NE(m_timers.Find(id), nullptr);
    EXPECT_EQ(m_timers.GetTimeLeft(id), 0);
}

TEST_F(TimersTest, TimerTypesTable)
{
    // Ending needs more than the full length: a length of 10 shows 0 at +10 and ends at +11, with
    // the time left held at 0 rather than -1. Types 2 and -1 do not count down at all and still
    // show 10 after 100 seconds.
    const struct
    {
        int32_t type;
        int64_t checkAt;
        double left;
        bool ended;
    } cases[] = {
        {CTimer::kTypeEveryCheck, kStart + 1, 9, false},
        {CTimer::kTypeEveryCheck, kStart + 10, 0, false},
        {CTimer::kTypeEveryCheck, kStart + 11, 0, true},
        {CTimer::kTypeEveryFiveSeconds, kStart + 4, 10, false},
        {CTimer::kTypeEveryFiveSeconds, kStart + 11, 0, true},
        {2, kStart + 100, 10, false},
        {-1, kStart + 100, 10, false},
    };
    for (const auto& c : cases)
    {
        // Each case takes a new timer, since a check changes the stored time left and the moment
        // of the last evaluation.
        CTimer timer(c.type, 10, 1, kStart);
        EXPECT_EQ(timer.Check(c.checkAt), c.ended) << c.type << " at +" << c.checkAt - kStart;
        EXPECT_EQ(timer.GetTimeLeft(), c.left) << c.type << " at +" << c.checkAt - kStart;
    }
}

TEST_F(TimersTest, IdsGrowAndAreNeverReused)
{
    EXPECT_EQ(m_timers.AddTimer(CTimer(1, 10, 1, kStart)), 0);
    EXPECT_EQ(m_timers.AddTimer(CTimer(1, 10, 2, kStart)), 1);
    m_timers.RemoveTimer(0);
    m_timers.RemoveTimer(7); // unknown: nothing
    // Id 0 is free again, but the next id is still 2, so an id kept by an owner cannot come to
    // mean another timer.
    EXPECT_EQ(m_timers.AddTimer(CTimer(1, 10, 3, kStart)), 2);
    EXPECT_EQ(m_timers.Count(), 2u);
    EXPECT_EQ(m_timers.Find(0), nullptr);
    // An unknown id also gives 0, so the time left alone does not tell an ended timer from a
    // removed one; Find does.
    EXPECT_EQ(m_timers.GetTimeLeft(0), 0);
}

TEST_F(TimersTest, MasterIdFindsTheLowestTimerId)
{
    m_timers.AddTimer(CTimer(1, 10, 5, kStart));
    m_timers.AddTimer(CTimer(1, 20, 1010, kStart));
    m_timers.AddTimer(CTimer(1, 30, 1010, kStart));
    // Ids 1 and 2 share master id 1010, and the lower one is returned.
    EXPECT_EQ(m_timers.FindTimerByMasterId(1010), 1);
    EXPECT_TRUE(m_timers.DoesTimerExist(1010));
    EXPECT_EQ(m_timers.FindTimerByMasterId(1011), CTimerManager::kNoTimer);
    EXPECT_FALSE(m_timers.DoesTimerExist(1011));
}

TEST_F(TimersTest, ResetKeepsTheTimeLeftUntilTheNextCheck)
{
    const int32_t id = m_timers.AddTimer(CTimer(CTimer::kTypeEveryFiveSeconds, 30, 1010, kStart));
    m_timers.CheckTimers(kStart + 10);
    EXPECT_EQ(m_timers.GetTimeLeft(id), 20);
    // The length is cut to the whole number 60 and counting restarts at +12, but the stored 20
    // stays until the next evaluation.
    m_timers.ResetTimer(id, 60.9, kStart + 12);
    EXPECT_EQ(m_timers.GetTimeLeft(id), 20);
    EXPECT_EQ(m_timers.Find(id)->GetLength(), 60);
    m_timers.CheckTimers(kStart + 14); // less than five seconds since the last evaluation
    EXPECT_EQ(m_timers.GetTimeLeft(id), 20);
    m_timers.CheckTimers(kStart + 15);
    // 60 - (15 - 12) = 57. The reset leaves the moment of the last evaluation at +10; had it moved
    // to +12, this check would come too early and still show 20.
    EXPECT_EQ(m_timers.GetTimeLeft(id), 57);
    m_timers.ResetTimer(99, 5, kStart); // unknown id: nothing
}

TEST_F(TimersTest, CopyStartsWithTheWholeLength)
{
    CTimer timer(CTimer::kTypeEveryCheck, 30, 7, kStart);
    timer.Check(kStart + 12);
    EXPECT_EQ(timer.GetTimeLeft(), 18);
    const CTimer copy(timer);
    EXPECT_EQ(copy.GetTimeLeft(), 30);
    EXPECT_EQ(copy.GetMasterId(), 7);
    // AddTimer stores a copy, so a timer that had run down to 18 enters the manager with its full
    // 30.
    const int32_t id = m_timers.AddTimer(timer);
    EXPECT_EQ(m_timers.GetTimeLeft(id), 30);
}

TEST_F(TimersTest, ManyTimersEndingAtOneInstantFireInIdOrder)
{
    // Added out of length order; all of them end by the same check.
    const int32_t lengths[] = {3, 1, 2, 3, 1, 0, 2};
    // The length doubles as master id. All seven are below 4, so one check ends them together, and
    // the callback order shows the walk's order alone.
    for (const int32_t length : lengths)
        m_timers.AddTimer(CTimer(CTimer::kTypeEveryCheck, length, length, kStart));
    m_timers.AddTimer(CTimer(CTimer::kTypeEveryCheck, 100, 100, kStart)); // not yet
    std::vector<int32_t> fired;
    m_timers.CheckTimers(kStart + 4, [&](int32_t id) { fired.push_back(id); });
    EXPECT_EQ(fired, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6}));
}

TEST_F(TimersTest, TimersEndInTheOrderOfTheirDeadlines)
{
    const int32_t lengths[] = {7, 2, 5};
    for (const int32_t length : lengths)
        m_timers.AddTimer(CTimer(CTimer::kTypeEveryCheck, length, length, kStart));
    std::vector<int32_t> ended;
    // With a check each second the timers end one second after their lengths, at +3, +6 and +8.
    for (int64_t now = kStart; now <= kStart + 10; ++now)
        m_timers.CheckTimers(now,
                             [&](int32_t id)
                             {
                                 // The timer can still be found while its own callback runs, so
                                 // its data must be read before the removal.
                                 ended.push_back(m_timers.Find(id)->GetMasterId());
                                 m_timers.RemoveTimer(id); // as the buff's owner does when it ends
                             });
    EXPECT_EQ(ended, (std::vector<int32_t>{2, 5, 7}));
    EXPECT_EQ(m_timers.Count(), 0u);
}

TEST_F(TimersTest, RemovingTimersFromInsideAFiringKeepsTheWalkSound)
{
    for (int32_t i = 0; i < 6; ++i)
        m_timers.AddTimer(CTimer(CTimer::kTypeEveryCheck, 1, i, kStart));
    std::vector<int32_t> fired;
    // The callback for 0 removes 0 and 1, the one for 2 removes 2 and 3, and the one for 4 removes
    // 4 and 5. The walk must go on correctly although both its current and its next entry
    // disappear.
    m_timers.CheckTimers(kStart + 2,
                         [&](int32_t id)
                         {
                             fired.push_back(id);
                             // The firing timer, the next one and an earlier one go; a new one comes.
                             m_timers.RemoveTimer(id);
                             m_timers.RemoveTimer(id + 1);
                             if (id == 4)
                                 m_timers.RemoveTimer(0);
                             // The new timer gets id 6, past the end of those being walked, and
                             // starts at the instant of this check, so no time has run off its 50.
                             if (id == 2)
                                 m_timers.AddTimer(CTimer(CTimer::kTypeEveryCheck, 50, 50, kStart + 2));
                         });
    EXPECT_EQ(fired, (std::vector<int32_t>{0, 2, 4}));
    // Only the timer added during the walk is left; it was checked and has not ended.
    EXPECT_EQ(m_timers.Count(), 1u);
    EXPECT_EQ(m_timers.GetTimeLeft(6), 50);
}

} // namespace
