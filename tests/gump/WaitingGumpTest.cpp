// Message boxes (the button and Enter, owners shown again, focus handed back, logout, dragging, the modal
// pointer), the dumb gump that takes no clicks, and the sign with its text.

#include "gump/WaitingGump.h"

#include "GumpTestSupport.h"
#include "controls/ControlTestSupport.h"
#include "gump/DumbGump.h"
#include "gump/SignGump.h"
#include "gump/controls/ButtonGump.h"
#include "net/screens/MainMenuGump.h"
#include "render/BackBuffer.h"

using namespace gumptest;

namespace
{

constexpr uint16_t kArtColour = 0x2108;

class WaitingGumpTest : public GumpFixture
{
protected:
    void SetUp() override
    {
        GumpFixture::SetUp();
        // A 640 x 480 screen, whatever an earlier test left.
        g_backBuffer.ResizeGameArea(640, 480);
        g_backBuffer.SetViewPosition(0, 0);
        m_frame.assign(size_t{640} * 480, 0);
        SelectGumpDC(640, 480, {m_frame.data(), 640, 640, 480});
        // A 10 x 10 frame, 20 x 10 buttons, a 300 x 200 sign with its drop rectangle at (30, 30).
        for (uint32_t i = 0; i < 9; ++i)
            m_art.AddSolid(CWaitingGump::kFrameArt + i, 10, 10, kArtColour);
        for (uint32_t i = 0; i < 6; ++i)
            m_art.AddSolid(1150 + i, 20, 10, static_cast<uint16_t>(0x0400 + i));
        m_art.AddSolid(7, 300, 200, kArtColour);
        LoadAsciiFontsFromBytes(controltest::FixedAsciiFonts());
        testing::internal::CaptureStderr();
    }
    void TearDown() override
    {
        static_cast<void>(testing::internal::GetCapturedStderr());
        GumpFixture::TearDown();
        DestroyMainMenu();
        FreeAsciiFonts();
    }
    std::vector<uint16_t> m_frame;

    static CButtonGump* ButtonOf(CGump* box) { return dynamic_cast<CButtonGump*>(box->m_firstChild); }
};

TEST_F(WaitingGumpTest, ABoxIsCentredModalAndTakesTheFocus)
{
    CProbeGump* field = Add("field", 0, 0, 50, 20);
    SetKeyboardFocus(field);
    CWaitingGump* box = ShowMessageBox("Please wait", nullptr, false, false);
    // 2 x 10 + 115 by 2 x 10 + 33, centred on 640 x 480.
    EXPECT_EQ(box->m_width, 135);
    EXPECT_EQ(box->m_height, 53);
    EXPECT_EQ(box->m_x, 320 - 67);
    EXPECT_EQ(box->m_y, 240 - 26);
    EXPECT_EQ(g_modalGump, box);
    EXPECT_EQ(g_topGump, box);
    EXPECT_EQ(g_focusGump, box);
    CButtonGump* button = ButtonOf(box);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->NormalArt(), 1153);
    EXPECT_EQ(button->m_x, (135 - 20) / 2);
    EXPECT_EQ(button->m_y, 53 - 2 * 10);
    // The text is drawn into the shown frame over the kept background.
    EXPECT_NE(box->Frame(0)->pixels, box->Frame(1)->pixels);

    // A second box takes the modal place; the first stays until closed.
    CWaitingGump* second = ShowMessageBox(u"Second", nullptr, true, false, true);
    EXPECT_EQ(g_modalGump, second);
    EXPECT_EQ(second->m_width, 340);
    EXPECT_EQ(second->m_height, 220);
    second->HandleKey(13);
    EXPECT_FALSE(IsLiveObject(second));
    EXPECT_EQ(g_modalGump, nullptr);
    EXPECT_TRUE(IsLiveObject(box));
    EXPECT_EQ(g_focusGump, box);
    // Closing the first gives the focus back to the field that had it.
    box->HandleKey(13);
    EXPECT_FALSE(IsLiveObject(box));
    EXPECT_EQ(g_focusGump, field);
}

TEST_F(WaitingGumpTest, EnterAndTheButtonShowTheLoginScreenAgain)
{
    for (const bool byKey : {true, false})
    {
        CProbeGump* login = Add("login", 0, 0, 640, 480);
        login->m_kinds = KindSet(GumpKind::AcctLoginGump);
        // The login flow hides its screen while its box is open.
        login->m_visible = 0;
        CWaitingGump* box = ShowMessageBox(u"That account is in use.", login, true, false);
        g_loginMessageBox = box;
        EXPECT_EQ(login->m_visible, 0);
        if (byKey)
            box->HandleKey(13);
        else
        {
            CButtonGump* button = ButtonOf(box);
            ASSERT_NE(button, nullptr);
            int32_t x = 1;
            int32_t y = 1;
            GumpToScreen(button, x, y);
            GumpMouseDown(x, y);
            EXPECT_EQ(g_captureGump, button);
            GumpMouseUp(x, y);
        }
        EXPECT_FALSE(IsLiveObject(box)) << byKey;
        EXPECT_EQ(login->m_visible, 1) << byKey;
        EXPECT_EQ(g_loginMessageBox, nullptr);
        EXPECT_EQ(g_modalGump, nullptr);
        // Other keys do nothing; a box whose owner went keeps working.
        CWaitingGump* orphan = ShowMessageBox("x", login, false, false);
        login->Destroy(1);
        EXPECT_EQ(orphan->m_ownerGump, nullptr);
        orphan->HandleKey('a');
        EXPECT_TRUE(IsLiveObject(orphan));
        orphan->HandleKey(13);
        EXPECT_FALSE(IsLiveObject(orphan));
    }
}

TEST_F(WaitingGumpTest, LogoutOnOkGoesBackToTheMainMenu)
{
    Add("world window", 0, 0, 10, 10);
    CWaitingGump* box = ShowMessageBox("Connection lost", nullptr, false, true);
    box->HandleKey(13);
    EXPECT_FALSE(IsLiveObject(box));
    EXPECT_TRUE(IsMainMenuShown());
    ASSERT_NE(g_topGump, nullptr);
    EXPECT_EQ(g_topGump->m_next, nullptr); // only the menu is left
}

TEST_F(WaitingGumpTest, OnlySmallBoxesAreDraggedAndTheyStayOnScreen)
{
    CWaitingGump* large = ShowMessageBox("large", nullptr, true, false);
    const int32_t largeX = large->m_x;
    large->OnMouseDown(5, 5);
    large->HandleCapturedMouseMove(105, 5);
    EXPECT_EQ(large->m_x, largeX);
    EXPECT_TRUE(large->IsPointInside(-50, 900)); // the large form takes every point
    large->Destroy(1);

    CWaitingGump* small = ShowMessageBox("small", nullptr, false, false);
    small->OnMouseDown(5, 5);
    small->HandleCapturedMouseMove(25, 15);
    EXPECT_EQ(small->m_x, 253 + 20);
    EXPECT_EQ(small->m_y, 214 + 10);
    small->HandleCapturedMouseMove(5000, 5);
    EXPECT_EQ(small->m_x, 640 - 50);
    small->OnMouseUp(0, 0);
    EXPECT_EQ(small->m_dragging, 0);
    small->HandleCapturedMouseMove(-5000, 5);
    EXPECT_EQ(small->m_x, 640 - 50);
}

TEST_F(WaitingGumpTest, LongTextsAreCutToTheBox)
{
    CWaitingGump* box = ShowMessageBox(std::string(5000, 'a'), nullptr, false, false);
    EXPECT_EQ(box->Text8().size(), CWaitingGump::kTextChars);
    box->SetText(std::u16string(5000, u'b'));
    EXPECT_EQ(box->UnicodeText().size(), CWaitingGump::kTextUnits);
}

TEST_F(WaitingGumpTest, ADumbGumpIsNeverClickedAndASignShowsItsText)
{
    CProbeGump* below = Add("below", 0, 0, 200, 200);
    const std::vector<uint16_t> pixels(50 * 50, 0x7C00);
    auto* dumb = new CDumbGump(10, 10, 0, 50, 50, 0, pixels, -1);
    AddGump(dumb, nullptr);
    EXPECT_EQ(dumb->Frame(0)->At(49, 49), 0x7C00);
    EXPECT_EQ(GetGumpAtPoint(20, 20, nullptr, false), below);
    EXPECT_FALSE(dumb->IsDisposable());

    auto* sign = new CSignGump(0, 0, 7, 0, "Welcome", nullptr);
    EXPECT_TRUE(sign->IsSignGump());
    EXPECT_EQ(sign->m_width, 300);
    // The text starts at the drop rectangle's top-left (30, 30); outside it only the art shows.
    int32_t changed = 0;
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 300; ++x)
            if (sign->Frame(0)->At(x, y) != kArtColour)
            {
                ++changed;
                EXPECT_TRUE(x >= 30 && y >= 30) << x << "," << y;
            }
    EXPECT_GT(changed, 0);
    sign->Destroy(1);
}

} // namespace
