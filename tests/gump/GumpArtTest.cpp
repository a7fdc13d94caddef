// Composing window pictures from gump art: nine-piece frames and their decorations, tiles, bars, highlight
// strips, nine explicit pieces with hues; the toggle control; missing art and hues past the table.

#include "GumpTestSupport.h"
#include "gump/GumpArtHelpers.h"
#include "gump/ToggleControlGump.h"

#include <gmock/gmock.h>

using namespace gumptest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace
{

// Supplies the frame art and undoes the random function and font hooks a test may have set. Both
// are global, so they would otherwise carry over into later tests.
class GumpArtTest : public GumpFixture
{
protected:
    void SetUp() override
    {
        GumpFixture::SetUp();
        // A nine-piece frame at 100: sizes differ per piece so every edge rule shows.
        const struct
        {
            uint16_t w, h;
        } sizes[9] = {{4, 3}, {5, 3}, {6, 3}, {4, 5}, {7, 7}, {6, 5}, {4, 2}, {5, 2}, {6, 2}};
        // Piece i is filled with colour i + 1, so a pixel names the piece that drew it and 0 means
        // nothing was drawn.
        for (uint32_t i = 0; i < 9; ++i)
            m_art.AddSolid(100 + i, sizes[i].w, sizes[i].h, static_cast<uint16_t>(i + 1));
    }
    void TearDown() override
    {
        SetGumpRandomFunction(nullptr);
        SetAsciiFontHooks({});
        GumpFixture::TearDown();
    }
};

TEST_F(GumpArtTest, NineSliceFramePlacesCornersEdgesAndCentre)
{
    PixelBlock block(40, 30);
    DrawNineSlice(100, block, true);
    struct Probe
    {
        int32_t x, y;
        uint16_t piece;
    };
    // In a 40 by 30 block the top edge fills x 4..33 between corners 4 and 6 wide, and the left
    // edge fills y 3..27 between corners 3 and 2 high. The probes sit on both sides of these
    // borders.
    const Probe probes[] = {{0, 0, 1},  {3, 2, 1},   {4, 0, 2},  {33, 0, 2},  {34, 0, 3},  {39, 2, 3},
                            {0, 3, 4},  {3, 27, 4},  {0, 28, 7}, {39, 3, 6},  {34, 27, 6}, {39, 28, 9},
                            {4, 28, 8}, {33, 29, 8}, {4, 3, 5},  {33, 27, 5}, {20, 15, 5}};
    for (const Probe& p : probes)
        EXPECT_EQ(block.At(p.x, p.y), p.piece) << p.x << "," << p.y;

    // Narrower than the two top corners: they overlap and no top edge is drawn.
    PixelBlock narrow(8, 30);
    // The corners need 4 + 6 = 10 columns but only 8 exist. The right corner starts at 8 - 6 = 2
    // and covers the last two columns of the left one.
    DrawNineSlice(100, narrow, true);
    EXPECT_EQ(narrow.At(0, 0), 1);
    EXPECT_EQ(narrow.At(2, 0), 3);
    for (int32_t x = 0; x < 8; ++x)
        EXPECT_NE(narrow.At(x, 0), 2);

    // Inside a rectangle of a larger block, nothing outside it changes.
    PixelBlock inner(60, 60);
    // The rectangle covers x 10..49 and y 20..49, so the checks take its first and last pixel and
    // the neighbours just outside.
    DrawNineSliceRect(10, 20, 40, 30, 100, inner, true);
    EXPECT_EQ(inner.At(10, 20), 1);
    EXPECT_EQ(inner.At(49, 49), 9);
    EXPECT_EQ(inner.At(9, 20), 0);
    EXPECT_EQ(inner.At(50, 49), 0);
    EXPECT_EQ(inner.At(49, 50), 0);
}

TEST_F(GumpArtTest, DecorationsKeepTheirDistanceAndNeverLoopForever)
{
    // Top-edge pair: 100 and 5 wide on an edge of 186 (the case where some first places leave no room).
    m_art.AddSolid(111, 100, 2, 0x1111);
    m_art.AddSolid(112, 5, 2, 0x2222);
    // Finds the leftmost pixel of a colour in the top row, which is where a top-edge decoration
    // starts, or -1 if it isn't there.
    const auto firstColumn = [](const PixelBlock& block, uint16_t colour)
    {
        for (int32_t x = 0; x < block.width; ++x)
            if (block.At(x, 0) == colour)
                return x;
        return -1;
    };
    // The largest first place leaves no place for the second: the pair is left out.
    SetGumpRandomFunction([](uint32_t n) { return n - 1; });
    PixelBlock crowded(186, 40);
    DrawNineSlice(100, crowded, false);
    EXPECT_EQ(firstColumn(crowded, 0x1111), -1);
    EXPECT_EQ(firstColumn(crowded, 0x2222), -1);

    SetGumpRandomFunction([](uint32_t) { return 0u; });
    PixelBlock placed(186, 40);
    DrawNineSlice(100, placed, false);
    // Zero picks the smallest places: the first starts after the margin of 10, the second after 10
    // + 100 + 10 = 120.
    EXPECT_EQ(firstColumn(placed, 0x1111), 10);
    EXPECT_EQ(firstColumn(placed, 0x2222), 120);

    // Any random numbers: both inside the edge, the second at least the first's length + 10 away.
    static uint32_t state = 1;
    // The generator starts from a fixed seed, so a failing round can be repeated. Its state is
    // static because the lambda captures nothing.
    SetGumpRandomFunction(
        [](uint32_t n)
        {
            state = state * 1103515245u + 12345u;
            // Drops the low bits before the remainder, since in a generator of this kind they
            // repeat after very few steps.
            return (state >> 8) % n;
        });
    for (int i = 0; i < 200; ++i)
    {
        PixelBlock block(260, 40);
        DrawNineSlice(100, block, false);
        const int32_t first = firstColumn(block, 0x1111);
        const int32_t second = firstColumn(block, 0x2222);
        // The decorations come as a pair: if the first found no place, the second must be absent
        // too.
        if (first < 0)
        {
            EXPECT_EQ(second, -1);
            continue;
        }
        ASSERT_GE(second, 0);
        EXPECT_GE(first, 10);
        EXPECT_LE(first + 100, 250);
        EXPECT_GE(std::abs(second - first), 110) << first << " " << second;
    }

    // An edge not longer than both decorations plus 80 has none.
    SetGumpRandomFunction([](uint32_t) { return 0u; });
    // 100 + 5 + 80 = 185 is the longest edge that stays plain; at 186, as above, decorations
    // appear.
    PixelBlock shortEdge(185, 40);
    DrawNineSlice(100, shortEdge, false);
    EXPECT_EQ(firstColumn(shortEdge, 0x1111), -1);
}

TEST_F(GumpArtTest, TilesBarsAndHighlights)
{
    m_art.AddSolid(200, 3, 3, 0x0101);
    PixelBlock block(20, 20);
    // The area asks for 10 rows from y 15, but the block ends at 20, so 5 rows of 10 columns
    // remain. Ten is not a multiple of the 3-pixel tile, so the last column of tiles is cut as
    // well.
    TileGumpArtClipped(2, 15, 10, 10, 200, block, false);
    int32_t covered = 0;
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 20; ++x)
            if (block.At(x, y) != 0)
            {
                ++covered;
                EXPECT_TRUE(x >= 2 && x < 12 && y >= 15) << x << "," << y;
            }
    EXPECT_EQ(covered, 10 * 5);

    PixelBlock whole(10, 7);
    TileGumpArt(200, whole);
    EXPECT_EQ(whole.At(9, 6), 0x0101);

    // A bar needs all three pieces.
    m_art.AddSolid(300, 4, 2, 1);
    m_art.AddSolid(302, 4, 2, 3);
    PixelBlock bar(20, 4);
    DrawThreePieceBar(300, bar);
    EXPECT_TRUE(std::all_of(bar.pixels.begin(), bar.pixels.end(), [](uint16_t p) { return p == 0; }));
    m_art.AddSolid(301, 3, 2, 2);
    // The piece was absent at the first draw, so the cache is emptied to make sure the new art is
    // looked up.
    ClearGumpArtCache();
    DrawThreePieceBar(300, bar);
    // In a 20-pixel bar the caps take x 0..3 and 16..19, and the middle piece repeats four times
    // over the 12 columns between them. The art is 2 high, so row 2 stays empty.
    EXPECT_EQ(bar.At(0, 0), 1);
    EXPECT_EQ(bar.At(4, 0), 2);
    EXPECT_EQ(bar.At(15, 0), 2);
    EXPECT_EQ(bar.At(16, 0), 3);
    EXPECT_EQ(bar.At(19, 1), 3);
    EXPECT_EQ(bar.At(0, 2), 0);

    // The highlight lightens each of its columns once: the caps where their art has pixels.
    m_art.Add(400, {{0, 1, 1}, {0, 1, 1}, {0, 1, 1}, {0, 1, 1}});
    m_art.AddSolid(401, 2, 4, 1);
    PixelBlock strip(16, 6);
    HighlightStrip(0, 1, 10, 400, strip);
    // Lightening black once gives 15 in each five-bit channel, which is 0x3DEF; a column treated
    // twice would come out brighter. Column 0 stays black because the cap's first column is
    // transparent.
    for (int32_t x = 0; x < 16; ++x)
        EXPECT_EQ(strip.At(x, 1), x >= 1 && x < 10 ? 0x3DEF : 0) << x;
    EXPECT_EQ(strip.At(5, 0), 0);
    EXPECT_EQ(strip.At(5, 5), 0);
}

TEST_F(GumpArtTest, NineExplicitPiecesWithAHue)
{
    CProbeGump* gump = Add("g", 0, 0, 40, 30);
    // Clears the frame so that each pixel checked below comes from this call.
    std::fill(gump->Frame(0)->pixels.begin(), gump->Frame(0)->pixels.end(), uint16_t{0});
    // The pieces are passed in reading order, from the top left corner to the bottom right, so art
    // 100 + i again shows as colour i + 1.
    gump->RenderNineSliceFrame(0, 0, 40, 30, 100, 101, 102, 103, 104, 105, 106, 107, 108, false, 0, 0);
    const PixelBlock& block = *gump->Frame(0);
    EXPECT_EQ(block.At(0, 0), 1);
    EXPECT_EQ(block.At(39, 29), 9);
    EXPECT_EQ(block.At(20, 0), 2);
    EXPECT_EQ(block.At(20, 29), 8);
    EXPECT_EQ(block.At(0, 15), 4);
    EXPECT_EQ(block.At(39, 15), 6);
    EXPECT_EQ(block.At(20, 15), 5);

    testing::internal::CaptureStderr();
    // A hue past the table must produce a log line rather than a read beyond the table's end.
    gump->RenderNineSliceFrame(0, 0, 40, 30, 100, 101, 102, 103, 104, 105, 106, 107, 108, true, 60000, 0);
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("hue 60000 is past the hue table"));
    // Nothing for a zero size.
    gump->RenderNineSliceFrame(0, 0, 0, 30, 100, 101, 102, 103, 104, 105, 106, 107, 108, true, 0, 0);
}

TEST_F(GumpArtTest, AMissingArtIsSkippedWithOneLogLine)
{
    testing::internal::CaptureStderr();
    PixelBlock block(20, 20);
    DrawNineSlice(5000, block, false);
    TileGumpArt(9999, block);
    TileGumpArt(9999, block);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_THAT(log, HasSubstr("gump art 9999 does not exist"));
    // The first and last match are at the same place, so the number was logged once although the
    // art was drawn twice.
    EXPECT_EQ(log.find("9999"), log.rfind("9999"));
    EXPECT_TRUE(std::all_of(block.pixels.begin(), block.pixels.end(), [](uint16_t p) { return p == 0; }));
}

// Installs a fake font whose results can be worked out by hand and a parent window for the toggle.
// Art 210 + i has colour 0x100 + i: 210 and 211 are the off and on boxes, 212 and 213 their
// disabled forms, and 214 and 215 the hover pair.
class ToggleTest : public GumpArtTest
{
protected:
    void SetUp() override
    {
        GumpArtTest::SetUp();
        for (uint32_t i = 0; i < 6; ++i)
            m_art.AddSolid(210 + i, 10, 10, static_cast<uint16_t>(0x100 + i));
        AsciiFontHooks font;
        // Each character is 6 wide. A label starting with T reports a height of 30, which gives a
        // test one that is taller than the 10-pixel box.
        font.measure = [](int32_t, const char* text, AsciiTextMetrics& m)
        {
            m.width = 6 * static_cast<int32_t>(std::strlen(text));
            m.height = text[0] == 'T' ? 30 : 8;
            m.ascent = 6;
            return true;
        };
        // Fills the label's area with its hue, so one pixel is enough to detect it. Contains()
        // keeps the writes inside the block when the label reaches past it.
        font.draw = [](int32_t, uint16_t hue, const char* text, PixelBlock& block, int32_t x, int32_t y)
        {
            const int32_t w = 6 * static_cast<int32_t>(std::strlen(text));
            for (int32_t row = y; row < y + 8; ++row)
                for (int32_t col = x; col < x + w; ++col)
                    if (block.Contains(col, row))
                        block.Row(row)[col] = hue;
        };
        SetAsciiFontHooks(font);
        m_parent = Add("parent", 100, 100, 200, 100);
    }
    // The toggle is handed to the gump tree and goes away with its parent, so tests don't delete
    // it.
    CToggleControlGump* MakeToggle(const char* label, bool on)
    {
        auto* toggle = new CToggleControlGump(5, 5, 0, 210, 211, 1, 0x7777, label, on, 212, 213);
        AddGump(toggle, m_parent);
        return toggle;
    }
    [[nodiscard]] static uint16_t Box(CToggleControlGump* t) { return t->Frame(0)->At(3, 3); }
    // The toggle lies at 5,5 inside a parent at 100,100, so screen point 106,106 is inside its
    // box.
    static void Click()
    {
        GumpMouseDown(106, 106);
        GumpMouseUp(106, 106);
    }

    CProbeGump* m_parent = nullptr;
};

TEST_F(ToggleTest, AReleaseFlipsTheBoxAndTellsTheParent)
{
    CToggleControlGump* toggle = MakeToggle("abc", false);
    EXPECT_TRUE(toggle->IsToggleControl());
    EXPECT_STREQ(toggle->GetDebugName(), "ToggleControl gump");
    // A box of 10, a gap of 4 and three characters of 6 make 32, and the label therefore starts at
    // x 14.
    EXPECT_EQ(toggle->m_width, 32);
    EXPECT_EQ(toggle->Frame(0)->At(14, 9), 0x7777); // the label, right of the box, clipped below
    EXPECT_EQ(toggle->Frame(0)->At(14, 8), 0);
    EXPECT_EQ(Box(toggle), 0x100);
    Click();
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_EQ(Box(toggle), 0x101);
    // The press captures the mouse, and the release has to give it up again.
    EXPECT_EQ(g_captureGump, nullptr);
    EXPECT_THAT(TakeLog(), ElementsAre("parent.childChanged"));
    Click();
    EXPECT_FALSE(toggle->IsOn());

    // Disabled: the state stays and the disabled art of that state shows.
    toggle->SetOn(true);
    // The disabled art follows the state, so 0x103 is disabled and on, while 0x102 below is
    // disabled and off.
    toggle->SetDisabled(true);
    EXPECT_EQ(Box(toggle), 0x103);
    Click();
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_EQ(Box(toggle), 0x103);
    toggle->SetOn(false);
    EXPECT_EQ(Box(toggle), 0x102);
}

TEST_F(ToggleTest, HoverLooksOnlyWithAHoverArt)
{
    CToggleControlGump* toggle = MakeToggle("abc", true);
    GumpInputTick(106, 106);
    EXPECT_EQ(Box(toggle), 0x101);
    // Moves the mouse away first, so the next tick counts as entering the toggle with its hover
    // art in place.
    GumpInputTick(400, 400);
    toggle->SetHoverArts(214, 215);
    GumpInputTick(106, 106);
    EXPECT_EQ(Box(toggle), 0x105);
    GumpInputTick(400, 400);
    EXPECT_EQ(Box(toggle), 0x101);
}

TEST_F(ToggleTest, ALabelTallerThanTheBoxIsClippedAndAParentThatClosesItselfIsSafe)
{
    CToggleControlGump* toggle = MakeToggle("Tall", false);
    EXPECT_EQ(toggle->m_height, 10);
    // The parent destroys itself while the toggle is still handling the release, and the toggle
    // goes with it. Its handler therefore can't rely on its own members once the parent has been
    // told.
    m_parent->m_actions["childChanged"] = [](CProbeGump& self) { self.Destroy(1); };
    Click();
    // Both pointers may be stale by now, so they are only passed to the liveness check and not
    // followed.
    EXPECT_FALSE(IsLiveObject(toggle));
    EXPECT_FALSE(IsLiveObject(m_parent));
    EXPECT_EQ(g_captureGump, nullptr);
}

} // namespace
