// World entry against the test shard over loopback: the shard confirms the login, sends the world around the
// player and finishes the entry; the client answers as it enters, and a walked step is acknowledged.
#include "WorldPacketBytes.h"
#include "app/OptionTables.h"
#include "core/ClientConfig.h"
#include "net/NetworkPump.h"
#include "net/PacketBuilders.h"
#include "net/ShardSession.h"
#include "platform/Socket.h"
#include "testshard/TestShard.h"
#include "world/InWorldFixture.h"
#include "world/ItemPropsGump.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <vector>

namespace
{

using testshard::Bytes;
using worldtest::CPacketBytes;

// Drives the client's real connection against a scripted shard on the loopback address, from
// connecting to an acknowledged step. The fixture undoes the fake clock and packet sink of
// InWorldTest and opens m_shard's port; the test writes the shard's side as a script, starts it,
// connects and sends the login. From then on PumpUntil moves the traffic until a global shows that
// the awaited packet was handled. The script has to be complete before Start, and Received is read
// after Finish.
constexpr uint32_t kLoopback = 0x7F000001u;
constexpr uint32_t kRelayKey = 0x0BADF00Du;

class WorldEntryLoopbackTest : public InWorldTest
{
protected:
    void SetUp() override
    {
        InWorldTest::SetUp();
        platform::SetTickSource(nullptr); // the sockets' timeouts need the real clock
        SetPacketSink(nullptr);           // the real connection this time
        g_clientConfig.editServer = {};
        platform::SetLocalIpv4AddressForTests(kLoopback);
        SetConnectionSeed(kRelayKey);
        SetToggleOption(u"ShowTips", 0);
        // This makes the client ask for the new mobile's name, the 0x09 the script waits for.
        SetToggleOption(u"ShowIncomingNames", 1);
        g_inWorld = false;
        ASSERT_TRUE(m_shard.Listen());
    }
    void TearDown() override
    {
        if (CItemPropsGump* const popup = FindItemPropsGump())
            popup->Destroy(1);
        m_shard.Stop();
        ShutDownNetwork();
        platform::SetLocalIpv4AddressForTests(std::nullopt);
        InWorldTest::TearDown();
    }

    // Tests the condition before each pump, so one already met costs no traffic. It gives up after
    // 3 seconds on the steady clock, which changes to the system time do not move; false then
    // fails the caller's assertion, which prints the shard's own account.
    template <typename Condition> bool PumpUntil(Condition condition)
    {
        const auto start = std::chrono::steady_clock::now();
        while (!condition())
        {
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(3))
                return false;
            PumpNetwork();
        }
        return true;
    }

    testshard::CTestShard m_shard;
};

TEST_F(WorldEntryLoopbackTest, TheShardsWorldAppearsAndAStepIsAcknowledged)
{
    // 37 bytes: serial 0x1000, body 400, position (120, 130), facing 2, map 7168 by 4096. The
    // fixture's player stands at (100, 100), so the later position checks can pass only if this
    // was handled.
    const Bytes confirm = CPacketBytes(0x1B)
                              .U32(0x1000)
                              .U32(0)
                              .U16(400)
                              .U16(120)
                              .U16(130)
                              .U16(0)
                              .U8(2)
                              .U8(0)
                              .U32(0)
                              .U16(0)
                              .U16(0)
                              .U16(7168)
                              .U16(4096)
                              .U16(0)
                              .U16(0)
                              .U16(0)
                              .Bytes();
    const Bytes item = CPacketBytes(0x1A).U32(0x40000001).U16(0x0F00).U16(121).U16(131).U8(0).Bytes();
    // Worn item 0x40000002 goes on layer 5; its graphic lacks bit 15, so no hue follows, and the
    // zero serial ends the list.
    const Bytes mobile = CPacketBytes(0x78)
                             .U32(0x2000)
                             .U16(400)
                             .U16(122)
                             .U16(130)
                             .U8(0)
                             .U8(4)
                             .U16(0)
                             .U8(0)
                             .U8(1)
                             .U32(0x40000002)
                             .U16(0x0F00)
                             .U8(5)
                             .U32(0)
                             .Bytes();
    const Bytes ack = {0x22, 0, 1};

    testshard::CShardScript script;
    script.Accept().GamePhase(1).Expect(0x91);
    // The 0x55 that starts play goes last, so once g_playing is set the player, item and mobile
    // before it have been handled.
    script.Send(std::vector<Bytes>{confirm, item, mobile, Bytes{0x55}});
    // The entry's announcements, then the name request for the new mobile ("ShowIncomingNames" is on).
    script.Expect(0x34).Expect(0xBD).Expect(0xBF).Expect(0xBF).Expect(0xBF).Expect(0x09);
    script.Expect(0x02).Send(ack);
    m_shard.Start(script);

    CGameConnection* const connection = CreateGameConnection();
    (void)CreateShardSession(connection);
    connection->SetSeedMode(1);
    connection->SetGamePhase(true);
    ASSERT_TRUE(connection->Connect(kLoopback, m_shard.Port()));
    std::array<uint8_t, 128> buffer{};
    ASSERT_TRUE(SendPacket(BuildGameServerLoginPacket(buffer, kRelayKey, "account", "secret")));

    ASSERT_TRUE(PumpUntil([] { return g_playing; })) << m_shard.Failure();
    EXPECT_TRUE(g_inWorld);
    EXPECT_EQ(g_playerMobile->GetX(), 120);
    EXPECT_EQ(g_playerMobile->GetY(), 130);
    EXPECT_EQ(GetViewCentreX(), 120);
    ASSERT_NE(FindObjectBySerial(0x40000001), nullptr);
    CItem* const other = FindObjectBySerial(0x2000);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(other->IsMobile());
    EXPECT_NE(static_cast<CMobile*>(other)->GetLayerItem(5), nullptr);

    // One step east, walked at once and acknowledged by the shard.
    QueueWalkStep(3, 0, 1);
    // Nothing is pumped in this loop, so the move to x 121 is the client's prediction and not the
    // shard's answer.
    for (int tick = 0; tick < 50; ++tick)
        StepPlayer();
    EXPECT_EQ(g_playerMobile->GetX(), 121);
    ASSERT_TRUE(PumpUntil([] { return GetWalkQueueState().count == 0; })) << m_shard.Failure();
    EXPECT_EQ(GetViewCentreX(), 121);
    ASSERT_TRUE(m_shard.Finish()) << m_shard.Failure();
    const std::vector<Bytes> received = m_shard.Received();
    const auto request =
        std::find_if(received.begin(), received.end(),
                     [](const Bytes& packet) { return packet.size() > 0 && packet[0] == 0x02; });
    ASSERT_NE(request, received.end());
    EXPECT_EQ(*request, (Bytes{0x02, 2, 0, 0, 0, 0, 0})) << "east, sequence 0, no walk key";
    // An entry before the move exists because the script takes the login and the announcements
    // first; it is the 0x09 expected just ahead of 0x02.
    EXPECT_EQ(*(request - 1), (Bytes{0x09, 0, 0, 0x20, 0x00})) << "the new mobile's name";
    // This fixture's own TearDown leaves the flag alone, so the test clears it.
    g_playing = false;
}

} // namespace
