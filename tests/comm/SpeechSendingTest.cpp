#include "comm/SpeechSending.h"

#include "SpeechTestSupport.h"

#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

class SpeechSendingTest : public SpeechTest
{
protected:
    void SetUp() override
    {
        SpeechTest::SetUp();
        m_sink.sent.clear();
        SetSpeechKeywords({});
    }
    void TearDown() override
    {
        SetSpeechKeywords({});
        SpeechTest::TearDown();
    }
    // 0xAD's fixed part: type, hue, font and "enu"; the length is filled from the whole packet.
    static Bytes Header(uint8_t type, uint16_t hue, uint16_t font)
    {
        return {0xAD, 0,   0,   type, uint8_t(hue >> 8), uint8_t(hue), uint8_t(font >> 8), uint8_t(font),
                'e',  'n', 'u', 0};
    }
    static Bytes WithLength(Bytes packet)
    {
        packet[1] = uint8_t(packet.size() >> 8);
        packet[2] = uint8_t(packet.size());
        return packet;
    }
    static void AppendUnits(Bytes& packet, std::u16string_view units)
    {
        for (const char16_t unit : units)
        {
            packet.push_back(uint8_t(unit >> 8));
            packet.push_back(uint8_t(unit));
        }
        packet.insert(packet.end(), {0, 0});
    }
};

TEST_F(SpeechSendingTest, PlainSpeechAndEmotes)
{
    // Trailing spaces go; the speech hue 52 and font 3 come from the client state.
    SendSpeechW(u"hi   ", 5, 0);
    Bytes plain = Header(0, 52, 3);
    AppendUnits(plain, u"hi");
    // An emote goes between asterisks in the emote hue 995, never in the keyword form.
    SetSpeechKeywords({{"*waves*", 9}});
    SendSpeechA("waves", 5, 2);
    Bytes emote = Header(2, 995, 3);
    AppendUnits(emote, u"*waves*");
    ASSERT_EQ(m_sink.sent.size(), 2u);
    EXPECT_EQ(m_sink.sent[0], WithLength(plain));
    EXPECT_EQ(m_sink.sent[1], WithLength(emote));
    EXPECT_EQ(m_sink.sent[0][2], 18); // 12 + 2 units x 2 + the zero unit
}

TEST_F(SpeechSendingTest, KeywordFormCarriesTheSortedIdsAndTheUtf8Text)
{
    // "hello there" matches "*hello*" (id 5, between the start and a space), "*there" (3, at the end) and
    // "hello*" (5 again): N = 2 with ids 3 and 5, the 12-bit values 002 003 005 packed as 00 20 03 00 50.
    SetSpeechKeywords({{"*hello*", 5}, {"*there", 3}, {"hello*", 5}, {"*l*l*", 7}, {"hell", 8}});
    SendSpeechW(u"Hello there", 11, 0);
    Bytes expected = Header(0xC0, 52, 3);
    expected.insert(expected.end(), {0x00, 0x20, 0x03, 0x00, 0x50});
    for (const char c : std::string("hello there"))
        expected.push_back(uint8_t(c));
    expected.push_back(0);
    ASSERT_EQ(m_sink.sent.size(), 1u);
    EXPECT_EQ(m_sink.sent[0], WithLength(expected));
}

TEST_F(SpeechSendingTest, KeywordPatternsAndThreeByteUnits)
{
    struct Case
    {
        const char* pattern;
        std::u16string text;
        bool matches;
    };
    const Case cases[] = {
        {"bank", u"bank", true},       {"bank", u"banker", false},    {"*bank", u"the bank", true},
        {"*bank", u"banks", false},    {"bank*", u"bank now", true},  {"bank*", u"a bank", false},
        {"*bank*", u"my bank!", true}, {"*bank*", u"banking", false}, {"*b*a*", u"b a", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pattern + std::string(" / ") + std::string(c.text.begin(), c.text.end()));
        const std::vector<SpeechKeyword> table = {{c.pattern, 1}};
        std::string lower(c.text.begin(), c.text.end());
        EXPECT_EQ(!MatchSpeechKeywords(lower, table).empty(), c.matches);
    }
    // A unit above 0x7FF is three UTF-8 bytes: U+20AC is E2 82 AC.
    SetSpeechKeywords({{"\xE2\x82\xAC", 0x123}});
    EXPECT_EQ(EncodeSpeechKeywords(u"\u20AC", 1, 0), 1);
    ASSERT_EQ(m_sink.sent.size(), 1u);
    const Bytes tail(m_sink.sent[0].begin() + 12, m_sink.sent[0].end());
    // N = 1, id 0x123: 001 123 -> 00 11 23; then E2 82 AC and the zero byte.
    EXPECT_EQ(tail, (Bytes{0x00, 0x11, 0x23, 0xE2, 0x82, 0xAC, 0x00}));
}

TEST_F(SpeechSendingTest, TheSpamBudgetQueuesLinesUntilItDrains)
{
    // SpamLimit 30 and a budget of 25: a 10-character line still goes (the test comes before the cost).
    g_speechBudget.count = 25;
    g_speechBudget.lastDrain = Ticks();
    SendSpeechA("0123456789", 10, 0);
    EXPECT_EQ(m_sink.sent.size(), 1u);
    EXPECT_EQ(g_speechBudget.count, 35);
    // The next line waits, with the message: (35 + 0 queued - 30) / 30 = 0 seconds.
    SendSpeechA("later", 5, 0);
    EXPECT_EQ(m_sink.sent.size(), 1u);
    EXPECT_EQ(QueuedSpeechCount(), 1u);
    ASSERT_NE(g_journalTail, nullptr);
    EXPECT_EQ(g_journalTail->text, "[Spam detected, speech queued for 0 seconds]");
    // A third line: (35 + 5 - 30) / 30 is still 0; with 60 more queued units it is 2.
    SendSpeechW(std::u16string(60, u'x').c_str(), 60, 0);
    SendSpeechA("x", 1, 0);
    EXPECT_EQ(g_journalTail->text, "[Spam detected, speech queued for 2 seconds]");
    EXPECT_EQ(QueuedSpeechCount(), 3u);
    // 30 units drain a second: after 200 ms the budget is 35 - 6 = 29, under the limit again.
    Ticks() += 200;
    DrainSpeechBudget(Ticks(), g_clientConfig.spamLimit);
    EXPECT_EQ(g_speechBudget.count, 29);
    SendSpeechA("now", 3, 0);
    EXPECT_EQ(m_sink.sent.size(), 2u);
}

} // namespace
