// The dispatcher, the send queue and the keep-alive, on connections that are not connected.

#include "net/GameConnection.h"
#include "net/NetworkPump.h"
#include "net/PacketDispatcher.h"
#include "net/PacketTable.h"
#include "net/ShardSession.h"
#include "net/TcpConnection.h"
#include "platform/Socket.h"
#include "testshard/TestShard.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace
{

// The ids that reached a handler, in order.
std::vector<uint8_t> g_handled;
// The session that was being processed when the last recorded handler ran.
CShardSession* g_sessionSeen = nullptr;

void RecordId(const std::span<const uint8_t> packet)
{
    g_handled.push_back(packet[0]);
    g_sessionSeen = GetProcessedSession();
}

class DispatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_handled.clear();
        g_sessionSeen = nullptr;
        // The old handlers are stored in the order of kIds, and TearDown relies on that to restore
        // them by index.
        for (const uint8_t id : kIds)
            m_saved.push_back(SetPacketHandlerForTests(id, &RecordId));
    }

    void TearDown() override
    {
        for (std::size_t i = 0; i < std::size(kIds); ++i)
            (void)SetPacketHandlerForTests(kIds[i], m_saved[i]);
        ShutDownNetwork();
        // The keep-alive keeps a time stamp between calls. Outside the world SendKeepAlive only
        // moves it to the current time, so clearing the flag, setting the clock to 0 and calling
        // it once brings the stamp back to the start for the next test.
        g_inWorld = false;
        SetTickTime(0, 0);
        SendKeepAlive();
    }

    // The ids these tests send through RecordId. 0x04 has no row in the dispatch table, and 0x33
    // is left out so that its real handler runs.
    static constexpr uint8_t kIds[] = {0x78, 0x8C, 0xA9, 0x1B, 0x73, 0xBF, 0x04};
    std::vector<PacketHandler> m_saved;
};

TEST_F(DispatcherTest, TheTableHasEveryHandledIdOnce)
{
    std::set<uint8_t> ids;
    for (const DispatchRow& row : kDispatchTable)
    {
        // insert reports false in second when the id is already there, which exposes a duplicate
        // row.
        EXPECT_TRUE(ids.insert(row.id).second) << int{row.id};
        EXPECT_TRUE(HasPacketTableRow(row.id)) << int{row.id};
    }
    EXPECT_EQ(kDispatchRowCount, 132u);
    EXPECT_TRUE(ids.contains(0x33));
    EXPECT_FALSE(ids.contains(0x04));
}

TEST_F(DispatcherTest, ABackgroundSessionInTheGamePhaseGetsOnlyTheFilteredIds)
{
    CGameConnection* const current = CreateGameConnection();
    (void)CreateShardSession(current);
    // Unlike CreateGameConnection, this does not replace the current connection, so its session
    // stays in the background.
    CGameConnection* const background = NewGameConnection();
    CShardSession* const backgroundSession = CreateShardSession(background);
    background->SetGamePhase(true);

    const struct
    {
        uint8_t id;
        bool handled;
    } cases[] = {{0x78, false}, {0x8C, true}, {0xA9, true}, {0x1B, true}, {0x73, true}, {0xBF, true}};
    for (const auto& c : cases)
    {
        g_handled.clear();
        // At least three bytes, room for an id and a two-byte length, even where the table gives a
        // smaller fixed length.
        std::vector<uint8_t> bytes(std::max<std::size_t>(FixedPacketLength(c.id), 3), 0);
        bytes[0] = c.id;
        background->DispatchPacket(bytes);
        EXPECT_EQ(!g_handled.empty(), c.handled) << int{c.id};
        if (c.handled)
        {
            // The handler must see the session that owns the connection, not the one that is
            // current.
            EXPECT_EQ(g_sessionSeen, backgroundSession);
        }
    }
    // Dropped packets are not counted either.
    EXPECT_EQ(background->m_receiveStatistics.byId[0x78].packets, 0u);
    EXPECT_EQ(background->m_receiveStatistics.byId[0x8C].packets, 1u);

    // Still in the login phase, nothing is filtered.
    background->SetGamePhase(false);
    // The same id 0x78 that was dropped above now gets through, so the filter depends on the phase
    // as well as on the session.
    g_handled.clear();
    std::vector<uint8_t> incoming(3, 0);
    incoming[0] = 0x78;
    background->DispatchPacket(incoming);
    EXPECT_EQ(g_handled, std::vector<uint8_t>{0x78});
}

// The unknown packet must do no more than raise its counter. For pause control the second byte
// decides: 0 releases and 1 pauses.
TEST_F(DispatcherTest, AnIdWithoutARowIsCountedAndIgnoredAndPauseControlPauses)
{
    CGameConnection* const connection = CreateGameConnection();
    (void)SetPacketHandlerForTests(0x04, nullptr);
    const std::vector<uint8_t> unknown = {0x04, 0x00};
    connection->DispatchPacket(unknown);
    EXPECT_TRUE(g_handled.empty());
    EXPECT_EQ(connection->m_receiveStatistics.byId[0x04].packets, 1u);

    const std::vector<uint8_t> release = {0x33, 0x00};
    connection->DispatchPacket(release);
    EXPECT_FALSE(connection->IsPaused());
    const std::vector<uint8_t> pause = {0x33, 0x01};
    connection->DispatchPacket(pause);
    EXPECT_TRUE(connection->IsPaused());
}

TEST_F(DispatcherTest, AFullSendBufferTakesNoFurtherPacket)
{
    CGameConnection* const connection = CreateGameConnection();
    // 0xFFFF is the largest value the two length bytes can hold. These 65535 bytes and the single
    // one after them fill the buffer to exactly 65536, so the last byte of room is still usable.
    std::vector<uint8_t> big(0xFFFF, 0);
    big[0] = 0x12;
    big[1] = 0xFF;
    big[2] = 0xFF;
    ASSERT_TRUE(SendPacket(big));
    const std::vector<uint8_t> one = {0x29};
    ASSERT_TRUE(SendPacket(one));
    EXPECT_EQ(connection->SendLength(), 65536u);
    const std::vector<uint8_t> more = {0x29};
    // A refused packet leaves the queue as it was; nothing is queued in part.
    EXPECT_FALSE(SendPacket(more));
    EXPECT_EQ(connection->SendLength(), 65536u);
    // A packet shorter than its own length is not queued.
    const std::vector<uint8_t> cut = {0x02, 0x01};
    // This ends the connection used above, so the checks below ask for the current one instead of
    // using the old pointer.
    ShutDownNetwork();
    (void)CreateGameConnection();
    EXPECT_FALSE(SendPacket(cut));
    EXPECT_EQ(GetCurrentConnection()->SendLength(), 0u);
}

TEST_F(DispatcherTest, KeepAliveGoesOutAfterMoreThanSixtySecondsInTheWorld)
{
    CGameConnection* const connection = CreateGameConnection();
    SetTickTime(0, 1000);
    SendKeepAlive(); // not in the world: the stamp follows the clock
    g_inWorld = true;
    // Exactly 60 seconds after the stamp of 1000 is not enough. At 1061 the difference is 61 and
    // the packet goes out.
    SetTickTime(0, 1060);
    SendKeepAlive();
    EXPECT_EQ(connection->SendLength(), 0u);
    SetTickTime(0, 1061);
    SendKeepAlive();
    EXPECT_EQ(std::vector<uint8_t>(connection->SendBuffer().begin(), connection->SendBuffer().end()),
              (std::vector<uint8_t>{0x73, 0x00}));
    // Sending moved the stamp to 1061, so one second later nothing is added to the two bytes
    // already queued.
    SetTickTime(0, 1062);
    SendKeepAlive();
    EXPECT_EQ(connection->SendLength(), 2u);
}

TEST_F(DispatcherTest, ASessionRemovedDuringAPassStaysReadableUntilTheNextPass)
{
    CGameConnection* const connection = CreateGameConnection();
    const CLiveRef<CGameConnection> connectionRef(connection);
    CShardSession* const session = CreateShardSession(connection);
    SetProcessedSession(session);
    g_sessionActive = false;
    // The session leaves the live list at once, but its memory is kept, because code further up in
    // the same pass may still hold the pointer.
    connection->OnConnectionLost("");
    EXPECT_FALSE(IsLiveShardSession(session));
    EXPECT_EQ(session->connection, connection); // still readable
    EXPECT_TRUE(IsLiveConnection(connectionRef));
    // The next pass deletes what was set aside, so session and connection must not be followed
    // after this. A fresh connection becomes the current one.
    PumpNetwork();
    EXPECT_FALSE(IsLiveConnection(connectionRef));
    EXPECT_NE(GetCurrentConnection(), nullptr);
}

TEST_F(DispatcherTest, ThePumpRunsARequestedRelayOnceForItsSession)
{
    // The game server is not at the client's own address: the relay opens a fresh connection keyed by
    // the relay key and sends the game login on it.
    testshard::CTestShard shard;
    ASSERT_TRUE(shard.Listen());
    testshard::CShardScript script;
    script.Accept().GamePhase(1).Expect(0x91);
    shard.Start(script);
    platform::SetLocalIpv4AddressForTests(0x0A000009u);
    SetConnectionSeed(0x0BADF00Du);
    CShardSession* const session = CreateShardSession(CreateGameConnection());
    // The relay request is stored for the session being processed, so one has to be set around the
    // call.
    SetProcessedSession(session);
    RequestRelayConnect(0x7F000001u, shard.Port());
    // Cleared again, so the check after the pass shows that the pump does not leave a processed
    // session behind.
    SetProcessedSession(nullptr);
    PumpNetwork();
    EXPECT_FALSE(session->relayPending);
    EXPECT_EQ(GetProcessedSession(), nullptr);
    // The shard works at its own pace, so passes are repeated until it is done, but at most 200
    // times so that a failure cannot hang the test.
    for (int pass = 0; pass < 200 && !shard.IsDone(); ++pass)
        PumpNetwork();
    EXPECT_TRUE(shard.Finish()) << shard.Failure();
    EXPECT_EQ(shard.Seed(), 0x0BADF00Du);
    const std::vector<testshard::Bytes> received = shard.Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0][0], 0x91);
    PumpNetwork(); // nothing pending: no second connection
    EXPECT_EQ(shard.Received().size(), 1u);
    shard.Stop();
    platform::SetLocalIpv4AddressForTests(std::nullopt);
}

// Neither connection is open, yet one pass reports only the first as lost. The walk stops there,
// and the second session stays live until a later pass.
TEST_F(DispatcherTest, AClosedSessionConnectionIsReportedLostAndStopsTheWalk)
{
    CGameConnection* const first = CreateGameConnection();
    CShardSession* const firstSession = CreateShardSession(first); // never connected: closed
    CGameConnection* const second = NewGameConnection();
    CShardSession* const secondSession = CreateShardSession(second);
    g_sessionActive = false;
    PumpNetwork();
    EXPECT_FALSE(IsLiveShardSession(firstSession));
    EXPECT_TRUE(IsLiveShardSession(secondSession));
    // The current one was lost and another session remains: it becomes current.
    EXPECT_EQ(GetCurrentConnection(), second);
}

} // namespace
