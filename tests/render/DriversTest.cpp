/*
 * Draws small hand-built images onto a canvas and compares the resulting pixels with values worked
 * out by hand or read from the render tables. The image tests encode a record, pass it through the
 * matching reader and hand the result to a draw routine. Art, land and animation routines write to
 * the shared draw target, which a test must point at its canvas first; gump and bitmap routines
 * take the destination as arguments. The fixture builds the tables and installs a known hue table
 * before each test, then resets the shared state afterwards.
 */
#include "TestImages.h"
#include "render/AnimationDrawing.h"
#include "render/ArtDrawing.h"
#include "render/ColourTables.h"
#include "render/DrawTarget.h"
#include "render/GumpArtDrawing.h"
#include "render/PixelFormat.h"

#include <gtest/gtest.h>
#include <optional>

using namespace testimages;

namespace
{

constexpr uint16_t kBack = 0x0842; // a background the tests can tell from "nothing drawn"

// GoogleTest makes a new fixture object for each test, so m_hues is filled before SetUp installs
// it and still exists when TearDown takes it out again.
class DriversTest : public testing::Test
{
protected:
    void SetUp() override
    {
        BuildRenderTables();
        SetHueTable(m_hues);
        SetUse565(false);
    }
    // The canvases are local to the test bodies and are gone by the time this runs. Resetting the
    // draw target keeps a later test from writing through a pointer to freed pixels.
    void TearDown() override
    {
        SetHueTable({});
        SetUse565(false);
        SetDrawTarget(CDrawTarget());
    }

    // A 4 x 3 image: row 0 pixels 1..4 from column 0; row 1 a run at column 1; row 2 two runs.
    static std::vector<uint8_t> SmallArt()
    {
        // Each pair is a skip and the pixels after it. In row 2 the second skip counts from the
        // end of the first run: column 0 is drawn, two columns are skipped, and 0x0304 lands at
        // column 3. The high byte of each value is its row plus 1.
        return StaticArtBytes(4, {{{0, {0x0101, 0x0102, 0x0103, 0x0104}}},
                                  {{1, {0x0201, 0x0202}}},
                                  {{0, {0x0301}}, {2, {0x0304}}}});
    }

    // The values tell which entry and which step of the ramp produced a drawn colour: 0x301F is
    // entry 2, step 31. Words of an entry past its ramp stay 0.
    std::vector<uint16_t> m_hues = []
    {
        std::vector<uint16_t> table(3 * kHueEntryWords, 0);
        for (int e = 0; e < 3; ++e)
            for (int i = 0; i < kHueRampSize; ++i)
                table[size_t(e) * kHueEntryWords + size_t(i)] = static_cast<uint16_t>(0x1000 * (e + 1) + i);
        return table;
    }();
};

TEST_F(DriversTest, RunsStartTheirSkipAfterThePreviousRun)
{
    // The first run fills columns 3 and 4. The next skip of 1 starts at column 5, so 0x3333 lands
    // at 3 + 2 + 1 = 6; counted from the row's start it would land at column 1.
    const ExactBuffer record(StaticArtBytes(8, {{{3, {0x1111, 0x2222}}, {1, {0x3333}}}}));
    const auto image = ReadStaticArt(record.Span());
    ASSERT_TRUE(image);
    Canvas canvas(8, 1, kBack);
    SetDrawTarget(canvas.pixels.data(), canvas.width, canvas.height);
    DrawArt(CopyRow, &*image, 0, 0);
    EXPECT_EQ(canvas.pixels,
              (std::vector<uint16_t>{kBack, kBack, kBack, 0x1111, 0x2222, kBack, 0x3333, kBack}));
    EXPECT_EQ(GetArtPixel(&*image, 4, 0), 0x2222);
    // A skipped column, a column past the width and a null image all read as 0, so a caller can't
    // tell a hole from a position outside the image by the value.
    EXPECT_EQ(GetArtPixel(&*image, 5, 0), 0);
    EXPECT_EQ(GetArtPixel(&*image, 6, 0), 0x3333);
    EXPECT_EQ(GetArtPixel(&*image, 7, 0), 0);
    EXPECT_EQ(GetArtPixel(&*image, 8, 0), 0);
    EXPECT_EQ(GetArtPixel(nullptr, 3, 0), 0);
}

// Clipping equals drawing in full and keeping only the clip; images that hang over any edge of the target or
// lie wholly outside write nothing outside it.
TEST_F(DriversTest, ClippedArtEqualsTheFullDrawMasked)
{
    const ExactBuffer record(SmallArt());
    const auto image = ReadStaticArt(record.Span());
    ASSERT_TRUE(image);
    // Clips are left, top, right, bottom, with the right and bottom edges exclusive. At (2, 2) the
    // image covers x 2 to 5 and y 2 to 4.
    struct Case
    {
        const char* name;
        int32_t x, y;
        Rectangle clip;
    };
    // "clip in a run" keeps x 3 and 4, which cuts row 0 on both sides at once. The clips from -100
    // to 100 remove nothing themselves, so there the edges of the target have to do the cutting.
    const Case cases[] = {
        {"inside", 2, 2, {0, 0, 10, 8}},
        {"clip cuts left", 2, 2, {4, 0, 10, 8}},
        {"clip cuts right", 2, 2, {0, 0, 4, 8}},
        {"clip cuts top", 2, 2, {0, 3, 10, 8}},
        {"clip cuts bottom", 2, 2, {0, 0, 10, 3}},
        {"clip in a run", 2, 2, {3, 2, 5, 5}},
        {"off left edge", -2, 2, {-100, -100, 100, 100}},
        {"off right edge", 8, 2, {-100, -100, 100, 100}},
        {"off top edge", 2, -2, {-100, -100, 100, 100}},
        {"off bottom edge", 2, 6, {-100, -100, 100, 100}},
        {"wholly outside", 20, 20, {-100, -100, 100, 100}},
        {"clip outside", 2, 2, {7, 0, 10, 8}},
    };
    for (const Case& c : cases)
    {
        // The reference: the image placed pixel by pixel from GetArtPixel.
        Canvas expected(10, 8, kBack);
        for (int32_t row = 0; row < 3; ++row)
            for (int32_t column = 0; column < 4; ++column)
            {
                const int32_t x = c.x + column;
                const int32_t y = c.y + row;
                const uint16_t pixel = GetArtPixel(&*image, column, row);
                // The clip is intersected with the 10 x 8 target first. Without that, "off left
                // edge" would ask the canvas for x = -2.
                if (pixel != 0 && x >= std::max(c.clip.left, 0) && x < std::min(c.clip.right, 10) &&
                    y >= std::max(c.clip.top, 0) && y < std::min(c.clip.bottom, 8))
                    expected.At(x, y) = pixel;
            }
        Canvas clipped(10, 8, kBack);
        SetDrawTarget(clipped.pixels.data(), clipped.width, clipped.height);
        DrawArtClipped(CopyRowTransparent, &*image, c.clip, c.x, c.y);
        EXPECT_EQ(clipped.pixels, expected.pixels) << c.name;
    }
    // The unclipped form at (2, 2) puts column 3 of row 2 at (5, 4). Column 0 of row 1 is a skip,
    // so (2, 3) keeps the background although CopyRow is used and not the transparent writer.
    Canvas canvas(10, 8, kBack);
    SetDrawTarget(canvas.pixels.data(), canvas.width, canvas.height);
    DrawArt(CopyRow, &*image, 2, 2);
    EXPECT_EQ(canvas.At(2, 2), 0x0101);
    EXPECT_EQ(canvas.At(3, 3), 0x0201);
    EXPECT_EQ(canvas.At(5, 4), 0x0304);
    EXPECT_EQ(canvas.At(2, 3), kBack);
}

TEST_F(DriversTest, LandDiamondRowsAreCentred)
{
    // Pixels are numbered from 1 in record order, so a canvas value gives the source position and
    // 0 is left to mean "not drawn".
    std::vector<uint8_t> bytes;
    for (int i = 0; i < kLandPixelCount; ++i)
        Put16(bytes, static_cast<uint32_t>(i + 1));
    const ExactBuffer record(bytes);
    const auto land = ReadLandArt(record.Span());
    ASSERT_TRUE(land);
    Canvas canvas(44, 44, 0);
    SetDrawTarget(canvas.pixels.data(), 44, 44);
    DrawLandArtClipped(CopyRow, &*land, {0, 0, 44, 44}, 0, 0);
    EXPECT_EQ(canvas.At(21, 0), 1);
    EXPECT_EQ(canvas.At(22, 0), 2);
    EXPECT_EQ(canvas.At(20, 0), 0);
    EXPECT_EQ(canvas.At(0, 21), 1 + 21 * 22); // row 21: 2 + 4 + ... + 42 pixels before it
    // Rows 0 to 21 hold 2 + 4 + ... + 44 = 506 pixels and row 22 is 44 wide again, so its last
    // column is pixel 506 + 1 + 43 = 550.
    EXPECT_EQ(canvas.At(43, 22), 1 + 22 * 23 + 43);
    EXPECT_EQ(canvas.At(21, 43), kLandPixelCount - 1);
    EXPECT_EQ(canvas.At(22, 43), kLandPixelCount);
    // No source pixel is 0, so a full count shows that each one got a place of its own: an overlap
    // or a lost pixel would lower it.
    int drawn = 0;
    for (const uint16_t pixel : canvas.pixels)
        drawn += pixel != 0;
    EXPECT_EQ(drawn, kLandPixelCount);
    // Clipped to the right half only.
    Canvas half(44, 44, 0);
    SetDrawTarget(half.pixels.data(), 44, 44);
    // Cutting the left half must also move the source on. Column 22 still gets the row's second
    // pixel, 2, and not its first.
    DrawLandArtClipped(CopyRow, &*land, {22, 0, 44, 44}, 0, 0);
    EXPECT_EQ(half.At(21, 0), 0);
    EXPECT_EQ(half.At(22, 0), 2);
}

TEST_F(DriversTest, GumpArtExpandsRunsAndClips)
{
    // Gump runs are pairs of value and count. A run of value 0 is a hole for the transparent
    // writer, as at canvas column 3 of the first row below.
    const ExactBuffer record(GumpArtBytes({{{0x1111, 2}, {0, 1}, {0x2222, 1}}, {{0x3333, 4}}}));
    // The second argument packs the width into the upper 16 bits and the height into the lower 16,
    // here 4 x 2.
    const auto image = ReadGumpArt(record.Span(), 4u << 16 | 2u);
    ASSERT_TRUE(image);
    Canvas canvas(6, 3, kBack);
    DrawGumpArt(CopyRowTransparent, &*image, 1, 0, canvas.pixels.data(), 6, 3);
    EXPECT_EQ(canvas.pixels, (std::vector<uint16_t>{kBack, 0x1111, 0x1111, kBack, 0x2222, kBack,  //
                                                    kBack, 0x3333, 0x3333, 0x3333, 0x3333, kBack, //
                                                    kBack, kBack, kBack, kBack, kBack, kBack}));
    Canvas clipped(6, 3, kBack);
    // The clip is in destination coordinates. It leaves x 2 and 3 from y 1 down, so of the image
    // only the middle of row 1 is drawn.
    DrawGumpArtClipped(CopyRow, &*image, {2, 1, 4, 3}, 1, 0, clipped.pixels.data(), 6, 3);
    EXPECT_EQ(clipped.At(1, 1), kBack);
    EXPECT_EQ(clipped.At(2, 1), 0x3333);
    EXPECT_EQ(clipped.At(3, 1), 0x3333);
    EXPECT_EQ(clipped.At(4, 1), kBack);
    EXPECT_EQ(clipped.At(2, 0), kBack);
    // Hanging off the destination's right and bottom edges.
    Canvas edge(6, 3, kBack);
    // At (4, 2) on a 6 x 3 destination only the first two pixels of row 0 fit.
    DrawGumpArt(CopyRow, &*image, 4, 2, edge.pixels.data(), 6, 3);
    EXPECT_EQ(edge.At(4, 2), 0x1111);
    EXPECT_EQ(edge.At(5, 2), 0x1111);
    EXPECT_EQ(GetGumpArtPixel(&*image, 2, 0), 0);
    EXPECT_EQ(GetGumpArtPixel(&*image, 3, 0), 0x2222);
    EXPECT_EQ(GetGumpArtPixel(&*image, 4, 0), 0);
    int32_t width = 0;
    int32_t height = 0;
    GetGumpArtSize(&*image, width, height);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 2);
    // Both variables still hold the size read above, so a sum of 0 shows that a null image
    // overwrites them instead of leaving them alone.
    GetGumpArtSize(nullptr, width, height);
    EXPECT_EQ(width + height, 0);
}

TEST_F(DriversTest, Use565ConvertsOnlyThePixelsAGumpWrote)
{
    const ExactBuffer record(GumpArtBytes({{{0x7FFF, 1}, {0, 1}, {0x0421, 1}}}));
    const auto image = ReadGumpArt(record.Span(), 3u << 16 | 1u);
    ASSERT_TRUE(image);
    SetUse565(true);
    // Going to 565 moves red and green up one bit and leaves the lowest green bit 0: 0x7FFF
    // becomes 0xFFDF and 0x0421 becomes 0x0841. The background under the hole must stay 0x1234;
    // converting the whole row after drawing would turn it into 0x2454.
    Canvas canvas(3, 1, 0x1234);
    DrawGumpArt(CopyRowTransparent, &*image, 0, 0, canvas.pixels.data(), 3, 1);
    EXPECT_EQ(canvas.pixels, (std::vector<uint16_t>{0xFFDF, 0x1234, 0x0841}));
    // Reading a single pixel goes through the same conversion as drawing it.
    EXPECT_EQ(GetGumpArtPixel(&*image, 0, 0), 0xFFDF);
}

// A 3 x 2 picture turned by quarter turns: rotation 1 is a quarter turn clockwise.
TEST_F(DriversTest, RotatedGumpArtAndBitmapsTurnByQuarters)
{
    const std::vector<uint16_t> pixels{1, 2, 3, 4, 5, 6};
    const ExactBuffer record(GumpArtBytes({{{1, 1}, {2, 1}, {3, 1}}, {{4, 1}, {5, 1}, {6, 1}}}));
    const auto image = ReadGumpArt(record.Span(), 3u << 16 | 2u);
    ASSERT_TRUE(image);
    // The width is that of the turned picture. Odd rotations swap the sides, so the 3 x 2 source
    // needs a destination 2 wide and 3 high.
    struct Case
    {
        int32_t rotation;
        int32_t width;
        std::vector<uint16_t> expected;
    };
    const Case cases[] = {
        {0, 3, {1, 2, 3, 4, 5, 6}},
        {1, 2, {4, 1, 5, 2, 6, 3}},
        {2, 3, {6, 5, 4, 3, 2, 1}},
        {3, 2, {3, 6, 2, 5, 1, 4}},
    };
    for (const Case& c : cases)
    {
        const int32_t height = 6 / c.width;
        Canvas bitmap(c.width, height, 0);
        DrawBitmap16Rotated(CopyRow, pixels, {0, 0, 10, 10}, 3, 2, 0, 0, bitmap.pixels.data(), c.width,
                            height, c.rotation);
        EXPECT_EQ(bitmap.pixels, c.expected) << "bitmap rotation " << c.rotation;
        Canvas gump(c.width, height, 0);
        DrawGumpArtRotated(CopyRow, &*image, {0, 0, 10, 10}, 0, 0, gump.pixels.data(), c.width, height,
                           c.rotation);
        // The rotated gump routine sets the top bit of the pixels it writes and the bitmap routine
        // doesn't, so the two need different expectations from the same table.
        std::vector<uint16_t> flagged = c.expected;
        for (uint16_t& p : flagged)
            p |= 0x8000;
        EXPECT_EQ(gump.pixels, flagged) << "gump rotation " << c.rotation;
    }
    // Clipped to one pixel, and placed partly off the destination.
    Canvas one(2, 3, 0);
    // The clip holds only destination pixel (1, 0), the top right corner after the turn, where
    // source pixel 1 lands.
    DrawBitmap16Rotated(CopyRow, pixels, {1, 0, 2, 1}, 3, 2, 0, 0, one.pixels.data(), 2, 3, 1);
    EXPECT_EQ(one.pixels, (std::vector<uint16_t>{0, 1, 0, 0, 0, 0}));
    // The turned picture has the rows 4 1, 5 2 and 6 3. Placed at (-1, -1) it loses its first row
    // and column, so 2 and 3 remain in the left column.
    Canvas off(2, 2, 0);
    DrawBitmap16Rotated(CopyRow, pixels, {-10, -10, 10, 10}, 3, 2, -1, -1, off.pixels.data(), 2, 2, 1);
    EXPECT_EQ(off.pixels, (std::vector<uint16_t>{2, 0, 3, 0}));
    // A bitmap shorter than its size draws nothing.
    Canvas none(3, 2, 0);
    DrawBitmap16(CopyRow, std::span(pixels).first(5), 3, 2, 0, 0, none.pixels.data(), 3, 2);
    EXPECT_EQ(none.pixels, std::vector<uint16_t>(6, 0));
}

TEST_F(DriversTest, AnimationRunsDrawUnmirroredAndMirrored)
{
    std::array<uint16_t, 256> palette{};
    palette[1] = 0x1111;
    palette[2] = 0x2222;
    palette[3] = 0x3333;
    // A run is given as row, column and palette indices. The column is counted from the anchor x
    // passed to the draw call, so at 100 this run starts at 105.
    const ExactBuffer bytes(FrameRunBytes({{0, 5, {1, 2, 3}}}));
    const auto runs = ReadAnimationFrameRuns(bytes.Span());
    ASSERT_TRUE(runs);
    Canvas canvas(120, 2, kBack);
    SetDrawTarget(canvas.pixels.data(), 120, 2);
    DrawAnimationFrame(false, 0, 100, 0, {0, 0, 120, 2}, palette, *runs);
    EXPECT_EQ(canvas.At(104, 0), kBack);
    EXPECT_EQ(canvas.At(105, 0), 0x1111);
    EXPECT_EQ(canvas.At(107, 0), 0x3333);
    EXPECT_EQ(canvas.At(108, 0), kBack);
    // Mirrored, column c lands at anchor - 1 - c: columns 5, 6 and 7 go to 94, 93 and 92, with the
    // order of the pixels reversed. Drawing on row 1 keeps the first result intact.
    DrawAnimationFrame(true, 0, 100, 1, {0, 0, 120, 2}, palette, *runs);
    EXPECT_EQ(canvas.At(91, 1), kBack);
    EXPECT_EQ(canvas.At(92, 1), 0x3333);
    EXPECT_EQ(canvas.At(93, 1), 0x2222);
    EXPECT_EQ(canvas.At(94, 1), 0x1111);
    EXPECT_EQ(canvas.At(95, 1), kBack);
    // The hit test has to use the same mirroring as the drawing, or clicks would miss the picture
    // by a pixel or more.
    EXPECT_TRUE(HitTestAnimationFrame(92, 0, true, 100, 0, *runs));
    EXPECT_TRUE(HitTestAnimationFrame(94, 0, true, 100, 0, *runs));
    EXPECT_FALSE(HitTestAnimationFrame(95, 0, true, 100, 0, *runs));
    EXPECT_TRUE(HitTestAnimationFrame(105, 0, false, 100, 0, *runs));
    EXPECT_FALSE(HitTestAnimationFrame(105, 1, false, 100, 0, *runs));
    // Clipped in the middle of the mirrored run.
    Canvas clipped(120, 1, kBack);
    SetDrawTarget(clipped.pixels.data(), 120, 1);
    // Clipping a mirrored run must pick the index from the right end of the run: x 93 is its
    // middle pixel, whichever side is cut.
    DrawAnimationFrame(true, 0, 100, 0, {93, 0, 94, 1}, palette, *runs);
    EXPECT_EQ(clipped.At(92, 0), kBack);
    EXPECT_EQ(clipped.At(93, 0), 0x2222);
    EXPECT_EQ(clipped.At(94, 0), kBack);
}

TEST_F(DriversTest, AnimationModesHueGreyAndDarken)
{
    std::array<uint16_t, 256> palette{};
    palette[1] = 0x4210; // grey, red 16
    palette[2] = 0x7C00; // red 31, not grey
    palette[3] = 0x2108; // grey, red 8
    const ExactBuffer bytes(FrameRunBytes({{0, 0, {1, 2, 3}}}));
    const auto runs = ReadAnimationFrameRuns(bytes.Span());
    ASSERT_TRUE(runs);
    constexpr uint16_t kWhite = 0x7FFF;
    const uint16_t shade15 = MakePixel(g_shadeTable[15][31], g_shadeTable[15][31], g_shadeTable[15][31]);
    struct Case
    {
        uint32_t mode;
        std::vector<uint16_t> expected;
    };
    // The low bits choose the hue entry, and the pixel's red value chooses the step in it: red 16
    // with entry 2 gives 0x3010. Bit 0x8000 limits the effect to grey pixels, so 0x7C00 passes
    // unchanged. Bit 0x4000 darkens what is already on the canvas instead: over white, red 16 uses
    // shade row 7, red 8 uses row 15, and red 31 leaves the white as it was.
    const Case cases[] = {
        {0, {0x4210, 0x7C00, 0x2108}},
        {0x8000, {0x4210, 0x7C00, 0x2108}}, // E = 0: written as they are
        {2, {0x3010, 0x301F, 0x3008}},
        {0x8002, {0x3010, 0x7C00, 0x3008}},
        {0x4002, {MakePixel(g_shadeTable[7][31], g_shadeTable[7][31], g_shadeTable[7][31]), kWhite, shade15}},
        {0xC002, {MakePixel(g_shadeTable[7][31], g_shadeTable[7][31], g_shadeTable[7][31]), 0x7C00, shade15}},
    };
    for (const Case& c : cases)
    {
        // The canvas starts white because the darkening modes depend on the destination; 31 in
        // each channel is what the shade lookups above assume.
        Canvas canvas(3, 1, kWhite);
        SetDrawTarget(canvas.pixels.data(), 3, 1);
        DrawAnimationFrame(false, c.mode, 0, 0, {0, 0, 3, 1}, palette, *runs);
        EXPECT_EQ(canvas.pixels, c.expected) << "mode " << std::hex << c.mode;
    }
}

// Forty source rows give twenty shadow rows. Source row r, for even r, is drawn r / 2 lines below
// the anchor and shifted r / 2 pixels to the left.
TEST_F(DriversTest, ShadowsUseEvenRowsAtHalfHeightSheared)
{
    std::vector<FrameRunSpec> frame;
    for (int32_t row = 0; row < 40; ++row)
        frame.push_back({row, 0, {1, 1}});
    const ExactBuffer bytes(FrameRunBytes(frame));
    const auto runs = ReadAnimationFrameRuns(bytes.Span());
    ASSERT_TRUE(runs);
    Canvas canvas(64, 64, 0x7FFF);
    SetDrawTarget(canvas.pixels.data(), 64, 64);
    DrawAnimationFrameShadow(false, 40, 10, {0, 0, 64, 64}, *runs);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x)
        {
            // The run covers columns 0 and 1, so the first line is x 40 and 41 at y 10 and the
            // last is x 21 and 22 at y 29. Each channel is halved, 31 to 15, which turns 0x7FFF
            // into 0x3DEF.
            const bool shadowed = y >= 10 && y < 30 && (x == 40 - (y - 10) || x == 41 - (y - 10));
            EXPECT_EQ(canvas.At(x, y), shadowed ? 0x3DEF : 0x7FFF) << x << "," << y;
        }
    // The walk stops at the clip bottom.
    Canvas cut(64, 64, 0x7FFF);
    SetDrawTarget(cut.pixels.data(), 64, 64);
    // Mirrored, column 0 starts at 40 - 1 = 39 and still shifts left with each line. (37, 12)
    // would be the next shadowed pixel, but the clip's bottom edge of 12 is exclusive.
    DrawAnimationFrameShadow(true, 40, 10, {0, 0, 64, 12}, *runs);
    EXPECT_EQ(cut.At(39, 10), 0x3DEF);
    EXPECT_EQ(cut.At(38, 11), 0x3DEF);
    EXPECT_EQ(cut.At(37, 12), 0x7FFF);
}

// A 3 x 3 image of distinct pixels.
std::vector<uint8_t> NineArt()
{
    return StaticArtBytes(3, {{{0, {1, 2, 3}}}, {{0, {4, 5, 6}}}, {{0, {7, 8, 9}}}});
}

TEST_F(DriversTest, RotatedArtTurnsAboutTheImageCentre)
{
    const ExactBuffer record(NineArt());
    const auto image = ReadStaticArt(record.Span());
    ASSERT_TRUE(image);
    struct Case
    {
        uint32_t angle;
        std::vector<uint16_t> expected;
    };
    // A full turn is 256 steps, so 64 is a quarter turn clockwise: the left column 1 4 7, read
    // upward, becomes the top row.
    const Case cases[] = {
        {0, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {64, {7, 4, 1, 8, 5, 2, 9, 6, 3}},
        {128, {9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {192, {3, 6, 9, 2, 5, 8, 1, 4, 7}},
    };
    for (const Case& c : cases)
    {
        Canvas canvas(3, 3, 0);
        SetDrawTarget(canvas.pixels.data(), 3, 3);
        DrawArtRotatedInRect(&*image, {0, 0, 3, 3}, 0, 0, c.angle, {0, 0, 3, 3});
        EXPECT_EQ(canvas.pixels, c.expected) << "angle " << c.angle;
    }
    // The quarter-box form at angle 0 reads from the centre, rows upward.
    Canvas box(3, 3, 0);
    SetDrawTarget(box.pixels.data(), 3, 3);
    DrawArtRotated(&*image, {0, 0, 3, 3}, 0, 0, 0);
    // The first destination pixel takes the centre, 5. The next row takes the source row above it,
    // 2 and 3, and positions that fall outside the image stay 0.
    EXPECT_EQ(box.pixels, (std::vector<uint16_t>{5, 6, 0, 2, 3, 0, 0, 0, 0}));
    // Grey hue: entry 1 at the grey level of the source.
    Canvas grey(3, 3, 0);
    SetDrawTarget(grey.pixels.data(), 3, 3);
    // The last rectangle limits drawing to the pixel at (1, 1), whose source is 5. Hue 1 starts at
    // 0x2000 in the fixture's table.
    DrawArtRotatedGreyHueInRect(&*image, {0, 0, 3, 3}, 0, 0, 0, {1, 1, 2, 2}, 1);
    EXPECT_EQ(grey.At(1, 1), 0x2000 + g_blendGrey[5]);
    EXPECT_EQ(grey.At(0, 0), 0);
    // Near the target's edge nothing is written outside it.
    Canvas corner(2, 2, 0);
    // Only the turned image's top left pixel, 7, falls inside this 2 x 2 target when the image is
    // placed at (1, 1).
    SetDrawTarget(corner.pixels.data(), 2, 2);
    DrawArtRotatedInRect(&*image, {0, 0, 3, 3}, 1, 1, 64, {-50, -50, 50, 50});
    EXPECT_EQ(corner.pixels, (std::vector<uint16_t>{0, 0, 0, 7}));
}

TEST_F(DriversTest, RotateRectBoundsHoldsTheTurnedCorners)
{
    EXPECT_EQ(RotateRectBounds(0, {0, 0, 10, 6}), (Rectangle{0, 0, 10, 6}));
    // A quarter turn about the centre (5, 3) swaps the sides: 6 wide gives x 2 to 8, and 10 high
    // gives y -2 to 8.
    EXPECT_EQ(RotateRectBounds(64, {0, 0, 10, 6}), (Rectangle{2, -2, 8, 8}));
    // An eighth turn needs half the diagonal, about 7.07, on each side of the centre (5, 5). The
    // expected edges are the integer results, which are not symmetric.
    EXPECT_EQ(RotateRectBounds(32, {0, 0, 10, 10}), (Rectangle{-3, -2, 12, 13}));
}

} // namespace
