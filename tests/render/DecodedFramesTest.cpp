// Frames are kept decoded between draws; whatever changes under them (the bytes at the same address, the
// palette, the hue table, the mode) must show at once, and the wide steps must cover each pixel once.
#include "TestImages.h"
#include "data/ArtLoader.h"
#include "data/DataFiles.h"
#include "data/DataTestSupport.h"
#include "render/AnimationDrawing.h"
#include "render/ColourTables.h"
#include "render/DecodedFrameCache.h"
#include "render/DrawTarget.h"
#include "render/SpanRoutines.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

using namespace testimages;

namespace
{

constexpr uint16_t kBack = 0x7FFF;

class DecodedFramesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        BuildRenderTables();
        for (int i = 0; i < 256; ++i)
            m_palette[size_t(i)] = static_cast<uint16_t>(0x0400 + i);
        m_hues.assign(3 * kHueEntryWords, 0);
        for (int i = 0; i < kHueRampSize; ++i)
            m_hues[kHueEntryWords + size_t(i)] = static_cast<uint16_t>(0x2000 + i);
        SetHueTable(m_hues);
    }
    void TearDown() override
    {
        SetHueTable({});
        SetDrawTarget(CDrawTarget());
    }

    // Puts the frame's bytes at the start of the one buffer (always the same address) and reads them.
    std::optional<AnimationFrameRuns> Place(const std::vector<FrameRunSpec>& frame, size_t size = 0)
    {
        const std::vector<uint8_t> bytes = FrameRunBytes(frame);
        std::copy(bytes.begin(), bytes.end(), m_buffer.begin());
        return ReadAnimationFrameRuns(
            std::span<const uint8_t>(m_buffer).first(size != 0 ? size : bytes.size()));
    }

    // A fresh canvas of the background colour as the draw target.
    Canvas& FreshCanvas(int32_t width, int32_t height)
    {
        m_canvas = Canvas(width, height, kBack);
        SetDrawTarget(m_canvas.pixels.data(), width, height);
        return m_canvas;
    }

    Canvas m_canvas{1, 1};
    std::array<uint16_t, 256> m_palette{};
    std::vector<uint16_t> m_hues;
    std::vector<uint8_t> m_buffer = std::vector<uint8_t>(32768, 0);
};

TEST_F(DecodedFramesTest, NewBytesAtTheSameAddressDrawTheirOwnPixels)
{
    Canvas& canvas = FreshCanvas(8, 2);
    const auto first = Place({{0, 0, {1, 2, 3}}});
    ASSERT_TRUE(first);
    DrawAnimationFrame(false, 0, 0, 0, {0, 0, 8, 2}, m_palette, *first);
    DrawAnimationFrame(false, 0, 0, 0, {0, 0, 8, 2}, m_palette, *first); // now from what was kept
    EXPECT_EQ(canvas.At(2, 0), 0x0403);

    // One index changed, same length.
    FreshCanvas(8, 2);
    const auto second = Place({{0, 0, {1, 2, 9}}});
    ASSERT_TRUE(second);
    DrawAnimationFrame(false, 0, 0, 0, {0, 0, 8, 2}, m_palette, *second);
    EXPECT_EQ(canvas.At(2, 0), 0x0409);

    // Another row and column, another length.
    FreshCanvas(8, 2);
    const auto third = Place({{1, 2, {5, 5}}});
    ASSERT_TRUE(third);
    DrawAnimationFrame(false, 0, 0, 0, {0, 0, 8, 2}, m_palette, *third);
    DrawAnimationFrameShadow(false, 6, 0, {0, 0, 8, 2}, *third);
    EXPECT_EQ(canvas.At(0, 0), kBack);
    EXPECT_EQ(canvas.At(2, 1), 0x0405);
    EXPECT_EQ(canvas.At(3, 1), 0x0405);
    EXPECT_EQ(canvas.At(4, 1), kBack);
    EXPECT_EQ(canvas.At(7, 0), kBack); // row 1 is odd: no shadow

    // The shadow of new even rows at the same address.
    FreshCanvas(8, 2);
    const auto fourth = Place({{0, 1, {5}}});
    ASSERT_TRUE(fourth);
    DrawAnimationFrameShadow(false, 6, 0, {0, 0, 8, 2}, *fourth);
    EXPECT_EQ(canvas.At(7, 0), 0x3DEF);
    EXPECT_EQ(canvas.At(6, 0), kBack);
}

TEST_F(DecodedFramesTest, PaletteHueTableAndModeChangesShowAtOnce)
{
    const auto runs = Place({{0, 0, {1, 2}}});
    ASSERT_TRUE(runs);
    Canvas& canvas = FreshCanvas(2, 1);
    const auto draw = [&](uint32_t mode)
    {
        DrawAnimationFrame(false, mode, 0, 0, {0, 0, 2, 1}, m_palette, *runs);
        return canvas.pixels;
    };
    EXPECT_EQ(draw(0), (std::vector<uint16_t>{0x0401, 0x0402}));
    m_palette[2] = 0x1234;
    EXPECT_EQ(draw(0), (std::vector<uint16_t>{0x0401, 0x1234}));
    // Hue entry 1: red of 0x0401 is 1, of 0x1234 is 4.
    EXPECT_EQ(draw(1), (std::vector<uint16_t>{0x2001, 0x2004}));
    // The table rewritten in place, with nothing told.
    m_hues[kHueEntryWords + 4] = 0x3333;
    EXPECT_EQ(draw(1), (std::vector<uint16_t>{0x2001, 0x3333}));
    // Entry 2 is all zero: both pixels written as 0 (nothing drawn).
    EXPECT_EQ(draw(2), (std::vector<uint16_t>{0, 0}));
    // Grey only: neither colour is grey, so both are written as they are.
    EXPECT_EQ(draw(kFrameModeGreyOnly | 1), (std::vector<uint16_t>{0x0401, 0x1234}));
}

TEST_F(DecodedFramesTest, ModesSharingTheirColoursStillDrawByTheirOwnRule)
{
    // Without a hue, and when darkening, the colours are the palette's; with a hue they come from its ramp.
    const auto runs = Place({{0, 0, {1, 2}}});
    ASSERT_TRUE(runs);
    Canvas& canvas = FreshCanvas(2, 1);
    const auto draw = [&](uint32_t mode)
    {
        canvas.pixels.assign(2, kBack);
        DrawAnimationFrame(false, mode, 0, 0, {0, 0, 2, 1}, m_palette, *runs);
        return canvas.pixels;
    };
    const std::vector<uint16_t> palette = {0x0401, 0x0402};
    // Red 1 of 0x0401 and 0x0402 darkens by 22 levels (the ramp's 0x2001, red 8, would by 15); both
    // take the ramp's colour 1.
    const std::vector<uint16_t> darkened = {ShadePixel(kBack, 22), ShadePixel(kBack, 22)};
    const std::vector<uint16_t> hued = {0x2001, 0x2001};
    EXPECT_EQ(draw(1), hued);
    EXPECT_EQ(draw(kFrameModeDarken | 1), darkened);
    EXPECT_EQ(draw(0), palette);
    EXPECT_EQ(draw(kFrameModeGreyOnly), palette);
    EXPECT_EQ(draw(kFrameModeDarken | 1), darkened);
    EXPECT_EQ(draw(1), hued);
    // A new ramp for entry 1 changes what it draws, not what the palette's modes draw.
    m_hues[kHueEntryWords + 1] = 0x3001;
    EXPECT_EQ(draw(0), palette);
    EXPECT_EQ(draw(1), (std::vector<uint16_t>{0x3001, 0x3001}));
    EXPECT_EQ(draw(kFrameModeDarken | 1), darkened);
}

TEST_F(DecodedFramesTest, TheReaderStillRefusesWhatChangedSinceItWasDrawn)
{
    FreshCanvas(8, 1);
    const auto runs = Place({{0, 0, {1, 2, 3}}});
    ASSERT_TRUE(runs);
    DrawAnimationFrame(false, 0, 0, 0, {0, 0, 8, 1}, m_palette, *runs);
    const std::span<const uint8_t> whole = std::span<const uint8_t>(m_buffer).first(runs->data.size() + 4);
    const char* refusal = nullptr;
    // The end marker overwritten: a run of 0xFFF pixels that runs past the record.
    m_buffer[runs->data.size() + 2] = 0;
    EXPECT_FALSE(ReadAnimationFrameRuns(whole, &refusal));
    EXPECT_STREQ(refusal, "run past the end");
    m_buffer[runs->data.size() + 2] = 0xFF;
    EXPECT_TRUE(ReadAnimationFrameRuns(whole));
    // The record now ends before its end marker.
    refusal = nullptr;
    EXPECT_FALSE(ReadAnimationFrameRuns(whole.first(whole.size() - 1), &refusal));
    EXPECT_STREQ(refusal, "runs without an end marker");
}

TEST_F(DecodedFramesTest, AnEndMarkerAmongDrawnRunsStillEndsTheFrame)
{
    // Drawn as runs, these bytes hold one run, then the end marker read as a run of 0xFFF pixels.
    std::vector<uint8_t> bytes = FrameRunBytes({{0, 0, {1, 2}}});
    const size_t firstRun = bytes.size() - 4;
    bytes.resize(bytes.size() + 0xFFF, 1);
    Put32(bytes, 0x7FFF7FFF);
    std::copy(bytes.begin(), bytes.end(), m_buffer.begin());
    const std::span<const uint8_t> all = std::span<const uint8_t>(m_buffer).first(bytes.size());
    FreshCanvas(8, 1);
    DrawAnimationFrame(false, 0, 0, 0, {0, 0, 8, 1}, m_palette,
                       AnimationFrameRuns{all.first(all.size() - 4)});
    const auto read = ReadAnimationFrameRuns(all);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->data.size(), firstRun);
}

TEST_F(DecodedFramesTest, DrawnBytesEndingInAPartRunAreReadAgain)
{
    // Drawn: a run of 3, then the header of a run of 2 whose indices lie past the drawn bytes.
    std::vector<uint8_t> bytes = FrameRunBytes({{0, 0, {1, 2, 3}}, {1, 0, {0xFF, 0x7F}}});
    std::copy(bytes.begin(), bytes.end(), m_buffer.begin());
    FreshCanvas(8, 2);
    const std::span<const uint8_t> all = std::span<const uint8_t>(m_buffer).first(bytes.size());
    DrawAnimationFrame(false, 0, 0, 0, {0, 0, 8, 2}, m_palette, AnimationFrameRuns{all.first(11)});
    // Read whole, the second run's indices are there and the end marker follows them.
    const auto read = ReadAnimationFrameRuns(all);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->data.size(), 13u);
}

TEST_F(DecodedFramesTest, RunsOfEveryLengthCoverEachPixelOnce)
{
    constexpr int32_t kX = 30;
    for (uint8_t count = 1; count <= 24; ++count)
    {
        std::vector<uint8_t> indices;
        for (uint8_t i = 1; i <= count; ++i)
            indices.push_back(i);
        const auto runs = Place({{0, 0, indices}});
        ASSERT_TRUE(runs);
        for (const bool mirrored : {false, true})
            for (const int32_t cut : {-1, 0, 1, 3})
            {
                // Unmirrored the run covers [30, 30 + count) from index 1; mirrored [30 - count, 30) with
                // index 1 at 29. The clip cuts `cut` pixels off each end, or (-1) is the whole canvas.
                const int32_t start = mirrored ? kX - count : kX;
                const Rectangle clip =
                    cut < 0 ? Rectangle{0, 0, 64, 2} : Rectangle{start + cut, 0, start + count - cut, 2};
                Canvas& canvas = FreshCanvas(64, 2);
                DrawAnimationFrame(mirrored, 0, kX, 0, clip, m_palette, *runs);
                DrawAnimationFrameShadow(mirrored, kX, 1, clip, *runs);
                for (int32_t x = 0; x < 64; ++x)
                {
                    const bool inside =
                        x >= std::max(clip.left, start) && x < std::min(clip.right, start + count);
                    const int32_t index = mirrored ? kX - x : x - kX + 1;
                    EXPECT_EQ(canvas.At(x, 0), inside ? 0x0400 + index : kBack)
                        << int(count) << (mirrored ? " mirrored" : "") << " cut " << cut << " x " << x;
                    EXPECT_EQ(canvas.At(x, 1), inside ? 0x3DEF : kBack)
                        << int(count) << (mirrored ? " mirrored" : "") << " cut " << cut << " x " << x;
                }
            }
    }
}

TEST_F(DecodedFramesTest, PicturesAtTheEdgesOfTheMemoryAreHeldToIt)
{
    // Pixel (x, y) is memory[y * 16 + x - 5]: row 0 starts at column 5 and row 2 ends at column 10.
    constexpr size_t kSize = 16 * 3 - 5 - 5;
    const std::unique_ptr<uint16_t[]> memory(new uint16_t[kSize]);
    std::fill(memory.get(), memory.get() + kSize, kBack);
    SetDrawTarget(CDrawTarget(std::span<uint16_t>(memory.get(), kSize), -5, 16));
    const auto top = Place({{0, 0, {1, 2, 3, 4, 5, 6, 7, 8}}});
    ASSERT_TRUE(top);
    DrawAnimationFrame(false, 0, 0, 0, {0, 0, 16, 3}, m_palette, *top);
    for (int32_t x = 5; x < 16; ++x)
        EXPECT_EQ(memory[size_t(x - 5)], x < 8 ? 0x0401 + x : kBack) << x;
    DrawAnimationFrameShadow(false, 0, 0, {0, 0, 16, 3}, *top);
    EXPECT_EQ(memory[0], 0x0003); // 0x0406 halved
    EXPECT_EQ(memory[3], kBack);

    const auto bottom = Place({{1, 0, {1}}, {2, 4, {9, 10, 11, 12, 13, 14, 15, 16}}});
    ASSERT_TRUE(bottom);
    DrawAnimationFrame(false, 0, 0, 0, {0, 0, 16, 3}, m_palette, *bottom);
    EXPECT_EQ(memory[16 - 5], 0x0401);
    for (int32_t x = 0; x < 11; ++x)
        EXPECT_EQ(memory[size_t(32 + x - 5)], x >= 4 ? 0x0409 + x - 4 : kBack) << x;
}

TEST_F(DecodedFramesTest, LargeFramesAreDrawnAfreshEachTime)
{
    // Five runs of 4095 pixels: 20 KB of runs, more than a frame the cache keeps.
    std::vector<FrameRunSpec> frame;
    for (int32_t row = 0; row < 5; ++row)
        frame.push_back({row, -100, std::vector<uint8_t>(4095, uint8_t(row + 1))});
    Canvas& canvas = FreshCanvas(8, 5);
    const size_t held = DecodedFramesHeldBytes();
    for (const uint8_t change : {0, 7})
    {
        if (change != 0)
            frame[2].indices[100] = change;
        const auto runs = Place(frame);
        ASSERT_TRUE(runs);
        DrawAnimationFrame(false, 0, 0, 0, {0, 0, 8, 5}, m_palette, *runs);
        DrawAnimationFrameShadow(false, 0, 0, {0, 0, 8, 5}, *runs);
        EXPECT_EQ(canvas.At(0, 2), change != 0 ? 0x0003 : 0x0001); // 0x0407 or 0x0403 halved
        EXPECT_EQ(canvas.At(1, 4), 0x0405);
    }
    // Nothing of them is kept after the draws.
    EXPECT_EQ(DecodedFramesHeldBytes(), held);
}

TEST_F(DecodedFramesTest, AnEmptyRunAtTheClipBottomEndsTheWalk)
{
    // An empty run on frame row 8 (shadow row 4), then a visible run on row 0. With the clip's bottom at
    // row 3 the walk ends at the empty run, so nothing shows; with room below, the visible run does.
    const auto runs = Place({{8, 0, {}}, {0, 2, {1, 2}}});
    ASSERT_TRUE(runs);
    for (const bool mirrored : {false, true})
        for (const int32_t height : {3, 10})
        {
            const int32_t column = mirrored ? 4 - 2 - 2 : 4 + 2;
            Canvas& canvas = FreshCanvas(16, height);
            DrawAnimationFrame(mirrored, 0, 4, 0, {0, 0, 16, height}, m_palette, *runs);
            EXPECT_EQ(canvas.At(column, 0), height == 3 ? kBack : (mirrored ? 0x0402 : 0x0401))
                << mirrored << " " << height;
            FreshCanvas(16, height);
            DrawAnimationFrameShadow(mirrored, 4, 1, {0, 0, 16, height}, *runs);
            EXPECT_EQ(canvas.At(column, 1), height == 3 ? kBack : 0x3DEF) << mirrored << " " << height;
        }
}

TEST_F(DecodedFramesTest, WhatIsKeptStaysBoundedByFramesOfOnePixelRuns)
{
    // Frames of 3276 one-pixel runs: just under the 16 KB of runs a kept frame may have, but some 200 KB
    // decoded. Drawn at 300 addresses in two colourings each, the cache must still hold no more than its
    // 512 entries of 64 KB (32 MB).
    std::vector<FrameRunSpec> frame;
    for (int32_t i = 0; i < 3276; ++i)
        frame.push_back({i % 1024, 2 * (i / 1024), {uint8_t(1 + i % 7)}});
    const std::vector<uint8_t> bytes = FrameRunBytes(frame);
    constexpr size_t kStep = 64;
    constexpr size_t kAddresses = 300;
    std::vector<uint8_t> memory(kAddresses * kStep + bytes.size());
    Canvas& canvas = FreshCanvas(8, 4);
    for (size_t i = 0; i < kAddresses; ++i)
    {
        std::copy(bytes.begin(), bytes.end(), memory.begin() + ptrdiff_t(i * kStep));
        const auto runs = ReadAnimationFrameRuns(std::span<const uint8_t>(memory).subspan(i * kStep));
        ASSERT_TRUE(runs);
        for (const uint32_t mode : {1u, 2u})
            DrawAnimationFrame(false, mode, 0, 0, {0, 0, 8, 4}, m_palette, *runs);
        DrawAnimationFrameShadow(false, 0, 0, {0, 0, 8, 4}, *runs);
    }
    EXPECT_LE(DecodedFramesHeldBytes(), size_t(32) << 20);
    // Mode 2 (all zero) last, then halved; row 4 ends the walk, so run 1024 at (2, 0) is not drawn.
    EXPECT_EQ(canvas.At(0, 3), 0);
    EXPECT_EQ(canvas.At(2, 0), kBack);

    // A frame of such runs that is kept draws from what was kept.
    const auto small = Place({{0, 0, {1}}, {1, 0, {2}}, {2, 0, {3}}});
    ASSERT_TRUE(small);
    FreshCanvas(8, 4);
    DrawAnimationFrame(false, 0, 0, 0, {0, 0, 8, 4}, m_palette, *small);
    DrawAnimationFrame(false, 0, 0, 0, {0, 0, 8, 4}, m_palette, *small);
    EXPECT_EQ(canvas.At(0, 2), 0x0403);
}

TEST_F(DecodedFramesTest, OverlappingRunsAreDrawnInTheirOrder)
{
    // The second run on the row lies over the middle of the first; the shadow halves that pixel twice.
    const auto runs = Place({{0, 0, {1, 2, 3}}, {0, 1, {4}}});
    ASSERT_TRUE(runs);
    for (const bool mirrored : {false, true})
    {
        Canvas& canvas = FreshCanvas(16, 2);
        DrawAnimationFrame(mirrored, 0, 8, 0, {0, 0, 16, 2}, m_palette, *runs);
        DrawAnimationFrameShadow(mirrored, 8, 1, {0, 0, 16, 2}, *runs);
        const std::vector<uint16_t> body = {canvas.At(mirrored ? 7 : 8, 0), canvas.At(mirrored ? 6 : 9, 0),
                                            canvas.At(mirrored ? 5 : 10, 0)};
        EXPECT_EQ(body, (std::vector<uint16_t>{0x0401, 0x0404, 0x0403})) << mirrored;
        const std::vector<uint16_t> shadow = {canvas.At(mirrored ? 7 : 8, 1), canvas.At(mirrored ? 6 : 9, 1),
                                              canvas.At(mirrored ? 5 : 10, 1)};
        EXPECT_EQ(shadow, (std::vector<uint16_t>{0x3DEF, 0x1CE7, 0x3DEF})) << mirrored;
    }
}

// A group of one frame: two palette colours and a run of two pixels at the anchor's row and column.
std::vector<uint8_t> TwoPixelGroup(uint16_t first, uint16_t second, uint8_t left, uint8_t right)
{
    std::vector<uint8_t> bytes(512, 0);
    bytes[2] = static_cast<uint8_t>(first);
    bytes[3] = static_cast<uint8_t>(first >> 8);
    bytes[4] = static_cast<uint8_t>(second);
    bytes[5] = static_cast<uint8_t>(second >> 8);
    datatest::Put32(bytes, 1);           // frames
    datatest::Put32(bytes, 8);           // the frame's header, from byte 512
    datatest::Put32(bytes, 0);           // centre 0, 0
    datatest::Put32(bytes, 2 | 1 << 16); // width 2, height 1
    datatest::Put32(bytes, 2);           // row 0, column 0, two pixels
    bytes.push_back(left);
    bytes.push_back(right);
    datatest::Put32(bytes, kFrameRunsEnd);
    return bytes;
}

TEST(RewrittenGroupTest, AGroupRewrittenAtItsOldPlaceDrawsItsNewPixels)
{
    // Each rewrite keeps the record's length, so its bytes stay where the old ones were: in the data file
    // mapped again, then in the record kept for the session (the data file made unwritable), twice. Between
    // the two draws of each, its runs are drawn in another palette given without the frame.
    datatest::DataDirectory directory;
    const std::vector<uint8_t> original = TwoPixelGroup(0x0011, 0x0022, 1, 2);
    directory.Write("anim.idx", datatest::IndexBytes({{0, int32_t(original.size()), 0}}));
    directory.Write("anim.mul", original);
    datatest::OpenedDataFiles files(directory.Path());
    struct Case
    {
        bool keptForTheSession;
        std::vector<uint8_t> group;
        std::vector<uint16_t> pixels;
    };
    const Case cases[] = {
        {false, original, {0x0011, 0x0022}},
        {false, TwoPixelGroup(0x0033, 0x0044, 2, 1), {0x0044, 0x0033}},
        {true, TwoPixelGroup(0x0055, 0x0066, 1, 1), {0x0055, 0x0055}},
        {true, TwoPixelGroup(0x0077, 0x0066, 2, 1), {0x0066, 0x0077}},
    };
    for (const Case& c : cases)
    {
        if (c.keptForTheSession && !std::filesystem::is_directory(directory.Path() / "anim.mul"))
        {
            std::filesystem::remove(directory.Path() / "anim.mul");
            std::filesystem::create_directory(directory.Path() / "anim.mul");
        }
        if (&c != &cases[0])
        {
            EXPECT_EQ(WriteIndexedRecord(datarow::kAnimIndex, datarow::kAnim, 0, 0, c.group.data(),
                                         int32_t(c.group.size())),
                      !c.keptForTheSession);
        }
        for (int draw = 0; draw < 2; ++draw)
        {
            int32_t frameNumber = 0;
            uint32_t frameCount = 0;
            const AnimationFrame* const frame =
                GetArtLoader().LoadAnimationGroupFrame(0, frameNumber, frameCount);
            ASSERT_NE(frame, nullptr);
            Canvas canvas(2, 1, kBack);
            SetDrawTarget(canvas.pixels.data(), 2, 1);
            if (draw == 1)
            {
                std::array<uint16_t, 256> red{};
                red.fill(0x7C00);
                DrawAnimationFrame(false, 0, 0, 0, {0, 0, 2, 1}, red, frame->runs);
                EXPECT_EQ(canvas.pixels, (std::vector<uint16_t>{0x7C00, 0x7C00}));
            }
            DrawAnimationFrame(false, 0, 0, 0, {0, 0, 2, 1}, *frame);
            EXPECT_EQ(canvas.pixels, c.pixels) << c.pixels[0] << " draw " << draw;
        }
    }
    SetDrawTarget(CDrawTarget());
}

} // namespace
