/*
 * Drives the main window through the headless backend: tests inject raw events or send command
 * messages, the window code handles them, and the checks read what came out. Results are seen in
 * several places: the service calls recorded in calls, the characters an input probe collects in
 * typed, the backend's window state, the bytes of sent packets and the saved zq.cfg. Options,
 * macros and the account name are globals, so a test sets them before it opens the window if
 * creation should see them. Events wait in the backend until Pump() runs, which is why most checks
 * follow a pump. The accelerator table is tested on its own, without a window.
 */
#include "ShellTestSupport.h"
#include "app/CursorState.h"
#include "app/ShellOptionEffects.h"
#include "app/SoftwareCursor.h"
#include "gump/GumpDrawing.h"
#include "platform/ShellOpen.h"
#include "platform/Text.h"
#include "render/BackBuffer.h"
#include "support/RecordingPacketSink.h"
#include "support/TestFonts.h"
#include "windows/world/WorldWindowServices.h"
#include "world/Mobile.h"
#include "world/ObjectStore.h"
#include "world/Walking.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace
{

using platform::Key;
using platform::RawEvent;

// Installs the recording services for every test, so calls lists, in order, what the window code
// asked of the outside. The helpers pump after each injected key, so a key held with Press stays
// down for the following lines until its Release.
class WindowProcTest : public shelltest::ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        RecordServices();
    }

    // Opens the window, handles the events its creation queued and then empties calls, so an
    // expected list begins with the test's own first event.
    void Open()
    {
        // A failed ASSERT in a helper returns from the helper alone; the calling test would go on
        // without a window.
        ASSERT_TRUE(CreateMainWindow());
        Pump();
        calls.clear();
    }

    // Handles the key before returning. A letter key gives no character by itself here: a test
    // that wants the typed letter injects RawEvent::Text as well. With repeat set, the press
    // counts as the auto-repeat of a key already held.
    void Press(Key key, bool repeat = false)
    {
        Backend().Inject(RawEvent::KeyPress(key, repeat));
        Pump();
    }
    void Release(Key key)
    {
        Backend().Inject(RawEvent::KeyRelease(key));
        Pump();
    }

    // Binary mode keeps the line ends as stored, so the tests can search for "\r\n" literally. A
    // file that does not exist reads as an empty string.
    std::string ReadConfig() const
    {
        std::ifstream in(Directory().Path() / "zq.cfg", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(WindowProcTest, TheTitleNamesTheAccount)
{
    // No account name is set, so the title is the bare program name without the dash.
    Open();
    EXPECT_EQ(Backend().Title(), "Vantor Online");
    EXPECT_EQ(Backend().ClientSize(), (platform::Size{640, 480}));

    SetWindowTitle(u"alice smith");
    EXPECT_EQ(Backend().Title(), "Vantor Online - alice smith");
    // The limit holds for the whole composed title: 600 characters of account text still give a
    // title of 500.
    const std::u16string longText(600, u'x');
    EXPECT_EQ(ComposeWindowTitle(longText.c_str()).size(), 500u);
}

TEST_F(WindowProcTest, TheTitleAtCreationTakesAcctIdAndLastName)
{
    // Both names are set before Open(), because here the title has to come from window creation
    // and not from a SetWindowTitle() call.
    g_clientConfig.accountName = "alice";
    g_clientConfig.accountLastName = "smith";
    Open();
    EXPECT_EQ(Backend().Title(), "Vantor Online - alice smith");
}

TEST_F(WindowProcTest, ResizesSnapToMultiplesOfFourAndTheGameArea)
{
    struct Case
    {
        const char* name;
        bool allowResize;
        const char16_t* gameArea;
        platform::Size proposed;
        platform::Size expected;
    };
    // With resizing on, each side goes up to the next multiple of four and is at least the game
    // area's: 641 x 483 becomes 644 x 484, 801 x 599 becomes 804 x 600, and 500 x 300 is raised to
    // 640 x 480. With resizing off the proposal is ignored and the game area is the result.
    const Case cases[] = {
        {"odd size", true, u"640x480", {641, 483}, {644, 484}},
        {"already a multiple", true, u"640x480", {800, 600}, {800, 600}},
        {"below the game area", true, u"640x480", {500, 300}, {640, 480}},
        {"larger game area", true, u"800x600", {801, 599}, {804, 600}},
        {"resizing off", false, u"640x480", {703, 517}, {640, 480}},
        {"resizing off, larger game area", false, u"800x600", {1000, 700}, {800, 600}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_clientConfig.allowWindowResize = c.allowResize;
        SetStringOption(u"GamePlayWindowSize", c.gameArea);
        // The option's size becomes the view's, which the snapping follows.
        g_backBuffer.SetGameAreaSize(GameAreaSize().width, GameAreaSize().height);
        // Each case opens its own window and closes it below, so no size carries over from the
        // case before.
        Open();
        Backend().Inject(RawEvent::Resized(c.proposed.width, c.proposed.height));
        Pump();
        // The backend's window, the window record and the frame each hold the size; all three must
        // show the snapped one, not the proposed one.
        EXPECT_EQ(Backend().ClientSize(), c.expected);
        EXPECT_EQ(MainWindow().clientSize, c.expected);
        EXPECT_EQ(Backend().Frame().Dimensions(), c.expected);
        // The gumps draw into a surface of the window's new size.
        EXPECT_EQ(GetGumpScreenWidth(), c.expected.width);
        EXPECT_EQ(GetGumpScreenHeight(), c.expected.height);
        CloseMainWindow();
        // The same rule asked of the function directly, so a failure above with this line passing
        // points to the message handling and not to the arithmetic.
        EXPECT_EQ(SnapClientSize(c.proposed, GameAreaSize(), c.allowResize), c.expected);
    }
    // The back buffer is a global and the last case left it at 800 x 600.
    g_backBuffer.SetGameAreaSize(640, 480);
}

TEST_F(WindowProcTest, TheWindowFollowsTheGamePlayWindowSize)
{
    // The option sets the game area (exactly 800x600, else 640x480); the client area is then at least the
    // game area, or exactly it while resizing is off. A larger window may stay larger.
    struct Case
    {
        const char* name;
        bool allowResize;
        const char* first; // applied before the value under test; null for none
        const char* value;
        platform::Size gameArea;
        platform::Size window;
    };
    // The third and fifth cases apply the same two values, 800x600 and then 640x480, and differ
    // only in resizing. With it on, 640 x 480 is just a lower bound and the window stays at 800 x
    // 600; with it off, the window follows down to 640 x 480.
    const Case cases[] = {
        {"800x600 grows the window", true, nullptr, "800x600", {800, 600}, {800, 600}},
        {"other sizes give 640x480", true, nullptr, "1024x768", {640, 480}, {640, 480}},
        {"a smaller game area leaves a larger window", true, "800x600", "640x480", {640, 480}, {800, 600}},
        {"without resizing the window is the game area", false, nullptr, "800x600", {800, 600}, {800, 600}},
        {"and shrinks with it", false, "800x600", "640x480", {640, 480}, {640, 480}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_clientConfig.allowWindowResize = c.allowResize;
        // The effects are off while the option gets its starting value, so this store does not
        // count as a change under test. The view is then set by hand to match, and the effects go
        // back on before the window opens.
        SetOptionEffects(nullptr);
        SetStringOption(u"GamePlayWindowSize", u"640x480");
        g_backBuffer.SetGameAreaSize(640, 480);
        SetOptionEffects(&ShellOptionEffects());
        Open();
        ASSERT_EQ(Backend().ClientSize(), (platform::Size{640, 480}));
        // As zq.cfg gives it at world entry, and as the options window stores it.
        if (c.first != nullptr)
            ApplyConfigValue(ConfigKeyId::GamePlayWindowSize, c.first, false);
        // The first value has to take full effect before the second is stored; otherwise the case
        // would not start from a window that has already grown.
        Pump();
        SetStringOption(u"GamePlayWindowSize", platform::Utf8ToUtf16(c.value));
        Pump();
        EXPECT_EQ((platform::Size{GetGameAreaWidth(), GetGameAreaHeight()}), c.gameArea);
        EXPECT_EQ(Backend().ClientSize(), c.window);
        EXPECT_EQ(MainWindow().clientSize, c.window);
        EXPECT_EQ(Backend().Frame().Dimensions(), c.window);
        CloseMainWindow();
    }
    // The effects are global too; left in place, a later option store would still act on the
    // window and the view.
    SetOptionEffects(nullptr);
    g_backBuffer.SetGameAreaSize(640, 480);
}

TEST_F(WindowProcTest, AFixedClientRectShrinksAWindowOpenedWithALargerMinimum)
{
    // An 800 x 600 game area gives the window that minimum; the splash then fixes it at 640 x 480.
    g_clientConfig.allowWindowResize = true;
    SetStringOption(u"GamePlayWindowSize", u"800x600");
    Open();
    g_clientConfig.allowWindowResize = false;
    g_backBuffer.SetGameAreaSize(640, 480);
    // The window must give up the 800 x 600 minimum it was opened with. If that minimum stayed in
    // force, the request for 640 x 480 would be held at the old size.
    SetWindowClientRect(0, 0, 640, 480);
    Pump();
    EXPECT_EQ(Backend().ClientSize(), (platform::Size{640, 480}));
    EXPECT_EQ(MainWindow().clientSize, (platform::Size{640, 480}));
    CloseMainWindow();
}

// Relies on HoldTabForCombat being on by default. The two auto-repeats must add nothing, and the
// release is what asks for peace.
TEST_F(WindowProcTest, HoldingTabAsksForWarOnceAndReleasingForPeace)
{
    g_inWorld = true;
    Open();
    Press(Key::Tab);
    Press(Key::Tab, true);
    Press(Key::Tab, true);
    Release(Key::Tab);
    EXPECT_EQ(calls, (std::vector<std::string>{"War", "Peace"}));
    calls.clear();
    // A new press asks again, which shows that the release cleared the held state.
    Press(Key::Tab);
    EXPECT_EQ(calls, (std::vector<std::string>{"War"}));
}

TEST_F(WindowProcTest, WithoutHoldModeTabTogglesOncePerPress)
{
    g_inWorld = true;
    // With the option off, the release asks for nothing and the repeats do not toggle back and
    // forth.
    StoreToggleOption("HoldTabForCombat", false);
    Open();
    Press(Key::Tab);
    Press(Key::Tab, true);
    Press(Key::Tab, true);
    Release(Key::Tab);
    EXPECT_EQ(calls, (std::vector<std::string>{"War"})); // peace without a player: the toggle asks for war

    // Outside the world the same key press is ignored.
    g_inWorld = false;
    calls.clear();
    Press(Key::Tab);
    Release(Key::Tab);
    EXPECT_TRUE(calls.empty());
}

TEST_F(WindowProcTest, AnAltMacroRunsAndAltOrF10AloneDoNothing)
{
    // Both macros use M and differ only in the Alt flag, the fourth value. With Alt held the first
    // one must be chosen, hence index 0 below.
    g_macros = {{'M', 0, false, true, false}, {'M', 0, false, false, false}};
    Open();
    AddInputProbe(true);
    Press(Key::LeftAlt);
    Press(Key::M);
    ASSERT_TRUE(PlayingMacro());
    EXPECT_EQ(*PlayingMacro(), 0u);
    Release(Key::M);
    Release(Key::LeftAlt);
    EXPECT_TRUE(typed.empty());
    // The macros go before the second half, which checks Alt and F10 with nothing bound to them.
    // On Windows either key alone would normally activate the window's menu.
    FreeMacros();

    Press(Key::LeftAlt);
    Release(Key::LeftAlt);
    Press(Key::F10);
    Release(Key::F10);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(typed.empty());
}

TEST_F(WindowProcTest, AnAltGrMacroDropsOnlyTheCharacterItsKeyTyped)
{
    g_macros = {{'M', 0, false, true, false}};
    Open();
    AddInputProbe(true);
    // The character is injected after the key-down, in the order a layout delivers them, since it
    // is M's press that marks the next character to be dropped. The mark covers that one
    // character: the "x" typed after the keys are released gets through.
    Press(Key::RightAlt);
    Press(Key::M);
    Backend().Inject(RawEvent::Text("\xC2\xB5")); // what AltGr+M types on many layouts
    Pump();
    ASSERT_TRUE(PlayingMacro());
    Release(Key::M);
    Release(Key::RightAlt);
    Backend().Inject(RawEvent::Text("x"));
    Pump();
    EXPECT_EQ(typed, u"x");
}

TEST_F(WindowProcTest, AMacroWithoutAltKeepsTheTypedCharacter)
{
    // The counterpart of the Alt cases: with no modifier in the macro, playing it must not swallow
    // the character.
    g_macros = {{'M', 0, false, false, false}};
    Open();
    AddInputProbe(true);
    Press(Key::M);
    ASSERT_TRUE(PlayingMacro());
    // The key-down is the macro's; the character the layout typed still reaches the key commands.
    Backend().Inject(RawEvent::Text("m"));
    Pump();
    EXPECT_EQ(typed, u"m");
}

TEST_F(WindowProcTest, AcceleratorsGiveTheirCommands)
{
    Open();
    AddInputProbe(true);
    // The toggles below start from the default, on; the first accelerator therefore has to give 0.
    ASSERT_EQ(GetToggleOption(u"Footsteps"), 1);
    Press(Key::LeftCtrl);
    Press(Key::LeftShift);
    Press(Key::F);
    EXPECT_EQ(GetToggleOption(u"Footsteps"), 0);
    Release(Key::F);
    // Shift goes up while Ctrl stays down, so the next key is Ctrl+Z and not Ctrl+Shift+Z.
    Release(Key::LeftShift);
    Press(Key::Z); // Ctrl+Z: a command without an action
    Release(Key::Z);
    Release(Key::LeftCtrl);
    EXPECT_EQ(GetToggleOption(u"Footsteps"), 0);

    Press(Key::LeftAlt);
    Press(Key::Enter);
    Release(Key::Enter);
    EXPECT_TRUE(Backend().IsFullScreen());
    EXPECT_EQ(GetToggleOption(u"FullScreen"), 1);
    // The toggle is written to zq.cfg at once, without waiting for shut-down.
    EXPECT_NE(ReadConfig().find("FullScreen=on\r\n"), std::string::npos);
    // Alt is still held from the first Enter, so a second press of Enter alone switches back.
    Press(Key::Enter);
    Release(Key::Enter);
    Release(Key::LeftAlt);
    EXPECT_FALSE(Backend().IsFullScreen());
    EXPECT_EQ(GetToggleOption(u"FullScreen"), 0);
    EXPECT_NE(ReadConfig().find("FullScreen=off\r\n"), std::string::npos);
    EXPECT_EQ(Backend().ClientSize(), (platform::Size{640, 480}));
    EXPECT_EQ(typed.find(u'\r'), std::u16string::npos); // Alt+Enter types nothing
    EXPECT_TRUE(calls.empty());                         // the toggle destroys no window: nothing is saved
}

TEST_F(WindowProcTest, FullScreenAtStartComesFromTheOption)
{
    // Stored before the window exists, so creation itself has to read the option; no accelerator
    // is pressed.
    StoreToggleOption("FullScreen", true);
    Open();
    EXPECT_TRUE(Backend().IsFullScreen());
}

TEST_F(WindowProcTest, PastesStopAtTheFocusLimitAndLineEnd)
{
    struct Case
    {
        const char* name;
        FocusKind focus;
        std::u16string clipboard;
        std::u16string typed;
    };
    const std::u16string many(300, u'a');
    const std::u16string tooMany(1200, u'b');
    // The limits are 240 characters for the speech line, 80 for a one-line entry and 1000 for
    // another gump. The first two also stop at the first CR or LF, whichever limit comes first:
    // 300 letters followed by a break are still cut at 240. Another gump gets its line breaks
    // unchanged.
    const Case cases[] = {
        {"speech line, long", FocusKind::None, many, many.substr(0, 240)},
        {"speech line, line break", FocusKind::None, u"abc\r\ndef", u"abc"},
        {"speech line, LF only", FocusKind::None, u"abc\ndef", u"abc"},
        {"speech line, break after the limit", FocusKind::None, many + u"\r\nx", many.substr(0, 240)},
        {"one-line entry", FocusKind::SingleLineText, many, many.substr(0, 80)},
        {"one-line entry, line break", FocusKind::SingleLineText, u"ab\rcd", u"ab"},
        {"other gump keeps line ends", FocusKind::OtherGump, u"ab\r\ncd", u"ab\r\ncd"},
        {"other gump, long", FocusKind::OtherGump, tooMany, tooMany.substr(0, 1000)},
        {"byte 0xFF", FocusKind::None, u"\u00FF", u"\u00FF"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::u16string(PasteLimitedText(c.clipboard, c.focus)), c.typed);
    }

    Open();
    CreateSpeechEntry();
    // The speech line takes characters in the world, and only those its font can draw.
    testsupport::LoadBlockFonts();
    g_inWorld = true;
    // The clipboard holds UTF-8, where the last two bytes are the single character U+00FF.
    ASSERT_TRUE(Backend().SetClipboardText("hello\r\nworld \xC3\xBF"));
    Press(Key::LeftCtrl);
    Press(Key::V);
    Release(Key::V);
    Release(Key::LeftCtrl);
    // Without a focused gump the speech line takes the first line; the control character that Ctrl+V types
    // after it is not text.
    ASSERT_NE(g_speechEntry, nullptr);
    EXPECT_EQ(g_speechEntry->Text(), u"hello");
    g_inWorld = false;

    // The probe takes the focus, so the same clipboard text is now pasted under the other gump's
    // rule: the second line and the final character arrive as well.
    AddInputProbe(true);
    ASSERT_EQ(GetFocusKind(), FocusKind::OtherGump);
    PasteClipboardText();
    EXPECT_EQ(typed, u"hello\r\nworld \u00FF");
    // The two UTF-8 bytes must come out as one unit with the value 255, neither split in two nor
    // sign-extended.
    EXPECT_EQ(typed.back(), char16_t{255});
}

TEST_F(WindowProcTest, ButtonsCaptureAndTheWheelCountsNotches)
{
    Open();
    AddInputProbe(false);
    // A press takes the mouse capture and the release gives it back, so a release is still
    // delivered when the pointer has left the window in between.
    Backend().Inject(RawEvent::Button(platform::MouseButton::Left, true, 10, 20));
    Pump();
    EXPECT_TRUE(Backend().HasCapture());
    Backend().Inject(RawEvent::Button(platform::MouseButton::Left, false, 11, 21));
    Pump();
    EXPECT_FALSE(Backend().HasCapture());
    // A quick second press is a press: the window makes no double clicks.
    Backend().Inject(RawEvent::Button(platform::MouseButton::Left, true, 10, 20));
    Backend().Inject(RawEvent::Button(platform::MouseButton::Left, false, 10, 20));
    Backend().Inject(RawEvent::Button(platform::MouseButton::Right, true, 5, 6));
    Backend().Inject(RawEvent::Button(platform::MouseButton::Right, false, 5, 6));
    Backend().Inject(RawEvent::Button(platform::MouseButton::Middle, true, 5, 6));
    // All five events are handled in one pump. Left and right have been released by then, so the
    // capture seen below belongs to the middle button.
    Pump();
    EXPECT_TRUE(Backend().HasCapture());
    Backend().Inject(RawEvent::Button(platform::MouseButton::Middle, false, 5, 6));
    Backend().Inject(RawEvent::Wheel(-2, 5, 6));
    Backend().Inject(RawEvent::Wheel(1, 5, 6));
    Pump();
    EXPECT_FALSE(Backend().HasCapture());
    // The middle button captures but reports no call. A wheel event gives one call with its signed
    // notch count: -2 is one entry, not two.
    const std::vector<std::string> expected = {"LeftDown 10,20", "LeftUp 11,21",  "LeftDown 10,20",
                                               "LeftUp 10,20",   "RightDown 5,6", "RightUp 5,6",
                                               "Wheel -2",       "Wheel 1"};
    EXPECT_EQ(calls, expected);
}

TEST_F(WindowProcTest, KeysGoToTheFocusedGumpOrTheSpeechLine)
{
    Open();
    AddInputProbe(true);
    // Navigation keys reach the focused gump as key codes, in the order pressed. The A press
    // leaves no entry in calls, and F1 asks for context help although a gump has the focus.
    Press(Key::Left);
    Press(Key::Delete);
    Press(Key::A); // not a navigation key: the gump gets it as a character
    Backend().Inject(RawEvent::Text("a"));
    Pump();
    Press(Key::F1);
    EXPECT_EQ(calls, (std::vector<std::string>{"FocusKey 57381", "FocusKey 57390", "ContextHelp"}));
    EXPECT_EQ(typed, u"a");
}

TEST_F(WindowProcTest, WalkingKeysOnTheSpeechLineAskForSteps)
{
    // The sink is made first, so it is in place for whatever is sent from here on.
    testsupport::CRecordingPacketSink sink;
    CreatePlayerMobile(1, 400); // facing north, on an empty map: every other direction is a turn
    CreateSpeechEntry();
    Open();

    // Out of the world the line keeps the keys and nothing is asked.
    Press(Key::Up);
    EXPECT_TRUE(sink.sent.empty());

    g_inWorld = true;
    // Each press turns the player and sends one packet whose second byte is the direction: 7 for
    // north-west, then 1 for north-east with 0x80 added for running, which gives 0x81. The held
    // repeat sends nothing while two steps are queued, so both the packet count and the queue stay
    // at 2.
    Press(Key::Up); // north-west
    Press(Key::LeftCtrl);
    Press(Key::Right); // north-east, running with Control
    Release(Key::LeftCtrl);
    Press(Key::Right, true); // held: waits for the queued steps
    ASSERT_EQ(sink.sent.size(), 2u);
    EXPECT_EQ(sink.sent[0][0], 0x02);
    EXPECT_EQ(sink.sent[0][1], 7);
    EXPECT_EQ(sink.sent[1][1], 0x81);
    EXPECT_EQ(GetWalkQueueState().count, 2);
}

TEST_F(WindowProcTest, OptionsKeyFieldTakesTheKeyAlone)
{
    Open();
    // F1 would otherwise give a ContextHelp call, as with a focused gump; while the key field has
    // the focus, that call must not appear.
    SetOptionsKeyFieldFocused(true);
    Press(Key::F1);
    EXPECT_TRUE(calls.empty());
}

TEST_F(WindowProcTest, CommandsInAndOutOfTheWorld)
{
    Open();
    // Send() delivers the command directly, so its effect can be checked without a pump. Outside
    // the world the war command does nothing.
    Backend().Messages().Send(platform::Message::User(kCommandMessage, kCommandWarMode));
    EXPECT_TRUE(calls.empty());
    g_inWorld = true;
    // The options window and the radar are not built yet: the factory opens nothing for them.
    Backend().Messages().Send(platform::Message::User(kCommandMessage, kCommandOptionsAlternate));
    Backend().Messages().Send(platform::Message::User(kCommandMessage, kCommandRadar));
    Backend().Messages().Send(platform::Message::User(kCommandMessage, kCommandWarMode));
    // One entry is left from three commands: options and radar record no call, and they must not
    // keep the war command after them from working.
    EXPECT_EQ(calls, (std::vector<std::string>{"War"}));

    ASSERT_EQ(GetToggleOption(u"ObscenityFilter"), 1);
    Backend().Messages().Send(platform::Message::User(kCommandMessage, kCommandObscenityFilter));
    EXPECT_EQ(GetToggleOption(u"ObscenityFilter"), 0);
    EXPECT_NE(ReadConfig().find("ObscenityFilter=off\r\n"), std::string::npos);
}

TEST_F(WindowProcTest, TheHelpAndSpellbookCommandsSendTheirRequests)
{
    testsupport::CRecordingPacketSink sink;
    Open();
    Backend().Messages().Send(platform::Message::User(kCommandMessage, kCommandHelpRequest));
    ASSERT_EQ(sink.sent.size(), 1u);
    // The help request is 258 bytes long: the packet number 0x9B followed by zeros. It is sent
    // although the player is not in the world, unlike the spellbook request below.
    std::vector<uint8_t> help(258, 0);
    help[0] = 0x9B;
    EXPECT_EQ(sink.sent[0], help);

    // The first school's spellbook: text command 0x43 with the school's digit; only in the world.
    Backend().Messages().Send(platform::Message::User(kCommandMessage, kCommandSpellbook));
    // Still the help packet alone: the spellbook command sent nothing.
    EXPECT_EQ(sink.sent.size(), 1u);
    g_inWorld = true;
    Backend().Messages().Send(platform::Message::User(kCommandMessage, kCommandSpellbook));
    ASSERT_EQ(sink.sent.size(), 2u);
    // After the packet number 0x12 comes the total length, high byte first: 0x0006 counts all six
    // bytes, including the closing zero. Then follow the command 0x43 and the digit.
    EXPECT_EQ(sink.sent[1], (std::vector<uint8_t>{0x12, 0x00, 0x06, 0x43, '1', 0x00}));
}

TEST_F(WindowProcTest, ActivationInTargetModeShowsTheNormalCursor)
{
    Open();
    // Starts from a cursor type other than the normal one, so the change made on activation can be
    // seen.
    SetCursorType(3);
    g_targeting.active = true;
    Backend().Inject(RawEvent::Of(platform::RawEventKind::FocusLost));
    Backend().Inject(RawEvent::Of(platform::RawEventKind::FocusGained));
    Pump();
    EXPECT_EQ(GetCursorType(), kCursorTypeNormal);
    // The targeting state is global; left active, it would put a later test into target mode.
    g_targeting = {};
}

TEST_F(WindowProcTest, CloseBeforeTheWorldSavesAndQuits)
{
    Open();
    Backend().Inject(RawEvent::Of(platform::RawEventKind::CloseRequested));
    Pump();
    // Before the world, closing goes through the ordinary quit path: the desktop is saved, the
    // quit flag is set with code 0 and Pump() returns. No exit is thrown here.
    EXPECT_EQ(calls, (std::vector<std::string>{"SaveDesktop"}));
    EXPECT_TRUE(g_quitting);
    EXPECT_EQ(quitCode, 0);
}

TEST_F(WindowProcTest, CloseInTheWorldRunsTheQuitFlow)
{
    Open();
    g_inWorld = true;
    Backend().Inject(RawEvent::Of(platform::RawEventKind::CloseRequested));
    try
    {
        // In the world the quit flow ends the program itself. The test support turns that exit
        // into an ExitCalled exception, so Pump() must not return, and reaching FAIL() means the
        // flow stopped short.
        Pump();
        FAIL() << "the quit flow did not end the program";
    }
    catch (const apptest::ExitCalled& exit)
    {
        EXPECT_EQ(exit.code, 0);
        EXPECT_TRUE(exit.ranExitList);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"SaveDesktop"}));
}

TEST_F(WindowProcTest, WebLinksOpenOnlyForTheWeb)
{
    std::vector<std::string> opened;
    // Serves as the opener's result: true stands for a browser that took the link, false for a
    // system without one.
    bool opens = true;
    platform::SetWebLinkOpenerForTests(
        [&](const std::string& url)
        {
            opened.push_back(url);
            return opens;
        });
    // Only http and https links may reach the opener, and the quotation mark must arrive
    // unchanged. The file link and the null are dropped without a message box, as the empty
    // g_topGump shows.
    OpenUrlInBrowser("https://example.org/a\"b");
    OpenUrlInBrowser("file:///etc/passwd");
    OpenUrlInBrowser(nullptr);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(g_topGump, nullptr);
    opens = false;
    OpenUrlInBrowser("http://example.org");
    // The opener refers to this test's local variables, so it is removed before any ASSERT below
    // can leave the function.
    platform::SetWebLinkOpenerForTests(nullptr);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/a\"b", "http://example.org"}));
    // No opener: the player is told in a message box.
    ASSERT_NE(g_topGump, nullptr);
    EXPECT_TRUE(g_topGump->IsWaitingGump());
    EXPECT_EQ(g_modalGump, g_topGump);
}

// The modifiers are given in the order Ctrl, Shift, Alt. One too many rules a match out just as
// one missing does: Ctrl+Shift+F is the footsteps command, while Ctrl+F and Ctrl+Shift+Alt+F are
// nothing.
TEST(AcceleratorTest, ModifiersMustMatchExactly)
{
    const auto key = [](uint8_t virtualKey) {
        return platform::Message{platform::MessageKind::KeyDown, 0, virtualKey, 0};
    };
    struct Case
    {
        uint8_t key;
        platform::ModifierState modifiers;
        std::optional<uint32_t> command;
    };
    const Case cases[] = {
        {'F', {true, true, false}, kCommandFootsteps},
        {'F', {true, false, false}, std::nullopt},
        {'F', {true, true, true}, std::nullopt},
        {platform::kVkEnter, {false, false, true}, kCommandToggleFullScreen},
        {platform::kVkEnter, {false, false, false}, std::nullopt},
        {'Z', {true, false, false}, kCommandUndoZ},
        {'Z', {false, false, true}, kCommandAltZ},
        {'Z', {true, false, true}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TranslateAccelerator(key(c.key), c.modifiers), c.command) << int(c.key);
    // Right key and right modifiers, but a key-up: a command belongs to the press, so the release
    // must not give it a second time.
    platform::Message up{platform::MessageKind::KeyUp, 0, 'F', 0};
    EXPECT_FALSE(TranslateAccelerator(up, {true, true, false}));
}

} // namespace

namespace
{

// Does without the recording services, since the test looks at the cursor state alone.
class SystemCursorTest : public shelltest::ShellFixture
{
};

TEST_F(SystemCursorTest, WithoutTheCursorArtTheSystemCursorStaysOverTheWindow)
{
    // No cursor images: hiding the system's cursor would leave no pointer at all.
    FreeCursorImages();
    ASSERT_TRUE(CreateMainWindow());
    // The cursor is hidden in both the window record and the backend, which must agree. The mouse
    // move then has to show it actively; a cursor that had merely stayed visible would prove
    // nothing.
    MainWindow().systemCursorShown = false;
    Backend().ShowSystemCursor(false);
    Backend().Inject(platform::RawEvent::MouseMove(100, 100));
    Pump();
    EXPECT_TRUE(Backend().Cursor().systemCursorShown);
    CloseMainWindow();
}

} // namespace
