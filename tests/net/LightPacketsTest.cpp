// The light packets: the global level with its bounds, and the player's personal light moving the
// renderer's sum by its change, held to 0..31.

#include "net/LightPackets.h"

#include "WorldPacketBytes.h"
#include "render/Lighting.h"
#include "world/InWorldFixture.h"

#include <gtest/gtest.h>

namespace
{

using worldtest::CPacketBytes;
using worldtest::Dispatch;

constexpr uint32_t kPlayer = 0x1000;

class LightPacketsTest : public InWorldTest
{
protected:
    void SetUp() override
    {
        InWorldTest::SetUp();
        SetGlobalLightLevel(0);
        SetPersonalLightLevel(0);
    }
    void TearDown() override
    {
        SetGlobalLightLevel(0);
        SetPersonalLightLevel(0);
        InWorldTest::TearDown();
    }
};

TEST_F(LightPacketsTest, TheGlobalLevelTakesZeroToThirty)
{
    Dispatch(CPacketBytes(0x4F).U8(12).Bytes());
    EXPECT_EQ(GetGlobalLightLevel(), 12);
    Dispatch(CPacketBytes(0x4F).U8(31).Bytes()); // past 30: nothing
    EXPECT_EQ(GetGlobalLightLevel(), 12);
    Dispatch(CPacketBytes(0x4F).U8(30).Bytes());
    EXPECT_EQ(GetGlobalLightLevel(), 30);
}

TEST_F(LightPacketsTest, ThePlayersPersonalLightMovesTheSumByItsChange)
{
    struct Step
    {
        uint32_t serial;
        uint8_t level;
        int32_t sum;
        int32_t playerLevel;
    };
    // The sum starts at 5 (other lights). 5 + (20 - 0) = 25; 25 + (30 - 20) = 35, held to 31; then
    // 31 + (2 - 30) = 3; another object's light changes nothing; 3 + (0 - 2) = 1.
    SetPersonalLightLevel(5);
    const Step steps[] = {
        {kPlayer, 20, 25, 20}, {kPlayer, 30, 31, 30}, {kPlayer, 2, 3, 2},
        {0x2000, 9, 3, 2},     {kPlayer, 0, 1, 0},
    };
    for (const Step& step : steps)
    {
        Dispatch(CPacketBytes(0x4E).U32(step.serial).U8(step.level).Bytes());
        EXPECT_EQ(GetPersonalLightLevel(), step.sum) << int(step.level);
        EXPECT_EQ(g_playerMobile->GetPersonalLight(), step.playerLevel) << int(step.level);
    }
}

TEST_F(LightPacketsTest, AShortPersonalLightPacketReadsItsMissingFieldsAsZero)
{
    // The serial cut off reads as another serial than the player's: nothing changes.
    Dispatch({0x4E, 0x00, 0x00});
    EXPECT_EQ(GetPersonalLightLevel(), 0);
    EXPECT_EQ(g_playerMobile->GetPersonalLight(), 0);
}

} // namespace
