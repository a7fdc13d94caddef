// Weather particles: how many there are after each packet and step, that they stay inside the game area,
// the cap of 70, the decay and the filter.
#include "render/Weather.h"

#include "core/ClientConfig.h"
#include "gump/DumbGump.h"
#include "gump/GumpTestSupport.h"
#include "render/BackBuffer.h"

#include <gtest/gtest.h>

namespace
{

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;

// The weather state, the client settings and the back buffer are globals, so each test starts from
// known values and TearDown puts the filter setting back for the next one.
class WeatherTest : public gumptest::GumpFixture
{
protected:
    void SetUp() override
    {
        GumpFixture::SetUp();
        // The game area gets the same size that ExpectInsideView checks against; the two must
        // change together.
        g_backBuffer.ResizeGameArea(kWidth, kHeight);
        g_clientConfig.filterWeather = false;
        (void)InitWeather();
    }
    void TearDown() override
    {
        DestroyWeatherParticles();
        g_clientConfig.filterWeather = false;
        GumpFixture::TearDown();
    }
    // Counts the slots themselves, so that a test can hold the result against particleCount, which
    // is kept separately.
    static int32_t FilledSlots()
    {
        int32_t filled = 0;
        for (const CWeatherParticleGump* particle : g_weather.particles)
            filled += particle != nullptr ? 1 : 0;
        return filled;
    }
    static void ExpectInsideView()
    {
        for (const CWeatherParticleGump* particle : g_weather.particles)
        {
            // Empty slots are null and are skipped, so this check also passes with no particles at
            // all; tests that need some check the count as well.
            if (particle == nullptr)
                continue;
            // The bounds are half-open: x runs 0 to 639 and y 0 to 479. The particle's position is
            // tested, not its far edges.
            EXPECT_GE(particle->GetX(), 0);
            EXPECT_LT(particle->GetX(), kWidth);
            EXPECT_GE(particle->GetY(), 0);
            EXPECT_LT(particle->GetY(), kHeight);
        }
    }
};

TEST_F(WeatherTest, RainStartsWithTwentyThreeAndSettlesToTheCount)
{
    // The arguments are type, count and temperature. Rain starts with 23 particles although 5 were
    // requested.
    SetWeather(0, 5, 12);
    EXPECT_EQ(g_weather.kind, kWeatherRain);
    EXPECT_EQ(g_weather.particleCount, 23);
    EXPECT_EQ(g_weather.temperature, 12);
    // One particle goes per step: 23 - 5 = 18 steps to reach 5, and it stays there.
    for (int32_t step = 1; step <= 18; ++step)
    {
        StepWeather();
        EXPECT_EQ(g_weather.particleCount, 23 - step);
        ExpectInsideView();
    }
    // The 19th step finds the count already at the requested 5 and must not take it lower.
    StepWeather();
    EXPECT_EQ(g_weather.particleCount, 5);
    EXPECT_EQ(FilledSlots(), 5);
}

TEST_F(WeatherTest, CountsAreCappedAndParticlesStayInTheView)
{
    SetWeather(1, 255, 0); // a storm with the largest count byte
    EXPECT_EQ(g_weather.requested, kMaxWeatherParticles);
    EXPECT_EQ(g_weather.particleCount, kMaxWeatherParticles);
    for (int32_t step = 0; step < 200; ++step)
    {
        StepWeather();
        ASSERT_LE(g_weather.particleCount, kMaxWeatherParticles);
        ExpectInsideView();
    }
    // A particle scrolled out of the view comes back inside on the next step.
    ShiftWeatherParticles(-5000, 5000);
    // The shift of 5000 is larger than both 640 and 480, so no particle can still be in view
    // before this step.
    StepWeather();
    ExpectInsideView();
}

TEST_F(WeatherTest, PacketTypesWhileIdleAndActive)
{
    struct Case
    {
        const char* what;
        uint8_t firstType;
        uint8_t firstCount;
        uint8_t secondType;
        uint8_t secondCount;
        uint8_t kind;
        int32_t particles;
    };
    // Each row sends two packets and gives the state after both. The 0xFE packet leaves things as
    // the first one made them: a storm of 30 is still rain with 30 particles.
    const Case cases[] = {
        {"storm brewing only", 3, 40, 0xFE, 0, kWeatherNone, 0},
        {"unknown type", 9, 40, 0xFE, 0, kWeatherNone, 0},
        {"storm with count", 1, 30, 0xFE, 0, kWeatherRain, 30},
        {"more rain added", 1, 10, 0, 25, kWeatherRain, 25},
        {"less rain removed", 1, 30, 0, 8, kWeatherRain, 8},
        {"type 3 while active changes no count", 1, 30, 3, 2, kWeatherRain, 30},
        {"end of weather", 1, 30, 0xFF, 0, kWeatherNone, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetWeather(c.firstType, c.firstCount, 0);
        SetWeather(c.secondType, c.secondCount, 0);
        EXPECT_EQ(g_weather.kind, c.kind);
        // No step runs between the packets and this check, so particles are added or removed by
        // the packet itself, as in 30 to 8.
        EXPECT_EQ(g_weather.particleCount, c.particles);
        // Returns to idle so that the next row's first packet does not meet this row's weather.
        ClearWeather();
        EXPECT_EQ(g_weather.particleCount, 0);
    }
}

TEST_F(WeatherTest, FilterWeatherIgnoresEveryPacket)
{
    g_clientConfig.filterWeather = true;
    SetWeather(0, 40, 0);
    EXPECT_EQ(g_weather.kind, kWeatherNone);
    EXPECT_EQ(g_weather.particleCount, 0);
}

TEST_F(WeatherTest, SnowNeedsItsArt)
{
    SetWeather(2, 10, 0);
    EXPECT_EQ(g_weather.kind, kWeatherSnow);
    // Without art the kind is still set, but no particle is made.
    EXPECT_EQ(g_weather.particleCount, 0);
    ClearWeather();
    m_art.AddSolid(6000, 3, 3, 0x7FFF);
    m_art.AddSolid(6001, 3, 3, 0x7FFF);
    ClearGumpArtCache(); // the missing art was remembered
    SetWeather(2, 10, 0);
    EXPECT_EQ(g_weather.particleCount, 10);
    for (int32_t step = 0; step < 100; ++step)
        StepWeather();
    ExpectInsideView();
}

TEST_F(WeatherTest, IntensityDecaysUntilTheWeatherEnds)
{
    SetWeather(1, 4, 0);
    // The decay timer passes 360 on the 361st step: 4 -> 2; the second time 2 -> 0 and the weather ends.
    for (int32_t step = 0; step < 360; ++step)
        StepWeather();
    EXPECT_EQ(g_weather.intensity, 4);
    StepWeather();
    EXPECT_EQ(g_weather.intensity, 2);
    // The timer starts again after the first decay, so the second one takes another full 361
    // steps.
    for (int32_t step = 0; step < 361; ++step)
        StepWeather();
    EXPECT_EQ(g_weather.kind, kWeatherNone);
    // The count is checked after one further step, so particles may outlast the change of kind
    // until then.
    StepWeather();
    EXPECT_EQ(g_weather.particleCount, 0);
}

TEST_F(WeatherTest, AParticleClosedElsewhereOnlyEmptiesItsSlot)
{
    SetWeather(1, 3, 0);
    delete g_weather.particles[0];
    StepWeather(); // refills to the requested 3 first, then finds the gone one
    // The count and the filled slots must drop together, or the count would include a particle
    // that no slot holds.
    EXPECT_EQ(g_weather.particleCount, 2);
    EXPECT_EQ(FilledSlots(), 2);
}

} // namespace
