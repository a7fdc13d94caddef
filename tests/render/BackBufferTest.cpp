#include "render/BackBuffer.h"

#include "render/FlatLandDrawing.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <span>
#include <vector>

namespace
{

// A back buffer of the given size with a game area of the given size, its first full redraw done.
struct Fixture
{
    Fixture(int32_t pitch, int32_t rows, int32_t width, int32_t height) : buffer(pitch, rows)
    {
        buffer.ResizeGameArea(width, height);
        buffer.DrawDirtyRects([](const Rectangle&, const CDrawTarget&) {});
    }
    CBackBuffer buffer;
};

std::vector<Rectangle> List(const CBackBuffer& buffer)
{
    return {buffer.DirtyRects().begin(), buffer.DirtyRects().end()};
}

TEST(DirtyList, AddsClippedDisjointPieces)
{
    Fixture f(20, 10, 20, 10);
    CBackBuffer& b = f.buffer;
    b.InvalidateScreenRect({-5, -5, 3, 4});
    EXPECT_EQ(List(b), (std::vector<Rectangle>{{0, 0, 3, 4}}));
    b.InvalidateScreenRect({20, 0, 30, 5}); // wholly right of the view
    b.InvalidateScreenRect({5, 5, 5, 9});   // empty
    b.InvalidateScreenRect({0, 0, 3, 4});   // equal to a stored one
    EXPECT_EQ(List(b), (std::vector<Rectangle>{{0, 0, 3, 4}}));
    // Overlapping: only the parts outside the stored rectangle, left, right, top, bottom.
    b.AddDirtyRect({10, 4, 14, 8});
    b.AddDirtyRect({8, 2, 16, 10});
    EXPECT_EQ(
        List(b),
        (std::vector<Rectangle>{
            {0, 0, 3, 4}, {10, 4, 14, 8}, {8, 4, 10, 8}, {14, 4, 16, 8}, {8, 2, 16, 4}, {8, 8, 16, 10}}));
}

TEST(DirtyList, OverflowBecomesAFullRedraw)
{
    for (const bool large : {false, true})
    {
        Fixture f(100, 20, 100, 20);
        CBackBuffer& b = f.buffer;
        b.SetLargeDirtyList(large);
        const int32_t limit = large ? CBackBuffer::kDirtyListLarge : CBackBuffer::kDirtyListNormal;
        for (int32_t i = 0; i < limit; ++i)
            b.AddDirtyRect({i % 100, i / 100, i % 100 + 1, i / 100 + 1});
        EXPECT_EQ(b.DirtyRects().size(), size_t(limit));
        EXPECT_FALSE(b.IsFullRedrawPending());
        b.AddDirtyRect({0, 19, 1, 20});
        EXPECT_EQ(List(b), (std::vector<Rectangle>{{0, 0, 100, 20}}));
        EXPECT_TRUE(b.IsFullRedrawPending());
        b.InvalidateScreenRect({5, 5, 6, 6}); // ignored while the full redraw is pending
        EXPECT_EQ(b.DirtyRects().size(), 1u);
    }
}

TEST(DirtyList, RectanglesCrossingTheWrapAreSplit)
{
    // Ring offset 5 x 20 - 13 puts the wrap point at view row 5, column 13 (P = 20, Hb = 10).
    struct Case
    {
        Rectangle rectangle;
        std::vector<Rectangle> pieces;
    };
    const Case cases[] = {
        {{10, 3, 16, 8}, {{10, 3, 13, 6}, {13, 3, 16, 5}, {13, 5, 16, 8}, {10, 6, 13, 8}}},
        {{13, 3, 16, 8}, {{13, 3, 16, 5}, {13, 5, 16, 8}}},
        {{2, 3, 13, 8}, {{2, 3, 13, 6}, {2, 6, 13, 8}}},
        {{2, 6, 13, 8}, {{2, 6, 13, 8}}},
    };
    for (const Case& c : cases)
    {
        Fixture f(20, 10, 20, 10);
        f.buffer.ScrollBackBuffer(13 - 5 * 20, 0);
        ASSERT_EQ(f.buffer.RingOffset(), 87);
        f.buffer.DrawDirtyRects([](const Rectangle&, const CDrawTarget&) {});
        f.buffer.InvalidateScreenRect(c.rectangle);
        EXPECT_EQ(List(f.buffer), c.pieces);
    }
}

TEST(ScrollView, ByThreeAndMinusTwo)
{
    Fixture f(20, 10, 20, 10);
    CBackBuffer& b = f.buffer;
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 20; ++x)
            b.ViewPixel(x, y) = static_cast<uint16_t>(1 + y * 20 + x);
    b.AddDirtyRect({15, 0, 20, 3});
    b.ScrollView(0, 0);
    EXPECT_EQ(List(b), (std::vector<Rectangle>{{15, 0, 20, 3}}));
    EXPECT_EQ(b.RingOffset(), 0);
    b.ScrollView(3, -2);
    // The left strip crosses the wrap (now at view row 8, column 3) and is stored in two pieces.
    EXPECT_EQ(List(b), (std::vector<Rectangle>{{18, 0, 20, 1}, {0, 0, 3, 9}, {0, 9, 3, 10}, {3, 8, 20, 10}}));
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 20; ++x)
        {
            const bool entered = x < 3 || y >= 8;
            const uint16_t expected = entered ? 0 : static_cast<uint16_t>(1 + (y + 2) * 20 + (x - 3));
            EXPECT_EQ(b.ViewPixel(x, y), expected) << x << "," << y;
        }
}

TEST(GameArea, OnlyEightHundredBySixHundredIsKept)
{
    CBackBuffer b;
    b.SetGameAreaSize(800, 480);
    EXPECT_EQ(b.GetGameAreaWidth(), 640);
    EXPECT_EQ(b.GetGameAreaHeight(), 480);
    b.SetGameAreaSize(800, 600);
    EXPECT_EQ(b.GetGameAreaHalfWidth(), 400);
    EXPECT_EQ(b.GetGameAreaHalfHeight(), 300);
    b.SetGameAreaSize(640, 480);
    EXPECT_EQ(b.Pitch(), 800); // the buffer never shrinks
    EXPECT_EQ(b.Rows(), 600);
    EXPECT_GE(b.CopyBuffer().size(), size_t(800 * 600));
}

TEST(Present, EveryWindowPixelComesFromItsRingPixelOnce)
{
    std::mt19937 random(7);
    for (int trial = 0; trial < 20; ++trial)
    {
        Fixture f(24, 13, 17, 9);
        CBackBuffer& b = f.buffer;
        for (size_t i = 0; i < b.Pixels().size(); ++i)
            b.Pixels()[i] = static_cast<uint16_t>(i + 1);
        if (trial > 0)
            b.ScrollBackBuffer(static_cast<int32_t>(random() % 31) - 15,
                               static_cast<int32_t>(random() % 17) - 8);
        for (size_t i = 0; i < b.Pixels().size(); ++i) // scrolling cleared some; number them again
            b.Pixels()[i] = static_cast<uint16_t>(i + 1);
        const auto vx = static_cast<int32_t>(random() % 8);
        const auto vy = static_cast<int32_t>(random() % 5);
        b.SetViewPosition(vx, vy);
        std::vector<uint16_t> window(24 * 13, 0);
        b.PresentBackBuffer({window.data(), 24, 24, 13});
        for (int32_t y = 0; y < 9; ++y)
            for (int32_t x = 0; x < 17; ++x)
                ASSERT_EQ(window[size_t(vy + y) * 24 + size_t(vx + x)], b.ViewPixel(x, y));
        std::vector<int> seen(window.size() + 1, 0);
        for (const uint16_t pixel : window)
            ++seen[pixel];
        EXPECT_EQ(seen[0], 0);
        EXPECT_EQ(std::count(seen.begin() + 1, seen.end(), 1), ptrdiff_t(window.size()));
    }
}

TEST(Present, OnlyTheGivenRectanglesAreCopiedEachWithItsOverlaysOverIt)
{
    Fixture f(8, 4, 8, 4);
    CBackBuffer& b = f.buffer;
    std::fill(b.Pixels().begin(), b.Pixels().end(), uint16_t{5});
    std::vector<uint16_t> window(10 * 5, 9);
    const Rectangle rectangles[] = {{1, 1, 3, 2}, {6, 3, 20, 20}};
    // The overlay marks each area's first pixel over the copy; the top overlay comes after it and sees it.
    std::vector<Rectangle> overlaid;
    std::vector<uint16_t> seenByTop;
    b.SetTopOverlay(
        [&](const PresentTarget& target, const Rectangle& area)
        {
            overlaid.push_back(area);
            seenByTop.push_back(target.pixels[size_t(area.top) * size_t(target.pitch) + size_t(area.left)]);
        });
    b.PresentBackBuffer({window.data(), 10, 10, 5}, rectangles,
                        [](const PresentTarget& target, const Rectangle& area)
                        { target.pixels[size_t(area.top) * size_t(target.pitch) + size_t(area.left)] = 7; });
    b.SetTopOverlay(nullptr);
    // The second rectangle is held to the ring's 8 x 4.
    EXPECT_EQ(overlaid, (std::vector<Rectangle>{{1, 1, 3, 2}, {6, 3, 8, 4}}));
    EXPECT_EQ(seenByTop, (std::vector<uint16_t>{7, 7}));
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 10; ++x)
        {
            const bool copied = (y == 1 && x >= 1 && x < 3) || (y == 3 && x >= 6 && x < 8);
            const bool marked = (y == 1 && x == 1) || (y == 3 && x == 6);
            EXPECT_EQ(window[size_t(y) * 10 + size_t(x)], marked ? 7 : (copied ? 5 : 9)) << x << "," << y;
        }
}

TEST(Present, NothingIsCopiedUnderTheCoversOfAOneRectanglePresent)
{
    Fixture f(8, 4, 8, 4);
    CBackBuffer& b = f.buffer;
    std::fill(b.Pixels().begin(), b.Pixels().end(), uint16_t{5});
    const Rectangle covers[] = {{1, 1, 3, 3}, {2, 2, 6, 4}};
    std::vector<uint16_t> window(8 * 4, 9);
    const Rectangle one[] = {{0, 0, 8, 4}};
    b.PresentBackBuffer({window.data(), 8, 8, 4}, one, {}, covers);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 8; ++x)
        {
            const bool covered = (x >= 1 && x < 3 && y >= 1 && y < 3) || (x >= 2 && x < 6 && y >= 2);
            EXPECT_EQ(window[size_t(y) * 8 + size_t(x)], covered ? 9 : 5) << x << "," << y;
        }
    // Asked for two rectangles, a present copies all of both.
    std::fill(window.begin(), window.end(), uint16_t{9});
    const Rectangle two[] = {{0, 0, 8, 2}, {0, 2, 8, 4}};
    b.PresentBackBuffer({window.data(), 8, 8, 4}, two, {}, covers);
    EXPECT_TRUE(std::all_of(window.begin(), window.end(), [](uint16_t pixel) { return pixel == 5; }));
    // The copy a failed cover asks for.
    std::fill(window.begin(), window.end(), uint16_t{9});
    b.CopyViewTo({window.data(), 8, 8, 4}, {2, 2, 6, 40});
    EXPECT_EQ(std::count(window.begin(), window.end(), uint16_t{5}), 8);
    EXPECT_EQ(window[2 * 8 + 2], 5);
    EXPECT_EQ(window[3 * 8 + 5], 5);
}

TEST(ClearAndDraw, NothingWrittenIntoTheRingSinceTheFullRedrawsFillStaysInARectangle)
{
    // Each case writes 5 after the fill of a full redraw (or after drawing); whatever wrote it, the next
    // clear-and-draw shows only what its drawer draws: 0 where it draws nothing.
    struct Case
    {
        const char* name;
        std::function<void(CBackBuffer&)> write;
    };
    const Case cases[] = {
        {"through the pixels", [](CBackBuffer& b) { std::ranges::fill(b.Pixels(), uint16_t{5}); }},
        {"through a view pixel", [](CBackBuffer& b) { b.ViewPixel(2, 1) = 5; }},
        {"by drawing the rectangles",
         [](CBackBuffer& b)
         {
             b.ClearAndDrawDirtyRects(
                 [](const Rectangle& r, const CDrawTarget& t)
                 {
                     for (int32_t y = r.top; y < r.bottom; ++y)
                         for (int32_t x = r.left; x < r.right; ++x)
                             *t.Pixel(x, y) = 5;
                 });
         }},
    };
    for (const Case& c : cases)
    {
        Fixture f(8, 4, 8, 4);
        CBackBuffer& b = f.buffer;
        b.RedrawWholeView();
        c.write(b);
        if (!b.IsFullRedrawPending())
            b.InvalidateScreenRect({0, 0, 8, 4});
        b.ClearAndDrawDirtyRects([](const Rectangle&, const CDrawTarget&) {});
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 8; ++x)
                ASSERT_EQ(b.ViewPixel(x, y), 0) << c.name << " at " << x << "," << y;
    }
    // Right after the fill the drawer draws over 0, and only what it draws shows.
    Fixture f(8, 4, 8, 4);
    CBackBuffer& b = f.buffer;
    std::ranges::fill(b.Pixels(), uint16_t{5});
    b.RedrawWholeView();
    b.ClearAndDrawDirtyRects([](const Rectangle&, const CDrawTarget& t) { *t.Pixel(1, 1) = 7; });
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 8; ++x)
            ASSERT_EQ(b.ViewPixel(x, y), x == 1 && y == 1 ? 7 : 0) << x << "," << y;
}

// A drawer that stands for the world view: it writes `value` into every pixel of the rectangle but the
// holes, and reports what it wrote as land at the heights given, one per row.
struct LandDrawer
{
    uint16_t value = 1;
    std::vector<std::pair<int32_t, int32_t>> holes; // view pixels left unwritten
    std::function<int32_t(int32_t row)> heightOfRow = [](int32_t) { return 0; };
    int32_t calls = 0;

    void operator()(const Rectangle& r, const CDrawTarget& t)
    {
        ++calls;
        for (int32_t y = r.top; y < r.bottom; ++y)
        {
            int32_t written = 0;
            for (int32_t x = r.left; x < r.right; ++x)
                if (std::find(holes.begin(), holes.end(), std::pair{x, y}) == holes.end())
                {
                    *t.Pixel(x, y) = value;
                    ++written;
                }
            CountLandCoverage(written, heightOfRow(y));
        }
    }
};

TEST(ClearAndDraw, AFullRedrawThatLandCoversLeavesNothingOfTheFrameBefore)
{
    // The ring is larger than the view on both sides: what lies outside the view shows around it.
    Fixture f(10, 6, 8, 4);
    CBackBuffer& b = f.buffer;
    LandDrawer land;
    const auto redraw = [&](uint16_t value)
    {
        std::ranges::fill(b.Pixels(), uint16_t{9}); // the frame before, everywhere in the ring
        b.RedrawWholeView();
        land.value = value;
        land.calls = 0;
        b.ClearAndDrawDirtyRects(std::ref(land));
    };
    const auto expectRing = [&](const char* what)
    {
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = 0; x < 10; ++x)
            {
                const bool inView = x < 8 && y < 4;
                const bool hole = std::ranges::find(land.holes, std::pair{x, y}) != land.holes.end();
                ASSERT_EQ(b.Pixels()[size_t(y) * 10 + size_t(x)], inView && !hole ? land.value : 0)
                    << what << " at " << x << "," << y;
            }
    };
    redraw(1); // nothing known yet: the fill, then the drawing, whose land covered the view
    EXPECT_EQ(land.calls, 1);
    expectRing("first frame");
    redraw(2); // drawn without the fill
    EXPECT_EQ(land.calls, 1);
    expectRing("covered frame");

    // Land that leaves a pixel out, or lies at two heights (which may overlap and leave a gap with the same
    // count): the view is cleared and drawn again at once, and the next full redraw is filled first.
    struct Case
    {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> holes;
        bool twoHeights;
    };
    const Case cases[] = {{"a hole", {{3, 2}}, false}, {"two heights", {}, true}};
    for (const Case& c : cases)
    {
        land.holes = c.holes;
        land.heightOfRow = [&c](int32_t row) { return c.twoHeights && row == 3 ? 5 : 0; };
        redraw(3);
        EXPECT_EQ(land.calls, 2) << c.name;
        expectRing(c.name);
        redraw(4);
        EXPECT_EQ(land.calls, 1) << c.name;
        expectRing(c.name);
        // Covered again: drawn without the fill once more from the frame after.
        land.holes.clear();
        land.heightOfRow = [](int32_t) { return 0; };
        redraw(5);
        redraw(6);
        EXPECT_EQ(land.calls, 1) << c.name;
        expectRing(c.name);
    }
}

TEST(ClearAndDraw, TheRingReadsAsClearedBeforeTheViewIsDrawn)
{
    Fixture f(8, 4, 8, 4);
    CBackBuffer& b = f.buffer;
    LandDrawer land;
    b.RedrawWholeView();
    b.ClearAndDrawDirtyRects(std::ref(land)); // land covers: the fill will be left out next time
    b.RedrawWholeView();
    std::vector<uint16_t> window(8 * 4, 9);
    const Rectangle all[] = {{0, 0, 8, 4}};
    b.PresentBackBuffer({window.data(), 8, 8, 4}, all);
    EXPECT_TRUE(std::ranges::all_of(window, [](uint16_t pixel) { return pixel == 0; }));
    EXPECT_EQ(b.ViewPixel(3, 3), 0);
}

TEST(DeathFade, DarkensStepByStepAndEndsInAFullRedraw)
{
    Fixture f(6, 3, 4, 2);
    CBackBuffer& b = f.buffer;
    b.ViewPixel(0, 0) = 0x7FFF;
    b.ViewPixel(1, 0) = 0x0421;
    b.StartDeathFade();
    EXPECT_EQ(b.StepDeathFade(false), CBackBuffer::DeathFadeEvent::None);
    EXPECT_EQ(b.ViewPixel(0, 0), 0x7BDE);
    EXPECT_EQ(b.ViewPixel(1, 0), 0x0000);
    b.InvalidateScreenRect({0, 0, 2, 2}); // dropped during the fade
    EXPECT_TRUE(b.DirtyRects().empty());
    std::vector<CBackBuffer::DeathFadeEvent> events;
    while (b.GetDeathFadeStep() != 0)
        events.push_back(b.StepDeathFade(false));
    ASSERT_EQ(events.size(), 30u);
    EXPECT_EQ(events[13], CBackBuffer::DeathFadeEvent::ShowMessage); // step 16
    EXPECT_EQ(events.back(), CBackBuffer::DeathFadeEvent::Finished);
    EXPECT_EQ(List(b), (std::vector<Rectangle>{{0, 0, 4, 2}}));
    EXPECT_TRUE(b.IsFullRedrawPending());
}

TEST(DeathFade, DarkenPixelsIn555And565)
{
    std::vector<uint16_t> pixels{0x7FFF, 0x0000, 0x8421, 0x03E0};
    DarkenPixels(pixels, false);
    EXPECT_EQ(pixels, (std::vector<uint16_t>{0x7BDE, 0x0000, 0x8000, 0x03C0}));
    std::vector<uint16_t> wide{0xFFFF, 0x07E0, 0x0020, 0x0841};
    DarkenPixels(wide, true);
    EXPECT_EQ(wide, (std::vector<uint16_t>{0xF79E, 0x0780, 0x0000, 0x0000}));
}

// The ring invariant: whatever scrolls and invalidations happen, drawing the dirty rectangles leaves the view
// showing exactly what a full redraw shows. The world leaves some pixels transparent, so stale pixels in the
// strips that enter the view are caught too, including pixels that were outside the view (where gumps draw)
// when the buffer is larger than the view.
uint16_t WorldPixel(int64_t x, int64_t y)
{
    if ((x * 3 + y * 5) % 7 == 0)
        return 0;
    return static_cast<uint16_t>(((x * 37 + y * 101) & 0x7FFE) | 1);
}

class RingInvariant : public testing::TestWithParam<std::tuple<int32_t, int32_t, int32_t, int32_t>>
{
};

TEST_P(RingInvariant, PartialRedrawsEqualAFullRedraw)
{
    const auto [pitch, rows, width, height] = GetParam();
    for (uint32_t seed = 1; seed <= 40; ++seed)
    {
        std::mt19937 random(seed);
        Fixture f(pitch, rows, width, height);
        CBackBuffer& b = f.buffer;
        int64_t scrollX = 1000;
        int64_t scrollY = 1000;
        const auto drawWorld = [&](const Rectangle& rectangle, const CDrawTarget& target)
        {
            for (int32_t y = rectangle.top; y < rectangle.bottom; ++y)
                for (int32_t x = rectangle.left; x < rectangle.right; ++x)
                    if (const uint16_t pixel = WorldPixel(scrollX + x, scrollY + y))
                    {
                        uint16_t* destination = target.Pixel(x, y);
                        ASSERT_NE(destination, nullptr);
                        *destination = pixel;
                    }
        };
        // Gumps draw over the rest of the window; the scribble stands for them.
        const auto scribbleOutsideView = [&b, width = width, height = height]
        {
            std::vector<bool> inView(b.Pixels().size(), false);
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < width; ++x)
                    inView[size_t(&b.ViewPixel(x, y) - b.Pixels().data())] = true;
            for (size_t i = 0; i < inView.size(); ++i)
                if (!inView[i])
                    b.Pixels()[i] = 0x7C1F;
        };
        b.DrawDirtyRects(drawWorld);
        scribbleOutsideView();
        const auto pick = [&random](int32_t from, int32_t to)
        { return from + static_cast<int32_t>(random() % uint32_t(to - from + 1)); };
        for (int step = 0; step < 60; ++step)
        {
            const int32_t what = pick(0, 9);
            if (what < 4)
            {
                const int32_t dx = pick(0, 5) == 0 ? pick(-width - 2, width + 2) : pick(-3, 3);
                const int32_t dy = pick(0, 5) == 0 ? pick(-height - 2, height + 2) : pick(-3, 3);
                // The view scroll moves even when the buffer ignores the scroll for a pending full redraw.
                b.ScrollView(dx, dy);
                scrollX -= dx;
                scrollY -= dy;
            }
            else if (what < 8)
            {
                const int32_t left = pick(-5, width + 2);
                const int32_t top = pick(-5, height + 2);
                b.InvalidateScreenRect({left, top, left + pick(0, width), top + pick(0, height)});
            }
            else if (what == 8)
            {
                b.DrawDirtyRects(drawWorld);
                scribbleOutsideView();
            }
            else if (pick(0, 3) == 0)
            {
                b.RedrawWholeView();
            }
            // The list stays disjoint, inside the view, and no rectangle crosses the wrap.
            const auto list = b.DirtyRects();
            const int64_t wrap = int64_t{b.Pitch()} * b.Rows() - b.RingOffset();
            for (size_t i = 0; i < list.size(); ++i)
            {
                const Rectangle& r = list[i];
                if (r.IsEmpty())
                    continue;
                ASSERT_GE(r.left, 0);
                ASSERT_GE(r.top, 0);
                ASSERT_LE(r.right, width);
                ASSERT_LE(r.bottom, height);
                const int64_t first = int64_t{r.top} * b.Pitch() + r.left;
                const int64_t last = int64_t{r.bottom - 1} * b.Pitch() + r.right - 1;
                ASSERT_TRUE(last < wrap || first >= wrap) << "seed " << seed << " step " << step;
                for (size_t j = i + 1; j < list.size(); ++j)
                    ASSERT_TRUE(IntersectRect(r, list[j]).IsEmpty()) << "seed " << seed << " step " << step;
            }
        }
        b.DrawDirtyRects(drawWorld);
        const int32_t vx = pick(0, pitch - width);
        const int32_t vy = pick(0, rows - height);
        b.SetViewPosition(vx, vy);
        std::vector<uint16_t> window(size_t(pitch) * size_t(rows), 0);
        b.PresentBackBuffer({window.data(), pitch, pitch, rows});
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                ASSERT_EQ(window[size_t(vy + y) * size_t(pitch) + size_t(vx + x)],
                          WorldPixel(scrollX + x, scrollY + y))
                    << "seed " << seed << " at " << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RingInvariant,
                         testing::Values(std::make_tuple(23, 11, 23, 11), std::make_tuple(31, 17, 23, 11),
                                         std::make_tuple(40, 12, 23, 11)));

} // namespace
