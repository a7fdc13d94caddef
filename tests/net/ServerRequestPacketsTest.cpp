// The small server requests from their bytes, written by hand from the field tables: the sign window, the
// map-block check's switch, the text prompts and the spoken line that answers them, the web link, the
// string query and its answer, and the death animation; with short packets, texts that claim more than the
// packet holds, and links that must not be opened.
#include "net/ServerRequestPackets.h"

#include "RequestPacketsFixture.h"
#include "comm/SpeechEntry.h"
#include "gump/SignGump.h"
#include "gump/controls/InputControlGump.h"
#include "gump/html/StringQueryGump.h"
#include "net/Prompts.h"
#include "platform/ShellOpen.h"
#include "windows/world/WorldWindowServices.h"
#include "world/DeathTable.h"
#include "world/MapBlockCheck.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;
using requestpackets::CPacketBytes;

constexpr uint32_t kSign = 0x40000100u;
constexpr uint16_t kSignArt = 20;
constexpr uint16_t kSignBackground = 0x0F0F;

class ServerRequestPacketsTest : public requestpackets::RequestPacketsTest
{
protected:
    void SetUp() override
    {
        RequestPacketsTest::SetUp();
        m_art.AddSolid(kSignArt, 250, 220, kSignBackground);
        g_promptPending = false;
        g_promptIsUnicode = false;
        ResetMapBlockCheck();
        platform::ClearRecordedWebLinks();
        platform::SetWebLinkOpenerForTests(
            [this](const std::string& url)
            {
                m_opened.push_back(url);
                return true;
            });
    }
    void TearDown() override
    {
        platform::SetWebLinkOpenerForTests(nullptr);
        ResetMapBlockCheck();
        g_promptPending = false;
        g_promptIsUnicode = false;
        RequestPacketsTest::TearDown();
    }

    // SignGump: serial, art, the two counted texts.
    static Bytes Sign(uint32_t serial, const std::string& first, const std::string& second,
                      size_t secondClaimed = std::string::npos)
    {
        CPacketBytes packet(0x8B);
        packet.U32(serial).U16(kSignArt);
        CountedText(packet, first);
        CountedText(packet, second, secondClaimed);
        return packet.Bytes();
    }
    static Bytes OpenUrl(const std::string& address)
    {
        CPacketBytes packet(0xA5);
        for (const char c : address)
            packet.U8(static_cast<uint8_t>(c));
        return packet.Bytes();
    }
    // The stderr lines of a call.
    template <class Call> static std::vector<std::string> LogLinesOf(Call call)
    {
        testing::internal::CaptureStderr();
        call();
        const std::string text = testing::internal::GetCapturedStderr();
        std::vector<std::string> lines;
        size_t from = 0;
        while (from < text.size())
        {
            const size_t end = std::min(text.find('\n', from), text.size());
            lines.push_back(text.substr(from, end - from));
            from = end + 1;
        }
        return lines;
    }

    std::vector<std::string> m_opened;
};

TEST_F(ServerRequestPacketsTest, ASignOpensAtItsPlaceWithTheSecondText)
{
    CItem* const sign = UpdateObjectFromServer(Item(kSign, kPlainGraphic, 101, 100));
    ASSERT_NE(sign, nullptr);
    // 8B 00 len | 40 00 01 00 | 00 14 | 00 1E "AAAA..." | 00 02 "Hi"
    const Bytes packet = Sign(kSign, std::string(30, 'A'), "Hi");
    ASSERT_EQ(packet.size(), 3u + 4 + 2 + 2 + 30 + 2 + 2);
    EXPECT_EQ(Bytes(packet.begin(), packet.begin() + 11),
              (Bytes{0x8B, 0x00, 0x2D, 0x40, 0x00, 0x01, 0x00, 0x00, 0x14, 0x00, 0x1E}));
    Dispatch(packet);
    const std::vector<CSignGump*> signs = OpenWindows<CSignGump>();
    ASSERT_EQ(signs.size(), 1u);
    CSignGump* const window = signs[0];
    EXPECT_EQ(window->m_x, 100);
    EXPECT_EQ(window->m_y, 100);
    EXPECT_EQ(window->m_width, 250);
    EXPECT_EQ(window->m_owner, sign);
    // Art 20 is no container's, so the text starts at (0, 0): "Hi" covers 12 pixels, the 30 letters of the
    // first text would cover 180.
    const PixelBlock& block = *window->Frame(0);
    EXPECT_NE(block.At(2, 3), kSignBackground);
    EXPECT_EQ(block.At(100, 3), kSignBackground);

    // The object's sign is open: a second request opens nothing.
    Dispatch(Sign(kSign, "x", "Other"));
    EXPECT_EQ(OpenWindows<CSignGump>().size(), 1u);
    // Serial 0 and an unknown serial open a window without an object, each time.
    Dispatch(Sign(0, "", "Zero"));
    Dispatch(Sign(0, "", "Zero"));
    Dispatch(Sign(0x40000999u, "", "Nobody"));
    const std::vector<CSignGump*> all = OpenWindows<CSignGump>();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0]->m_owner, nullptr);
    EXPECT_EQ(all[2]->m_owner, nullptr);
}

TEST_F(ServerRequestPacketsTest, ASignTextIsCutAtThePacketsEnd)
{
    // The second text claims 500 bytes and the packet holds 2; a packet cut inside the art id has no texts.
    Dispatch(Sign(0, "", "Hi", 500));
    const std::vector<CSignGump*> signs = OpenWindows<CSignGump>();
    ASSERT_EQ(signs.size(), 1u);
    EXPECT_NE(signs[0]->Frame(0)->At(2, 3), kSignBackground);
    EXPECT_EQ(signs[0]->Frame(0)->At(14, 3), kSignBackground);
    CPacketBytes cut(0x8B);
    cut.U32(0).U16(kSignArt);
    Dispatch(cut.Cut(8));
    ASSERT_EQ(OpenWindows<CSignGump>().size(), 2u);
    EXPECT_EQ(OpenWindows<CSignGump>()[0]->m_width, 0)
        << "half an art id reads as art 0, which has no picture";
}

TEST_F(ServerRequestPacketsTest, TheMapBlockCheckIsSwitchedOnForGood)
{
    EXPECT_FALSE(g_mapBlockCheckEnabled);
    Dispatch(Bytes{0xC6});
    EXPECT_TRUE(g_mapBlockCheckEnabled);
    Dispatch(Bytes{0xC6});
    EXPECT_TRUE(g_mapBlockCheckEnabled);
    EXPECT_TRUE(m_sink.sent.empty());
}

TEST_F(ServerRequestPacketsTest, ATextPromptIsAnsweredByTheNextSpokenLine)
{
    // 9A 00 len | serial 01 02 03 04 | id 00 00 00 07 | type 00 00 00 00 | "Name?" (not shown, no NUL)
    CPacketBytes prompt(0x9A);
    prompt.U32(0x01020304).U32(7).U32(0);
    for (const char c : std::string("Name?"))
        prompt.U8(static_cast<uint8_t>(c));
    Dispatch(prompt.Bytes());
    EXPECT_TRUE(g_promptPending);
    EXPECT_FALSE(g_promptIsUnicode);
    EXPECT_EQ(g_promptSerial, 0x01020304u);
    EXPECT_EQ(g_promptId, 7u);
    EXPECT_TRUE(OpenWindows<CGump>().empty()) << "the prompt's text is not shown";

    CreateSpeechEntry();
    for (const char16_t key : std::u16string(u"Rowan\r"))
        ASSERT_TRUE(SendKeyToSpeechEntry(key));
    DeleteSpeechEntry();
    // TextPrompt answer: serial, id, type 1, the text and its NUL.
    const std::vector<Bytes> answers = Sent(0x9A);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], (Bytes{0x9A, 0x00, 0x15, 0x01, 0x02, 0x03, 0x04, 0x00, 0x00, 0x00, 0x07,
                                 0x00, 0x00, 0x00, 0x01, 'R',  'o',  'w',  'a',  'n',  0x00}));
    EXPECT_FALSE(g_promptPending);
}

TEST_F(ServerRequestPacketsTest, AUnicodePromptIsAnsweredWithAUnicodeLine)
{
    // C2 00 len | serial | id | type | language "ENU\0" | UTF-16 text
    CPacketBytes prompt(0xC2);
    prompt.U32(0x40000020).U32(0x0A0B0C0D).U32(3).U8('E').U8('N').U8('U').U8(0).U16(0x4E00);
    Dispatch(prompt.Bytes());
    EXPECT_TRUE(g_promptPending);
    EXPECT_TRUE(g_promptIsUnicode);
    EXPECT_EQ(g_promptSerial, 0x40000020u);
    EXPECT_EQ(g_promptId, 0x0A0B0C0Du);

    CreateSpeechEntry();
    for (const char16_t key : std::u16string(u"ok\r"))
        ASSERT_TRUE(SendKeyToSpeechEntry(key));
    DeleteSpeechEntry();
    const std::vector<Bytes> answers = Sent(0xC2);
    ASSERT_EQ(answers.size(), 1u);
    const Bytes& answer = answers[0];
    // The serial, the id, type 1, four bytes of language, then the text in little-endian UTF-16, no NUL.
    ASSERT_EQ(answer.size(), 15u + 4 + 4);
    EXPECT_EQ(
        Bytes(answer.begin(), answer.begin() + 15),
        (Bytes{0xC2, 0x00, 0x17, 0x40, 0x00, 0x00, 0x20, 0x0A, 0x0B, 0x0C, 0x0D, 0x00, 0x00, 0x00, 0x01}));
    EXPECT_EQ(Bytes(answer.begin() + 19, answer.end()), (Bytes{'o', 0, 'k', 0}));
    EXPECT_FALSE(g_promptPending);
}

TEST_F(ServerRequestPacketsTest, AShortPromptStillWaitsForAnAnswer)
{
    // Only the serial: the id and type read as 0.
    CPacketBytes prompt(0x9A);
    prompt.U32(0x01020304);
    Dispatch(prompt.Bytes());
    EXPECT_TRUE(g_promptPending);
    EXPECT_EQ(g_promptSerial, 0x01020304u);
    EXPECT_EQ(g_promptId, 0u);
}

TEST_F(ServerRequestPacketsTest, LongPromptAndQueryTextsWithoutNulAreTaken)
{
    // A prompt text of 3000 bytes, no NUL: not shown, the prompt waits.
    CPacketBytes prompt(0x9A);
    prompt.U32(0x01020304).U32(9).U32(0);
    for (int i = 0; i < 3000; ++i)
        prompt.U8('p');
    Dispatch(prompt.Bytes());
    EXPECT_TRUE(g_promptPending);
    EXPECT_EQ(g_promptId, 9u);
    // A query whose question and description are far longer than the dialog holds: it opens, the texts
    // cut by the dialog's edges.
    CPacketBytes query(0xAB);
    query.U32(0x40000030).U16(5);
    CountedText(query, std::string(3000, 'q'));
    query.U8(1).U8(1).U32(10);
    CountedText(query, std::string(3000, 'd'));
    Dispatch(query.Bytes());
    auto* const window = dynamic_cast<CStringQueryGump*>(g_stringQueryGump);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->Field(), nullptr);
    EXPECT_EQ(window->Field()->m_maximum, 10);
}

TEST_F(ServerRequestPacketsTest, AWebLinkIsOpenedAndLogged)
{
    const std::vector<std::string> lines = LogLinesOf([] { Dispatch(OpenUrl("https://example.org/news")); });
    EXPECT_EQ(m_opened, std::vector<std::string>{"https://example.org/news"});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("OpenUrl: opening https://example.org/news"), std::string::npos) << lines[0];
    // A terminator that a server adds ends the address.
    m_opened.clear();
    Dispatch(OpenUrl(std::string("http://example.org/\0junk", 24)));
    EXPECT_EQ(m_opened, std::vector<std::string>{"http://example.org/"});
}

TEST_F(ServerRequestPacketsTest, AnythingButAWebLinkIsRefusedWithOneLogLine)
{
    const std::string refused[] = {
        "file:///etc/passwd",
        "javascript:alert(1)",
        "-n http://example.org",
        "xdg-open http://example.org",
        "http://example.org/\nsecond line",
        "http://exa\x1Bmple.org",
        "http://",
        "",
        "http:/example.org",
        "ftp://example.org",
        std::string(5000, 'h'),
    };
    for (const std::string& address : refused)
    {
        const std::vector<std::string> lines = LogLinesOf([&] { Dispatch(OpenUrl(address)); });
        ASSERT_EQ(lines.size(), 1u) << address;
        EXPECT_NE(lines[0].find("OpenUrl: link refused"), std::string::npos) << lines[0];
        EXPECT_EQ(lines[0].find('\x1B'), std::string::npos) << "control characters are not logged";
        EXPECT_LT(lines[0].size(), 400u);
    }
    EXPECT_TRUE(m_opened.empty());
    EXPECT_TRUE(platform::RecordedWebLinks().empty());
}

TEST_F(ServerRequestPacketsTest, AStringQueryOpensWithItsValuesAndAnswersItsTyping)
{
    // AB 00 len | serial 40 00 00 30 | id 00 03 | 00 11 "What is the name?" | cancel 01 | style 01 |
    // maximum 00 00 00 14 | 00 0A "(up to 20)"
    CPacketBytes query(0xAB);
    query.U32(0x40000030).U16(3);
    CountedText(query, "What is the name?");
    query.U8(1).U8(1).U32(20);
    CountedText(query, "(up to 20)");
    Dispatch(query.Bytes());
    auto* const window = dynamic_cast<CStringQueryGump*>(g_stringQueryGump);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->CancelAllowed());
    ASSERT_NE(window->Field(), nullptr);
    EXPECT_EQ(window->Field()->m_maximum, 20);
    for (const char c : std::string("Rowan\r"))
        static_cast<void>(GumpCharacter(static_cast<uint8_t>(c)));
    EXPECT_EQ(g_stringQueryGump, nullptr);
    const std::vector<Bytes> answers = Sent(0xAC);
    ASSERT_EQ(answers.size(), 1u);
    // TextEntryReply: serial, id, button 1, length 6 with the NUL, "Rowan", NUL.
    EXPECT_EQ(answers[0], (Bytes{0xAC, 0x00, 0x12, 0x40, 0x00, 0x00, 0x30, 0x00, 0x03, 0x01, 0x00, 0x06, 'R',
                                 'o', 'w', 'a', 'n', 0x00}));
}

TEST_F(ServerRequestPacketsTest, AShortStringQueryOpensWithoutAField)
{
    // The question claims 1000 bytes: it takes the rest, and cancel, style and maximum read as 0.
    CPacketBytes query(0xAB);
    query.U32(0x40000030).U16(4);
    CountedText(query, "Why?", 1000);
    Dispatch(query.Bytes());
    auto* const window = dynamic_cast<CStringQueryGump*>(g_stringQueryGump);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->CancelAllowed());
    EXPECT_EQ(window->Field(), nullptr);
    window->Answer(1);
    ASSERT_EQ(Sent(0xAC).size(), 1u);
    EXPECT_EQ(Sent(0xAC)[0],
              (Bytes{0xAC, 0x00, 0x0D, 0x40, 0x00, 0x00, 0x30, 0x00, 0x04, 0x01, 0x00, 0x01, 0x00}));
}

TEST_F(ServerRequestPacketsTest, ADyingMobileLeavesItsStatusBarAndTheTarget)
{
    auto* const mobile = dynamic_cast<CMobile*>(UpdateObjectFromServer(Item(0x20, 400, 101, 100)));
    CItem* const corpse = UpdateObjectFromServer(Item(0x40000010, 0x2006, 101, 100));
    ASSERT_TRUE(mobile != nullptr && corpse != nullptr);
    auto* const status = new gumptest::CProbeGump(nullptr, "status", 0, 0, 10, 10);
    status->m_kinds = KindSet(GumpKind::StatusGump);
    status->m_owner = mobile;
    AddGump(status, nullptr);
    const CLiveRef<CGump> statusAlive(status);
    auto* const other = new gumptest::CProbeGump(nullptr, "other", 0, 0, 10, 10);
    other->m_owner = mobile;
    AddGump(other, nullptr);
    const CLiveRef<CGump> otherAlive(other);
    SetCurrentTarget(mobile);
    ASSERT_EQ(GetCurrentTargetSerial(), 0x20u);
    // AF | mobile 00 00 00 20 | corpse 40 00 00 10 | value 00 00 00 00
    Dispatch(Bytes{0xAF, 0x00, 0x00, 0x00, 0x20, 0x40, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00});
    EXPECT_TRUE(mobile->IsDying());
    EXPECT_EQ(mobile->GetSerial(), 0x80000020u);
    EXPECT_EQ(FindCorpseOfDyingMobile(0x80000020u), corpse);
    EXPECT_FALSE(IsLiveObject(statusAlive)) << "a status bar closes";
    EXPECT_TRUE(IsLiveObject(otherAlive)) << "other windows of the mobile stay";
    EXPECT_EQ(GetCurrentTargetSerial(), 0u);
}

TEST_F(ServerRequestPacketsTest, ADeathAnimationForNoMobileDoesNothing)
{
    CItem* const item = UpdateObjectFromServer(Item(0x40000200, kPlainGraphic, 101, 100));
    ASSERT_NE(item, nullptr);
    Dispatch(Bytes{0xAF, 0x40, 0x00, 0x02, 0x00, 0x40, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x01});
    Dispatch(Bytes{0xAF, 0x00, 0x00, 0x0F, 0xFF, 0x40, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x01});
    EXPECT_EQ(FindObjectBySerial(0x40000200), item);
    EXPECT_EQ(GetDeathTableCount(), 0);
    // A short packet: the corpse reads as 0, so the mobile dies without one.
    auto* const mobile = dynamic_cast<CMobile*>(UpdateObjectFromServer(Item(0x21, 400, 101, 100)));
    ASSERT_NE(mobile, nullptr);
    Dispatch(Bytes{0xAF, 0x00, 0x00, 0x00, 0x21, 0x40});
    EXPECT_TRUE(mobile->IsDying());
    EXPECT_EQ(GetDeathTableCount(), 0);
}

} // namespace
