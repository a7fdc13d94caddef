// Drawing over the world view: order, children, clipping to the rectangle, the ring's wrap point, and the
// world pixels left as they were.

#include "GumpTestSupport.h"
#include "gump/GumpCovers.h"
#include "render/BackBuffer.h"

using namespace gumptest;

namespace
{

constexpr int32_t kW = 640;
constexpr int32_t kH = 480;

uint16_t WorldPixel(int32_t x, int32_t y)
{
    return static_cast<uint16_t>(((x * 7 + y * 13) & 0x7FFE) | 1);
}

class GumpDrawTest : public GumpFixture
{
protected:
    void SetUp() override
    {
        GumpFixture::SetUp();
        g_backBuffer.ResizeGameArea(kW, kH);
        g_backBuffer.SetViewPosition(0, 0);
        g_backBuffer.SetTopOverlay([this](const PresentTarget&, const Rectangle&) { ++m_presents; });
        m_frame.assign(size_t{kW} * kH, 0);
        SelectGumpDC(kW, kH, {m_frame.data(), kW, kW, kH});
        FillWorld();
    }
    void TearDown() override
    {
        g_backBuffer.SetTopOverlay(nullptr);
        GumpFixture::TearDown();
    }
    void FillWorld()
    {
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x)
                g_backBuffer.ViewPixel(x, y) = WorldPixel(x, y);
    }
    [[nodiscard]] int32_t WorldMismatches()
    {
        int32_t bad = 0;
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x)
                bad += g_backBuffer.ViewPixel(x, y) != WorldPixel(x, y) ? 1 : 0;
        return bad;
    }
    [[nodiscard]] uint16_t Shown(int32_t x, int32_t y) const { return m_frame[size_t(y) * kW + size_t(x)]; }
    void AddScene()
    {
        CProbeGump* a = Add("a", 10, 10, 100, 100);
        std::fill(a->Frame(0)->pixels.begin(), a->Frame(0)->pixels.end(), uint16_t{0x001F});
        CProbeGump* b = Add("b", 50, 50, 100, 100);
        std::fill(b->Frame(0)->pixels.begin(), b->Frame(0)->pixels.end(), uint16_t{0x03E0});
        b->Frame(0)->Row(5)[5] = 0; // a transparent pixel shows what lies below
        // A child reaching out of its parent.
        CProbeGump* c = Add("c", 90, 90, 30, 30, b);
        std::fill(c->Frame(0)->pixels.begin(), c->Frame(0)->pixels.end(), uint16_t{0x7C00});
        CProbeGump* hidden = Add("hidden", 300, 300, 20, 20);
        hidden->m_visible = 0;
    }

    std::vector<uint16_t> m_frame;
    int32_t m_presents = 0;
};

TEST_F(GumpDrawTest, GumpsAreDrawnBottomToTopAndTheWorldIsLeftAlone)
{
    AddScene();
    DrawGumps({0, 0, kW, kH});
    EXPECT_EQ(m_presents, 1);
    EXPECT_EQ(Shown(20, 20), 0x001F);
    EXPECT_EQ(Shown(60, 60), 0x03E0);
    EXPECT_EQ(Shown(55, 55), 0x001F);
    EXPECT_EQ(Shown(145, 145), 0x7C00);
    EXPECT_EQ(Shown(165, 165), 0x7C00);
    EXPECT_EQ(Shown(305, 305), WorldPixel(305, 305));
    EXPECT_EQ(Shown(5, 5), WorldPixel(5, 5));
    EXPECT_EQ(WorldMismatches(), 0);
}

TEST_F(GumpDrawTest, OnlyTheAskedRectangleIsDrawnAndPresented)
{
    AddScene();
    DrawGumps({0, 0, 30, 30});
    EXPECT_EQ(Shown(20, 20), 0x001F);
    EXPECT_EQ(Shown(60, 60), 0); // not presented
    EXPECT_EQ(WorldMismatches(), 0);
    // An empty rectangle draws and presents nothing.
    DrawGumps({50, 50, 50, 90});
    EXPECT_EQ(WorldMismatches(), 0);
}

TEST_F(GumpDrawTest, ARectangleAcrossTheRingWrapIsPresentedOnceAsTheSamePicture)
{
    AddScene();
    DrawGumps({0, 0, kW, kH});
    const std::vector<uint16_t> straight = m_frame;
    // Move the ring so that its wrap point falls in the middle of a row under the gumps.
    struct Scroll
    {
        int32_t dx;
        int32_t dy;
    };
    for (const Scroll scroll : {Scroll{77, 100}, Scroll{0, 60}, Scroll{-3, -1}})
    {
        g_backBuffer.DrawDirtyRects([](const Rectangle&, const CDrawTarget&) {});
        const int64_t before = g_backBuffer.RingOffset();
        g_backBuffer.ScrollBackBuffer(scroll.dx, scroll.dy);
        ASSERT_NE(g_backBuffer.RingOffset(), before);
        FillWorld();
        std::fill(m_frame.begin(), m_frame.end(), uint16_t{0});
        m_presents = 0;
        DrawGumps({0, 0, kW, kH});
        EXPECT_EQ(m_presents, 1) << scroll.dx << "," << scroll.dy;
        EXPECT_TRUE(m_frame == straight) << scroll.dx << "," << scroll.dy;
        EXPECT_EQ(WorldMismatches(), 0) << scroll.dx << "," << scroll.dy;
    }
}

TEST_F(GumpDrawTest, SizesAndPositionsFarOutsideTheScreenAreClipped)
{
    CProbeGump* huge = Add("huge", -100, -100, 5000, 5000);
    EXPECT_EQ(huge->m_width, kMaxGumpSide);
    Add("far", INT32_MAX - 10, INT32_MIN + 10, 100, 100);
    CProbeGump* parent = Add("parent", INT32_MAX, INT32_MAX, 10, 10);
    Add("farChild", INT32_MAX, INT32_MAX, 10, 10, parent);
    DrawGumps({0, 0, kW, kH});
    EXPECT_EQ(Shown(0, 0), 0x7FFF);
    EXPECT_EQ(Shown(kW - 1, kH - 1), 0x7FFF);
    EXPECT_EQ(WorldMismatches(), 0);
    // Rectangles outside the screen.
    DrawGumps({-1000, -1000, 100000, 100000});
    EXPECT_EQ(WorldMismatches(), 0);
}

TEST_F(GumpDrawTest, TensOfThousandsOfGumpsAreAllShownAndLeaveTheWorldAlone)
{
    g_backBuffer.DrawDirtyRects([](const Rectangle&, const CDrawTarget&) {});
    constexpr int32_t kCount = 32768 + 5;
    for (int32_t i = 0; i < kCount; ++i)
        Add("tiny", i % 600, i / 600, 1, 1);
    DrawGumps({0, 0, kW, kH});
    for (const int32_t i : {0, kCount - 5, kCount - 1})
        EXPECT_EQ(Shown(i % 600, i / 600), 0x7FFF) << i;
    EXPECT_EQ(Shown(kCount % 600, kCount / 600), WorldPixel(kCount % 600, kCount / 600));
    // Nothing is left for the world view to draw again.
    EXPECT_TRUE(g_backBuffer.DirtyRects().empty());
    EXPECT_EQ(WorldMismatches(), 0);
}

TEST_F(GumpDrawTest, ToolTipsOpenOnTheSideAwayFromTheEdges)
{
    CProbeGump* tip = Add("tip", 0, 0, 100, 20);
    struct Case
    {
        int32_t mouseX, mouseY, cursorWidth;
        bool shown;
        int32_t x, y;
    };
    const Case cases[] = {
        {320, 240, 16, true, 336, 240}, {321, 241, 16, true, 221, 221}, {100, 10, 300, true, 100, 10},
        {300, 10, 16, true, 316, 10},   {100, 1000, 16, false, 0, 0},   {590, 10, 0, true, 490, 10},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(PlaceToolTip(tip, c.mouseX, c.mouseY, c.cursorWidth), c.shown)
            << c.mouseX << "," << c.mouseY;
        if (c.shown)
        {
            EXPECT_EQ(tip->m_x, c.x) << c.mouseX;
            EXPECT_EQ(tip->m_y, c.y) << c.mouseY;
        }
    }
    tip->m_width = 400;
    ASSERT_TRUE(PlaceToolTip(tip, 300, 10, 16));
    EXPECT_EQ(tip->m_x, kW - 400);
}

// A window drawn over the world: its screen place and its picture.
struct Layer
{
    const CProbeGump* gump;
    int32_t x;
    int32_t y;
};

// What the window must show: the first opaque picture pixel of the layers (topmost first), else the world.
uint16_t Composed(const std::vector<Layer>& topFirst, int32_t x, int32_t y)
{
    for (const Layer& layer : topFirst)
    {
        const PixelBlock& picture = *const_cast<CProbeGump*>(layer.gump)->Frame(0);
        const int32_t px = x - layer.x;
        const int32_t py = y - layer.y;
        if (picture.Contains(px, py) && px < layer.gump->m_width && py < layer.gump->m_height &&
            picture.At(px, py) != 0)
            return picture.At(px, py);
    }
    return WorldPixel(x, y);
}

class GumpCoverTest : public GumpDrawTest
{
protected:
    // Draws a frame into a window that holds a pixel no drawing makes, and counts the pixels that are not
    // what the layers show.
    [[nodiscard]] int32_t FrameMismatches(const std::vector<Layer>& topFirst)
    {
        std::fill(m_frame.begin(), m_frame.end(), uint16_t{0x5A5A});
        DrawGumps({0, 0, kW, kH});
        int32_t bad = 0;
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x)
                bad += Shown(x, y) != Composed(topFirst, x, y) ? 1 : 0;
        return bad;
    }
};

// A control that draws its own pixels, as most controls do, instead of the base drawing.
class COwnPixelsGump : public CProbeGump
{
public:
    using CProbeGump::CProbeGump;
    void Draw(const Rectangle& clip) override { DrawOwnPixels(*this, clip); }
};

TEST_F(GumpCoverTest, WindowsShowWhatTheyCoverWhateverChangesBetweenFrames)
{
    CProbeGump* low = Add("low", 20, 20, 100, 100);
    std::fill(low->Frame(0)->pixels.begin(), low->Frame(0)->pixels.end(), uint16_t{0x001F});
    low->Frame(0)->Row(0)[0] = 0; // a rounded corner: row 0 is not wholly opaque
    // A control of the lower window under the top one, with a clear pixel of its own.
    auto* const control = new COwnPixelsGump(nullptr, "control", 50, 45, 30, 30, 0x7FE0);
    control->Frame(0)->Row(3)[3] = 0;
    AddGump(control, low);
    CProbeGump* high = Add("high", 60, 50, 120, 90);
    std::fill(high->Frame(0)->pixels.begin(), high->Frame(0)->pixels.end(), uint16_t{0x03E0});
    CProbeGump* child = Add("child", 100, 80, 30, 30, high); // reaches out of its parent
    std::fill(child->Frame(0)->pixels.begin(), child->Frame(0)->pixels.end(), uint16_t{0x7C00});
    const auto layers = [&]
    {
        return std::vector<Layer>{{child, high->m_x + child->m_x, high->m_y + child->m_y},
                                  {high, high->m_x, high->m_y},
                                  {control, low->m_x + control->m_x, low->m_y + control->m_y},
                                  {low, low->m_x, low->m_y}};
    };

    // A picture is looked at from its second frame; from the third its opaque rows are covers.
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(FrameMismatches(layers()), 0) << frame;
    const std::span<const Rectangle> covers = CollectGumpCovers({0, 0, kW, kH});
    ASSERT_EQ(covers.size(), 2U);
    EXPECT_EQ(covers[0], (Rectangle{60, 50, 180, 140})); // high, every row opaque
    EXPECT_EQ(covers[1], (Rectangle{20, 21, 120, 120})); // low, from its second row
    EXPECT_EQ(FrameMismatches(layers()), 0);

    // A hole made in a cover, the top window hidden, moved and shown again, its picture made anew smaller:
    // each time the window is right at once and the frames after it too.
    high->Frame(0)->Row(40)[80] = 0; // over the world, past the lower window
    high->Frame(0)->Row(41)[81] = 0;
    high->Frame(0)->Row(20)[20] = 0; // over the lower window's control, which was hidden there

    EXPECT_EQ(FrameMismatches(layers()), 0);
    EXPECT_EQ(FrameMismatches(layers()), 0);
    high->m_visible = 0;
    EXPECT_EQ(FrameMismatches(
                  {{control, low->m_x + control->m_x, low->m_y + control->m_y}, {low, low->m_x, low->m_y}}),
              0);
    high->m_visible = 1;
    high->m_x += 7;
    high->m_y -= 3;
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(FrameMismatches(layers()), 0) << frame;
    PixelBlock& smaller = high->MakeFrame(0, 80, 70);
    std::fill(smaller.pixels.begin(), smaller.pixels.end(), uint16_t{0x0300});
    high->SetSize(80, 70);
    for (int frame = 0; frame < 4; ++frame)
        EXPECT_EQ(FrameMismatches(layers()), 0) << frame;
    // Covering rows found again a while after a failed check.
    for (int frame = 0; frame < 70; ++frame)
        ASSERT_EQ(FrameMismatches(layers()), 0) << frame;
    high->Frame(0)->Row(10)[70] = 0;
    EXPECT_EQ(FrameMismatches(layers()), 0);
    EXPECT_EQ(WorldMismatches(), 0);
}

// A window whose own drawing leaves its opaque picture out, or draws only part of it.
class CPartDrawnGump : public CProbeGump
{
public:
    using CProbeGump::CProbeGump;
    void Draw(const Rectangle& clip) override
    {
        if (m_part > 0)
            CGump::Draw({clip.left, clip.top, clip.right, std::min(clip.bottom, m_y + m_part)});
    }
    int32_t m_part = 0;
};

TEST_F(GumpCoverTest, AWindowThatDrawsLessThanItsPictureLeavesTheWorldShowing)
{
    auto* const window = new CPartDrawnGump(nullptr, "part", 200, 100, 150, 120, 0x4210);
    AddGump(window, nullptr);
    for (const int32_t part : {0, 60, 119})
    {
        window->m_part = part;
        for (int frame = 0; frame < 4; ++frame)
        {
            std::fill(m_frame.begin(), m_frame.end(), uint16_t{0x5A5A});
            DrawGumps({0, 0, kW, kH});
            int32_t bad = 0;
            for (int32_t y = 100; y < 220; ++y)
                for (int32_t x = 200; x < 350; ++x)
                    bad += Shown(x, y) != (y < 100 + part ? 0x4210 : WorldPixel(x, y)) ? 1 : 0;
            EXPECT_EQ(bad, 0) << part << " " << frame;
        }
    }
}

TEST_F(GumpCoverTest, AWindowWithoutTransparencyCoversAllItsPicture)
{
    CProbeGump* window = Add("solid", 30, 40, 90, 80);
    std::fill(window->Frame(0)->pixels.begin(), window->Frame(0)->pixels.end(), uint16_t{0x1111});
    window->Frame(0)->Row(3)[3] = 0; // shown black: nothing is transparent here
    window->m_transparent = false;
    for (int frame = 0; frame < 3; ++frame)
    {
        std::fill(m_frame.begin(), m_frame.end(), uint16_t{0x5A5A});
        DrawGumps({0, 0, kW, kH});
        EXPECT_EQ(Shown(33, 43), 0) << frame;
        EXPECT_EQ(Shown(34, 43), 0x1111) << frame;
        EXPECT_EQ(Shown(29, 43), WorldPixel(29, 43)) << frame;
    }
    const std::span<const Rectangle> covers = CollectGumpCovers({0, 0, kW, kH});
    ASSERT_EQ(covers.size(), 1U);
    EXPECT_EQ(covers[0], (Rectangle{30, 40, 120, 120}));
}

TEST(GumpRectTest, RectangleHelpers)
{
    const Rectangle a{0, 0, 10, 10};
    EXPECT_TRUE(RectsOverlap(a, {9, 9, 20, 20}));
    EXPECT_FALSE(RectsOverlap(a, {10, 0, 20, 10}));
    Rectangle out;
    IntersectRects(a, {5, -5, 20, 8}, out);
    EXPECT_EQ(out, (Rectangle{5, 0, 10, 8}));
    Rectangle u{};
    const Rectangle b{3, 4, 5, 6};
    UnionRect(&u, &b);
    EXPECT_EQ(u, b);
    const Rectangle c{-1, 5, 2, 9};
    UnionRect(&u, &c);
    EXPECT_EQ(u, (Rectangle{-1, 4, 5, 9}));
    UnionRect(nullptr, &c);
    const uint16_t source[4] = {1, 0, 2, 0};
    uint16_t destination[4] = {9, 9, 9, 9};
    CopyPixelRows(2, 2, destination, source, 2, 2);
    EXPECT_EQ(destination[0], 1);
    EXPECT_EQ(destination[1], 9);
    EXPECT_EQ(destination[2], 2);
    EXPECT_EQ(destination[3], 9);
}

} // namespace
