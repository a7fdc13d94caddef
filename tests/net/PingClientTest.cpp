// The ping client against the test shard's UDP echo: response times and losses with an echo that drops,
// one that is slow and one that never answers, on a clock the test moves.

#include "net/PingClient.h"

#include "net/CipherConstants.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "testshard/LoginRoad.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace
{

std::atomic<uint32_t> g_clock{100000};
uint32_t TestClock()
{
    return g_clock.load();
}

std::atomic<int> g_callbacks{0};
void CountCallback(int /*argument*/)
{
    ++g_callbacks;
}

constexpr uint32_t kLoopback = 0x7F000001u;

class PingClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_settings =
            std::filesystem::temp_directory_path() / ("zq-ping-" + std::to_string(::getpid()) + ".txt");
        platform::SetSettingsFileForTests(m_settings.string());
        g_clock = 100000;
        g_callbacks = 0;
        platform::SetTickSource(TestClock);
    }
    void TearDown() override
    {
        DestroyPingClient();
        m_echo.Stop();
        platform::SetTickSource(nullptr);
        platform::SetSettingsFileForTests("");
        std::filesystem::remove(m_settings);
    }

    CPingClient* StartWithEcho(testshard::RoadOptions options)
    {
        options.pingEcho = true;
        EXPECT_TRUE(m_echo.Start(options));
        EXPECT_TRUE(
            platform::WriteSetting(kNetworkSettingsKey, "PingPort", std::to_string(m_echo.PingPort())));
        CPingClient* const client = ResetPingClient();
        EXPECT_EQ(client->AddTarget(kLoopback), 1);
        return client;
    }

    static bool WaitFor(const std::function<bool()>& done, const uint32_t ms = 5000)
    {
        const auto start = std::chrono::steady_clock::now();
        while (!done())
        {
            if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(ms))
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Moves the clock past the probe interval and waits for the probe to leave; then moves the clock by
    // the reply time and lets the echo come back.
    static void Probe(const PingTarget& target, const uint32_t replyMs, const bool expectReply)
    {
        const uint32_t sent = target.probesSent.load();
        const uint32_t replies = target.repliesReceived.load();
        g_clock += CPingClient::kProbeIntervalMs + 1;
        ASSERT_TRUE(WaitFor([&] { return target.probesSent.load() == sent + 1; }));
        g_clock += replyMs;
        if (expectReply)
            ASSERT_TRUE(WaitFor([&] { return target.repliesReceived.load() == replies + 1; }));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }

    testshard::CLoginRoadServer m_echo;
    std::filesystem::path m_settings;
};

TEST_F(PingClientTest, RepliesGiveTheSmallestLargestAndAverageTimes)
{
    testshard::RoadOptions options;
    options.pingDelayMs = 400; // slow: the clock is moved on before the echo returns
    CPingClient* const client = StartWithEcho(options);
    const PingTarget& target = *client->GetTarget(0);
    EXPECT_EQ(target.smallestMs.load(), 1000u);
    // Replies after 100, 300 and 200 ms: smallest 100, largest 300, average (100 + 300 + 200) / 3 = 200
    // in the running form ((t + n x avg) / (n + 1)): 100, then 200, then 200.
    Probe(target, 100, true);
    Probe(target, 300, true);
    Probe(target, 200, true);
    EXPECT_EQ(target.probesSent.load(), 3u);
    EXPECT_EQ(target.repliesReceived.load(), 3u);
    EXPECT_EQ(target.smallestMs.load(), 100u);
    EXPECT_EQ(target.largestMs.load(), 300u);
    EXPECT_EQ(target.averageMs.load(), 200u);
}

TEST_F(PingClientTest, ALossyEchoCountsEveryProbeButOnlyTheReplies)
{
    testshard::RoadOptions options;
    options.pingDropEvery = 2; // the 2nd and 4th probes go unanswered
    CPingClient* const client = StartWithEcho(options);
    const PingTarget& target = *client->GetTarget(0);
    Probe(target, 10, true);
    Probe(target, 10, false);
    Probe(target, 10, true);
    Probe(target, 10, false);
    EXPECT_EQ(target.probesSent.load(), 4u);
    EXPECT_EQ(target.repliesReceived.load(), 2u);
}

TEST_F(PingClientTest, ASilentEchoLeavesRepliesAtZeroAndTheCallbackStillRunsEveryFiveSeconds)
{
    testshard::RoadOptions options;
    options.pingSilent = true;
    CPingClient* const client = StartWithEcho(options);
    client->SetResultCallback(&CountCallback);
    const PingTarget& target = *client->GetTarget(0);
    for (int i = 0; i < 3; ++i)
        Probe(target, 0, false);
    EXPECT_EQ(target.probesSent.load(), 3u);
    EXPECT_EQ(target.repliesReceived.load(), 0u);
    EXPECT_EQ(target.smallestMs.load(), 1000u);
    // More than 5 s passed before each probe: the callback ran each time without any datagram.
    EXPECT_GE(g_callbacks.load(), 3);
}

TEST_F(PingClientTest, TheHundredAndTwentyNinthTargetIsRefused)
{
    CPingClient* const client = ResetPingClient();
    for (int i = 1; i <= 128; ++i)
        EXPECT_EQ(client->AddTarget(kLoopback), i);
    EXPECT_EQ(client->AddTarget(kLoopback), -1);
    EXPECT_EQ(client->GetTarget(128), nullptr);
    EXPECT_NE(client->GetTarget(127), nullptr);
}

} // namespace
