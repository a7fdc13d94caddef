// The string query: its place and buttons with and without Cancel, the answer to typing and Enter, to OK
// and to Cancel, a number field's answer, the maximum held to what the field takes, a query without a
// field, and what does not close or move it.
#include "gump/html/StringQueryGump.h"

#include "RequestWindowsSupport.h"
#include "gump/controls/ButtonGump.h"
#include "gump/controls/InputControlGump.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace
{

// Reply writes this serial out by hand as 0x40, 0x00, 0x00, 0x30, so a new value here must be
// changed there too. kId is sent as a zero byte and then itself, so it has to stay below 256.
constexpr uint32_t kSerial = 0x40000030u;
constexpr uint16_t kId = 3;
// The pixel checks tell drawn text from bare art by comparing with this colour.
constexpr uint16_t kBackground = 0x6666;

// A test opens a query over solid-colour art, drives it through the global input functions as a
// player would, then compares the packets collected by Sent with the bytes Reply builds. The query
// destroys itself when it is answered, so tests that expect this take a CLiveRef first and do not
// read the raw pointer afterwards.
class StringQueryGumpTest : public requesttest::RequestWindowFixture
{
protected:
    void SetUp() override
    {
        RequestWindowFixture::SetUp();
        m_art.AddSolid(CStringQueryGump::kArt, 360, 240, kBackground);
        for (uint32_t art : {CStringQueryGump::kFieldArt, CStringQueryGump::kFieldEmptyArt,
                             CStringQueryGump::kFieldHoverArt})
            m_art.AddSolid(art, 220, 25, 0x1010);
        // Each button has three faces under consecutive art numbers, so all three are filled.
        for (uint32_t face = 0; face < 3; ++face)
        {
            m_art.AddSolid(CStringQueryGump::kCancelArt + face, 60, 24, 0x3333);
            m_art.AddSolid(CStringQueryGump::kOkArt + face, 60, 24, 0x4444);
        }
    }

    CStringQueryGump* Open(uint8_t cancel, uint8_t style, uint32_t maximum)
    {
        auto* const query =
            new CStringQueryGump(kSerial, kId, "What is the name?", cancel, style, maximum, "(up to 20)");
        AddGump(query, nullptr);
        return query;
    }
    // The cast to uint8_t keeps a char above 127 from becoming negative. Enter and Escape are not
    // part of the text and are sent separately, as 13 and 27.
    static void Type(const std::string& text)
    {
        for (const char c : text)
            static_cast<void>(GumpCharacter(static_cast<uint8_t>(c)));
    }
    // The buttons of the query, from left to right.
    static std::vector<CButtonGump*> Buttons(const CGump& query)
    {
        // Only direct children are looked at. Sorting by m_x makes the result independent of the
        // order in which the buttons were added, so with both present [0] is OK and [1] is Cancel.
        std::vector<CButtonGump*> buttons;
        for (CGump* child = query.m_firstChild; child != nullptr; child = child->m_next)
            if (auto* const button = dynamic_cast<CButtonGump*>(child))
                buttons.push_back(button);
        std::sort(buttons.begin(), buttons.end(),
                  [](CButtonGump* a, CButtonGump* b) { return a->m_x < b->m_x; });
        return buttons;
    }
    // TextEntryReply: the serial, the id, the button, the text's length with its NUL, the text and NUL.
    static std::vector<uint8_t> Reply(uint8_t button, const std::string& text)
    {
        // Twelve fixed bytes, the text and its NUL: "Rowan" gives 12 + 5 + 1 = 18, sent high byte
        // first as 0x00, 0x12. The text's own length gets a fixed zero high byte, so this helper
        // suits texts of up to 254 characters.
        const auto length = static_cast<uint16_t>(12 + text.size() + 1);
        std::vector<uint8_t> bytes{0xAC,
                                   static_cast<uint8_t>(length >> 8),
                                   static_cast<uint8_t>(length),
                                   0x40,
                                   0x00,
                                   0x00,
                                   0x30,
                                   0x00,
                                   kId,
                                   button,
                                   0x00,
                                   static_cast<uint8_t>(text.size() + 1)};
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
        return bytes;
    }
};

TEST_F(StringQueryGumpTest, ItStandsAtItsPlaceWithItsFieldAndButtons)
{
    CStringQueryGump* const query = Open(1, CStringQueryGump::kTextField, 20);
    EXPECT_EQ(query->m_x, 121);
    EXPECT_EQ(query->m_y, 102);
    EXPECT_EQ(g_stringQueryGump, query);
    CInputControlGump* const field = query->Field();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->m_x, 60);
    EXPECT_EQ(field->m_y, 130);
    EXPECT_EQ(field->m_maximum, 20);
    EXPECT_EQ(field->m_emptyArt, CStringQueryGump::kFieldEmptyArt);
    // The field has the focus as soon as the query opens, which is why the other tests can type
    // without clicking it first.
    EXPECT_EQ(g_focusGump, field);
    // OK and Cancel at the screen points (238, 292) and (325, 292).
    const std::vector<CButtonGump*> buttons = Buttons(*query);
    ASSERT_EQ(buttons.size(), 2u);
    // Button places are relative to the query: 121 + 117 = 238 and 102 + 190 = 292 on the screen.
    EXPECT_EQ(buttons[0]->m_x, 117);
    EXPECT_EQ(buttons[0]->m_y, 190);
    EXPECT_EQ(buttons[0]->NormalArt(), CStringQueryGump::kOkArt);
    EXPECT_EQ(buttons[1]->m_x, 204);
    EXPECT_EQ(buttons[1]->NormalArt(), CStringQueryGump::kCancelArt);
    // The question at (60, 50) and the description at (60, 125) in font 2.
    const PixelBlock& block = *query->Frame(0);
    // The text starts at x = 60, so on the same row a pixel at 61 is drawn while the one at 59
    // still shows the art.
    EXPECT_NE(block.At(61, 52), kBackground);
    EXPECT_EQ(block.At(59, 52), kBackground);
    query->Destroy(1);
    EXPECT_EQ(g_stringQueryGump, nullptr);

    // Without Cancel, OK alone at (282, 292).
    CStringQueryGump* const alone = Open(0, CStringQueryGump::kTextField, 20);
    const std::vector<CButtonGump*> one = Buttons(*alone);
    ASSERT_EQ(one.size(), 1u);
    // Again relative to the query: 121 + 161 = 282.
    EXPECT_EQ(one[0]->m_x, 161);
    EXPECT_EQ(one[0]->m_y, 190);
}

TEST_F(StringQueryGumpTest, TypingAndEnterAnswerWithTheText)
{
    CStringQueryGump* const query = Open(1, CStringQueryGump::kTextField, 20);
    const CLiveRef<CGump> alive(query);
    Type("Rowan");
    EXPECT_EQ(query->Field()->Text(), "Rowan");
    // Typing by itself sends nothing; the one reply comes with Enter, which counts as button 1.
    EXPECT_TRUE(Sent(0xAC).empty());
    static_cast<void>(GumpCharacter(13));
    EXPECT_FALSE(IsLiveObject(alive));
    EXPECT_EQ(g_stringQueryGump, nullptr);
    const std::vector<std::vector<uint8_t>> replies = Sent(0xAC);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], Reply(1, "Rowan"));
}

TEST_F(StringQueryGumpTest, TheTextIsHeldToTheMaximum)
{
    CStringQueryGump* const query = Open(1, CStringQueryGump::kTextField, 4);
    Type("abcdefg");
    EXPECT_EQ(query->Field()->Text(), "abcd");
    // The query's corner, the button's offset and 5 pixels to land inside it: (243, 297).
    Click(121 + 117 + 5, 102 + 190 + 5); // OK
    ASSERT_EQ(Sent(0xAC).size(), 1u);
    EXPECT_EQ(Sent(0xAC)[0], Reply(1, "abcd"));
    // A maximum past the field's buffer is held to it.
    CStringQueryGump* const large = Open(1, CStringQueryGump::kTextField, 100000);
    EXPECT_EQ(large->Field()->m_maximum, CInputControlGump::kTextCapacity);
    large->Destroy(1);
    CStringQueryGump* const number = Open(1, CStringQueryGump::kNumberField, 0xFFFFFFFFu);
    // The largest unsigned maximum does not fit the signed field, so it is held to the largest
    // int32_t instead of turning negative.
    EXPECT_EQ(number->Field()->m_maximum, std::numeric_limits<int32_t>::max());
}

TEST_F(StringQueryGumpTest, CancelAnswersButtonZeroWithTheTextTyped)
{
    CStringQueryGump* const query = Open(1, CStringQueryGump::kTextField, 20);
    const CLiveRef<CGump> alive(query);
    Type("no");
    Click(121 + 204 + 5, 102 + 190 + 5);
    EXPECT_FALSE(IsLiveObject(alive));
    ASSERT_EQ(Sent(0xAC).size(), 1u);
    // Cancel still sends what was typed; only the button number tells it from OK.
    EXPECT_EQ(Sent(0xAC)[0], Reply(0, "no"));
    // Escape is a Cancel when the query has one.
    Open(1, CStringQueryGump::kTextField, 20);
    static_cast<void>(GumpCharacter(27));
    // Sent keeps the earlier reply as well, so the answer to Escape is the second entry.
    ASSERT_EQ(Sent(0xAC).size(), 2u);
    EXPECT_EQ(Sent(0xAC)[1], Reply(0, ""));
}

TEST_F(StringQueryGumpTest, WithoutCancelEscapeDoesNothing)
{
    CStringQueryGump* const query = Open(0, CStringQueryGump::kTextField, 20);
    const CLiveRef<CGump> alive(query);
    static_cast<void>(GumpCharacter(27));
    EXPECT_TRUE(IsLiveObject(alive));
    EXPECT_TRUE(Sent(0xAC).empty());
}

TEST_F(StringQueryGumpTest, ANumberFieldAnswersItsValue)
{
    CStringQueryGump* const query = Open(1, CStringQueryGump::kNumberField, 500);
    const CLiveRef<CGump> alive(query);
    // The x is dropped, leaving 123. For a number field the maximum limits the value and not the
    // count of characters, so the 4 is refused and 123 is sent as text digits.
    Type("12x3");
    Type("4"); // 1234 is past 500
    static_cast<void>(GumpCharacter(13));
    EXPECT_FALSE(IsLiveObject(alive));
    ASSERT_EQ(Sent(0xAC).size(), 1u);
    EXPECT_EQ(Sent(0xAC)[0], Reply(1, "123"));
}

TEST_F(StringQueryGumpTest, AQueryWithoutAFieldAnswersAnEmptyText)
{
    CStringQueryGump* const query = Open(1, CStringQueryGump::kNoField, 20);
    const CLiveRef<CGump> alive(query);
    EXPECT_EQ(query->Field(), nullptr);
    Click(121 + 117 + 5, 102 + 190 + 5);
    EXPECT_FALSE(IsLiveObject(alive));
    ASSERT_EQ(Sent(0xAC).size(), 1u);
    // Spelled out instead of built by Reply, so the layout is also checked without that helper.
    // The length is 12 + 1 = 13 (0x0D), and the text length of 1 counts just the NUL.
    EXPECT_EQ(Sent(0xAC)[0], (std::vector<uint8_t>{0xAC, 0x00, 0x0D, 0x40, 0x00, 0x00, 0x30, 0x00, kId, 0x01,
                                                   0x00, 0x01, 0x00}));
}

TEST_F(StringQueryGumpTest, TheRightButtonADragAndClosingDisposableWindowsLeaveIt)
{
    CStringQueryGump* const query = Open(1, CStringQueryGump::kTextField, 20);
    const CLiveRef<CGump> alive(query);
    GumpRightMouseDown(121 + 20, 102 + 20);
    GumpRightMouseUp(121 + 20, 102 + 20);
    EXPECT_TRUE(IsLiveObject(alive));
    // A drag of 40 by 30 pixels that would bring a movable window to (161, 132); the query has to
    // stay at (121, 102).
    GumpMouseDown(121 + 20, 102 + 20);
    GumpInputTick(121 + 60, 102 + 50);
    GumpMouseUp(121 + 60, 102 + 50);
    EXPECT_EQ(query->m_x, 121);
    EXPECT_EQ(query->m_y, 102);
    CloseAllDisposableGumps();
    EXPECT_TRUE(IsLiveObject(alive));
    EXPECT_TRUE(Sent(0xAC).empty());
}

} // namespace
