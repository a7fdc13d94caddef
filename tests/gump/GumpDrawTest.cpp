// Drawing over the world view: order, children, clipping to the rectangle, the ring's wrap point, and the
// world pixels left as they were.

#include "GumpTestSupport.h"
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
