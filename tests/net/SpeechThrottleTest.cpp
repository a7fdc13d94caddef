// The speech budget: what goes out at once, what waits and the order it leaves in.

#include "net/SpeechThrottle.h"

#include "app/SpeechQueue.h"
#include "comm/SpeechSending.h"
#include "core/ClientConfig.h"
#include "support/RecordingPacketSink.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

class SpeechThrottleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedLimit = g_clientConfig.spamLimit;
        g_clientConfig.spamLimit = 30;
        g_speechBudget = {};
        ClearQueuedSpeech();
    }
    void TearDown() override
    {
        ClearQueuedSpeech();
        g_speechBudget = {};
        g_clientConfig.spamLimit = m_savedLimit;
    }

    static void Say(const std::string& text)
    {
        SendSpeechA(text.c_str(), static_cast<int32_t>(text.size()), 0);
    }

    // The speech requests sent, by their length: each carries its text as UTF-16 after a fixed head, so
    // lines of different lengths tell their order.
    [[nodiscard]] std::vector<size_t> SentSizes() const
    {
        std::vector<size_t> sizes;
        for (const std::vector<uint8_t>& packet : m_sink.sent)
            sizes.push_back(packet.size());
        return sizes;
    }

    testsupport::CRecordingPacketSink m_sink;
    int32_t m_savedLimit = 30;
};

TEST_F(SpeechThrottleTest, ALongLineGoesAtOnceAndTheNextWaitsForTheDrain)
{
    Say(std::string(40, 'a')); // the budget (0) is below 30 before the line
    EXPECT_EQ(m_sink.sent.size(), 1u);
    Say("second");
    EXPECT_EQ(m_sink.sent.size(), 1u);
    EXPECT_EQ(QueuedSpeechCount(), 1u);
    // 40 units drain at 30 a second: after 333 ms 9 are gone (9.99; 31 left), after 367 ms 11 (29 left).
    DrainSpeechBudget(0, 30);
    DrainSpeechBudget(333, 30);
    FlushSpeechQueue();
    EXPECT_EQ(m_sink.sent.size(), 1u);
    DrainSpeechBudget(367, 30);
    FlushSpeechQueue();
    EXPECT_EQ(m_sink.sent.size(), 2u);
    EXPECT_EQ(QueuedSpeechCount(), 0u);
}

TEST_F(SpeechThrottleTest, QueuedLinesLeaveInTheOrderTheyWereTyped)
{
    AddSpeechCost(30);
    Say("one");
    Say("three");
    QueueSpeech("fourth", 0);
    Say("a");
    ASSERT_TRUE(m_sink.sent.empty());
    g_speechBudget.count = 0;
    FlushSpeechQueue();
    const std::vector<size_t> sizes = SentSizes();
    ASSERT_EQ(sizes.size(), 4u);
    // 3, 5, 6 and 1 characters: each line two bytes per character longer or shorter than the last.
    EXPECT_EQ(sizes[1], sizes[0] + 4);
    EXPECT_EQ(sizes[2], sizes[0] + 6);
    EXPECT_EQ(sizes[3], sizes[0] - 4);
}

} // namespace
