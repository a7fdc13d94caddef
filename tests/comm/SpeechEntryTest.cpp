#include "comm/SpeechEntry.h"

#include "SpeechTestSupport.h"
#include "app/MainWindow.h"
#include "comm/SpeechSending.h"
#include "net/Prompts.h"
#include "platform/Keys.h"
#include "windows/character/SpeechLineGump.h"

#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kKeyQ = platform::kVkLetterA + ('Q' - 'A');

class SpeechEntryTest : public SpeechTest
{
protected:
    void SetUp() override
    {
        SpeechTest::SetUp();
        m_sink.sent.clear();
        g_speechHistoryNext = 0;
        g_speechHistoryRecalled = false;
        g_promptPending = false;
        g_promptIsUnicode = false;
        MainWindow().modifiers = {};
        CreateSpeechEntry();
    }
    void TearDown() override
    {
        DeleteSpeechEntry();
        MainWindow().modifiers = {};
        g_promptPending = false;
        g_promptIsUnicode = false;
        SpeechTest::TearDown();
    }
    static void Type(const std::u16string& keys)
    {
        for (const char16_t key : keys)
            ASSERT_TRUE(SendKeyToSpeechEntry(key));
    }
    static void CtrlQ()
    {
        MainWindow().modifiers.ctrl = true;
        EXPECT_EQ(g_speechEntry->HandleKeyDown(kKeyQ, 0), 1);
        MainWindow().modifiers.ctrl = false;
    }
    // The UTF-16 text of a plain 0xAD packet (after its 12 fixed bytes, up to the zero unit).
    static std::u16string SpokenText(const Bytes& packet)
    {
        std::u16string text;
        for (size_t at = 12; at + 1 < packet.size(); at += 2)
        {
            const auto unit = static_cast<char16_t>(packet[at] << 8 | packet[at + 1]);
            if (unit == 0)
                break;
            text.push_back(unit);
        }
        return text;
    }
};

TEST_F(SpeechEntryTest, KeySequencesSetTheModeTheLineAndWhatIsSent)
{
    struct Case
    {
        const char* name;
        std::u16string keys;
        int32_t mode;
        std::u16string text;
        std::u16string shown; // the line gump's text, cursor included
        int32_t sentType;     // -1: nothing sent
        std::u16string spoken;
    };
    const Case cases[] = {
        {"emote prefix", u": ", kSpeechModeEmote, u"", u"Emote: _", -1, u""},
        {"not a prefix", u"x ", kSpeechModeNormal, u"x ", u"x _", -1, u""},
        {"yell", u"! hey", kSpeechModeYell, u"hey", u"Yell: hey_", -1, u""},
        {"whisper sent", u"; psst\r", kSpeechModeNormal, u"", u"_", 8, u"psst"},
        {"emote sent", u": waves\r", kSpeechModeNormal, u"", u"_", 2, u"*waves*"},
        {"normal again", u"! ' hi", kSpeechModeNormal, u"hi", u"hi_", -1, u""},
        {"guild", u"\\", kSpeechModeGuild, u"", u"Guild: _", -1, u""},
        {"alliance", u"|", kSpeechModeAlliance, u"", u"Alliance: _", -1, u""},
        {"guild backspace", u"\\\b", kSpeechModeNormal, u"", u"_", -1, u""},
        {"party", u"/", kSpeechModeParty, u"", u"Party: _", -1, u""},
        {"party tell", u"/t3  hi", kSpeechModeParty, u"t3  hi", u"Tell [3]: hi_", -1, u""},
        {"yell keeps its mode while text remains", u"! ab\b", kSpeechModeYell, u"a", u"Yell: a_", -1, u""},
        {"yell empties back to normal", u"! a\b", kSpeechModeNormal, u"", u"_", -1, u""},
        {"empty enter", u"! \r", kSpeechModeNormal, u"", u"_", -1, u""},
        {"no gm mode without the notice", u"[ x", kSpeechModeNormal, u"[ x", u"[ x_", -1, u""},
        {"dot is text for players", u".x", kSpeechModeNormal, u".x", u".x_", -1, u""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DeleteSpeechEntry();
        CreateSpeechEntry();
        m_sink.sent.clear();
        Type(c.keys);
        EXPECT_EQ(g_speechEntry->Mode(), c.mode);
        EXPECT_EQ(g_speechEntry->Text(), c.text);
        EXPECT_EQ(g_speechEntry->ShownLine(), c.shown);
        if (c.sentType < 0)
            EXPECT_TRUE(m_sink.sent.empty());
        else
        {
            ASSERT_EQ(m_sink.sent.size(), 1u);
            EXPECT_EQ(m_sink.sent[0][0], 0xAD);
            EXPECT_EQ(m_sink.sent[0][3], c.sentType);
            EXPECT_EQ(SpokenText(m_sink.sent[0]), c.spoken);
        }
    }
}

TEST_F(SpeechEntryTest, TheGameMasterModeNeedsTheNoticeAndSurvivesBackspace)
{
    g_gmNoticeShown = true;
    Type(u"[");
    EXPECT_EQ(g_speechEntry->Mode(), kSpeechModeGameMaster);
    Type(u"\b\b");
    EXPECT_EQ(g_speechEntry->Mode(), kSpeechModeGameMaster);
    Type(u"hi\r");
    ASSERT_EQ(m_sink.sent.size(), 1u);
    EXPECT_EQ(m_sink.sent[0][3], 15);
}

TEST_F(SpeechEntryTest, LineLimits)
{
    // In 6-pixel blocks the line stops growing once it measures 600 pixels: after 100 characters.
    Type(std::u16string(101, u'a'));
    EXPECT_EQ(g_speechEntry->Text().size(), 100u);
    Type(u"\r");
    // In 4-pixel blocks 128 characters measure 512: the count limits come first.
    testsupport::LoadBlockFonts(4);
    Type(std::u16string(129, u'a'));
    EXPECT_EQ(g_speechEntry->Text().size(), 128u);
    Type(u"\r");
    Type(u"/" + std::u16string(117, u'b'));
    EXPECT_EQ(g_speechEntry->Text().size(), 116u);
    // 8-bit speech refuses units past one byte.
    Type(u"\r\u20AC");
    EXPECT_EQ(g_speechEntry->Text(), u"");
}

TEST_F(SpeechEntryTest, CtrlQRecallsTheLastLineAndSwallowsTheQ)
{
    Type(u"one\r! two\rthree\r");
    ASSERT_EQ(m_sink.sent.size(), 3u);
    CtrlQ();
    EXPECT_EQ(g_speechEntry->Text(), u"three");
    Type(u"\x11"); // the Ctrl+Q character that follows the key is not typed
    EXPECT_EQ(g_speechEntry->Text(), u"three");
    CtrlQ();
    EXPECT_EQ(g_speechEntry->Text(), u"two");
    EXPECT_EQ(g_speechEntry->Mode(), kSpeechModeYell);
    Type(u"q");
    Type(u"!\r");
    // The recalled yell was sent as a yell with the added text.
    ASSERT_EQ(m_sink.sent.size(), 4u);
    EXPECT_EQ(m_sink.sent[3][3], kSpeechModeYell);
    EXPECT_EQ(SpokenText(m_sink.sent[3]), u"two!");
    // Q, W and V are the line's keys with or without Ctrl; other letters are not.
    EXPECT_EQ(g_speechEntry->HandleKeyDown(kKeyQ, 0), 1);
    EXPECT_EQ(g_speechEntry->HandleKeyDown(platform::kVkLetterA, 0), 0);
}

TEST_F(SpeechEntryTest, PromptAnswersAndEscape)
{
    g_promptPending = true;
    g_promptSerial = 0x01020304;
    g_promptId = 0x0A0B0C0D;
    Type(u"yes\r");
    // TextPrompt reply: serial, id, answer type 1 and the text with its terminator.
    const Bytes textReply = {0x9A, 0x00, 0x13, 1, 2, 3,   4,   0x0A, 0x0B, 0x0C,
                             0x0D, 0,    0,    0, 1, 'y', 'e', 's',  0};
    ASSERT_EQ(m_sink.sent.size(), 1u);
    EXPECT_EQ(m_sink.sent[0], textReply);
    EXPECT_FALSE(g_promptPending);
    EXPECT_EQ(g_speechEntry->Text(), u"");

    // Escape cancels with answer type 0 and an empty text; a UTF-16 prompt gets a UnicodePrompt reply.
    g_promptPending = true;
    g_promptIsUnicode = true;
    Type(u"ab\x1B");
    ASSERT_EQ(m_sink.sent.size(), 2u);
    const Bytes& cancel = m_sink.sent[1];
    EXPECT_EQ(cancel[0], 0xC2);
    EXPECT_EQ(cancel[14], 0);      // answer type 0
    EXPECT_EQ(cancel.size(), 19u); // 15 fixed bytes and the language, no text
    EXPECT_FALSE(g_promptIsUnicode);
    EXPECT_EQ(g_speechEntry->Text(), u"");

    // With UnicodeSpeech on, an 8-bit prompt drops the units of 128 and above.
    SetToggleOption(u"UnicodeSpeech", 1);
    g_promptPending = true;
    g_speechEntry->AnswerPrompt(1, u"n\u00E9e");
    ASSERT_EQ(m_sink.sent.size(), 3u);
    const Bytes& narrow = m_sink.sent[2];
    EXPECT_EQ(Bytes(narrow.begin() + 15, narrow.end()), (Bytes{'n', 'e', 0}));
}

TEST_F(SpeechEntryTest, PartyLinesOutsideAPartyAreNotesToSelf)
{
    Type(u"/t3 hello\r");
    Type(u"/rem\r");
    Type(u"/accept\r");
    Type(u"/just talking\r");
    Type(u"/t 3 hi\r");
    EXPECT_TRUE(m_sink.sent.empty());
    const std::vector<std::string> lines = JournalLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[4], "Note to self: hi");
    EXPECT_EQ(lines[0], "Note to self: hello");
    EXPECT_EQ(lines[1], "You are not in a party.");
    EXPECT_EQ(lines[2], "No one has invited you to be in a party.");
    EXPECT_EQ(lines[3], "Note to self: just talking");
}

TEST_F(SpeechEntryTest, TheStatusLineSitsAtTheBottomOfTheGameArea)
{
    Type(u"abc");
    CSpeechLineGump* const line = g_speechEntry->LineGump();
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->IsSpeechLineGump());
    // "abc_" in 6-pixel blocks, 15 high, at the game area's bottom edge.
    EXPECT_EQ(line->m_width, 4 * testsupport::kBlockGlyphWidth);
    EXPECT_EQ(line->GetY(), kHeight - testsupport::kBlockGlyphHeight);
    // Every row of the blocks is drawn, the top one included.
    const PixelBlock* const picture = line->Frame(0);
    ASSERT_NE(picture, nullptr);
    for (int32_t y = 0; y < picture->height; ++y)
        EXPECT_NE(picture->Row(y)[1], 0) << "row " << y;
    // An empty line still has a picture: "_" alone.
    Type(u"\b\b\b");
    EXPECT_EQ(line->m_width, testsupport::kBlockGlyphWidth);
    // Closing every gump keeps the line.
    CloseAllGumpsExceptGameArea();
    EXPECT_TRUE(IsLiveObject(line));
}

TEST_F(SpeechEntryTest, TheFrameCounterPrefixesTheRate)
{
    Type(u"ab");
    CSpeechLineGump* const line = g_speechEntry->LineGump();
    ASSERT_NE(line, nullptr);
    g_clientConfig.frameCounter = true;
    // Two renderings in the same millisecond: a rate of 0, padded to three characters: "  0 fps ab" is 10
    // blocks wide.
    g_speechEntry->RenderFrameCounter();
    g_speechEntry->RenderFrameCounter();
    EXPECT_EQ(line->m_width, 10 * testsupport::kBlockGlyphWidth);
    // 40 ms later: 1000 / 40 = 25, " 25 fps ab", still 10; 1 ms later 1000 overflows the padding: 11.
    Ticks() += 40;
    g_speechEntry->RenderFrameCounter();
    EXPECT_EQ(line->m_width, 10 * testsupport::kBlockGlyphWidth);
    Ticks() += 1;
    g_speechEntry->RenderFrameCounter();
    EXPECT_EQ(line->m_width, 11 * testsupport::kBlockGlyphWidth);
    g_clientConfig.frameCounter = false;
}

TEST(ReadLowerCaseWord, SkipsBlanksAndBoundsTheWord)
{
    char word[6];
    const char* const text = "  HeLLo world";
    const char* rest = ReadLowerCaseWord(text, word, sizeof word);
    EXPECT_STREQ(word, "hello");
    EXPECT_STREQ(rest, "world");
    // A word longer than the buffer is cut, and the position still moves past all of it.
    rest = ReadLowerCaseWord("ABCDEFGHIJ x", word, sizeof word);
    EXPECT_STREQ(word, "abcde");
    EXPECT_STREQ(rest, "x");
}

} // namespace
