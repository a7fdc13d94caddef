// The speech budget: what goes out at once, what waits, the order it leaves in, and the queued-time notice.

#include "net/SpeechThrottle.h"

#include "app/ClientConfig.h"
#include "app/SpeechQueue.h"
#include "comm/CommServices.h"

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
        SpeechSenders senders;
        // The senders of the speech subsystem charge the budget for what they send.
        senders.narrow = [this](const std::string_view text, uint32_t)
        {
            sent.emplace_back(text);
            AddSpeechCost(static_cast<int32_t>(text.size()));
        };
        senders.wide = [this](const CWideString& text, uint32_t, uint32_t)
        {
            sent.push_back("wide:" + std::to_string(text.GetLength()));
            AddSpeechCost(text.GetLength());
        };
        SetSpeechSenders(std::move(senders));
    }
    void TearDown() override
    {
        SetSpeechSenders({});
        ClearQueuedSpeech();
        g_speechBudget = {};
        g_clientConfig.spamLimit = m_savedLimit;
    }

    // What a budgeted 8-bit sender does with a typed line.
    void Say(const std::string& text)
    {
        if (CanSpeakNow())
        {
            sent.push_back(text);
            AddSpeechCost(static_cast<int32_t>(text.size()));
        }
        else
        {
            ShowSpamQueuedMessage();
            QueueSpeech(text, 0);
        }
    }

    std::vector<std::string> sent;
    int32_t m_savedLimit = 30;
};

TEST_F(SpeechThrottleTest, ALongLineGoesAtOnceAndTheNextWaitsForTheDrain)
{
    const std::string forty(40, 'a');
    Say(forty); // the budget (0) is below 30 before the line
    EXPECT_EQ(sent.size(), 1u);
    Say("second");
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(QueuedSpeechCount(), 1u);
    // 40 units drain at 30 a second: after 333 ms 9 are gone (9.99; 31 left), after 367 ms 11 (29 left).
    DrainSpeechBudget(0, 30);
    DrainSpeechBudget(333, 30);
    FlushSpeechQueue();
    EXPECT_EQ(sent.size(), 1u);
    DrainSpeechBudget(367, 30);
    FlushSpeechQueue();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1], "second");
}

TEST_F(SpeechThrottleTest, QueuedLinesLeaveInTheOrderTheyWereTyped)
{
    AddSpeechCost(30);
    Say("one");
    QueueSpeechW(CWideString(u"two"), 0, 0);
    Say("three");
    g_speechBudget.count = 0;
    FlushSpeechQueue();
    EXPECT_EQ(sent, (std::vector<std::string>{"one", "wide:3", "three"}));
}

TEST_F(SpeechThrottleTest, TheQueuedTimeNoticeCountsTheLinesAlreadyWaiting)
{
    // budget 60 + waiting 30 - limit 30 = 60: 2 seconds.
    AddSpeechCost(60);
    QueueSpeech(std::string(30, 'x'), 0);
    EXPECT_EQ(SpamQueuedMessageText(), "[Spam detected, speech queued for 2 seconds]");
    ShowSpamQueuedMessage(); // without fonts it shows nothing, and must not fail
}

TEST_F(SpeechThrottleTest, WithoutASenderTheLinesKeepTheirPlace)
{
    SetSpeechSenders({});
    QueueSpeech("kept", 0);
    FlushSpeechQueue();
    EXPECT_EQ(QueuedSpeechCount(), 1u);
}

} // namespace
