// Push, toggle and repeat buttons, label buttons and one-art buttons, driven by input events through the
// window procedure.

#include "ControlTestSupport.h"
#include "core/WideString.h"
#include "data/Cliloc.h"
#include "gump/controls/ButtonGump.h"
#include "gump/controls/LabelButtonGump.h"
#include "gump/controls/SimpleButtonGump.h"
#include "gump/controls/ValueListener.h"

#include <gmock/gmock.h>

using namespace gumptest;
using testing::ElementsAre;

namespace
{

constexpr int32_t kNormal = 100;
constexpr int32_t kPressed = 101;
constexpr int32_t kHover = 102;
constexpr int32_t kFlash = 103;

// The callbacks receive nothing but the owner, so they reach the running test's log through this
// pointer. It is null outside a test, and LogCallback then records nothing.
std::vector<std::string>* g_callbackLog = nullptr;

void LogCallback(CGump* owner)
{
    if (g_callbackLog != nullptr)
        g_callbackLog->push_back(owner != nullptr ? std::string("callback ") + owner->m_debugName
                                                  : "callback");
}

// The log entry comes first because it reads the owner's name, which must not be touched after
// Destroy.
void DestroyOwner(CGump* owner)
{
    LogCallback(owner);
    if (owner != nullptr)
        owner->Destroy(1);
}

// Every button sits in a probe window that logs what reaches it. Button callbacks write to the
// same m_log, so one list shows both what happened and in which order.
class ButtonTest : public controltest::ControlFixture
{
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        g_callbackLog = &m_log;
        m_art.AddSolid(kNormal, 20, 10, 0x0011);
        m_art.AddSolid(kPressed, 20, 10, 0x0022);
        m_art.AddSolid(kHover, 20, 10, 0x0033);
        m_art.AddSolid(kFlash, 20, 10, 0x0044);
        // With the window at (100, 100), a button made at (10, 10) covers the screen from (110,
        // 110) to (129, 119). The tests therefore press at (115, 115).
        m_parent = Add("parent", 100, 100, 200, 100);
        m_parent->m_debugName = "window";
    }
    void TearDown() override
    {
        // Cleared before the base tear-down, so a callback that runs during it cannot write to the
        // log.
        g_callbackLog = nullptr;
        ControlFixture::TearDown();
    }
    // The mode is passed on unchecked, which lets a test try a number outside the known modes. The
    // button belongs to m_parent and goes when that window is destroyed.
    CButtonGump* MakeButton(int32_t mode, ButtonCallback callback = LogCallback)
    {
        auto* button = new CButtonGump(10, 10, 0, mode, 0, callback, kNormal, kPressed, 0);
        AddGump(button, m_parent);
        return button;
    }

    CProbeGump* m_parent = nullptr;
};

TEST_F(ButtonTest, TheArtButtonTakesItsSizeFromItsArtAndAnswersItsKind)
{
    CButtonGump* button = MakeButton(CButtonGump::kClickOnRelease);
    EXPECT_STREQ(button->GetDebugName(), "Button gump");
    EXPECT_TRUE(button->IsButtonGump());
    EXPECT_EQ(button->m_width, 20);
    EXPECT_EQ(button->m_height, 10);
    EXPECT_EQ(button->m_flashOffCount, 10);
    EXPECT_EQ(button->m_flashOnCount, 1);
    EXPECT_EQ(button->m_pixelHitTest, 1);

    // Without a normal art the pressed art gives the size.
    auto* pressedOnly = new CButtonGump(0, 0, 0, 0, 0, nullptr, 0, kPressed, 0);
    AddGump(pressedOnly, m_parent);
    EXPECT_EQ(pressedOnly->m_width, 20);

    // The hot rectangle 10..20 is 12 wide (11 raised to even) and takes clicks across all of it.
    auto* hot = new CButtonGump(10, 40, 20, 44, 0, CButtonGump::kClickOnRelease, 0, LogCallback, 0);
    AddGump(hot, m_parent);
    EXPECT_EQ(hot->m_width, 12);
    EXPECT_EQ(hot->m_height, 5);
    TakeLog();
    Click(100 + 10, 100 + 40);
    // Column 21 is the last of the twelve (10 + 11) and row 44 the last of the five. One column
    // further, the click falls through to the window, which logs it in its own coordinates.
    Click(100 + 21, 100 + 44);
    Click(100 + 22, 100 + 44);
    EXPECT_THAT(TakeLog(),
                ElementsAre("callback window", "callback window", "parent.down 22,44", "parent.up 22,44"));
}

TEST_F(ButtonTest, HitsFollowTheNormalArtsPixelsUnlessThePixelTestIsOff)
{
    // The zero pixels at (0, 0) and (2, 1) let the pointer through, while x = 3 lies outside the
    // art altogether.
    m_art.Add(kNormal + 10, {{0, 5, 5}, {5, 5, 0}});
    auto* button = new CButtonGump(0, 0, 0, 0, 0, nullptr, kNormal + 10, kPressed, 0);
    AddGump(button, m_parent);
    EXPECT_FALSE(button->IsPointInside(0, 0));
    EXPECT_TRUE(button->IsPointInside(1, 0));
    EXPECT_FALSE(button->IsPointInside(2, 1));
    EXPECT_FALSE(button->IsPointInside(3, 0));
    button->m_pixelHitTest = 0;
    EXPECT_TRUE(button->IsPointInside(0, 0));
    button->m_visible = 0;
    EXPECT_FALSE(button->IsPointInside(1, 0));
}

TEST_F(ButtonTest, AClickButtonActsOnReleaseEvenWhenThePointerLeftIt)
{
    CButtonGump* button = MakeButton(CButtonGump::kClickOnRelease);
    button->m_buttonId = 7;
    button->m_reportsId = 1;
    // Set to a non-zero value so that the zero after the press shows the button cleared it.
    m_parent->m_pressState = 3;
    TakeLog();
    Press(115, 115);
    EXPECT_EQ(button->m_currentFrame, 1);
    EXPECT_EQ(g_captureGump, button);
    EXPECT_EQ(m_parent->m_pressState, 0);
    EXPECT_TRUE(m_log.empty());
    // This point is outside the window as well, so the release can reach the button only through
    // the capture.
    Release(400, 400); // off the button: it still holds the capture
    EXPECT_EQ(button->m_currentFrame, 0);
    EXPECT_EQ(g_captureGump, nullptr);
    EXPECT_EQ(m_parent->m_lastButtonId, 7);
    EXPECT_THAT(TakeLog(), ElementsAre("callback window"));
}

TEST_F(ButtonTest, AToggleButtonFlipsOnReleaseAndCallsBackBeforeTellingItsParent)
{
    CButtonGump* button = MakeButton(CButtonGump::kToggle);
    TakeLog();
    Press(115, 115);
    EXPECT_EQ(button->m_currentFrame, 0);
    EXPECT_TRUE(m_log.empty());
    Release(115, 115);
    EXPECT_EQ(button->m_currentFrame, 1);
    Click(115, 115);
    EXPECT_EQ(button->m_currentFrame, 0);
    // Both flips are logged, the one back to frame 0 included, and each callback comes before the
    // window's childChanged.
    EXPECT_THAT(TakeLog(), ElementsAre("callback window", "parent.childChanged", "callback window",
                                       "parent.childChanged"));
}

TEST_F(ButtonTest, ARepeatButtonActsOnPressThenWithTheSixthHoverTickAndThenEveryTick)
{
    CButtonGump* button = MakeButton(CButtonGump::kRepeatWhileHeld);
    // Counts without emptying the log, so the numbers below are running totals since TakeLog.
    const auto activations = [this]
    { return std::count(m_log.begin(), m_log.end(), std::string("callback window")); };
    TakeLog();
    Press(115, 115); // the press's own input tick already gives two hover ticks
    EXPECT_EQ(activations(), 1);
    EXPECT_EQ(button->m_currentFrame, 1);
    // Over the button a tick reaches it twice: as the gump under the pointer and as the capture.
    Tick(1); // hover ticks 3 and 4
    EXPECT_EQ(activations(), 1);
    Tick(1); // 5 ends the wait, 6 repeats
    EXPECT_EQ(activations(), 2);
    // Once the wait is over, both hover ticks of one input tick act, so the total goes from 2 to
    // 4.
    Tick(1);
    EXPECT_EQ(activations(), 4);
    // Off the button only the capture hears the tick.
    MoveTo(400, 400);
    // Moving the pointer is an input tick too, now heard once: 4 + 1 = 5. The two ticks that
    // follow make 7.
    EXPECT_EQ(activations(), 5);
    Tick(2);
    EXPECT_EQ(activations(), 7);
    Release(400, 400); // one more tick while still held, then the release
    EXPECT_EQ(activations(), 8);
    Tick(3);
    EXPECT_EQ(activations(), 8);
    EXPECT_EQ(button->m_currentFrame, 0);
}

TEST_F(ButtonTest, ADisabledButtonTracksThePointerButNeverActs)
{
    for (const int32_t mode : {0, 1, 2})
    {
        CButtonGump* button = MakeButton(mode);
        button->m_disabled = 1;
        TakeLog();
        Press(115, 115);
        EXPECT_EQ(button->m_pressed, 1);
        EXPECT_EQ(button->m_hover, 1);
        // Long enough to pass the repeat wait, so a repeat button that ignored m_disabled would
        // show up here.
        Tick(10);
        Release(115, 115);
        EXPECT_EQ(button->m_currentFrame, 0) << mode;
        EXPECT_EQ(button->m_pressed, 0);
        // The window may log lines of its own, so only lines that begin with "callback" are ruled
        // out.
        EXPECT_TRUE(std::none_of(m_log.begin(), m_log.end(),
                                 [](const std::string& line) { return line.rfind("callback", 0) == 0; }))
            << mode;
        button->Destroy(1);
    }
    // Another mode number makes presses do nothing.
    CButtonGump* odd = MakeButton(5);
    TakeLog();
    Click(115, 115);
    EXPECT_EQ(odd->m_currentFrame, 0);
    EXPECT_EQ(TakeLog().size(), 0u);
}

TEST_F(ButtonTest, ACallbackThatClosesTheWindowEndsThePressSafely)
{
    for (const int32_t mode : {0, 1, 2})
    {
        // The callback destroyed the window of the pass before, so each mode needs a new one.
        m_parent = Add("parent", 100, 100, 200, 100);
        m_parent->m_debugName = "window";
        CButtonGump* button = MakeButton(mode, DestroyOwner);
        Click(115, 115);
        EXPECT_FALSE(IsLiveObject(button)) << mode;
        EXPECT_FALSE(IsLiveObject(m_parent));
        // Runs past the repeat wait, so a button still held after its window closed would be
        // ticked here.
        Tick(8);
    }
    EXPECT_EQ(g_captureGump, nullptr);
}

TEST_F(ButtonTest, RightClicksGoToTheWindowWithTheSamePoint)
{
    MakeButton(0);
    TakeLog();
    RightClick(115, 115);
    // The exact list also shows that a right click does not run the button's callback.
    EXPECT_THAT(TakeLog(), ElementsAre("parent.rdown", "parent.rup"));
}

TEST_F(ButtonTest, TheFlashCycleIsLitForTwoOfEveryTwelveUpdates)
{
    CButtonGump* button = MakeButton(0);
    std::string lit;
    for (int i = 0; i < 24; ++i)
    {
        button->Update();
        lit += button->m_lit != 0 ? '*' : '.';
    }
    // The off count of 10 gives ten dark updates and the on count of 1 gives two lit ones, a cycle
    // of 12.
    EXPECT_EQ(lit, "..........**..........**");
}

class LabelButtonTest : public ButtonTest
{
protected:
    CLabelButtonGump* MakeLabelButton(int32_t width, int32_t height)
    {
        // One art per size: a record must not change while its decoded image is kept.
        const int32_t art = 1000 + width * 100 + height;
        m_art.AddSolid(static_cast<uint32_t>(art), static_cast<uint16_t>(width),
                       static_cast<uint16_t>(height), 0x0101);
        auto* button = new CLabelButtonGump(0, 0, 0, 0, 0, LogCallback, art, art, 0);
        AddGump(button, m_parent);
        return button;
    }
};

TEST_F(LabelButtonTest, TheLabelIsCentredInUnicodeFontOneAndTheFontIsGivenBack)
{
    // Font 2 is chosen first so that the check after SetLabel can tell a restored font from one
    // left at 1.
    SelectUnicodeFont(2);
    CLabelButtonGump* button = MakeLabelButton(100, 30);
    EXPECT_EQ(button->m_flashOffCount, 10);
    EXPECT_EQ(button->m_flashOnCount, 5);
    EXPECT_EQ(button->m_labelColour, 1);
    button->SetLabel(u"Okay"); // 4 x 6 wide in font 1, not 4 x 4 as in font 2
    // With a 24 x 16 label this is (100 - 24) / 2 = 38 across and (30 - 16) / 2 - 1 = 6 down.
    EXPECT_EQ(button->m_labelX, (100 - 24) / 2);
    EXPECT_EQ(button->m_labelY, (30 - 16) / 2 - 1);
    EXPECT_EQ(GetUnicodeFontIndex(), 2);

    button->SetLabel(u"a label far wider than the button itself is");
    // A label wider than the button would start left of it, so the offset is held to 0.
    EXPECT_EQ(button->m_labelX, 0);
    CLabelButtonGump* low = MakeLabelButton(40, 17);
    low->SetLabel(u"x");
    // (17 - 16) / 2 - 1 is -1 and is held to 0. At a height of 20 the same sum gives 1 and is
    // kept.
    EXPECT_EQ(low->m_labelY, 0);
    CLabelButtonGump* twenty = MakeLabelButton(40, 20);
    twenty->SetLabel(u"x");
    EXPECT_EQ(twenty->m_labelY, 1);

    g_clilocTable.Set(1011000, "Proceed");
    button->SetLabelById(1011000);
    EXPECT_EQ(std::u16string(button->m_label.GetText()), u"Proceed");
    // The table is global, so the entry is removed before other tests run.
    g_clilocTable.Clear();
}

TEST_F(LabelButtonTest, DrawingOutsideTheClipLeavesTheFontAsItWas)
{
    CLabelButtonGump* button = MakeLabelButton(60, 20);
    button->SetLabel(u"Go");
    SelectUnicodeFont(2);
    button->Draw({0, 0, 10, 10}); // the button is at (100, 100)
    EXPECT_EQ(GetUnicodeFontIndex(), 2);
    EXPECT_EQ(button->m_faceState, CLabelButtonGump::kFaceNone);
}

TEST_F(LabelButtonTest, TheBlinkIsLitForSixUpdatesAndDarkForEleven)
{
    CLabelButtonGump* button = MakeLabelButton(60, 20);
    // While m_flashArt is 0 an update keeps the button dark and leaves the counter at 10, the full
    // off count. The first update after switching it on therefore lights it.
    button->Update();
    EXPECT_EQ(button->m_lit, 0);
    EXPECT_EQ(button->m_flashCounter, 10);
    button->m_flashArt = 1;
    std::string lit;
    for (int i = 0; i < 34; ++i)
    {
        button->Update();
        lit += button->m_lit != 0 ? '*' : '.';
    }
    // Switched on, it lights at once.
    EXPECT_EQ(lit, "******...........******...........");
}

class RecordingListener : public CValueListener
{
public:
    void Notify(int32_t value) override { values.push_back(value); }
    std::vector<int32_t> values;
};

TEST_F(ButtonTest, TheOneArtButtonTellsItsListenerOnReleaseAndIsNotDisposable)
{
    m_art.AddSolid(300, 30, 20, 0x0300);
    m_art.AddSolid(301, 30, 20, 0x0301);
    m_art.AddSolid(302, 30, 20, 0x0302);
    auto* button = new CSimpleButtonGump();
    EXPECT_STREQ(button->GetDebugName(), "Simple button");
    // The faces are given in the order idle, pressed, pointer over it, as the FaceArt checks below
    // show.
    button->SetFaces(300, 301, 302);
    RecordingListener listener;
    // The button keeps the listener's address, so the listener has to outlive every release that
    // may notify it.
    button->m_listener = &listener;
    button->m_buttonId = 12;
    AddGump(button, m_parent);
    // Moved after it was added: the button now starts at x = 140 on the screen, and the press at
    // (145, 105) lands inside it.
    button->m_x = 40;
    EXPECT_FALSE(button->IsDisposable());
    // Row 0 and column 0 do not count as inside; hits begin at (1, 1).
    EXPECT_FALSE(button->IsPointInside(0, 5));
    EXPECT_FALSE(button->IsPointInside(5, 0));
    EXPECT_TRUE(button->IsPointInside(1, 1));
    EXPECT_FALSE(button->IsPointInside(30, 5));

    Press(145, 105);
    EXPECT_EQ(button->FaceArt(), 301);
    EXPECT_EQ(button->Frame(0)->At(10, 7), 0x0301); // Render puts the face at (10, 7)
    EXPECT_EQ(button->Frame(0)->At(9, 7), 0);
    Release(145, 105);
    // The pointer is still over the button after the release, so the hover face shows until it
    // moves away.
    EXPECT_EQ(button->FaceArt(), 302);
    EXPECT_THAT(listener.values, ElementsAre(12));
    EXPECT_EQ(g_captureGump, nullptr);
    MoveTo(400, 400);
    EXPECT_EQ(button->FaceArt(), 300);
}

} // namespace
