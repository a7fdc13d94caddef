// The connection, the pump and the dispatcher against the test shard over loopback sockets.

#include "core/ClientConfig.h"
#include "gump/GumpManager.h"
#include "gump/WaitingGump.h"
#include "net/GameConnection.h"
#include "net/NetworkPump.h"
#include "net/PacketBuilders.h"
#include "net/PacketDispatcher.h"
#include "net/PacketStream.h"
#include "net/ShardSession.h"
#include "platform/Clock.h"
#include "platform/Socket.h"
#include "support/ClosedTcpPort.h"
#include "testshard/TestShard.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace
{

using testshard::Bytes;

// Both the address the tests connect to and the client's own address as set in SetUp, with the
// first octet in the high byte.
constexpr uint32_t kLoopback = 0x7F000001u;

// Copies of the dispatched packets in the order they arrived. Tests that run several exchanges
// clear it before each one.
std::vector<Bytes> g_dispatched;
// The "Connection lost" boxes open now.
int LostBoxes()
{
    int count = 0;
    // Boxes are recognised by type and by text, so a waiting gump with another message is not
    // counted.
    for (CGump* gump = g_topGump; gump != nullptr; gump = gump->m_next)
        if (const auto* const box = dynamic_cast<CWaitingGump*>(gump);
            box != nullptr && box->Text8() == "Connection lost")
            ++count;
    return count;
}

void CloseLostBoxes()
{
    CloseAllGumpsExceptGameArea();
    // Cleared along with the gumps, so that the global cannot go on pointing at a box that has
    // just been closed.
    g_loginMessageBox = nullptr;
}

void RecordPacket(const std::span<const uint8_t> packet)
{
    // The span is only a view of the bytes, so they are copied to be compared after the handler
    // has returned.
    g_dispatched.emplace_back(packet.begin(), packet.end());
}

// Runs the client's network code on the test thread against a scripted shard. Packet handlers are
// global, so SetUp swaps in RecordPacket and TearDown puts the old ones back.
class ConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An edit server address turns encryption off, so one left by an earlier test would change
        // what goes on the wire.
        g_clientConfig.editServer = {};
        platform::SetLocalIpv4AddressForTests(kLoopback);
        // With a seed of zero the shard receives the client's own address as the seed, which the
        // login test checks.
        SetConnectionSeed(0);
        g_dispatched.clear();
        InitGumpManager();
        g_sessionActive = true;
        g_suppressConnectionLost = false;
        // Pause control keeps its real handler and is therefore never recorded. MixedPackets
        // leaves that id out for the same reason; otherwise the counts the tests wait for would
        // not be reached.
        for (int id = 0; id < 256; ++id)
            if (id != kPauseControlPacket)
                m_saved[id] = SetPacketHandlerForTests(static_cast<uint8_t>(id), &RecordPacket);
        // Listening comes before the test body, since the tests need the shard's port to connect.
        ASSERT_TRUE(m_shard.Listen());
    }

    void TearDown() override
    {
        m_shard.Stop();
        ShutDownNetwork();
        for (int id = 0; id < 256; ++id)
            if (id != kPauseControlPacket)
                (void)SetPacketHandlerForTests(static_cast<uint8_t>(id), m_saved[id]);
        // The boxes are closed while the gump manager still exists.
        CloseLostBoxes();
        ShutdownGumpManager();
        g_sessionActive = false;
        platform::SetLocalIpv4AddressForTests(std::nullopt);
    }

    // A session with a current connection to the shard.
    CGameConnection* Open(const bool gamePhase, const int seedMode = 1)
    {
        CGameConnection* const connection = CreateGameConnection();
        (void)CreateShardSession(connection);
        // Mode and phase are set before Connect, so they are already in place when the connection
        // is made.
        connection->SetSeedMode(seedMode);
        connection->SetGamePhase(gamePhase);
        // A failed connect is recorded but the pointer is still returned, because ASSERT cannot be
        // used in a function with a result.
        EXPECT_TRUE(connection->Connect(kLoopback, m_shard.Port()));
        return connection;
    }

    // Pumps until the condition holds, a second at most.
    template <typename Condition> bool PumpUntil(Condition condition)
    {
        // The condition is tested before each pass, so one that already holds returns true without
        // pumping. The loop ends with false when time runs out, leaving the caller to report the
        // shard's failure text.
        const uint32_t start = platform::Ticks();
        while (!condition())
        {
            if (platform::Ticks() - start > 1000)
                return false;
            PumpNetwork();
        }
        return true;
    }

    // The client has to be pumped while the shard works through its script, since the shard can
    // only read what the client has sent.
    bool PumpUntilShardDone()
    {
        return PumpUntil([this] { return m_shard.IsDone(); });
    }

    testshard::CTestShard m_shard;
    // The entry for pause control stays null; TearDown skips the same id and so never installs it.
    std::array<PacketHandler, 256> m_saved{};
};

// The tests build several packets in one buffer, so each is copied out before the next overwrites
// it.
Bytes ToBytes(const std::span<const uint8_t> packet)
{
    return {packet.begin(), packet.end()};
}

// The result can hold fewer than count packets, so callers wait for the size of the returned
// vector and not for the number they asked for.
std::vector<Bytes> MixedPackets(const uint32_t seed, const int count)
{
    std::vector<Bytes> packets;
    for (Bytes& packet : test_support::MakeMixedPackets(seed, count))
        if (packet[0] != kPauseControlPacket)
            packets.push_back(std::move(packet));
    return packets;
}

TEST_F(ConnectionTest, LoginPhaseExchangeIsEncipheredOutAndPlainIn)
{
    testshard::CShardScript script;
    const Bytes refused = {0x82, 0x03};
    script.Accept().Expect(0x80).Expect(0xA0).Send(refused);
    m_shard.Start(script);
    CGameConnection* const connection = Open(false);
    ASSERT_TRUE(connection->IsEncryptionOn());

    std::array<uint8_t, 64> buffer{};
    const Bytes login = ToBytes(BuildAccountLoginPacket(buffer, "account", "secret", 7));
    ASSERT_TRUE(SendPacket(login));
    // Enciphered at once, so the queued bytes differ from the packet.
    EXPECT_NE(ToBytes(connection->SendBuffer()), login);
    const Bytes select = ToBytes(BuildSelectServerPacket(buffer, 2));
    ASSERT_TRUE(SendPacket(select));

    ASSERT_TRUE(PumpUntil([] { return g_dispatched.size() == 1; })) << m_shard.Failure();
    ASSERT_TRUE(m_shard.Finish()) << m_shard.Failure();
    // The connection seed was set to zero in SetUp, so the local address took its place.
    EXPECT_EQ(m_shard.Seed(), kLoopback);
    EXPECT_EQ(m_shard.Received(), (std::vector<Bytes>{login, select}));
    EXPECT_EQ(g_dispatched, std::vector<Bytes>{refused});
}

TEST_F(ConnectionTest, GamePhaseExchangeIsEncipheredOutAndCompressedIn)
{
    constexpr uint32_t kRelayKey = 0x12345678u;
    // The seed is set before Open, because the shard learns it from the connection and deciphers
    // the game login with it.
    SetConnectionSeed(kRelayKey);
    const std::vector<Bytes> fromShard = MixedPackets(11, 24);
    testshard::CShardScript script;
    script.Accept().GamePhase(1).Expect(0x91).Send(fromShard).Expect(0x73).Expect(0x02);
    m_shard.Start(script);
    Open(true, 1);

    std::array<uint8_t, 128> buffer{};
    const Bytes login = ToBytes(BuildGameServerLoginPacket(buffer, kRelayKey, "account", "secret"));
    ASSERT_TRUE(SendPacket(login));
    // Waiting for the shard's packets first shows that it accepted the game login, as its script
    // sends them only after 0x91.
    ASSERT_TRUE(PumpUntil([&] { return g_dispatched.size() == fromShard.size(); })) << m_shard.Failure();
    EXPECT_EQ(g_dispatched, fromShard);

    // More than one key-stream block goes out, so the block is renewed on the way.
    const Bytes ping = ToBytes(BuildPingPacket(buffer, 0));
    ASSERT_TRUE(SendPacket(ping));
    std::vector<Bytes> sent{login, ping};
    for (int i = 0; i < 40; ++i)
    {
        const Bytes move =
            ToBytes(BuildMoveRequestPacket(buffer, 1, static_cast<uint8_t>(i + 1), 0xA1B2C3D4u));
        ASSERT_TRUE(SendPacket(move));
        sent.push_back(move);
    }
    ASSERT_TRUE(PumpUntilShardDone()) << m_shard.Failure();
    ASSERT_TRUE(m_shard.Finish()) << m_shard.Failure();
    EXPECT_EQ(m_shard.Seed(), kRelayKey);
    const std::vector<Bytes> received = m_shard.Received();
    // Guards the three indexes below; the shard may have taken in more than these packets.
    ASSERT_GE(received.size(), 3u);
    EXPECT_EQ(received[0], login);
    EXPECT_EQ(received[1], ping);
    // The shard stopped at the first move; the rest are on their way, deciphered the same way.
    EXPECT_EQ(received[2], sent[2]);
    m_shard.Stop();
}

TEST_F(ConnectionTest, PacketsAreTheSameHoweverTheStreamIsSplit)
{
    for (const bool gamePhase : {false, true})
    {
        for (int mode = 0; mode < 3; ++mode)
        {
            SCOPED_TRACE(testing::Message() << "game phase " << gamePhase << ", split mode " << mode);
            g_dispatched.clear();
            // Each mode has its own packet seed, 40 to 42, and mode 1 uses 8 packets where the
            // others use 30.
            const std::vector<Bytes> packets =
                MixedPackets(static_cast<uint32_t>(40 + mode), mode == 1 ? 8 : 30);
            Bytes wire;
            for (const Bytes& packet : packets)
                wire.insert(wire.end(), packet.begin(), packet.end());
            // Chunk sizes are counted in the bytes that go on the wire; in the game phase they cut the
            // compressed stream, which is about as long.
            const std::vector<std::size_t> chunks = test_support::MakeSplits(wire.size(), mode, 7);
            testshard::CShardScript script;
            script.Accept();
            if (gamePhase)
                script.GamePhase(1);
            script.Send(packets, chunks);
            m_shard.Start(script);
            Open(gamePhase, 1);
            // The test is >= so that surplus packets end the wait and show up in the comparison
            // below, instead of running into the time limit.
            ASSERT_TRUE(PumpUntil([&] { return g_dispatched.size() >= packets.size(); }))
                << m_shard.Failure();
            EXPECT_EQ(g_dispatched, packets);
            m_shard.Stop();
            // The fixture's TearDown comes only after the whole test, so each round has to drop
            // its own connection before the next one opens another.
            ShutDownNetwork();
        }
    }
}

struct PeerFault
{
    const char* name;
    bool gamePhase;
    // Goes through SendRaw, which does not compress, so entries for the game phase that need valid
    // compression are compressed beforehand.
    Bytes raw; // sent after one good packet
    bool closeAfter;
};

TEST_F(ConnectionTest, ABrokenPeerIsReportedLostAndTheClientGoesOn)
{
    const Bytes good = {0x55};
    Bytes flood(20000, 0x00); // in the game phase: 80,000 zero bytes without an end symbol
    // Every bit string decodes; a broken game stream is one whose packets do not match the table.
    Bytes shortPacket;
    // The length field says 0x000A, ten bytes, but the packet ends after five.
    testshard::CompressPacket(Bytes{0x1C, 0x00, 0x0A, 0x01, 0x02}, shortPacket);
    Bytes unknownId;
    testshard::CompressPacket(Bytes{0xF0, 0x01}, unknownId);
    // The first two faults show only when the shard closes, since until then more bytes could
    // still come. The others must be detected from the bytes alone, with the connection still open
    // on the shard's side. A length of 2 is impossible because the id and the length field already
    // take three bytes.
    const PeerFault faults[] = {
        {"closes in the middle of a packet", false, {0x1C, 0x00, 0x20, 0x01}, true},
        {"closes in the game phase", true, {0x7B}, true},
        {"sends an id without a length", false, {0xF3, 0x00}, false},
        {"declares a length below 3", false, {0x1C, 0x00, 0x02}, false},
        {"sends a game packet shorter than its length", true, shortPacket, false},
        {"sends a game packet with an id without a length", true, unknownId, false},
        {"floods a packet that never ends", true, flood, false},
    };
    for (const PeerFault& fault : faults)
    {
        SCOPED_TRACE(fault.name);
        g_dispatched.clear();
        // Starts the count from zero, so a box from the previous fault cannot satisfy the wait
        // below.
        CloseLostBoxes();
        testshard::CShardScript script;
        script.Accept();
        if (fault.gamePhase)
            script.GamePhase(1);
        script.Send(good).SendRaw(fault.raw);
        if (fault.closeAfter)
            script.Close();
        m_shard.Start(script);
        CGameConnection* const connection = Open(fault.gamePhase, 1);
        // Taken while the connection is alive. After the next pass the raw pointer must not be
        // followed any more, and this reference is what can still be asked.
        const CLiveRef<CGameConnection> connectionRef(connection);
        ASSERT_TRUE(PumpUntil([] { return LostBoxes() > 0; })) << m_shard.Failure();
        EXPECT_EQ(LostBoxes(), 1);
        // The good packet ahead of the fault is delivered, and nothing of the broken one reaches a
        // handler.
        EXPECT_EQ(g_dispatched, std::vector<Bytes>{good});
        EXPECT_TRUE(ShardSessions().empty());
        EXPECT_FALSE(connection->IsOpen());
        // The lost connection goes at the next pass and a fresh one takes its place; the box is not
        // opened twice.
        PumpNetwork();
        EXPECT_EQ(LostBoxes(), 1);
        EXPECT_FALSE(IsLiveConnection(connectionRef));
        ASSERT_NE(GetCurrentConnection(), nullptr);
        EXPECT_FALSE(GetCurrentConnection()->IsOpen());
        m_shard.Stop();
        ShutDownNetwork();
    }
}

TEST_F(ConnectionTest, AFloodOfGoodPacketsIsDeliveredWhole)
{
    std::vector<Bytes> packets;
    std::mt19937 random(3);
    // 3000 packets of three bytes are 9000 bytes once decompressed. A large amount of data must
    // not be taken for the endless packet tested above.
    for (int i = 0; i < 3000; ++i)
        packets.push_back({0x22, static_cast<uint8_t>(random()), static_cast<uint8_t>(random())});
    testshard::CShardScript script;
    script.Accept().GamePhase(1).Send(packets);
    m_shard.Start(script);
    Open(true, 1);
    ASSERT_TRUE(PumpUntil([&] { return g_dispatched.size() >= packets.size(); })) << m_shard.Failure();
    EXPECT_EQ(g_dispatched, packets);
    EXPECT_EQ(LostBoxes(), 0);
}

TEST_F(ConnectionTest, ConnectingToAClosedPortFailsAtOnce)
{
    const testsupport::ClosedTcpPort closed;
    // Without a valid port number the refusal below would prove nothing about a closed port.
    ASSERT_NE(closed.Port(), 0);
    CGameConnection* const connection = CreateGameConnection();
    EXPECT_FALSE(connection->Connect(kLoopback, closed.Port()));
    EXPECT_FALSE(connection->IsOpen());
}

TEST_F(ConnectionTest, WithAnEditServerNothingIsEnciphered)
{
    // Set before the connection is made, so that Connect already sees it.
    g_clientConfig.editServer.address = kLoopback;
    CGameConnection* const connection = CreateGameConnection();
    (void)CreateShardSession(connection);
    ASSERT_TRUE(connection->Connect(kLoopback, m_shard.Port()));
    EXPECT_FALSE(connection->IsEncryptionOn());
    std::array<uint8_t, 8> buffer{};
    const Bytes ping = ToBytes(BuildPingPacket(buffer, 9));
    ASSERT_TRUE(SendPacket(ping));
    // No pass has run since the packet was queued, so its bytes are still in the buffer and can be
    // compared.
    EXPECT_EQ(ToBytes(connection->SendBuffer()), ping);
    g_clientConfig.editServer = {};
}

} // namespace
