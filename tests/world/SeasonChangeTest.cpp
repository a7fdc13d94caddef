// Packet 0xBC: the server's season remaps the statics and land around the player.
#include "WorldModelFixture.h"
#include "app/OptionTables.h"
#include "net/GameConnection.h"
#include "net/SeasonPackets.h"
#include "net/ShardSession.h"
#include "world/LandTile.h"
#include "world/Seasons.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

// The packet tests use seasons 2 and 3 because 2 changes this static and 3 changes the land below,
// so each remap shows on its own.
constexpr uint16_t kLeaves = 3291;    // season 2: 3292
constexpr uint16_t kGroundLand = 206; // season 3: 1472

class SeasonChangeTest : public WorldModelTest
{
protected:
    // The season must be set and the map filled before EnterWorld, since the world is built from
    // both at that point.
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
        // The season is global and outlives the fixture, so it goes back to 1 for the tests that
        // follow.
        SetSeason(1);
        WorldModelTest::TearDown();
    }
    // Compares the graphic after the remap, so a season change shows as one graphic missing and
    // another present.
    static bool StaticAt(uint16_t graphic)
    {
        for (const CStaticObject* o = GetWorldListHead(); o != nullptr; o = o->GetWorldNext())
            if (o->GetGraphic() == graphic && o->GetX() == 100 && o->GetY() == 100)
                return true;
        return false;
    }
    // Returns 0 when the cell holds no land. IsLand is tested first because the list also links
    // other kinds of object, for which the cast would be wrong.
    static uint16_t LandGraphic()
    {
        for (const CWorldObject* o = GetCellHead(101, 100); o != nullptr; o = o->GetNext())
            if (o->IsLand() && o->GetX() == 101 && o->GetY() == 100)
                return static_cast<const CLandTile*>(o)->GetGraphic();
        return 0;
    }
    // Byte 1 is the season and byte 2 the sound flag.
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
    // The rebuild must leave the player linked in the grid.
    EXPECT_TRUE(g_playerMobile->IsInGrid());
    Send({0xBC, 3, 0});
    EXPECT_EQ(LandGraphic(), 1472);
    // The leaves return as 3291, not 3292: a rebuild remaps the source's graphic, not the one
    // shown before.
    EXPECT_TRUE(StaticAt(kLeaves)) << "season 3 keeps statics";
    Send({0xBC, 9, 0});
    EXPECT_EQ(GetSeason(), 0) << "past 4 is 0";
}

TEST_F(SeasonChangeTest, DesolationHoldsUntilASoundedPacketAndShortPacketsAreIgnored)
{
    // Needs "Desolation" on, which this test does not set itself.
    Send({0xBC, 4, 1});
    EXPECT_EQ(GetSeason(), 4);
    Send({0xBC, 1, 0});
    EXPECT_EQ(GetSeason(), 4) << "without the sound flag nothing leaves season 4";
    Send({0xBC, 1, 1});
    EXPECT_EQ(GetSeason(), 1);
    testing::internal::CaptureStderr();
    // Two bytes, so the sound flag is absent: the packet is logged and the season stays 1.
    Send({0xBC, 2});
    EXPECT_NE(testing::internal::GetCapturedStderr().find("season packet"), std::string::npos);
    EXPECT_EQ(GetSeason(), 1);
}

TEST_F(SeasonChangeTest, AnotherShardsSeasonIsStoredInItsSession)
{
    const int32_t desolation = GetToggleOption(u"Desolation");
    CGameConnection* const other = NewGameConnection(); // not current
    CShardSession* const session = CreateShardSession(other);
    session->season = 1;
    // From here packets belong to this session instead of the world shown.
    SetProcessedSession(session);
    struct Step
    {
        uint8_t season;
        uint8_t sound;
        bool desolation;
        int stored;
    };
    // Past 4 is 0; 4 is stored only with "Desolation" on, else the stored season stays.
    const Step steps[] = {
        {2, 0, false, 2}, {9, 0, false, 0}, {4, 0, false, 0}, {4, 0, true, 4}, {3, 0, true, 3}};
    for (const Step& step : steps)
    {
        SetToggleOption(u"Desolation", step.desolation ? 1 : 0);
        Send({0xBC, step.season, step.sound});
        EXPECT_EQ(session->season, step.stored) << int{step.season};
        EXPECT_EQ(GetSeason(), 1) << "the world shown keeps its season";
        EXPECT_TRUE(StaticAt(kLeaves)) << "and is not rebuilt";
    }
    // While the world shown is in season 4, another shard's packet is taken only when that session is in
    // season 4 too and the sound flag is set.
    SetProcessedSession(nullptr);
    // With no processed session the packet reaches the world shown. The last step left
    // "Desolation" on, so season 4 is accepted.
    Send({0xBC, 4, 1});
    ASSERT_EQ(GetSeason(), 4);
    SetProcessedSession(session);
    Send({0xBC, 2, 1});
    EXPECT_EQ(session->season, 3) << "its session is in 3";
    session->season = 4;
    Send({0xBC, 2, 0});
    EXPECT_EQ(session->season, 4) << "no sound flag";
    Send({0xBC, 2, 1});
    EXPECT_EQ(session->season, 2);
    SetToggleOption(u"Desolation", desolation);
    // Cleared before the sessions are destroyed, so the pointer never outlives its session.
    SetProcessedSession(nullptr);
    DestroyAllShardSessions();
    DestroyAllConnections();
}

TEST_F(SeasonChangeTest, AnEqualSeasonReloadsNothing)
{
    constexpr uint32_t kMarker = 0x40000100;
    const int32_t desolation = GetToggleOption(u"Desolation");
    struct Case
    {
        const char* what;
        uint8_t season;
        bool desolationOn;
        int32_t shown;
        bool rebuilt;
    };
    // Season 1 is shown at the start. A rebuild purges the world around the player, so an item on the ground
    // goes with it; the same season keeps it.
    const Case cases[] = {
        {"the season shown already", 1, false, 1, false},
        {"4 without Desolation keeps the season shown", 4, false, 1, false},
        {"200 counts as 0", 200, false, 0, true},
        {"0 again", 0, false, 0, false},
        {"4 with Desolation", 4, true, 4, true},
    };
    for (const Case& c : cases)
    {
        SetToggleOption(u"Desolation", c.desolationOn ? 1 : 0);
        // The marker survives an unchanged season, so it is made only at the start and after the
        // rebuild for 200.
        if (FindObjectBySerial(kMarker) == nullptr)
        {
            ASSERT_NE(UpdateObjectFromServer(Item(kMarker, 0xF00, 101, 101)), nullptr);
        }
        Send({0xBC, c.season, 1});
        EXPECT_EQ(GetSeason(), c.shown) << c.what;
        EXPECT_EQ(FindObjectBySerial(kMarker) == nullptr, c.rebuilt) << c.what;
    }
    SetToggleOption(u"Desolation", desolation);
}

} // namespace
