// Action animations of mobiles stepped at the animation cadence: the frame order with repeats and bounce,
// the frame length, listing once, and leaving the list when stopped or deleted.
#include "world/ActionAnimations.h"

#include "world/Mobile.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{

struct MobileDeleter
{
    void operator()(CMobile* mobile) const { mobile->Release(); }
};
using MobilePtr = std::unique_ptr<CMobile, MobileDeleter>;

MobilePtr MakeMobile(uint32_t serial)
{
    return MobilePtr(new CMobile(serial, 400, 0));
}

// Frames seen after each step until the action stops (at most limit steps).
std::vector<int32_t> RunToEnd(CMobile& mobile, int32_t limit)
{
    std::vector<int32_t> frames;
    for (int32_t step = 0; step < limit && mobile.IsActionPlaying(); ++step)
    {
        StepAnimations();
        if (mobile.IsActionPlaying())
            frames.push_back(mobile.GetActionFrame());
    }
    return frames;
}

TEST(ActionAnimations, BouncingActionRunsForwardTwiceThenBackTwice)
{
    MobilePtr mobile = MakeMobile(0x100);
    ASSERT_TRUE(mobile->PlayAction(9, 5, 0, 2, false, true));
    EXPECT_EQ(AnimatedCount(), 1);
    // With delay 0 each frame lasts 2 steps. Forward 0-4 twice (repeats 0 then 1), the bounce turns it at
    // the last frame: 3-0, then one more backward run 4-0 for the repeat left, then it stops.
    const std::vector<int32_t> order = {0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 3, 2, 1, 0, 4, 3, 2, 1, 0};
    std::vector<int32_t> expected;
    expected.push_back(0); // the first step only advances the timer
    for (size_t i = 1; i < order.size(); ++i)
    {
        expected.push_back(order[i]);
        expected.push_back(order[i]);
    }
    EXPECT_EQ(RunToEnd(*mobile, 100), expected);
    EXPECT_FALSE(mobile->IsActionPlaying());
    EXPECT_EQ(AnimatedCount(), 0);
    EXPECT_EQ(mobile->m_animatedMarker, -1);
}

TEST(ActionAnimations, DelayLengthensEachFrameAndReverseStartsAtTheEnd)
{
    MobilePtr mobile = MakeMobile(0x101);
    ASSERT_TRUE(mobile->PlayAction(9, 3, 2, 1, true, false));
    EXPECT_EQ(mobile->GetActionFrame(), 2);
    // Delay 2: a frame lasts 4 steps; 2 -> 1 -> 0, then the stop on the fourth step of frame 0.
    const std::vector<int32_t> expected = {2, 2, 2, 1, 1, 1, 1, 0, 0, 0, 0};
    EXPECT_EQ(RunToEnd(*mobile, 100), expected);
    EXPECT_EQ(AnimatedCount(), 0);
}

TEST(ActionAnimations, ListedOnceAndRemovedWhenStoppedOrDeleted)
{
    MobilePtr first = MakeMobile(0x102);
    MobilePtr second = MakeMobile(0x103);
    ASSERT_TRUE(first->PlayAction(9, 5, 0, 0, false, false));
    ASSERT_TRUE(first->PlayAction(10, 5, 0, 0, false, false));
    ASSERT_TRUE(second->PlayAction(9, 5, 0, 0, false, false));
    EXPECT_EQ(AnimatedCount(), 2);
    EXPECT_EQ(AnimatedAt(0), first.get());
    // A repeat total of 0 never ends by itself.
    for (int32_t step = 0; step < 500; ++step)
        StepAnimations();
    EXPECT_TRUE(first->IsActionPlaying());
    first->StopAnimation();
    EXPECT_EQ(AnimatedCount(), 1);
    second.reset();
    EXPECT_EQ(AnimatedCount(), 0);
    StepAnimations();
}

} // namespace
