/*
 * Drives the game step with a clock moved by hand and reads from a log of letters which cadences
 * ran and in what order. Each step test builds a step around recording hooks, gives Start a time,
 * moves g_now and passes it to CheckStep, which returns the number of steps run. The remaining
 * tests leave the step aside: they check the carry of the game clock, the order of the speech
 * queue and the draining of the speech budget, the last two on global state that they set up
 * themselves.
 */
#include "app/GameStep.h"

#include "app/ClientState.h"
#include "app/OptionTables.h"
#include "app/SpeechQueue.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

uint32_t g_now = 0;
uint32_t ManualTicks()
{
    return g_now;
}

// Records each cadence as a letter, one step's letters between brackets: T timers, W world, A animations,
// F frame (S when the second check fired), D draw.
class GameStepTest : public testing::Test
{
protected:
    void SetUp() override
    {
        platform::SetTickSource(ManualTicks);
        ResetOptionTables();
        // This global outlives a test, and one test sets it to 0, so it goes back to the default
        // here.
        g_stepInterval = kDefaultStepIntervalMs;
        g_now = 100000;
    }
    void TearDown() override
    {
        platform::SetTickSource(nullptr);
        ResetOptionTables();
    }

    // The hooks capture the fixture, so a step built from them must not outlive the test.
    // tickClock stays unset; the test that needs it adds its own.
    GameStepHooks RecordingHooks()
    {
        GameStepHooks hooks;
        hooks.timers = [this](int64_t) { log += 'T'; };
        hooks.world = [this] { log += 'W'; };
        hooks.animations = [this] { log += 'A'; };
        hooks.frame = [this](bool second) { log += second ? "FS" : "F"; };
        hooks.draw = [this] { log += 'D'; };
        return hooks;
    }

    std::string log;
};

TEST_F(GameStepTest, TheStepCheckKeepsThePhaseUnlessTwoIntervalsLate)
{
    struct Case
    {
        const char* name;
        uint32_t late;
        bool frameSkipping;
        int steps;
        uint32_t lastStepAfter; // relative to the start
    };
    // At 99 ms late the last step is booked at 50, not 99, so the next one is due 1 ms later and
    // the rhythm holds. From 100 ms on, the booking jumps to the current time and the backlog is
    // dropped: even a full second late, frame skipping adds just one more step.
    const Case cases[] = {
        {"not yet due", 49, false, 0, 0},
        {"exactly one interval", 50, false, 1, 50},
        {"60 ms late", 60, false, 1, 50},
        {"99 ms late", 99, false, 1, 50},
        {"100 ms late", 100, false, 1, 100},
        {"100 ms late, frame skipping", 100, true, 2, 100},
        {"a second late, frame skipping", 1000, true, 2, 1000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StoreToggleOption("FrameSkipping", c.frameSkipping);
        CGameStep step(RecordingHooks());
        // Each case goes on from where the previous one left the clock, so the times are compared
        // relative to this start.
        const uint32_t start = g_now;
        step.Start(start);
        g_now = start + c.late;
        EXPECT_EQ(step.CheckStep(g_now), c.steps);
        EXPECT_EQ(step.LastStepTime() - start, c.lastStepAfter);
        // 49 ms late leaves 1 ms to wait; 60 ms late leaves 50 - (60 - 50) = 40 ms.
        EXPECT_EQ(step.TimeToNextStep(g_now), c.steps == 0 ? 1u : 50 - (c.late - c.lastStepAfter));
    }
}

TEST_F(GameStepTest, TheFirstStepRunsEveryCadence)
{
    g_now = 10; // whatever the clock reads
    CGameStep step(RecordingHooks());
    // 10 - 50 wraps to 4294967256, and the unsigned difference back to 10 is still 50, so exactly
    // one step is due across the wrap.
    step.Start(g_now - 50);
    ASSERT_EQ(step.CheckStep(g_now), 1);
    EXPECT_EQ(log, "TWAFSD");
}

TEST_F(GameStepTest, EveryTickFirstStoresItsClock)
{
    std::vector<uint32_t> clocks;
    GameStepHooks hooks = RecordingHooks();
    // Captures clocks by reference; it is declared before the step and so is destroyed after it.
    hooks.tickClock = [&](uint32_t milliseconds, int64_t)
    {
        clocks.push_back(milliseconds);
        log += 'C';
    };
    CGameStep clocked(std::move(hooks));
    clocked.Start(g_now);
    for (int index = 0; index < 3; ++index)
    {
        g_now += 50;
        ASSERT_EQ(clocked.CheckStep(g_now), 1);
    }
    EXPECT_EQ(clocks, (std::vector<uint32_t>{100050, 100100, 100150}));
    EXPECT_EQ(log.substr(0, 2), "CT"); // before anything else of the tick
}

TEST_F(GameStepTest, CadencesOverOneSecondOfSteps)
{
    CGameStep step(RecordingHooks());
    step.Start(g_now);
    std::vector<std::string> perStep;
    for (int index = 0; index < 20; ++index)
    {
        g_now += 50;
        log.clear();
        ASSERT_EQ(step.CheckStep(g_now), 1);
        perStep.push_back(log);
    }
    // World every 76 ms and animations every 62 ms fall on every other 50 ms step; the frame (33 ms) on
    // every step; timers every 500 ms; the second check once a second.
    const std::vector<std::string> expected = {
        "TWAFSD", "FD", "WAFD", "FD", "WAFD", "FD", "WAFD", "FD", "WAFD", "FD",
        "TWAFD",  "FD", "WAFD", "FD", "WAFD", "FD", "WAFD", "FD", "WAFD", "FD",
    };
    // At index 1 the world cadence is 50 ms old and waits; at index 2 it is 100 ms old and runs.
    // Timers return at index 10, 500 ms after the first step. The second check would be due again
    // at the 21st step, just past this list.
    EXPECT_EQ(perStep, expected);
}

TEST_F(GameStepTest, ReduceFramerateDrawsOnlyWithTheWorldCadence)
{
    StoreToggleOption("ReduceFramerate", true);
    CGameStep step(RecordingHooks());
    step.Start(g_now);
    int draws = 0;
    for (int index = 0; index < 40; ++index)
    {
        g_now += 50;
        log.clear();
        ASSERT_EQ(step.CheckStep(g_now), 1);
        const bool world = log.find('W') != std::string::npos;
        const bool drew = log.find('D') != std::string::npos;
        EXPECT_EQ(world, drew) << "step " << index << ": " << log;
        draws += drew ? 1 : 0;
    }
    EXPECT_EQ(draws, 20);
}

TEST_F(GameStepTest, ACatchUpWithFrameSkippingDrawsNothingInTheSameInstant)
{
    StoreToggleOption("FrameSkipping", true);
    CGameStep step(RecordingHooks());
    step.Start(g_now);
    g_now += 50;
    ASSERT_EQ(step.CheckStep(g_now), 1);
    // 200 ms is beyond the world, animation and frame intervals but short of the 500 ms of the
    // timers and of a full second, so neither T nor S may appear.
    g_now += 200;
    log.clear();
    ASSERT_EQ(step.CheckStep(g_now), 2);
    // The skipping step runs what is due without drawing; the drawing step finds nothing due.
    EXPECT_EQ(log, "WAF");
}

TEST_F(GameStepTest, AClockGoingBackwardsRunsEveryCadenceOnce)
{
    CGameStep step(RecordingHooks());
    step.Start(g_now);
    g_now += 50;
    ASSERT_EQ(step.CheckStep(g_now), 1);
    g_now += 50;
    ASSERT_EQ(step.CheckStep(g_now), 1);

    // 95100 - 100100 wraps to 4294962296, far more than two intervals.
    g_now -= 5000;
    log.clear();
    // Every unsigned difference is huge: one catch-up step, the backlog dropped.
    EXPECT_EQ(step.CheckStep(g_now), 1);
    EXPECT_EQ(step.LastStepTime(), g_now);
    EXPECT_EQ(log, "TWAFSD");
    // The last step now lies at the earlier clock, so 20 ms later nothing is due. Had it stayed at
    // the old time, the difference would be huge again and another step would run.
    g_now += 20;
    EXPECT_EQ(step.CheckStep(g_now), 0);
}

TEST_F(GameStepTest, AnIntervalOfZeroFallsBackToTheDefault)
{
    g_stepInterval = 0;
    CGameStep step(RecordingHooks());
    step.Start(g_now);
    g_now += 49;
    EXPECT_EQ(step.CheckStep(g_now), 0);
    g_now += 1;
    EXPECT_EQ(step.CheckStep(g_now), 1);
}

TEST(GameClockTest, MinutesHaveTwentySeconds)
{
    struct Case
    {
        GameClock before;
        GameClock after;
    };
    // The rows carry one unit further each time: second 19 to the next minute, minute 59 to the
    // next hour, and hour 23 back to 0.
    const Case cases[] = {
        {{5, 10, 3}, {5, 10, 4}},
        {{5, 10, 19}, {5, 11, 0}},
        {{5, 59, 19}, {6, 0, 0}},
        {{23, 59, 19}, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        GameClock clock = c.before;
        clock.AdvanceSecond();
        EXPECT_EQ(clock.hour, c.after.hour);
        EXPECT_EQ(clock.minute, c.after.minute);
        EXPECT_EQ(clock.second, c.after.second);
    }
}

TEST(SpeechQueueTest, RecordsComeBackOldestFirstWithTheirValues)
{
    // The queue is global, so records left by other code would spoil the count and the order.
    ClearQueuedSpeech();
    QueueSpeechW(CWideString(u"one"), 1, 10);
    QueueSpeechW(CWideString(u"two"), 2, 20);
    ASSERT_EQ(QueuedSpeechCount(), 2u);
    auto first = TakeOldestQueuedSpeech();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->wide);
    EXPECT_EQ(std::u16string(first->text.GetText()), u"one");
    EXPECT_EQ(first->first, 1u);
    EXPECT_EQ(first->second, 10u);
    auto second = TakeOldestQueuedSpeech();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->second, 20u);
    EXPECT_FALSE(TakeOldestQueuedSpeech());
}

TEST(SpeechQueueTest, TheBudgetDrainsAtTheFullRateAtWorldCadence)
{
    g_speechBudget = {};
    g_speechBudget.lastDrain = 1000;
    AddToSpeechBudget(1000);
    uint32_t now = 1000;
    // 131 drains 76 ms apart: 9956 ms at 30 a second is 298.68 units.
    for (int index = 0; index < 131; ++index)
    {
        now += 76;
        DrainSpeechBudget(now, 30);
    }
    // One drain of 76 ms is 2.28 units. Dropping the fraction each time would take only 131 * 2 =
    // 262 units, so the 298 shows that fractions carry over between calls.
    EXPECT_EQ(g_speechBudget.count, 1000 - 298);

    // An emptied budget keeps no credit for what is said later.
    g_speechBudget.count = 1;
    // 30 units are due but 1 is left: the count stops at 0, and the unused 29 must not eat into
    // the 5 added next. The later 10 ms are worth only 0.3 units.
    DrainSpeechBudget(now + 1000, 30);
    EXPECT_EQ(g_speechBudget.count, 0);
    AddToSpeechBudget(5);
    DrainSpeechBudget(now + 1010, 30);
    EXPECT_EQ(g_speechBudget.count, 5);
}

} // namespace
