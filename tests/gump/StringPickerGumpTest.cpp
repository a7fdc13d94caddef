// The server's menu of texts: its height from the wrapped question and answers, one answer checked at a
// time, Continue's MenuResponse, the message box when none is checked, and Cancel's and the right
// click's answer none.
#include "gump/html/StringPickerGump.h"

#include "RequestWindowsSupport.h"
#include "gump/ToggleControlGump.h"
#include "gump/WaitingGump.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

constexpr uint32_t kMenuSerial = 0x40000041u;
constexpr uint16_t kMenuId = 12;
// Answer ids go in the order of kAnswers. They differ from the 1-based positions 1, 2 and 3, so a
// packet with the two swapped would not match.
const std::vector<uint16_t> kIds{7, 8, 9};
// Ten words of five letters and a space: 60 characters, 360 pixels in the block font, two lines in 330.
const std::string kLongAnswer = []
{
    std::string text;
    for (int i = 0; i < 10; ++i)
        text += "abcde ";
    return text;
}();
// Copies kLongAnswer while the file's globals are initialised, so it has to stay below it.
const std::vector<std::string> kAnswers{"North", "River path", kLongAnswer};

// Gives the frame, toggles and buttons solid colours, and clicks at places worked out from the
// open window's own position and height, so the helpers work for menus of any height.
class StringPickerGumpTest : public requesttest::RequestWindowFixture
{
protected:
    void SetUp() override
    {
        RequestWindowFixture::SetUp();
        // All nine frame pieces share one colour, so a pixel of the window that isn't 0x5555 has
        // something drawn over the frame.
        for (uint32_t piece = 0; piece < 9; ++piece)
            m_art.AddSolid(CStringPickerGump::kFrameArt + piece, 10, 10, 0x5555);
        m_art.AddSolid(CStringPickerGump::kToggleOffArt, 19, 20, 0x1111);
        m_art.AddSolid(CStringPickerGump::kToggleOnArt, 19, 20, 0x2222);
        for (uint32_t face = 0; face < 2; ++face)
        {
            m_art.AddSolid(CStringPickerGump::kCancelArt + face, 60, 24, 0x3333);
            m_art.AddSolid(CStringPickerGump::kContinueArt + face, 60, 24, 0x4444);
        }
    }

    CStringPickerGump* Open()
    {
        auto* const picker =
            new CStringPickerGump("Which way do we go?", kMenuSerial, kMenuId, kIds, kAnswers);
        AddGump(picker, nullptr);
        return picker;
    }
    // The index is 0-based, while CheckedAnswer() counts from 1 and keeps 0 for none. A failed
    // ASSERT here leaves only this helper; the calling test goes on.
    void ClickToggle(const CStringPickerGump& picker, int32_t index)
    {
        const CToggleControlGump* const toggle = picker.Toggle(index);
        ASSERT_NE(toggle, nullptr);
        // Moves the clock on so that two clicks in a row, even on the same toggle, stay two single
        // clicks.
        gumptest::g_testTicks += 2000;
        Click(picker.m_x + toggle->m_x + 5, picker.m_y + toggle->m_y + 5);
    }
    static void ClickContinue(const CStringPickerGump& picker)
    {
        // The button's corner is at x 160, 44 above the window's bottom, and the click lands 5
        // pixels inside its 60 x 24 art. With a height of 199 that is y 160 in the window. The
        // arguments are worked out before the click, which may destroy the picker.
        Click(picker.m_x + 160 + 5, picker.m_y + picker.m_height - 44 + 5);
    }
    static void ClickCancel(const CStringPickerGump& picker)
    {
        Click(picker.m_x + 40 + 5, picker.m_y + picker.m_height - 44 + 5);
    }
    // Thirteen bytes, high byte first: the id 0x7D, the menu's serial, the menu id, the index, the
    // answer's id and the hue. The high bytes of index and id are fixed at 0, so both must stay
    // below 256.
    static std::vector<uint8_t> Answer(uint16_t index, uint16_t id)
    {
        return {0x7D,
                0x40,
                0x00,
                0x00,
                0x41,
                0x00,
                kMenuId,
                0x00,
                static_cast<uint8_t>(index),
                0x00,
                static_cast<uint8_t>(id),
                0x00,
                0x00};
    }
};

TEST_F(StringPickerGumpTest, ItIsAsTallAsItsWrappedTextsAndCentred)
{
    CStringPickerGump* const picker = Open();
    // The question is one line (15), each answer its lines and a gap of 6, and 106 for the frame and
    // buttons: 15 + 106 + (15 + 6) + (15 + 6) + (30 + 6).
    EXPECT_EQ(picker->m_width, 400);
    EXPECT_EQ(picker->m_height, 199);
    EXPECT_EQ(picker->m_x, (800 - 400) / 2);
    // 401 / 2 drops the half, so the window stands at y 200.
    EXPECT_EQ(picker->m_y, (600 - 199) / 2);
    ASSERT_EQ(picker->AnswerCount(), 3);
    // The first toggle is 36 below the question's 15, at 51; each one-line answer then moves the
    // next down by 15 + 6, to 72 and 93.
    const int32_t expectedY[] = {51, 72, 93};
    for (int32_t i = 0; i < 3; ++i)
    {
        ASSERT_NE(picker->Toggle(i), nullptr);
        EXPECT_EQ(picker->Toggle(i)->m_x, 20);
        EXPECT_EQ(picker->Toggle(i)->m_y, expectedY[i]);
        EXPECT_FALSE(picker->Toggle(i)->IsOn());
    }
    const PixelBlock& block = *picker->Frame(0);
    // The question's first letter at (20, 16), the answers' from x 50 two pixels under their toggles; the
    // long answer's second line 15 lower.
    EXPECT_NE(block.At(21, 18), 0x5555);
    EXPECT_EQ(block.At(19, 18), 0x5555);
    EXPECT_NE(block.At(51, 55), 0x5555);
    EXPECT_NE(block.At(51, 95 + 17), 0x5555);
    // Text starts at y 95, so a third line would start at 125; two pixels into it the frame's
    // colour still shows, which proves the wrap stopped at two lines.
    EXPECT_EQ(block.At(51, 95 + 32), 0x5555);
    EXPECT_EQ(picker->CheckedAnswer(), 0);
}

TEST_F(StringPickerGumpTest, OneAnswerIsCheckedAtATimeAndContinueSendsIt)
{
    CStringPickerGump* const picker = Open();
    // Tells whether the window still exists without touching picker, which must not be used once
    // Continue has closed it.
    const CLiveRef<CGump> alive(picker);
    ClickToggle(*picker, 1);
    EXPECT_EQ(picker->CheckedAnswer(), 2);
    ClickToggle(*picker, 2);
    EXPECT_EQ(picker->CheckedAnswer(), 3);
    EXPECT_FALSE(picker->Toggle(1)->IsOn());
    ClickToggle(*picker, 2); // a click on the checked answer keeps it
    EXPECT_TRUE(picker->Toggle(2)->IsOn());
    ClickToggle(*picker, 0);
    EXPECT_EQ(picker->CheckedAnswer(), 1);
    EXPECT_FALSE(picker->Toggle(2)->IsOn());
    EXPECT_TRUE(Sent(0x7D).empty());
    ClickContinue(*picker);
    EXPECT_FALSE(IsLiveObject(alive));
    const std::vector<std::vector<uint8_t>> answers = Sent(0x7D);
    ASSERT_EQ(answers.size(), 1u);
    // MenuResponse: the menu, the answer's 1-based index, its id in the graphic's place, hue 0.
    EXPECT_EQ(answers[0], Answer(1, 7));
}

TEST_F(StringPickerGumpTest, ContinueWithNoneCheckedAsksForOne)
{
    CStringPickerGump* const picker = Open();
    const CLiveRef<CGump> alive(picker);
    // Each capture must be ended by GetCapturedStderr before another starts, as googletest allows
    // one at a time.
    testing::internal::CaptureStderr(); // the message box's art is missing here
    ClickContinue(*picker);
    static_cast<void>(testing::internal::GetCapturedStderr());
    EXPECT_TRUE(IsLiveObject(alive));
    EXPECT_TRUE(Sent(0x7D).empty());
    auto* const box = dynamic_cast<CWaitingGump*>(g_topGump);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Text8(), "Must choose one to continue.");
    EXPECT_NE(g_loginMessageBox, box) << "the login flow's box stays free for a lost connection";
    // Takes the box down before going on with the picker, which stayed open and can still answer.
    box->Destroy(1);
    ClickToggle(*picker, 2);
    ClickContinue(*picker);
    EXPECT_FALSE(IsLiveObject(alive));
    ASSERT_EQ(Sent(0x7D).size(), 1u);
    EXPECT_EQ(Sent(0x7D)[0], Answer(3, 9));
}

TEST_F(StringPickerGumpTest, CancelAndTheRightClickAnswerNone)
{
    CStringPickerGump* const first = Open();
    const CLiveRef<CGump> firstAlive(first);
    // An answer is checked before cancelling, to show that Cancel sends index 0 and id 0
    // regardless.
    ClickToggle(*first, 1);
    ClickCancel(*first);
    EXPECT_FALSE(IsLiveObject(firstAlive));
    CStringPickerGump* const second = Open();
    const CLiveRef<CGump> secondAlive(second);
    // This point is over the top of the window, above the first toggle at y 51 and clear of both
    // buttons.
    GumpRightMouseDown(second->m_x + 200, second->m_y + 20);
    GumpRightMouseUp(second->m_x + 200, second->m_y + 20);
    EXPECT_FALSE(IsLiveObject(secondAlive));
    const std::vector<std::vector<uint8_t>> answers = Sent(0x7D);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], Answer(0, 0));
    EXPECT_EQ(answers[1], Answer(0, 0));
}

TEST_F(StringPickerGumpTest, AMenuWithoutAnswersCanOnlyBeCancelled)
{
    auto* const picker = new CStringPickerGump("Nothing here", kMenuSerial, kMenuId, {}, {});
    AddGump(picker, nullptr);
    const CLiveRef<CGump> alive(picker);
    EXPECT_EQ(picker->m_height, 15 + 106);
    testing::internal::CaptureStderr();
    ClickContinue(*picker);
    static_cast<void>(testing::internal::GetCapturedStderr());
    EXPECT_TRUE(IsLiveObject(alive));
    // The box isn't what this test checks, so it is removed only if it is there; the cast gives
    // null for any other gump.
    if (auto* const box = dynamic_cast<CWaitingGump*>(g_topGump))
        box->Destroy(1);
    ClickCancel(*picker);
    EXPECT_FALSE(IsLiveObject(alive));
    ASSERT_EQ(Sent(0x7D).size(), 1u);
    EXPECT_EQ(Sent(0x7D)[0], Answer(0, 0));
}

} // namespace
