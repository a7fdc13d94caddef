// The HTML view: frames and flags, scrolling, link clicks (web links only for http and https), the resize
// drag, and editing with keys, the placeholder and the view's own clipboard.

#include "gump/html/HtmlGump.h"

#include "GumpTestSupport.h"
#include "HtmlTestSupport.h"
#include "comm/ScrollBarControl.h"
#include "gump/controls/ButtonGump.h"
#include "gump/controls/ThumbGump.h"
#include "platform/ShellOpen.h"
#include "platform/headless/HeadlessBackend.h"

using namespace gumptest;

namespace
{

constexpr uint16_t kFrameColour = 0x0C63;

class HtmlGumpTest : public GumpFixture
{
protected:
    void SetUp() override
    {
        GumpFixture::SetUp();
        m_font = htmltest::BlockFont();
        for (int n = 0; n < kUnicodeFontCount; ++n)
            SetUnicodeFontForTests(n, n <= 2 ? std::span<const uint8_t>(m_font) : std::span<const uint8_t>());
        ResetUnicodeFontStateForTests();
        // Both frame sets: 4 x 4 pieces; the scroll bar's down arrow is 15 wide.
        for (int32_t i = 0; i < 9; ++i)
        {
            m_art.AddSolid(static_cast<uint32_t>(3500 + i), 4, 4, kFrameColour);
            m_art.AddSolid(static_cast<uint32_t>(3000 + i), 4, 4, kFrameColour);
        }
        // The scroll bar: 15 x 15 arrows, a 15 x 20 thumb, a 15 x 10 track tile.
        for (const uint32_t arrow : {250u, 251u, 252u, 253u})
            m_art.AddSolid(arrow, 15, 15, 0x7C00);
        m_art.AddSolid(254, 15, 20, 0x001F);
        m_art.AddSolid(256, 15, 10, 0x03E0);
        platform::ClearRecordedWebLinks();
        platform::SetWebLinkOpenerForTests(
            [this](const std::string& url)
            {
                m_opened.push_back(url);
                return true;
            });
        g_htmlClipboard.clear();
        ClearVisitedHrefs();
        m_window = Add("window", 20, 20, 400, 300);
    }
    void TearDown() override
    {
        SetShift(false);
        platform::SetWebLinkOpenerForTests(nullptr);
        GumpFixture::TearDown();
        FreeUnicodeFonts();
        ResetUnicodeFontStateForTests();
        ClearVisitedHrefs();
    }
    CHtmlGump* View(int32_t flags, const std::u16string& text, int32_t width = 200, int32_t height = 100)
    {
        auto* view = new CHtmlGump(m_window, 7, flags, 0, true);
        view->SetRect(10, 10, width, height);
        view->SetText(text, 0x7FFF);
        return view;
    }
    static void SetShift(bool down)
    {
        platform::headless::CHeadlessBackend& backend = platform::headless::UseHeadlessBackend();
        backend.Inject(down ? platform::RawEvent::KeyPress(platform::Key::LeftShift)
                            : platform::RawEvent::KeyRelease(platform::Key::LeftShift));
        while (true)
        {
            platform::Message message;
            if (!backend.Messages().TryTake(message))
                break;
        }
    }
    static std::u16string Text(const CHtmlGump& view) { return std::u16string(view.EditText()); }
    static void Type(CHtmlGump& view, std::u16string_view keys)
    {
        for (const char16_t key : keys)
            view.OnKey(key);
    }

    std::vector<uint8_t> m_font;
    std::vector<std::string> m_opened;
    CProbeGump* m_window = nullptr;
};

TEST_F(HtmlGumpTest, FlagsChooseFrameScrollBarAndBackground)
{
    // No frame, no scroll bar, read-only: the document's background fills the view.
    CHtmlGump* plain = View(0x0086, u"<BODY BGCOLOR=#0000FF>x");
    EXPECT_EQ(plain->ScrollBar(), nullptr);
    EXPECT_EQ(plain->TextRect(), (Rectangle{0, 0, 200, 100}));
    EXPECT_EQ(plain->Frame(0)->At(199, 99), 0x001F);
    EXPECT_EQ(plain->Frame(0)->At(0, 4), 0x7FFF); // the text
    EXPECT_EQ(m_window->m_firstChild, plain);

    // The usual frame, with a scroll bar beside the text.
    CHtmlGump* framed = View(0, u"x");
    ASSERT_NE(framed->ScrollBar(), nullptr);
    EXPECT_EQ(framed->m_frameArts[0], 3500);
    EXPECT_EQ(framed->TextRect(), (Rectangle{4, 4, 200 - 4 - 15, 96}));
    EXPECT_EQ(framed->Frame(0)->At(0, 0), kFrameColour);
    EXPECT_EQ(framed->Frame(0)->At(199, 50), 0); // under the scroll bar
    EXPECT_EQ(framed->ScrollBar()->m_x, 185);

    // A single-line view uses the small frame and ignores Enter, Up and Down.
    CHtmlGump* single = View(kHtmlSingleLine | kHtmlNoScrollBar, u"ab");
    EXPECT_EQ(single->m_frameArts[0], 3000);
    single->BeginEditing();
    single->OnKey(13);
    single->OnKey(kGumpKeyDown);
    EXPECT_EQ(Text(*single), u"");
    Type(*single, u"ab");
    single->OnKey(kGumpKeyUp);
    single->OnKey(13);
    EXPECT_EQ(Text(*single), u"ab");
    EXPECT_EQ(single->m_selectionStart, 2);
}

TEST_F(HtmlGumpTest, WheelArrowsAndAnchorsScrollWithinTheMaximum)
{
    std::u16string text = u"<A HREF=\"#end\">go</A>";
    for (int i = 0; i < 20; ++i)
        text += u"<BR>line";
    text += u"<BR><A NAME=\"end\">end</A><BR>last";
    // 23 lines of 18 pixels in a text area of 92: the maximum is 414 - 92 = 322.
    CHtmlGump* view = View(kHtmlReadOnly, text);
    EXPECT_EQ(view->m_scrollMaximum, 23 * 18 - 92);
    view->ScrollByWheel(0, 0, -3);
    EXPECT_EQ(view->m_scrollPosition, 30);
    view->ScrollByLine(true);
    EXPECT_EQ(view->m_scrollPosition, 48);
    view->ScrollByWheel(0, 0, 100);
    EXPECT_EQ(view->m_scrollPosition, 0);
    view->ScrollToFraction(1, 2);
    EXPECT_EQ(view->m_scrollPosition, 161);
    view->ScrollToFraction(5, 0); // no range: nothing
    EXPECT_EQ(view->m_scrollPosition, 161);
    view->ScrollByWheel(0, 0, -1000);
    EXPECT_EQ(view->m_scrollPosition, view->m_scrollMaximum);

    // The "#end" link: its anchor is on line 21 (y 378), held to the maximum.
    view->ScrollByWheel(0, 0, 1000);
    view->OnLeftUp(6, 6);
    EXPECT_EQ(view->m_scrollPosition, 322);
    // The release reached the window as well.
    EXPECT_EQ(TakeLog().back(), "window.up 16,16");
}

TEST_F(HtmlGumpTest, TheScrollBarsArrowsTrackAndThumbScrollTheView)
{
    std::u16string text = u"top";
    for (int i = 0; i < 22; ++i)
        text += u"<BR>line";
    CHtmlGump* view = View(kHtmlReadOnly, text);
    ASSERT_EQ(view->m_scrollMaximum, 322);
    CScrollBarControl* bar = view->ScrollBar();
    ASSERT_NE(bar, nullptr);
    // Beside the text, the view's full height: the down arrow at the bottom, the thumb between the arrows.
    EXPECT_EQ(bar->m_width, 15);
    EXPECT_EQ(bar->m_height, 100);
    ASSERT_NE(bar->DownArrow(), nullptr);
    EXPECT_EQ(bar->DownArrow()->m_y, 85);
    ASSERT_NE(bar->Thumb(), nullptr);
    EXPECT_EQ(bar->Thumb()->m_minY, 15);
    EXPECT_EQ(bar->Thumb()->m_maxY, 65);
    EXPECT_EQ(bar->Thumb()->m_y, 15);

    // An arrow scrolls 18 pixels and moves the thumb: 15 + 51 * 18 / 322.
    bar->DownArrow()->OnMouseDown(1, 1);
    bar->DownArrow()->OnMouseUp(1, 1);
    EXPECT_EQ(view->m_scrollPosition, 18);
    EXPECT_EQ(bar->Thumb()->m_y, 17);

    // A press on the track below the thumb is the down arrow, repeating on the sixth hover tick.
    bar->OnMouseDown(5, 70);
    EXPECT_EQ(view->m_scrollPosition, 36);
    for (int tick = 0; tick < 5; ++tick)
        bar->OnHoverTick();
    EXPECT_EQ(view->m_scrollPosition, 36);
    bar->OnHoverTick();
    EXPECT_EQ(view->m_scrollPosition, 54);
    bar->OnMouseUp(5, 70);
    bar->OnHoverTick();
    EXPECT_EQ(view->m_scrollPosition, 54);
    // Above the thumb: up.
    bar->OnMouseDown(5, 16);
    bar->OnMouseUp(5, 16);
    EXPECT_EQ(view->m_scrollPosition, 36);

    // Dragging the thumb to the end of its track scrolls to the end.
    bar->Thumb()->OnMouseDown(0, 0);
    bar->Thumb()->HandleCapturedMouseMove(0, 1000);
    EXPECT_EQ(view->m_scrollPosition, 322);
    EXPECT_EQ(bar->Thumb()->m_y, 65);
    bar->Thumb()->OnMouseUp(0, 0);
}

TEST_F(HtmlGumpTest, OnlyHttpAndHttpsLinksAreOpened)
{
    const std::vector<std::pair<std::u16string, bool>> links = {
        {u"http://vantor.test/a", true},
        {u"HTTPS://vantor.test/b?c=d", true},
        {u"javascript:alert(1)", false},
        {u"file:///etc/passwd", false},
        {u"ftp://vantor.test/", false},
        {u"ht\u0174p://forged.test/", false}, // narrowed, it would read "http://"
        {u"http://vantor.test/\u00E9", false},
        {u"http://vantor.test/\u0001x", false},
    };
    for (const auto& [href, opens] : links)
    {
        m_opened.clear();
        CHtmlGump* view = View(kHtmlReadOnly, u"<A HREF=\"" + href + u"\">link</A>");
        testing::internal::CaptureStderr();
        view->OnLeftUp(6, 6);
        static_cast<void>(testing::internal::GetCapturedStderr());
        EXPECT_EQ(m_opened.size(), opens ? 1u : 0u) << std::string(href.begin(), href.end());
        view->Destroy(1);
    }
    EXPECT_EQ(g_htmlVisitedCount, static_cast<int32_t>(links.size()));

    // An in-game link goes to the GM socket instead.
    m_opened.clear();
    CHtmlGump* inGame = View(kHtmlReadOnly, u"<A INT HREF=\"http://vantor.test/\">link</A>");
    testing::internal::CaptureStderr();
    inGame->OnLeftUp(6, 6);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(m_opened.empty());
    EXPECT_NE(log.find("GM socket command 1"), std::string::npos) << log;

    // Views that show no links follow none.
    CHtmlGump* plain = View(kHtmlReadOnly | kHtmlNoLinks, u"<A HREF=\"http://vantor.test/\">link</A>");
    plain->OnLeftUp(6, 6);
    EXPECT_TRUE(m_opened.empty());
}

TEST_F(HtmlGumpTest, ResizeDragStopsAt30AndIsRemembered)
{
    CHtmlGump* view = View(kHtmlReadOnly, u"x", 100, 80);
    view->m_resizable = 1;
    SetShift(true);
    view->OnLeftDown(50, 50);
    EXPECT_EQ(view->m_resizing, 1);
    view->OnCapturedMouseMove(-30, 50); // 100 - 80 = 20 wide: refused
    EXPECT_EQ(view->m_width, 100);
    view->OnCapturedMouseMove(70, 60);
    EXPECT_EQ(view->m_width, 120);
    EXPECT_EQ(view->m_height, 90);
    EXPECT_EQ(g_lastHtmlViewSize.width, 120);
    EXPECT_EQ(g_lastHtmlViewSize.height, 90);
    // Shift released: the drag moves the view instead.
    SetShift(false);
    view->OnCapturedMouseMove(75, 60);
    EXPECT_EQ(view->m_moving, 1);
    EXPECT_EQ(view->m_x, 15);
    view->OnLeftUp(75, 60);
    EXPECT_EQ(g_lastHtmlViewPos.x, 15);
    EXPECT_EQ(g_lastHtmlViewPos.y, 10);
    EXPECT_EQ(view->m_moving, 0);
}

TEST_F(HtmlGumpTest, EditingKeysPlaceholderAndClipboard)
{
    CHtmlGump* view = View(0, u"Type here");
    // The first press in the text empties the placeholder and puts the caret there.
    view->OnLeftDown(20, 20);
    EXPECT_EQ(Text(*view), u"");
    EXPECT_EQ(g_focusGump, view);
    EXPECT_EQ(view->m_selectionStart, 0);
    Type(*view, u"hello world");
    EXPECT_EQ(Text(*view), u"hello world");
    EXPECT_EQ(view->m_selectionStart, 11);

    struct Step
    {
        uint32_t key;
        bool shift;
        int32_t start;
        int32_t end;
    };
    const std::vector<Step> steps = {
        {kGumpKeyHome, false, 0, 0},    {kGumpKeyRight, false, 1, 1}, {kGumpKeyRight, true, 1, 2},
        {kGumpKeyRight, true, 1, 3},    {kGumpKeyLeft, true, 1, 2},   {kGumpKeyEnd, true, 1, 11},
        {kGumpKeyLeft, false, 0, 0},    {kGumpKeyLeft, false, 0, 0},  {kGumpKeyEnd, false, 11, 11},
        {kGumpKeyRight, false, 11, 11},
    };
    for (const Step& step : steps)
    {
        SetShift(step.shift);
        view->OnKey(step.key);
        EXPECT_EQ(view->m_selectionStart, step.start) << step.key;
        EXPECT_EQ(view->m_selectionEnd, step.end) << step.key;
    }
    SetShift(false);

    // Shift+Delete cuts "hello", Shift+Insert puts it back at the end.
    view->m_selectionStart = 0;
    view->m_selectionEnd = 5;
    SetShift(true);
    view->OnKey(kGumpKeyDelete);
    EXPECT_EQ(Text(*view), u" world");
    EXPECT_EQ(g_htmlClipboard, u"hello");
    SetShift(false);
    view->OnKey(kGumpKeyEnd);
    SetShift(true);
    view->OnKey(kGumpKeyInsert);
    SetShift(false);
    EXPECT_EQ(Text(*view), u" worldhello");

    // Backspace and Delete on a selection leave the clipboard alone.
    view->m_selectionStart = 1;
    view->m_selectionEnd = 3;
    view->OnKey(8);
    EXPECT_EQ(Text(*view), u" rldhello");
    view->m_selectionStart = 0;
    view->m_selectionEnd = 2;
    view->OnKey(kGumpKeyDelete);
    EXPECT_EQ(Text(*view), u"ldhello");
    EXPECT_EQ(g_htmlClipboard, u"hello");
    view->OnKey(8); // at 0: nothing
    view->OnKey(kGumpKeyDelete);
    EXPECT_EQ(Text(*view), u"dhello");
    view->OnKey(9);
    EXPECT_EQ(Text(*view), u"    dhello");
    view->OnKey(13);
    EXPECT_EQ(Text(*view), u"    \ndhello");
    EXPECT_EQ(view->m_selectionStart, 5);
    view->OnKey(0x1F600 & 0xFFFF); // no glyph in the font
    EXPECT_EQ(Text(*view), u"    \ndhello");

    // Up and Down go to the character 18 pixels away: the first space above, then 'd' again.
    view->OnKey(kGumpKeyUp);
    EXPECT_EQ(view->m_selectionStart, 0);
    view->OnKey(kGumpKeyDown);
    EXPECT_EQ(view->m_selectionStart, 5);

    // Escape gives the focus up and drops the caret.
    view->OnKey(27);
    EXPECT_EQ(g_focusGump, nullptr);
    EXPECT_EQ(view->m_selectionStart, -1);
}

TEST_F(HtmlGumpTest, InsertionStopsAtTheLimitsWhateverIsPasted)
{
    CHtmlGump* single = View(kHtmlSingleLine, u"");
    single->BeginEditing();
    single->InsertText(std::u16string(99, u'a'));
    EXPECT_EQ(single->EditText().size(), 99u);
    single->InsertText(u"bb"); // 101: refused whole
    EXPECT_EQ(single->EditText().size(), 99u);
    single->InsertText(u"b");
    EXPECT_EQ(single->EditText().size(), 100u);

    CHtmlGump* view = View(0, u"");
    view->BeginEditing();
    g_htmlClipboard = std::u16string(1 << 20, u'x');
    SetShift(true);
    view->OnKey(kGumpKeyInsert);
    SetShift(false);
    EXPECT_TRUE(view->EditText().empty());
    view->InsertText(std::u16string(30000, u'y'));
    EXPECT_EQ(view->EditText().size(), 30000u);

    // Read-only views take nothing.
    CHtmlGump* readOnly = View(kHtmlReadOnly, u"fixed");
    readOnly->InsertText(u"more");
    Type(*readOnly, u"abc");
    EXPECT_EQ(readOnly->EditText(), u"fixed");
}

TEST_F(HtmlGumpTest, PressButtonFlagPressesTheParentsButtonAndHighlightInverts)
{
    CHtmlGump* view = View(kHtmlReadOnly | kHtmlPressButton | kHtmlNoFrame | kHtmlNoScrollBar, u"x");
    view->OnLeftDown(50, 50);
    EXPECT_EQ(m_window->m_lastButtonId, 7);
    // The press reached the window too, in its coordinates.
    EXPECT_EQ(TakeLog().back(), "window.down 60,60");

    view->m_highlighted = 1;
    view->Refresh();
    EXPECT_EQ(view->Frame(0)->At(100, 50), 1);
    EXPECT_EQ(view->Frame(0)->At(0, 4), 0);
}

} // namespace
