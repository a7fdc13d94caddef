// The test shard's requests played against the client's handlers in one process: the player speaks a
// request's name, the shard's packets open the client's windows or set its state, the client's answers go
// back to the shard, and the shard logs each answer as the end-to-end test reads it.
#include "RequestPacketsFixture.h"
#include "comm/SpeechEntry.h"
#include "gump/HueGump.h"
#include "gump/SignGump.h"
#include "gump/ToggleControlGump.h"
#include "gump/html/ObjectPickerGump.h"
#include "gump/html/StringPickerGump.h"
#include "gump/html/StringQueryGump.h"
#include "net/Prompts.h"
#include "platform/ShellOpen.h"
#include "testshard/ServerRequests.h"
#include "testshard/SmallWorld.h"
#include "world/MapBlockCheck.h"

#include <memory>
#include <string>
#include <vector>

namespace
{

// Plays both ends of a conversation in one process. Say hands a speech packet to the shard model
// in m_world and dispatches the packets it answers with into the client's handlers; a test then
// works the window or state this opened, and Answered carries what the client put in m_sink back
// to the shard. The shard's log is drained by TakeEvents, directly or through Answered, so a test
// that compares a whole log must first take the line its request left there.
class TestShardRequestsTest : public requestpackets::RequestPacketsTest
{
protected:
    void SetUp() override
    {
        RequestPacketsTest::SetUp();
        g_promptPending = false;
        g_promptIsUnicode = false;
        ResetMapBlockCheck();
        // Links are recorded in m_opened instead of being opened, and the true return reports
        // success. The lambda holds this, so TearDown has to take it out before the fixture goes.
        platform::SetWebLinkOpenerForTests(
            [this](const std::string& url)
            {
                m_opened.push_back(url);
                return true;
            });
        testshard::SmallWorldOptions options;
        options.playerSerial = 0x1000;
        m_world = std::make_unique<testshard::CSmallWorld>(options);
        static_cast<void>(m_world->TakeEvents());
    }
    void TearDown() override
    {
        m_world.reset();
        platform::SetWebLinkOpenerForTests(nullptr);
        ResetMapBlockCheck();
        g_promptPending = false;
        g_promptIsUnicode = false;
        RequestPacketsTest::TearDown();
    }

    // The player says the line: the shard's answers reach the client's handlers.
    void Say(const std::u16string& line)
    {
        std::vector<uint8_t> speech = {0xAD, 0, 0, 0, 0, 0x34, 0, 3, 'E', 'N', 'U', 0};
        for (const char16_t unit : line)
            speech.insert(speech.end(), {static_cast<uint8_t>(unit >> 8), static_cast<uint8_t>(unit)});
        speech.insert(speech.end(), {0, 0});
        // Only the low length byte is written, so the packet must stay under 256 bytes: 12 of
        // head, two per unit and two for the closing zero leave room for 120 units. "prompt" makes
        // 12 + 12 + 2 = 26.
        speech[2] = static_cast<uint8_t>(speech.size());
        for (const testshard::Bytes& answer : m_world->OnClientPacket(speech))
            Dispatch(answer);
    }
    // What the client sent goes to the shard; the shard's log lines of it.
    std::vector<std::string> Answered()
    {
        // What the shard replies to these packets is dropped; only its log counts here. Clearing
        // the sink afterwards keeps the next call from handing the same packets over twice.
        for (const std::vector<uint8_t>& packet : m_sink.sent)
            static_cast<void>(m_world->OnClientPacket(packet));
        m_sink.sent.clear();
        return m_world->TakeEvents();
    }

    std::unique_ptr<testshard::CSmallWorld> m_world;
    std::vector<std::string> m_opened;
};

TEST_F(TestShardRequestsTest, EveryRequestNameSendsItsPackets)
{
    for (const std::string& name : testshard::ServerRequestNames())
    {
        const std::vector<testshard::Bytes> packets = testshard::ServerRequestPackets(name);
        ASSERT_FALSE(packets.empty()) << name;
        // The client frames the stream by this length, so a wrong one would shift the start of the
        // packet after it.
        for (const testshard::Bytes& packet : packets)
            EXPECT_EQ(GetPacketLength(packet), packet.size()) << name;
    }
    EXPECT_TRUE(testshard::ServerRequestPackets("nothing such").empty());
}

TEST_F(TestShardRequestsTest, APromptIsAnsweredByTheNextLine)
{
    Say(u"prompt");
    EXPECT_EQ(m_world->TakeEvents().back(), "request prompt sent");
    ASSERT_TRUE(g_promptPending);
    CreateSpeechEntry();
    // The carriage return ends the line, and the log then holds the prompt's answer and nothing
    // else.
    for (const char16_t key : std::u16string(u"Rex\r"))
        ASSERT_TRUE(SendKeyToSpeechEntry(key));
    EXPECT_EQ(Answered(), std::vector<std::string>{"prompt answer 0x40000020 id 7 type 1 \"Rex\""});
    Say(u"uprompt");
    // Takes the line about the request, since the comparison below is with the whole log.
    static_cast<void>(m_world->TakeEvents());
    ASSERT_TRUE(g_promptIsUnicode);
    for (const char16_t key : std::u16string(u"Gull\r"))
        ASSERT_TRUE(SendKeyToSpeechEntry(key));
    DeleteSpeechEntry();
    EXPECT_EQ(Answered(), std::vector<std::string>{"unicode prompt answer 0x40000020 id 8 type 1 \"Gull\""});
}

TEST_F(TestShardRequestsTest, TheMenusAreAnswered)
{
    Say(u"menu");
    const std::vector<CObjectPickerGump*> pickers = OpenWindows<CObjectPickerGump>();
    ASSERT_EQ(pickers.size(), 1u);
    ASSERT_EQ(pickers[0]->Count(), 4);
    EXPECT_EQ(pickers[0]->Name(0), "a baked apple");
    // A right click closes the menu unanswered, which the shard logs as index 0.
    pickers[0]->OnRightMouseUp(0, 0);
    std::vector<std::string> events = Answered();
    EXPECT_EQ(events.back(), "menu answer 0x40000040 id 11 index 0 graphic 0 hue 0");

    Say(u"textmenu");
    const std::vector<CStringPickerGump*> questions = OpenWindows<CStringPickerGump>();
    ASSERT_EQ(questions.size(), 1u);
    ASSERT_EQ(questions[0]->AnswerCount(), 3);
    // Toggles count from 0 and answers from 1, so the second one is sent as index 2; that leaves 0
    // free to mean no choice.
    questions[0]->Toggle(1)->SetOn(true);
    questions[0]->Confirm();
    events = Answered();
    EXPECT_EQ(events.back(), "menu answer 0x40000040 id 12 index 2 graphic 1 hue 0");
}

TEST_F(TestShardRequestsTest, TheQueriesAndTheDyePickerAreAnswered)
{
    Say(u"query");
    ASSERT_NE(dynamic_cast<CStringQueryGump*>(g_stringQueryGump), nullptr);
    for (const char c : std::string("Hail\r"))
        static_cast<void>(GumpCharacter(static_cast<uint8_t>(c)));
    EXPECT_EQ(Answered().back(), "query answer 0x40000030 id 3 button 1 \"Hail\"");
    Say(u"number");
    auto* const number = dynamic_cast<CStringQueryGump*>(g_stringQueryGump);
    ASSERT_NE(number, nullptr);
    EXPECT_FALSE(number->CancelAllowed());
    for (const char c : std::string("42\r"))
        static_cast<void>(GumpCharacter(static_cast<uint8_t>(c)));
    EXPECT_EQ(Answered().back(), "query answer 0x40000030 id 4 button 1 \"42\"");

    Say(u"dye");
    CHueGump* const picker = FindDyeHueGump(testshard::kDyeSerial);
    ASSERT_NE(picker, nullptr);
    picker->Destroy(1);
    EXPECT_EQ(Answered().back(), "dye answer 0x40000050 value 4011 hue 3");
}

// A good link must reach the recorder and a bad one only the error log, so m_opened still holds
// one entry at the end. The block report needs no window: its bytes 00 00 18 0C, big end first,
// are 0x180C = 6156.
TEST_F(TestShardRequestsTest, TheSignLinksAndMapCheckReachTheClient)
{
    Say(u"sign");
    EXPECT_EQ(OpenWindows<CSignGump>().size(), 1u);
    Say(u"url");
    EXPECT_EQ(m_opened, std::vector<std::string>{"https://vantor.example/news"});
    testing::internal::CaptureStderr();
    Say(u"badurl");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("link refused"), std::string::npos) << log;
    EXPECT_EQ(m_opened.size(), 1u);
    Say(u"mapcheck");
    EXPECT_TRUE(g_mapBlockCheckEnabled);
    // A report as the client sends it is logged with its block number.
    EXPECT_EQ(testshard::DescribeRequestAnswer(testshard::Bytes{0xC5, 0x00, 0x00, 0x18, 0x0C, 0x00, 0x00}),
              "map block report 6156");
}

} // namespace
