/*
 * Exercises the headless window backend and the geometry helpers for clipping and letterboxing.
 * The backend shows nothing on a screen: it records presents, cursor, title and clipboard for the
 * tests to read, and queues messages that they fetch by peeking. Tests act on a backend through
 * its own calls or by injecting raw events, then compare the queue and the recorded state. Most of
 * these calls need an open window first.
 */
#include "platform/Geometry.h"
#include "platform/headless/HeadlessBackend.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

using platform::Message;
using platform::MessageKind;
using platform::Rect;
using platform::Size;
using platform::headless::CHeadlessBackend;

// Empties the queue and returns its messages in order. Tests also call it just to discard what
// opening the window posted, so that later counts cover only their own steps.
std::vector<Message> Drain(CHeadlessBackend& backend)
{
    std::vector<Message> messages;
    Message message;
    while (backend.PeekMessage(message))
        messages.push_back(message);
    return messages;
}

TEST(HeadlessWindowTest, FrameIsPresentedWholeOrByClippedRectangles)
{
    CHeadlessBackend backend;
    backend.Present(); // no window yet: nothing to show
    EXPECT_TRUE(backend.Presents().empty());

    platform::WindowOptions options;
    options.clientSize = {640, 480};
    ASSERT_TRUE(backend.OpenWindow(options));
    platform::CFrame& frame = backend.Frame();
    ASSERT_EQ(frame.Dimensions(), (Size{640, 480}));
    EXPECT_EQ(frame.Pitch(), 640);
    frame.Fill(0x7FFF);
    // The last pixel of the frame; with a pitch of 640 it must land at index 479 * 640 + 639 =
    // 307199 of the flat pixel array.
    frame.Row(479)[639] = 0x001F;
    // A row outside 0 to 479 gives an empty span, so callers can test it before indexing.
    EXPECT_TRUE(frame.Row(480).empty());
    EXPECT_TRUE(frame.Row(-1).empty());
    EXPECT_EQ(frame.Pixels()[479 * 640 + 639], 0x001F);

    backend.Present();
    const Rect rects[] = {
        {10, 20, 30, 40}, {600, 470, 100, 100}, {700, 0, 5, 5}, {-10, -10, 15, 12}, {0, 0, 0, 9}};
    // Rectangles are x, y, width and height, clipped to 640 x 480. The second keeps 40 x 10; the
    // third starts right of the frame and is dropped; the fourth loses 10 columns and 10 rows,
    // leaving 5 x 2 at the origin; the last has no width and is dropped.
    backend.PresentRects(rects);
    const auto& presents = backend.Presents();
    ASSERT_EQ(presents.size(), 2u);
    EXPECT_TRUE(presents[0].whole);
    EXPECT_EQ(presents[0].frameSize, (Size{640, 480}));
    EXPECT_FALSE(presents[1].whole);
    EXPECT_EQ(presents[1].rects, (std::vector<Rect>{{10, 20, 30, 40}, {600, 470, 40, 10}, {0, 0, 5, 2}}));

    frame.Resize({800, 600});
    EXPECT_EQ(frame.Dimensions(), (Size{800, 600}));
    EXPECT_EQ(frame.Pixels()[0], 0); // a resized frame starts black
    // Each side is clamped by itself: -5 becomes 0 and 100000 becomes the maximum.
    frame.Resize({-5, 100000});
    EXPECT_EQ(frame.Dimensions(), (Size{0, platform::kMaxFrameSide}));
}

TEST(HeadlessWindowTest, FullScreenKeepsTheClientSize)
{
    CHeadlessBackend backend;
    EXPECT_FALSE(backend.SetFullScreen(true)); // no window
    ASSERT_TRUE(backend.OpenWindow({}));
    (void)Drain(backend);
    ASSERT_TRUE(backend.SetFullScreen(true));
    EXPECT_TRUE(backend.IsFullScreen());
    EXPECT_EQ(backend.ClientSize(), (Size{640, 480}));
    ASSERT_TRUE(backend.SetFullScreen(false));
    EXPECT_FALSE(backend.IsFullScreen());
    // Going to full screen and back posts no message, since the client size never changed.
    EXPECT_TRUE(Drain(backend).empty());

    platform::WindowOptions options;
    options.fullScreen = true;
    CHeadlessBackend second;
    ASSERT_TRUE(second.OpenWindow(options));
    EXPECT_TRUE(second.IsFullScreen());
}

TEST(HeadlessWindowTest, ClientSizeChangesPostSizeAndRespectTheMinimum)
{
    CHeadlessBackend backend;
    platform::WindowOptions options;
    options.resizable = true;
    options.minimumClientSize = {640, 480};
    options.clientSize = {320, 200};
    ASSERT_TRUE(backend.OpenWindow(options));
    // The requested 320 x 200 is raised to the minimum already when the window opens.
    EXPECT_EQ(backend.ClientSize(), (Size{640, 480}));
    EXPECT_TRUE(backend.IsResizable());
    (void)Drain(backend);

    backend.SetClientSize({800, 600});
    backend.SetClientSize({800, 600});                     // unchanged: no message
    backend.Inject(platform::RawEvent::Resized(500, 700)); // the user drags below the minimum width
    const auto messages = Drain(backend);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], (Message{MessageKind::Size, 0, 800, 600}));
    // Only the width was below its minimum: 500 becomes 640 while 700 stays.
    EXPECT_EQ(messages[1], (Message{MessageKind::Size, 0, 640, 700}));
    EXPECT_EQ(backend.ClientSize(), (Size{640, 700}));
    // The frame follows only when the game resizes it.
    EXPECT_EQ(backend.Frame().Dimensions(), (Size{640, 480}));
}

TEST(HeadlessWindowTest, TitleCursorCaptureAndClipboardAreRecorded)
{
    CHeadlessBackend backend;
    platform::WindowOptions options;
    options.title = "Vantor Online";
    ASSERT_TRUE(backend.OpenWindow(options));
    EXPECT_EQ(backend.Title(), "Vantor Online");
    backend.SetWindowTitle("Vantor Online - a b");
    EXPECT_EQ(backend.Title(), "Vantor Online - a b");

    backend.SetCapture(true);
    EXPECT_TRUE(backend.HasCapture());
    backend.SetCapture(false);
    EXPECT_FALSE(backend.HasCapture());

    backend.ShowSystemCursor(false);
    backend.SetStandardCursor(platform::StandardCursor::Wait);
    EXPECT_FALSE(backend.Cursor().systemCursorShown);
    EXPECT_EQ(backend.Cursor().standard, platform::StandardCursor::Wait);

    // A 2x2 image in rows of 3 pixels.
    const uint16_t pixels[] = {0, 0x7C00, 9, 0x03E0, 0x001F};
    // Two columns, two rows, a row pitch of 3 and the hot spot at (1, 0). The last row needs no
    // padding, so (2 - 1) * 3 + 2 = 5 pixels are enough, which is the array's length.
    platform::CursorImage image{2, 2, 3, pixels, 1, 0};
    ASSERT_TRUE(backend.SetCursorImage(image));
    EXPECT_EQ(backend.Cursor().kind, platform::headless::CursorKind::Image);
    // The rows are stored packed, so the padding value 9 is gone.
    EXPECT_EQ(backend.Cursor().imagePixels, (std::vector<uint16_t>{0, 0x7C00, 0x03E0, 0x001F}));
    EXPECT_EQ(backend.Cursor().hotSpot, (platform::Point{1, 0}));

    platform::CursorImage shortImage{2, 3, 3, pixels, 0, 0}; // needs 8 pixels
    EXPECT_FALSE(backend.SetCursorImage(shortImage));
    // Columns run from 0 to 1, so a hot spot at x = 2 lies outside the image.
    platform::CursorImage badHotSpot{2, 2, 3, pixels, 2, 0};
    EXPECT_FALSE(backend.SetCursorImage(badHotSpot));
    EXPECT_EQ(backend.Cursor().imageSize, (Size{2, 2})); // unchanged

    EXPECT_EQ(backend.ClipboardText(), "");
    // The accented letter takes two bytes in UTF-8, and both must come back unchanged.
    ASSERT_TRUE(backend.SetClipboardText("h\xC3\xA9llo"));
    EXPECT_EQ(backend.ClipboardText(), "h\xC3\xA9llo");
}

TEST(HeadlessWindowTest, HidingTheWindowTakesTheFocus)
{
    CHeadlessBackend backend;
    ASSERT_TRUE(backend.OpenWindow({}));
    (void)Drain(backend);
    // Shift is left held on purpose: hiding the window must clear it, as its release may never
    // arrive.
    backend.Inject(platform::RawEvent::KeyPress(platform::Key::LeftShift));
    backend.ShowWindow(false);
    EXPECT_FALSE(backend.IsWindowShown());
    EXPECT_FALSE(backend.IsWindowActive());
    EXPECT_FALSE(backend.Input().Modifiers().shift);
    backend.ShowWindow(true);
    const auto messages = Drain(backend);
    // The first message is the Shift press, followed by one Activate for hiding (0) and one for
    // showing (1).
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[1], (Message{MessageKind::Activate, 0, 0}));
    EXPECT_EQ(messages[2], (Message{MessageKind::Activate, 0, 1}));
}

TEST(HeadlessWindowTest, UseHeadlessBackendInstallsOne)
{
    auto& backend = platform::headless::UseHeadlessBackend();
    EXPECT_EQ(&platform::Backend(), &backend);
    EXPECT_STREQ(platform::Backend().Name(), "headless");
}

TEST(GeometryTest, LetterboxKeepsTheAspectAndMapsPointsBack)
{
    struct Case
    {
        Size frame;
        Size output;
        Rect shown;
    };
    // The picture is scaled by the smaller ratio and centred. For 1920 x 1080 that is 1080 / 480 =
    // 2.25, giving a width of 1440 and bars of (1920 - 1440) / 2 = 240. A zero side in either size
    // gives an empty rectangle.
    const Case cases[] = {
        {{640, 480}, {1920, 1080}, {240, 0, 1440, 1080}}, {{640, 480}, {1280, 1024}, {0, 32, 1280, 960}},
        {{800, 600}, {800, 600}, {0, 0, 800, 600}},       {{640, 480}, {0, 0}, {0, 0, 0, 0}},
        {{0, 480}, {1920, 1080}, {0, 0, 0, 0}},
    };
    for (const Case& row : cases)
        EXPECT_EQ(platform::LetterboxRect(row.frame, row.output), row.shown);

    const Size frame{640, 480};
    const Size output{1920, 1080};
    EXPECT_EQ(platform::OutputToFrame({240, 0}, frame, output), (platform::Point{0, 0}));
    EXPECT_EQ(platform::OutputToFrame({1679, 1079}, frame, output), (platform::Point{639, 479}));
    // (960 - 240) / 2.25 = 320 and 540 / 2.25 = 240.
    EXPECT_EQ(platform::OutputToFrame({960, 540}, frame, output), (platform::Point{320, 240}));
    EXPECT_EQ(platform::OutputToFrame({1680, 0}, frame, output).x, 640); // the right bar
    // One pixel into the bar is -1 / 2.25, about -0.44. It must round down to a negative column;
    // rounding toward zero would give 0, a point inside the frame.
    EXPECT_LT(platform::OutputToFrame({239, 0}, frame, output).x, 0);    // the left bar
}

TEST(GeometryTest, ClipRect)
{
    const Size size{100, 50};
    EXPECT_EQ(platform::ClipRect({10, 10, 20, 20}, size), (Rect{10, 10, 20, 20}));
    EXPECT_EQ(platform::ClipRect({90, 40, 20, 20}, size), (Rect{90, 40, 10, 10}));
    EXPECT_EQ(platform::ClipRect({-5, -5, 10, 10}, size), (Rect{0, 0, 5, 5}));
    // x = 100 is just past the last column, so nothing is left and the result is the default
    // rectangle, not an empty one at x = 100.
    EXPECT_EQ(platform::ClipRect({100, 0, 5, 5}, size), Rect{});
    EXPECT_EQ(platform::ClipRect({0, 0, -5, 5}, size), Rect{});
    // Here x + width does not fit in 32 bits; a wrapped sum must not turn this into a visible
    // rectangle.
    EXPECT_EQ(platform::ClipRect({INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}, size), Rect{});
    // The right edge is INT32_MIN + INT32_MAX = -1, still left of the area.
    EXPECT_EQ(platform::ClipRect({INT32_MIN, 0, INT32_MAX, 10}, size), Rect{});
}

} // namespace
