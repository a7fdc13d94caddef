// Packet 0xBC: the server's season remaps the statics and land around the player.
#include "WorldModelFixture.h"
#include "net/SeasonPackets.h"
#include "world/LandTile.h"
#include "world/Seasons.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

constexpr uint16_t kLeaves = 3291;    // season 2: 3292
constexpr uint16_t kGroundLand = 206; // season 3: 1472

class SeasonChangeTest : public WorldModelTest
{
protected:
    void SetUp() override
    {
        WorldModelTest::SetUp();
        SetSeason(1);
        // Block (12, 12) of facet 0 holds (100, 100); the leaves stand at (100, 100), the land 206 at (101,
        // 100).
        m_source.statics[12 * 512 + 12] = {{kLeaves, 4, 4, 0, 0}};
        m_source.map = [](int32_t, int32_t x, int32_t y, CFakeTerrainSource::Cell& c)
        {
            if (x == 101 && y == 100)
                c.graphic = kGroundLand;
            return true;
        };
        EnterWorld();
    }
    void TearDown() override
    {
        SetSeason(1);
        WorldModelTest::TearDown();
    }
    static bool StaticAt(uint16_t graphic)
    {
        for (const CStaticObject* o = GetWorldListHead(); o != nullptr; o = o->GetWorldNext())
            if (o->GetGraphic() == graphic && o->GetX() == 100 && o->GetY() == 100)
                return true;
        return false;
    }
    static uint16_t LandGraphic()
    {
        for (const CWorldObject* o = GetCellHead(101, 100); o != nullptr; o = o->GetNext())
            if (o->IsLand() && o->GetX() == 101 && o->GetY() == 100)
                return static_cast<const CLandTile*>(o)->GetGraphic();
        return 0;
    }
    static void Send(std::vector<uint8_t> packet) { HandleSeasonChangePacket(packet); }
};

TEST_F(SeasonChangeTest, TheWorldIsBuiltAgainInTheNewSeason)
{
    ASSERT_TRUE(StaticAt(kLeaves));
    EXPECT_EQ(LandGraphic(), kGroundLand);
    Send({0xBC, 2, 0});
    EXPECT_EQ(GetSeason(), 2);
    EXPECT_TRUE(StaticAt(3292));
    EXPECT_FALSE(StaticAt(kLeaves));
    EXPECT_TRUE(g_playerMobile->IsInGrid());
    Send({0xBC, 3, 0});
    EXPECT_EQ(LandGraphic(), 1472);
    EXPECT_TRUE(StaticAt(kLeaves)) << "season 3 keeps statics";
    Send({0xBC, 9, 0});
    EXPECT_EQ(GetSeason(), 0) << "past 4 is 0";
}

TEST_F(SeasonChangeTest, DesolationHoldsUntilASoundedPacketAndShortPacketsAreIgnored)
{
    Send({0xBC, 4, 1});
    EXPECT_EQ(GetSeason(), 4);
    Send({0xBC, 1, 0});
    EXPECT_EQ(GetSeason(), 4) << "without the sound flag nothing leaves season 4";
    Send({0xBC, 1, 1});
    EXPECT_EQ(GetSeason(), 1);
    testing::internal::CaptureStderr();
    Send({0xBC, 2});
    EXPECT_NE(testing::internal::GetCapturedStderr().find("season packet"), std::string::npos);
    EXPECT_EQ(GetSeason(), 1);
}

} // namespace
