// A typed line goes to the test shard as 0xAD over a loopback socket; the shard's 0xAE answer comes back
// through the real pump and dispatcher and shows over the player and in the journal.

#include "comm/SpeechEntry.h"
#include "comm/SpeechTestSupport.h"
#include "net/GameConnection.h"
#include "net/NetworkPump.h"
#include "net/ShardSession.h"
#include "platform/Socket.h"
#include "testshard/TestShard.h"

#include <string>
#include <vector>

namespace
{

using testshard::Bytes;

constexpr uint32_t kLoopback = 0x7F000001u;
constexpr uint32_t kPlayerSerial = 0x1000; // EnterWorld's player

// Builds the exact 0xAD packet the client must send, so the test can compare all its bytes at
// once. The text goes high byte first and ends with a zero unit.
Bytes SpeechRequest(const std::u16string& text)
{
    Bytes packet = {0xAD, 0, 0, 0, 0, 52, 0, 3, 'e', 'n', 'u', 0};
    for (const char16_t unit : text)
        packet.insert(packet.end(), {static_cast<uint8_t>(unit >> 8), static_cast<uint8_t>(unit)});
    packet.insert(packet.end(), {0, 0});
    // Only the low length byte is written, so the packet must stay under 256 bytes: "hello shard"
    // gives 12 + 22 + 2 = 36.
    packet[2] = static_cast<uint8_t>(packet.size());
    return packet;
}

Bytes SpeechFromShard(const std::u16string& text)
{
    // Bytes 3 to 6 hold serial 0x00001000, the same as kPlayerSerial, which is what puts the
    // answer over the player.
    Bytes packet = {0xAE, 0, 0, 0, 0, 0x10, 0x00, 0x01, 0x90, 0, 0, 52, 0, 3, 'e', 'n', 'u', 0};
    const std::string name = "Tester";
    // The name field has a fixed width: "Tester" fills 6 bytes and 24 zeros follow, so the text
    // starts at byte 48.
    Bytes field(30, 0);
    std::copy(name.begin(), name.end(), field.begin());
    packet.insert(packet.end(), field.begin(), field.end());
    for (const char16_t unit : text)
        packet.insert(packet.end(), {static_cast<uint8_t>(unit >> 8), static_cast<uint8_t>(unit)});
    packet.insert(packet.end(), {0, 0});
    packet[2] = static_cast<uint8_t>(packet.size());
    return packet;
}

class SpeechLoopbackTest : public SpeechTest
{
protected:
    void SetUp() override
    {
        SpeechTest::SetUp();
        SetPacketSink(nullptr); // the real connection this time
        platform::SetLocalIpv4AddressForTests(kLoopback);
        SetConnectionSeed(0);
        g_sessionActive = true;
        ASSERT_TRUE(m_shard.Listen());
        CreateSpeechEntry();
    }
    void TearDown() override
    {
        DeleteSpeechEntry();
        m_shard.Stop();
        ShutDownNetwork();
        g_sessionActive = false;
        platform::SetLocalIpv4AddressForTests(std::nullopt);
        SpeechTest::TearDown();
    }
    // The test clock stands still: pump a bounded number of rounds.
    template <typename Condition> static bool PumpUntil(Condition condition)
    {
        // The condition is tested before each round, so no pumping happens once it holds; an
        // answer that never comes ends in false after 5000 rounds instead of a hang.
        for (int round = 0; round < 5000 && !condition(); ++round)
            PumpNetwork();
        return condition();
    }

    testshard::CTestShard m_shard;
};

TEST_F(SpeechLoopbackTest, ATypedLineIsSentAndTheAnswerShowsOverThePlayer)
{
    testshard::CShardScript script;
    // The answer is built beforehand and does not depend on what the client typed, so the received
    // bytes are checked separately below.
    script.Accept().GamePhase(1).Expect(0xAD).Send(SpeechFromShard(u"hello shard"));
    m_shard.Start(script);
    CGameConnection* const connection = CreateGameConnection();
    static_cast<void>(CreateShardSession(connection));
    // The seed mode and game phase are set before Connect, to match the game phase the script
    // plays right after accepting.
    connection->SetSeedMode(1);
    connection->SetGamePhase(true);
    ASSERT_TRUE(connection->Connect(kLoopback, m_shard.Port()));

    // The carriage return submits the line; it is not part of the text in the expected packet.
    for (const char16_t key : std::u16string(u"hello shard\r"))
        ASSERT_TRUE(SendKeyToSpeechEntry(key));
    ASSERT_TRUE(PumpUntil([] { return g_journalCount > 0; })) << m_shard.Failure();
    ASSERT_TRUE(m_shard.Finish()) << m_shard.Failure();
    const std::vector<Bytes> received = m_shard.Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], SpeechRequest(u"hello shard"));
    EXPECT_EQ(JournalLines(), std::vector<std::string>{"Tester: hello shard"});
    const auto* const bark = dynamic_cast<const CUnicodeBarkGump*>(GetNewestBark(g_playerMobile));
    ASSERT_NE(bark, nullptr);
    EXPECT_EQ(bark->GetWideText(), u"hello shard");
    EXPECT_EQ(g_playerMobile->GetSerial(), kPlayerSerial);
}

} // namespace
