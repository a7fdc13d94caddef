// Input routing through the gump entry points: capture, modal boxes, hit testing by pixels, dragging,
// double clicks, the wheel, hover and keys; moving and keeping gumps on screen.

#include "GumpTestSupport.h"
#include "core/WideString.h"
#include "gump/ClickState.h"
#include "render/BackBuffer.h"

#include <gmock/gmock.h>

using namespace gumptest;
using ::testing::ElementsAre;

namespace
{

// A window that drags itself once a press moves more than 4 pixels, and tells double clicks.
class CDragWindow : public CProbeGump
{
public:
    using CProbeGump::CProbeGump;

    // Replaces the base handler without logging the press, so the log of such a window holds
    // "double" but no "down" entries. Press returns 2 when this press completes a double click.
    void OnMouseDown(int32_t x, int32_t y) override
    {
        if (m_click.Press(x, y, platform::Ticks()) == 2)
            Record("double");
        // The anchor is in the window's own coordinates, the same ones the captured moves arrive
        // in.
        m_dragAnchorX = x;
        m_dragAnchorY = y;
    }
    void HandleCapturedMouseMove(int32_t x, int32_t y) override
    {
        // Because x and y are relative to the window, each move brings the anchor back under the
        // pointer, and the next difference is only what was added since. A window at 100 pressed
        // at 150 has its anchor at 50; a pointer at 155 gives 55 - 50 = 5 and moves it to 105,
        // then 175 gives 70 - 50 = 20 and moves it to 125.
        if (m_click.Move(x, y))
            MoveBy(x - m_dragAnchorX, y - m_dragAnchorY, true);
    }
    void OnMouseUp(int32_t, int32_t) override
    {
        m_click.Release();
        // The release does not end the capture by itself; without this line later input would
        // still go to this window.
        SetCaptureGump(nullptr);
    }

    // Outlives a single click, since a double click is judged against the press before it.
    CClickState m_click;
};

class GumpInputTest : public GumpFixture
{
protected:
    void SetUp() override
    {
        GumpFixture::SetUp();
        // These tests read no pixels from a frame, so only the screen size is given; clamping
        // works against 640 x 480.
        SelectGumpDC(640, 480, {});
    }
};

TEST_F(GumpInputTest, PressGoesToTheDeepestGumpAndReleaseToTheCapture)
{
    CProbeGump* window = Add("window", 100, 100, 200, 100);
    CProbeGump* child = Add("child", 10, 20, 30, 30, window);
    // The child's corner is on screen at 110,120, so it receives 5,5; the release at 400,400
    // becomes 290,280.
    GumpMouseDown(115, 125);
    EXPECT_EQ(g_captureGump, child);
    // The release goes to the capture wherever the pointer is, in the capture's coordinates.
    GumpMouseUp(400, 400);
    EXPECT_THAT(TakeLog(), ElementsAre("child.down 5,5", "child.up 290,280"));
    // The base keeps the capture: the gump releases it itself.
    EXPECT_EQ(g_captureGump, child);
    SetCaptureGump(nullptr);
    // Just past the child, which ends before 140,150, so the window itself takes the press.
    GumpMouseDown(150, 150);
    EXPECT_EQ(g_captureGump, window);
}

TEST_F(GumpInputTest, HitTestingFollowsPixelsFlagsGroupsAndTheModalBox)
{
    CProbeGump* back = Add("back", 0, 0, 300, 300);
    // Added after back, so it lies on top and is asked first.
    CProbeGump* hole = Add("hole", 0, 0, 100, 100);
    // A hole of transparent pixels at (10..19, 10..19).
    for (int y = 10; y < 20; ++y)
        for (int x = 10; x < 20; ++x)
            hole->Frame(0)->Row(y)[x] = 0;
    EXPECT_EQ(GetGumpAtPoint(15, 15, nullptr, false), back);
    EXPECT_EQ(GetGumpAtPoint(5, 5, nullptr, false), hole);
    // Without transparency a zero pixel counts as solid, and the same point now hits.
    hole->m_transparent = false;
    EXPECT_EQ(GetGumpAtPoint(15, 15, nullptr, false), hole);
    hole->m_hitTestDisabled = 1;
    EXPECT_EQ(GetGumpAtPoint(5, 5, nullptr, false), back);
    hole->m_hitTestDisabled = 0;
    hole->m_visible = 0;
    EXPECT_EQ(GetGumpAtPoint(5, 5, nullptr, false), back);
    hole->m_visible = 1;
    // The third argument names a gump to pass over, which lets the one below answer.
    EXPECT_EQ(GetGumpAtPoint(5, 5, hole, false), back);

    // Children of another non-zero group are skipped.
    CProbeGump* page = Add("page", 200, 200, 50, 50, back);
    back->m_group = 1;
    page->m_group = 2;
    EXPECT_EQ(GetGumpAtPoint(210, 210, nullptr, false), back);
    page->m_group = 1;
    EXPECT_EQ(GetGumpAtPoint(210, 210, nullptr, false), page);

    // With a modal box, nothing else answers.
    CProbeGump* box = Add("box", 400, 400, 50, 50);
    // Set directly: the global pointer alone is what makes the box modal for hit testing.
    g_modalGump = box;
    EXPECT_EQ(GetGumpAtPoint(210, 210, nullptr, false), nullptr);
    EXPECT_EQ(GetGumpAtPoint(410, 410, nullptr, false), box);
    // A press outside the modal box is dropped, not passed to the box, so nothing is captured.
    GumpMouseDown(210, 210);
    EXPECT_EQ(g_captureGump, nullptr);
    // Destroying the box must also clear g_modalGump, or the remaining gumps would stay
    // unreachable.
    box->Destroy(1);
    EXPECT_EQ(g_modalGump, nullptr);
    EXPECT_EQ(GetGumpAtPoint(210, 210, nullptr, false), page);
}

TEST_F(GumpInputTest, AWindowDragsOnlyAfterMovingMoreThanFourPixels)
{
    auto* window = new CDragWindow(&m_log, "w", 100, 100, 200, 100);
    AddGump(window, nullptr);
    GumpMouseDown(150, 150);
    GumpInputTick(154, 146); // 4 pixels: still a click
    EXPECT_EQ(window->m_x, 100);
    EXPECT_EQ(window->m_y, 100);
    GumpInputTick(155, 150); // 5 pixels: a drag
    EXPECT_EQ(window->m_x, 105);
    GumpInputTick(175, 170);
    EXPECT_EQ(window->m_x, 125);
    EXPECT_EQ(window->m_y, 120);
    GumpMouseUp(175, 170);
    EXPECT_EQ(g_captureGump, nullptr);
    // Dragged against the right edge, 50 columns stay on screen.
    GumpMouseDown(130, 130);
    // The pointer would carry the window to x = 1995; the clamp stops it at 590.
    GumpInputTick(2000, 130);
    EXPECT_EQ(window->m_x, 640 - 50);
    GumpMouseUp(2000, 130);
}

TEST_F(GumpInputTest, DoubleClicksCountWithinTheDoubleClickTime)
{
    auto* window = new CDragWindow(&m_log, "w", 0, 0, 100, 100);
    AddGump(window, nullptr);
    const auto click = [](int32_t x)
    {
        GumpMouseDown(x, 10);
        GumpMouseUp(x, 10);
    };
    click(10);
    // Exactly 500 ticks still count as a double click; 501, further down, do not.
    g_testTicks += 500;
    click(10);
    EXPECT_THAT(TakeLog(), ElementsAre("w.double"));
    g_testTicks += 100;
    click(10); // a third click starts again
    g_testTicks += 501;
    click(10); // too late
    EXPECT_THAT(TakeLog(), ElementsAre());
    // Across the tick counter's wrap.
    g_testTicks = 0xFFFFFF00u;
    click(10);
    // The unsigned difference 0x10 - 0xFFFFFF00 is 0x110, or 272 ticks, so the pair is within the
    // limit although the second time is the smaller number.
    g_testTicks = 0x00000010u;
    click(10);
    EXPECT_THAT(TakeLog(), ElementsAre("w.double"));
}

TEST_F(GumpInputTest, WheelReleasesTheCaptureAndKeysReachTheFocus)
{
    CProbeGump* a = Add("a", 0, 0, 100, 100);
    CProbeGump* b = Add("b", 200, 0, 100, 100);
    GumpMouseWheel(250, 50, -2);
    SetCaptureGump(a);
    // The pointer is over b, yet a gets the wheel because it holds the capture, and loses the
    // capture with it.
    GumpMouseWheel(250, 50, 3);
    EXPECT_EQ(g_captureGump, nullptr);

    // No gump has the focus yet, so the character is reported as not handled.
    EXPECT_FALSE(GumpCharacter('x'));
    SetKeyboardFocus(b);
    struct KeyCase
    {
        bool character;
        uint32_t in;
        bool delivered;
    };
    // Characters arrive with their own value. The key-down codes that are delivered arrive with
    // 0xE000 added, so key 33 becomes 57377 and cannot be mistaken for the character 33. The
    // others return false and leave nothing in the log.
    const KeyCase keys[] = {{true, 'x', true},  {true, 8, true},    {true, 27, true},    {false, 33, true},
                            {false, 40, true},  {false, 45, true},  {false, 46, true},   {false, 65, false},
                            {false, 32, false}, {false, 41, false}, {true, 0x3042, true}};
    for (const KeyCase& key : keys)
        EXPECT_EQ(key.character ? GumpCharacter(key.in) : GumpKeyDown(key.in), key.delivered) << key.in;
    EXPECT_THAT(TakeLog(),
                ElementsAre("b.wheel -2", "a.wheel 3", "b.key 120", "b.key 8", "b.key 27", "b.key 57377",
                            "b.key 57384", "b.key 57389", "b.key 57390", "b.key 12354"));
}

TEST_F(GumpInputTest, HoverMovesWithThePointerAndTheLeftGumpHearsOfIt)
{
    CProbeGump* a = Add("a", 0, 0, 100, 100);
    CProbeGump* b = Add("b", 200, 0, 100, 100);
    a->m_logHover = true;
    b->m_logHover = true;
    GumpInputTick(10, 10);
    GumpInputTick(210, 20);
    EXPECT_EQ(g_hoverGump, b);
    // The hover pointer is cleared on destruction, and the log shows "b.deleted" with no "b.leave"
    // before it.
    b->Destroy(1);
    EXPECT_EQ(g_hoverGump, nullptr);
    GumpInputTick(500, 400);
    EXPECT_THAT(TakeLog(), ElementsAre("a.over 10,10", "a.leave", "b.over 10,20", "b.deleted"));
}

TEST_F(GumpInputTest, RightButtonAndHelpPopup)
{
    CProbeGump* popup = Add("popup", 50, 50, 100, 100);
    g_helpTextPopup = popup;
    CProbeGump* window = Add("window", 300, 300, 100, 100);
    // The handler destroys its own gump while the release is still being routed to it, and gives
    // up the capture first.
    window->m_actions["rup"] = [](CProbeGump& self)
    {
        SetCaptureGump(nullptr);
        self.Destroy(1);
    };
    GumpRightMouseDown(310, 310);
    GumpRightMouseUp(310, 310);
    EXPECT_THAT(TakeLog(), ElementsAre("window.rdown", "window.rup", "window.deleted"));
    // A right release strictly inside the help popup closes it.
    GumpRightMouseUp(50, 50);
    // 50,50 is the popup's corner, which is not strictly inside. After the next release the
    // pointer may only be passed to IsLiveObject, not dereferenced.
    EXPECT_TRUE(IsLiveObject(popup));
    GumpRightMouseUp(51, 51);
    EXPECT_FALSE(IsLiveObject(popup));
    EXPECT_EQ(g_helpTextPopup, nullptr);
}

// A gump's size and start, the move asked for, and the place expected. At most 50 columns and rows
// must remain visible, fewer if the gump is smaller: 640 - 30 = 610 for a width of 30, 640 - 50 =
// 590 for 200, and 50 - 200 = -150 at the left edge.
struct MoveCase
{
    int32_t width;
    int32_t height;
    int32_t x;
    int32_t y;
    int32_t dx;
    int32_t dy;
    int32_t wantX;
    int32_t wantY;
};

TEST_F(GumpInputTest, MoveByKeepsPartOfTheGumpOnScreen)
{
    const MoveCase cases[] = {
        {30, 20, 600, 100, 100, 0, 610, 100},             // 30 columns remain
        {200, 100, 500, 100, 1000, 0, 590, 100},          // 50 columns remain
        {200, 100, 10, 10, -1000, -1000, -150, -50},      // 50 columns and rows on the left and top
        {30, 20, 10, 400, 0, 1000, 10, 460},              // 20 rows remain at the bottom
        {200, 100, 0, 0, INT32_MAX, INT32_MIN, 590, -50}, // far outside: clamped without overflow
    };
    for (const MoveCase& c : cases)
    {
        CProbeGump* g = Add("g", c.x, c.y, c.width, c.height);
        g->MoveBy(c.dx, c.dy, true);
        EXPECT_EQ(g->m_x, c.wantX) << c.width << " " << c.dx;
        EXPECT_EQ(g->m_y, c.wantY) << c.height << " " << c.dy;
        g->Destroy(1);
    }
    CProbeGump* g = Add("g", 0, -5, 100, 100);
    g->ClampToScreen();
    // Unlike MoveBy, this keeps the whole gump on screen, and a top of -5 comes out as 20, not 0.
    EXPECT_EQ(g->m_y, 20);
    g->m_x = 600;
    g->ClampToScreen();
    EXPECT_EQ(g->m_x, 540);
    CProbeGump* big = Add("big", 30, 30, 200, 200, g);
    // A child larger than its parent cannot fit, so it goes to the parent's corner.
    big->ClampChildToParent();
    EXPECT_EQ(big->m_x, 0);
    EXPECT_EQ(big->m_y, 0);
    CProbeGump* small = Add("small", 90, 95, 20, 20, g);
    small->ClampChildToParent();
    // The 20 x 20 child ends at the edge of its 100 x 100 parent: 100 - 20 = 80 on both axes.
    EXPECT_EQ(small->m_x, 80);
    EXPECT_EQ(small->m_y, 80);
}

TEST_F(GumpInputTest, GameAreaGumpsAndArtGumpsAreHitWhereTheyAreDrawn)
{
    g_backBuffer.SetViewPosition(80, 60);
    CProbeGump* screen = Add("screen", 0, 0, 640, 480);
    CProbeGump* inArea = Add("inArea", 10, 10, 50, 50);
    inArea->m_gameArea = true;
    CProbeGump* child = Add("child", 5, 5, 10, 10, inArea);
    int32_t x = 0;
    int32_t y = 0;
    GumpToScreen(child, x, y);
    // The view position is added for the child of a game area gump too: 80 + 10 + 5 = 95 and 60 +
    // 10 + 5 = 75.
    EXPECT_EQ(x, 95);
    EXPECT_EQ(y, 75);
    EXPECT_EQ(GetGumpAtPoint(96, 76, nullptr, false), child);
    // Inside inArea only if the view position were ignored, so the gump behind answers.
    EXPECT_EQ(GetGumpAtPoint(30, 30, nullptr, false), screen);
    // The back buffer is global, and a shifted view would carry over into later tests.
    g_backBuffer.SetViewPosition(0, 0);

    // A gump drawn from art is hit only on the art's non-zero pixels; without a tooltip text it has none.
    m_art.Add(77, {{0, 5}, {5, 5}});
    inArea->m_gameArea = false;
    inArea->m_artId = 77;
    // The gump is 50 x 50, but the 2 x 2 art decides: 0,0 is a zero pixel, 2,0 is past its width
    // and -1,1 before its start.
    EXPECT_FALSE(inArea->IsPointInside(0, 0));
    EXPECT_TRUE(inArea->IsPointInside(1, 0));
    EXPECT_FALSE(inArea->IsPointInside(2, 0));
    EXPECT_FALSE(inArea->IsPointInside(-1, 1));
    // Starts with a text to show that the call empties it and does not leave the old one standing.
    CWideString text(u"old");
    EXPECT_TRUE(screen->GetToolTipString(text, 0, 0).IsEmpty());
    text = u"old";
    inArea->m_toolTipId = -1;
    EXPECT_TRUE(inArea->GetToolTipString(text, 0, 0).IsEmpty());
}

TEST(ClickStateTest, DragCancelsTheDoubleClick)
{
    CClickState click;
    EXPECT_EQ(click.Press(0, 0, 100), 1);
    // The distance is taken per axis: 4 on both is no drag, though the diagonal is longer than 5.
    EXPECT_FALSE(click.Move(-4, 4));
    EXPECT_TRUE(click.Move(0, -5));
    click.Release();
    // Same place and only 100 ticks later, which would be a double click had the drag not come
    // between.
    EXPECT_EQ(click.Press(0, 0, 200), 1);
}

} // namespace
