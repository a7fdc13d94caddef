/*
 * Drives the headless backend with injected raw input and a tick count that the tests move by
 * hand, then checks the messages that come out. The fixture installs the fake ticks before each
 * test body; most input tests open the window, drop the messages that opening posts, inject events
 * and drain the queue again to compare kinds, order and parameters. Other tests work directly on
 * the message queue behind the same backend: send against post, timers and quitting. The wait
 * tests run on real time, one of them with a second thread that posts.
 */
#include "platform/Clock.h"
#include "platform/headless/HeadlessBackend.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace
{

using platform::Message;
using platform::MessageKind;
using platform::MouseButton;
using platform::RawEvent;
using platform::headless::CHeadlessBackend;

// Shared by all tests because the tick source is a plain function pointer and cannot capture the
// fixture. It stands still unless a test adds to it, and being unsigned it wraps to 0 after
// UINT32_MAX.
uint32_t g_now = 0;
uint32_t FakeTicks()
{
    return g_now;
}

class WindowMessagesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Reset for each test, since the last one may have left the count anywhere; the wrap test
        // ends at 299.
        g_now = 1000;
        platform::SetTickSource(&FakeTicks);
    }
    void TearDown() override { platform::SetTickSource(nullptr); }

    // Opens the window and takes the messages that opening posts.
    void Open(platform::WindowOptions options = {})
    {
        // A failed ASSERT returns from this helper but not from the calling test, and it compiles
        // here because Open returns void.
        ASSERT_TRUE(m_backend.OpenWindow(options));
        (void)Drain();
    }

    std::vector<Message> Drain()
    {
        std::vector<Message> messages;
        Message message;
        // Each successful peek takes the message out of the queue, which is what ends this loop.
        while (m_backend.PeekMessage(message))
            messages.push_back(message);
        return messages;
    }

    // Returns the kind of the press; the release is merely counted. The queue must be empty
    // beforehand, or the count of two fails and messages[0] may be an older message. EXPECT is
    // used because ASSERT cannot leave a function that returns a value, so an empty result is
    // turned into None instead of being indexed.
    MessageKind PressAndRelease(MouseButton button, int32_t x, int32_t y)
    {
        m_backend.Inject(RawEvent::Button(button, true, x, y));
        m_backend.Inject(RawEvent::Button(button, false, x, y));
        const auto messages = Drain();
        EXPECT_EQ(messages.size(), 2u);
        return messages.empty() ? MessageKind::None : messages[0].kind;
    }

    CHeadlessBackend m_backend;
};

TEST_F(WindowMessagesTest, OpeningPostsSizeThenActivate)
{
    platform::WindowOptions options;
    options.clientSize = {800, 600};
    ASSERT_TRUE(m_backend.OpenWindow(options));
    const auto messages = Drain();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], (Message{MessageKind::Size, 0, 800, 600}));
    EXPECT_EQ(messages[1], (Message{MessageKind::Activate, 0, 1}));
    EXPECT_TRUE(m_backend.IsWindowActive());
    EXPECT_FALSE(m_backend.OpenWindow(options)); // there is one window
}

TEST_F(WindowMessagesTest, SecondPressSoonAndCloseIsADoubleClick)
{
    Open();
    struct Case
    {
        const char* name;
        uint32_t delay;
        int32_t dx;
        int32_t dy;
        MouseButton second;
        MessageKind expected;
    };
    // The rows sit on both sides of each limit: a delay of 500 still pairs and 501 does not, an
    // offset of 2 pixels still pairs and 3 does not.
    const Case cases[] = {
        {"quick, same place", 200, 0, 0, MouseButton::Left, MessageKind::LeftButtonDoubleClick},
        {"at the time limit", 500, 0, 0, MouseButton::Left, MessageKind::LeftButtonDoubleClick},
        {"too late", 501, 0, 0, MouseButton::Left, MessageKind::LeftButtonDown},
        {"within the slop", 100, 2, -2, MouseButton::Left, MessageKind::LeftButtonDoubleClick},
        {"moved too far", 100, 3, 0, MouseButton::Left, MessageKind::LeftButtonDown},
        {"other button", 100, 0, 0, MouseButton::Right, MessageKind::RightButtonDown},
        {"right button", 100, 0, 0, MouseButton::Right, MessageKind::RightButtonDoubleClick},
        {"middle button", 100, 0, 0, MouseButton::Middle, MessageKind::MiddleButtonDoubleClick},
    };
    for (const Case& row : cases)
    {
        // The first button follows from the expected kind. The "other button" row expects a plain
        // RightButtonDown, so it starts with Left and makes a mixed pair.
        const MouseButton first = row.expected == MessageKind::RightButtonDoubleClick    ? MouseButton::Right
                                  : row.expected == MessageKind::MiddleButtonDoubleClick ? MouseButton::Middle
                                                                                         : MouseButton::Left;
        g_now += 10000; // far from the previous case
        (void)PressAndRelease(first, 100, 100);
        // Press and release happen on the same tick, so this delay is exact from press to press.
        g_now += row.delay;
        EXPECT_EQ(PressAndRelease(row.second, 100 + row.dx, 100 + row.dy), row.expected) << row.name;
    }
}

TEST_F(WindowMessagesTest, ThirdQuickPressStartsANewPair)
{
    Open();
    g_now = UINT32_MAX - 100; // and across the wrap of the tick count
    EXPECT_EQ(PressAndRelease(MouseButton::Left, 5, 5), MessageKind::LeftButtonDown);
    // The count goes from UINT32_MAX - 100 to 99. Unsigned subtraction still gives 200 elapsed
    // ticks, within the limit of 500.
    g_now += 200;
    EXPECT_EQ(PressAndRelease(MouseButton::Left, 5, 5), MessageKind::LeftButtonDoubleClick);
    g_now += 100;
    // Near enough in time and place to the second press, but that press was used up by its double
    // click, so this one counts as a first press and the fourth pairs with it.
    EXPECT_EQ(PressAndRelease(MouseButton::Left, 5, 5), MessageKind::LeftButtonDown);
    g_now += 100;
    EXPECT_EQ(PressAndRelease(MouseButton::Left, 5, 5), MessageKind::LeftButtonDoubleClick);
}

TEST_F(WindowMessagesTest, DoubleClicksCanBeTurnedOff)
{
    platform::WindowOptions options;
    options.doubleClicks = false;
    Open(options);
    EXPECT_EQ(PressAndRelease(MouseButton::Left, 5, 5), MessageKind::LeftButtonDown);
    g_now += 100;
    EXPECT_EQ(PressAndRelease(MouseButton::Left, 5, 5), MessageKind::LeftButtonDown);
}

TEST_F(WindowMessagesTest, ButtonsWheelAndPointerState)
{
    Open();
    m_backend.Inject(RawEvent::MouseMove(100, 200));
    EXPECT_TRUE(Drain().empty()); // the pointer is polled, not posted
    EXPECT_EQ(m_backend.Input().MousePosition(), (platform::Point{100, 200}));

    m_backend.Inject(RawEvent::Button(MouseButton::Right, true, 30, -4));
    // The polled state changes on injection, while the button message is still waiting in the
    // queue.
    EXPECT_TRUE(m_backend.Input().IsButtonDown(MouseButton::Right));
    EXPECT_FALSE(m_backend.Input().IsButtonDown(MouseButton::Left));
    m_backend.Inject(RawEvent::Wheel(-2, 31, -5));
    m_backend.Inject(RawEvent::Wheel(1, 31, -5));
    m_backend.Inject(RawEvent::Button(MouseButton::Right, false, -40000, 70000));
    EXPECT_FALSE(m_backend.Input().IsButtonDown(MouseButton::Right));

    const auto messages = Drain();
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0].kind, MessageKind::RightButtonDown);
    EXPECT_EQ(messages[0].x, 30);
    EXPECT_EQ(messages[0].y, -4);
    EXPECT_EQ(messages[1].kind, MessageKind::Wheel);
    // One wheel step counts 120, so -2 gives -240. The two wheel events stay separate messages and
    // are not summed.
    EXPECT_EQ(messages[1].WheelDelta(), -240);
    EXPECT_EQ(messages[1].x, 31);
    EXPECT_EQ(messages[2].WheelDelta(), 120);
    // Positions far outside the window stay within 16 bits.
    EXPECT_EQ(messages[3].kind, MessageKind::RightButtonUp);
    // Coordinates saturate instead of wrapping: -40000 becomes -32768 and 70000 becomes 32767,
    // while the polled position below keeps the full values.
    EXPECT_EQ(messages[3].x, -32768);
    EXPECT_EQ(messages[3].y, 32767);
    EXPECT_EQ(m_backend.Input().MousePosition(), (platform::Point{-40000, 70000}));
}

TEST_F(WindowMessagesTest, KeysAndTextArriveInOrder)
{
    Open();
    m_backend.Inject(RawEvent::KeyPress(platform::Key::LeftCtrl));
    m_backend.Inject(RawEvent::KeyPress(platform::Key::A));
    m_backend.Inject(RawEvent::KeyRelease(platform::Key::A));
    m_backend.Inject(RawEvent::KeyRelease(platform::Key::LeftCtrl));
    m_backend.Inject(RawEvent::KeyPress(platform::Key::H));
    m_backend.Inject(RawEvent::Text("h"));
    const auto messages = Drain();
    std::vector<MessageKind> kinds;
    for (const Message& message : messages)
        kinds.push_back(message.kind);
    // Six events give seven messages: A pressed with Ctrl held adds a Character of its own,
    // control code 1, straight after its KeyDown. H adds none; its character comes from the Text
    // event.
    EXPECT_EQ(kinds, (std::vector<MessageKind>{MessageKind::KeyDown, MessageKind::KeyDown,
                                               MessageKind::Character, MessageKind::KeyUp, MessageKind::KeyUp,
                                               MessageKind::KeyDown, MessageKind::Character}));
    EXPECT_EQ(messages[2].Unit(), 1);
    EXPECT_EQ(messages[6].Unit(), u'h');
}

TEST_F(WindowMessagesTest, SendRunsAtOnceWhilePostWaitsItsTurn)
{
    std::vector<uint32_t> seen;
    m_backend.Messages().SetWindowProc(
        [&](const Message& message) -> int32_t
        {
            seen.push_back(message.id);
            return static_cast<int32_t>(message.param1 * 2);
        });
    const uint32_t base = platform::kUserMessageBase;
    m_backend.Messages().Post(Message::User(base + 1, 10, 20));
    m_backend.Messages().Post(Message::User(base + 2));
    // Send returns the procedure's result, 21 * 2 = 42, and overtakes the two messages posted
    // earlier.
    EXPECT_EQ(m_backend.Messages().Send(Message::User(base + 3, 21)), 42);
    EXPECT_EQ(seen, (std::vector<uint32_t>{base + 3}));

    Message message;
    // Peeking just removes a message; the procedure runs on Dispatch.
    while (m_backend.PeekMessage(message))
        (void)m_backend.Messages().Dispatch(message);
    EXPECT_EQ(seen, (std::vector<uint32_t>{base + 3, base + 1, base + 2}));

    // The procedure holds a reference to the local `seen`, which dies before the backend does.
    // Without a procedure, Send yields 0.
    m_backend.Messages().SetWindowProc({});
    EXPECT_EQ(m_backend.Messages().Send(Message::User(base)), 0);
}

TEST_F(WindowMessagesTest, TimersFireWhenDueWithoutPilingUp)
{
    platform::CMessageQueue& queue = m_backend.Messages();
    // Set at tick 1000, so first due at 1100.
    queue.SetTimer(7, 100);
    Message message;
    EXPECT_FALSE(m_backend.PeekMessage(message));
    EXPECT_EQ(queue.TimeToNextTimer(), 100u);
    g_now += 100;
    EXPECT_EQ(queue.TimeToNextTimer(), 0u);
    queue.Post(Message::User(platform::kUserMessageBase));
    // Posted messages come first.
    ASSERT_TRUE(m_backend.PeekMessage(message));
    EXPECT_EQ(message.kind, MessageKind::User);
    ASSERT_TRUE(m_backend.PeekMessage(message));
    EXPECT_EQ(message, Message::Timer(7));
    EXPECT_FALSE(m_backend.PeekMessage(message));
    // From 1100 to 1550 the due times 1200, 1300, 1400 and 1500 pass, yet they collapse into a
    // single message.
    g_now += 450; // four intervals late: one message
    ASSERT_TRUE(m_backend.PeekMessage(message));
    EXPECT_EQ(message, Message::Timer(7));
    EXPECT_FALSE(m_backend.PeekMessage(message));
    queue.KillTimer(7);
    g_now += 1000;
    EXPECT_FALSE(m_backend.PeekMessage(message));
    EXPECT_EQ(queue.TimeToNextTimer(), platform::kWaitForever);
}

TEST_F(WindowMessagesTest, WaitReturnsWhenAnotherThreadPosts)
{
    // Otherwise an endless wait on an idle backend would return a Quit message instead of blocking
    // for the other thread.
    m_backend.SetQuitWhenIdle(false);
    // Covers both the endless and the timed wait. The 60 second timeout is well above the 30
    // second bound below, so a wait that slept through the post and ran to its timeout would fail.
    for (const uint32_t timeout : {platform::kWaitForever, uint32_t{60000}})
    {
        std::thread poster(
            [this]
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                m_backend.Messages().Post(Message::User(platform::kUserMessageBase + 5, 1, 2));
            });
        const auto start = std::chrono::steady_clock::now();
        Message message;
        const bool got = m_backend.WaitMessage(message, timeout);
        const auto waited = std::chrono::steady_clock::now() - start;
        // Joined before any ASSERT can return, because destroying a joinable std::thread
        // terminates the program.
        poster.join();
        ASSERT_TRUE(got);
        EXPECT_EQ(message, Message::User(platform::kUserMessageBase + 5, 1, 2));
        EXPECT_LT(waited, std::chrono::seconds(30));
    }
}

TEST_F(WindowMessagesTest, WaitTimesOutWhenNothingComes)
{
    Message message;
    EXPECT_FALSE(m_backend.WaitMessage(message, 0));
    // The fake ticks stand still here, so the timeout has to run out without them. A timed wait
    // reports false, unlike the endless one in the next test, which produces a Quit.
    EXPECT_FALSE(m_backend.WaitMessage(message, 15));
}

TEST_F(WindowMessagesTest, EndlessWaitWithNoScriptLeftQuits)
{
    Open();
    Message message;
    ASSERT_TRUE(m_backend.WaitMessage(message, platform::kWaitForever));
    EXPECT_EQ(message, Message::Quit(0));
}

TEST_F(WindowMessagesTest, FocusCloseAndQuit)
{
    Open();
    m_backend.Inject(RawEvent::Of(platform::RawEventKind::FocusGained)); // already active: nothing
    m_backend.Inject(RawEvent::Of(platform::RawEventKind::FocusLost));
    m_backend.Inject(RawEvent::Of(platform::RawEventKind::CloseRequested));
    m_backend.Messages().PostQuit(3);
    // Quit is drained like any other message, behind those queued before it, and the close request
    // by itself posts just Close.
    const auto messages = Drain();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], (Message{MessageKind::Activate, 0, 0}));
    EXPECT_EQ(messages[1].kind, MessageKind::Close);
    EXPECT_EQ(messages[2].kind, MessageKind::Quit);
    EXPECT_EQ(messages[2].ExitCode(), 3);
    EXPECT_FALSE(m_backend.IsWindowActive());
}

} // namespace
