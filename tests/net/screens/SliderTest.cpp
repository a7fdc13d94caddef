// The creation sliders and their balancers: knob dragging and the value it gives, knob placing, the
// balancing of a group of three to its total, and the stats page's two groups kept on their sums.

#include "gump/GumpManager.h"
#include "gump/controls/ControlTestSupport.h"
#include "net/screens/CharacterCreationRecord.h"
#include "net/screens/CreationStatsGump.h"
#include "net/screens/Professions.h"
#include "net/screens/SliderBalancer.h"
#include "net/screens/SliderGump.h"

#include <array>
#include <gmock/gmock.h>
#include <vector>

namespace
{

// Track: 8 + 3 x 28 + 8 = 100 pixels wide, 12 high; the knob 10 x 12, so it travels 0..90 on screen
// while the value rule runs over 96 - 10 = 86 pixels.
constexpr int32_t kSliderX = 100;
constexpr int32_t kSliderY = 200;

class CRecordingListener : public CValueListener
{
public:
    void Notify(int32_t value) override { values.push_back(value); }
    std::vector<int32_t> values;
};

class SliderTest : public controltest::ControlFixture
{
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        m_art.AddSolid(CSliderGump::kTrackLeftArt, 8, 12, 0x1111);
        m_art.AddSolid(CSliderGump::kTrackMiddleArt, 28, 12, 0x2222);
        m_art.AddSolid(CSliderGump::kTrackRightArt, 8, 12, 0x3333);
        m_art.AddSolid(CSliderGump::kKnobArt, 10, 12, 0x4444);
    }
    CSliderGump* MakeSlider(int32_t minimum, int32_t maximum, int32_t value)
    {
        auto* slider = new CSliderGump();
        slider->m_x = kSliderX;
        slider->m_y = kSliderY;
        slider->m_minimum = minimum;
        slider->m_maximum = maximum;
        slider->m_value = value;
        slider->m_notifyValue = 4;
        slider->m_listener = &m_listener;
        AddGump(slider, nullptr);
        slider->PlaceKnob();
        return slider;
    }
    // Presses the knob 5 pixels into it, drags it by dx and lets go.
    void DragKnob(const CSliderGump& slider, int32_t dx)
    {
        const int32_t x = kSliderX + slider.m_knob->m_x + 5;
        Press(x, kSliderY + 5);
        MoveTo(x + dx, kSliderY + 5);
        Release(x + dx, kSliderY + 5);
    }

    CRecordingListener m_listener;
};

TEST_F(SliderTest, TheTrackIsItsFiveArtsInARowAndTheKnobItsChild)
{
    CSliderGump* slider = MakeSlider(0, 100, 0);
    EXPECT_STREQ(slider->GetDebugName(), "slidergump");
    EXPECT_EQ(slider->m_width, 100);
    EXPECT_EQ(slider->m_height, 12);
    EXPECT_EQ(slider->m_knobWidth, 10);
    ASSERT_NE(slider->m_knob, nullptr);
    EXPECT_EQ(slider->m_knob->m_parent, slider);
    const PixelBlock* track = slider->Frame(0);
    ASSERT_NE(track, nullptr);
    // left art at 0, the middle art at 8, 36 and 64, the right art at 92
    EXPECT_EQ(track->At(0, 0), 0x1111);
    EXPECT_EQ(track->At(8, 0), 0x2222);
    EXPECT_EQ(track->At(91, 11), 0x2222);
    EXPECT_EQ(track->At(92, 0), 0x3333);
    EXPECT_EQ(track->At(99, 11), 0x3333);
}

TEST_F(SliderTest, DraggingTheKnobSetsTheValueOverTheFixedTravel)
{
    struct Case
    {
        int32_t dx;
        int32_t knobX;
        int32_t value;
    };
    // value = 0 + 50 x / 86: x 43 gives 25, x 86 gives 50; past the track's end the knob stops at
    // 100 - 10 = 90, which reads 52 and is held to the maximum 50.
    for (const Case& c : std::array<Case, 3>{{{43, 43, 25}, {86, 86, 50}, {400, 90, 50}}})
    {
        CSliderGump* slider = MakeSlider(0, 50, 0);
        m_listener.values.clear();
        DragKnob(*slider, c.dx);
        EXPECT_EQ(slider->m_knob->m_x, c.knobX) << c.dx;
        EXPECT_EQ(slider->m_value, c.value) << c.dx;
        EXPECT_THAT(m_listener.values, testing::Each(4)) << c.dx;
        EXPECT_FALSE(m_listener.values.empty()) << c.dx;
        slider->Destroy(0);
    }
}

TEST_F(SliderTest, PlacingAndReadingBackDoNotInvertWithAMinimumAboveZero)
{
    // 10..60 at 10: knob x = 86 * 10 / 60 = 14; x 14 reads 10 + 50 * 14 / 86 = 18.
    CSliderGump* slider = MakeSlider(10, 60, 10);
    EXPECT_EQ(slider->m_knob->m_x, 14);
    slider->m_knobListener.Notify(14);
    EXPECT_EQ(slider->m_value, 18);
}

TEST_F(SliderTest, APressOnTheTrackBesideTheKnobDoesNothing)
{
    CSliderGump* slider = MakeSlider(0, 50, 0);
    Press(kSliderX + 60, kSliderY + 5);
    MoveTo(kSliderX + 80, kSliderY + 5);
    Release(kSliderX + 80, kSliderY + 5);
    EXPECT_EQ(slider->m_knob->m_x, 0);
    EXPECT_EQ(slider->m_value, 0);
    EXPECT_TRUE(m_listener.values.empty());
}

TEST_F(SliderTest, AZeroMaximumOrAKnobAsWideAsTheTravelDividesByNothing)
{
    CSliderGump* slider = MakeSlider(0, 0, 0);
    EXPECT_EQ(slider->m_knob->m_x, 0);
    slider->m_knobWidth = CSliderGump::kKnobTravel;
    slider->m_knobListener.Notify(40);
    EXPECT_EQ(slider->m_value, 0);
}

class BalancerTest : public SliderTest
{
protected:
    void SetUp() override
    {
        SliderTest::SetUp();
        g_characterCreationRecord = {};
        testing::internal::CaptureStderr(); // no "prof.txt" here
        m_page = OpenCreationStatsPage();
        static_cast<void>(testing::internal::GetCapturedStderr());
        m_balancer = CSliderBalancer{CSliderBalancer::kStatsTarget, CSliderBalancer::kStatsMinimum,
                                     CSliderBalancer::kStatsNotify, &m_pageListener, m_page};
    }
    void TearDown() override
    {
        if (CCreationStatsGump* const page = GetCreationStatsGump())
            page->Destroy(1);
        g_professions.clear();
        SliderTest::TearDown();
    }
    // The page's stat sliders (kinds 1..3) with shared bounds, at the given values, in a group of the
    // test's own balancer.
    void MakeGroup(int32_t minimum, int32_t maximum, std::array<int32_t, 3> values)
    {
        for (size_t i = 0; i < 3; ++i)
        {
            CSliderGump* const slider = Slider(i);
            slider->m_minimum = minimum;
            slider->m_maximum = maximum;
            slider->m_value = values[i];
            slider->PlaceKnob();
            m_balancer.AddSlider(slider);
        }
    }
    CSliderGump* Slider(size_t i) const { return m_page->StatSlider(static_cast<int32_t>(i)); }
    // The first slider set to a value, as a drag would leave it, and its group balanced.
    std::array<int32_t, 3> MoveFirst(int32_t value)
    {
        Slider(0)->m_value = value;
        m_balancer.Notify(1);
        return {Slider(0)->m_value, Slider(1)->m_value, Slider(2)->m_value};
    }

    CCreationStatsGump* m_page = nullptr;
    CRecordingListener m_pageListener;
    CSliderBalancer m_balancer{CSliderBalancer::kStatsTarget, CSliderBalancer::kStatsMinimum,
                               CSliderBalancer::kStatsNotify, &m_pageListener, nullptr};
};

TEST_F(BalancerTest, TheOthersGiveOrTakeTheDifferenceWithinTheirBounds)
{
    struct Case
    {
        int32_t minimum, maximum;
        std::array<int32_t, 3> before;
        int32_t moved;
        std::array<int32_t, 3> after;
    };
    const Case cases[] = {
        // excess 10: 5 from each other slider
        {0, 100, {40, 20, 20}, 50, {50, 15, 15}},
        // excess -40: 20 to each, within 10..60
        {10, 60, {60, 10, 10}, 20, {20, 30, 30}},
        // excess 5 is odd: q gives 5 / 2 = 2, p the other 3
        {0, 100, {40, 20, 20}, 45, {45, 18, 17}},
        // bounds 10..30, excess -30: 15 to each; q at 35 is past 30 by 5, which goes to p (share -20);
        // p at 40 is past by 10, which goes back to q (share -20): both are held to 30; the second pass
        // cannot place the last 10 either, and the top-up finds no room
        {10, 30, {40, 20, 20}, 10, {10, 30, 30}},
    };
    for (const Case& c : cases)
    {
        m_balancer = CSliderBalancer{CSliderBalancer::kStatsTarget, CSliderBalancer::kStatsMinimum,
                                     CSliderBalancer::kStatsNotify, &m_pageListener, m_page};
        MakeGroup(c.minimum, c.maximum, c.before);
        EXPECT_EQ(MoveFirst(c.moved), c.after) << c.moved;
        EXPECT_EQ(m_balancer.LastKind(), 1);
    }
    EXPECT_THAT(m_pageListener.values, testing::Each(CSliderBalancer::kStatsNotify));
    EXPECT_EQ(m_pageListener.values.size(), std::size(cases));
}

TEST_F(BalancerTest, SkillsMovedToZeroFillTheOtherTwoToTheirMaximum)
{
    // excess -50: -25 each; q = 40 + 25 = 65 is past 50 by 15, which p takes: p = 10 + 40 = 50.
    m_balancer = CSliderBalancer{CSliderBalancer::kSkillsTarget, CSliderBalancer::kSkillsMinimum,
                                 CSliderBalancer::kSkillsNotify, &m_pageListener, m_page};
    MakeGroup(0, 50, {50, 40, 10});
    EXPECT_EQ(MoveFirst(0), (std::array<int32_t, 3>{0, 50, 50}));
    // knobs placed for their values: 86 * 50 / 50 = 86
    EXPECT_EQ(Slider(1)->m_knob->m_x, 86);
    EXPECT_EQ(Slider(2)->m_knob->m_x, 86);
}

TEST_F(BalancerTest, TheTopUpGoesWholeToTheFirstSliderWithRoomForIt)
{
    // Each group already sums to its target, so the passes change nothing and the top-up alone acts on
    // the shortfall minimum - target; rooms are maximum 50 - value.
    struct Case
    {
        int32_t target, minimum;
        std::array<int32_t, 3> values;
        std::array<int32_t, 3> after;
    };
    const Case cases[] = {
        // shortfall 8, rooms 5 and 6: neither takes any of it
        {99, 107, {10, 45, 44}, {10, 45, 44}},
        // shortfall 8, rooms 5 and 8: the second takes all 8
        {97, 105, {10, 45, 42}, {10, 45, 50}},
        // shortfall 10, rooms 30 and 30: the first other takes it
        {80, 90, {40, 20, 20}, {40, 30, 20}},
    };
    for (const Case& c : cases)
    {
        m_balancer = CSliderBalancer{c.target, c.minimum, 11, &m_pageListener, m_page};
        MakeGroup(0, 50, c.values);
        EXPECT_EQ(MoveFirst(c.values[0]), c.after) << c.target;
    }
}

} // namespace

namespace
{

class PageBalancerTest : public BalancerTest
{
protected:
    // The page's own group of that kind set to the values, then the slider of that kind moved as a drag
    // would leave it and reported to its balancer.
    std::array<int32_t, 3> Move(bool stats, std::array<int32_t, 3> before, int32_t kind, int32_t value)
    {
        std::array<CSliderGump*, 3> group{};
        for (size_t i = 0; i < 3; ++i)
        {
            group[i] = stats ? m_page->StatSlider(static_cast<int32_t>(i))
                             : m_page->SkillSlider(static_cast<int32_t>(i));
            group[i]->m_value = before[i];
        }
        CSliderGump* const moved = m_page->SliderOfKind(kind);
        moved->m_value = value;
        moved->m_listener->Notify(moved->m_notifyValue);
        return {group[0]->m_value, group[1]->m_value, group[2]->m_value};
    }
};

TEST_F(PageBalancerTest, ThePageKeepsItsStatsOnEightyAndItsSkillsOnAHundredAtTheirBounds)
{
    struct Case
    {
        bool stats;
        std::array<int32_t, 3> before;
        int32_t kind;
        int32_t value;
        std::array<int32_t, 3> after;
    };
    // Stats 10..60 with target 80, skills 0..50 with target 100; q is the first other slider in page
    // order, p the second.
    const Case cases[] = {
        // excess -50: 25 to each
        {true, {60, 10, 10}, 1, 10, {10, 35, 35}},
        // excess 50: 25 from each, down to the minimum 10
        {true, {10, 35, 35}, 1, 60, {60, 10, 10}},
        // the second to 60: excess 30, q (20) can give only 10 of its 15, p gives the other 20
        {true, {20, 30, 30}, 2, 60, {10, 60, 10}},
        // all three at the minimum, the third stays: excess -50, 25 to each of the first two
        {true, {10, 10, 60}, 3, 10, {35, 35, 10}},
        // the first skill to 0: q would reach 75, past 50 by 25, which p (0) takes: 50 and 50
        {false, {50, 50, 0}, 4, 0, {0, 50, 50}},
        // the third skill to 0: p would reach 75, so q takes 50 and p 0: back to 50, 50, 0
        {false, {0, 50, 50}, 6, 0, {50, 50, 0}},
        // the third skill to its maximum: 25 from each
        {false, {50, 50, 0}, 6, 50, {25, 25, 50}},
    };
    for (const Case& c : cases)
    {
        const std::array<int32_t, 3> after = Move(c.stats, c.before, c.kind, c.value);
        EXPECT_EQ(after, c.after) << "kind " << c.kind << " to " << c.value;
        EXPECT_EQ(after[0] + after[1] + after[2], c.stats ? 80 : 100) << "kind " << c.kind;
    }
    // The page heard every change and committed it: the last stats case left 35, 35, 10.
    EXPECT_EQ(g_characterCreationRecord.strength, 35);
    EXPECT_EQ(g_characterCreationRecord.dexterity, 35);
    EXPECT_EQ(g_characterCreationRecord.intelligence, 10);
    EXPECT_EQ(g_characterCreationRecord.skills[2].value, 50);
}

TEST_F(PageBalancerTest, CommittedStatsAreNeverBelowTen)
{
    // Sliders set below their minimum by hand (a crossed bound): the record still gets 10.
    m_page->StatSlider(0)->m_value = 0;
    m_page->StatSlider(1)->m_value = 5;
    m_page->StatSlider(2)->m_value = 75;
    m_page->CommitChoices();
    EXPECT_EQ(g_characterCreationRecord.strength, 10);
    EXPECT_EQ(g_characterCreationRecord.dexterity, 10);
    EXPECT_EQ(g_characterCreationRecord.intelligence, 75);
}

} // namespace
