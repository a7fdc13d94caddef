/*
 * Feeds valid, truncated and altered records to the image readers and checks which ones they
 * accept. Each truncation test first shows that the whole record is accepted, then tries every
 * shorter length, so a refusal can only come from the missing bytes. Other tests change one field
 * of a good record, or ask for more than it holds. The last test covers empty input, which is
 * refused without a log line, and null images, which draw nothing.
 */
#include "TestImages.h"
#include "render/ArtDrawing.h"
#include "render/DrawTarget.h"
#include "render/ImageFormats.h"

#include <gtest/gtest.h>

using namespace testimages;

namespace
{

// Every record sits at the end of a heap buffer of exactly its size, so a read past it fails under ASan.

TEST(ImageReaders, EveryTruncatedStaticArtRecordIsRefused)
{
    // The rows cover one run, two runs, no runs at all and a run in the last column, so the cuts
    // fall in each kind of row.
    const std::vector<uint8_t> full =
        StaticArtBytes(6, {{{1, {1, 2, 3}}}, {{0, {4}}, {4, {5}}}, {}, {{5, {6}}}});
    ASSERT_TRUE(ReadStaticArt(ExactBuffer(full).Span()));
    for (size_t length = 0; length < full.size(); ++length)
    {
        const ExactBuffer prefix(std::vector<uint8_t>(full.begin(), full.begin() + ptrdiff_t(length)));
        EXPECT_FALSE(ReadStaticArt(prefix.Span())) << "length " << length;
    }
}

TEST(ImageReaders, StaticArtThatPointsPastItsDataIsRefused)
{
    struct Case
    {
        const char* name;
        uint16_t width;
        size_t byte;
        uint8_t value;
    };
    // Layout of the record below: header 0-3, width 4-5, height 6-7, offsets 8-11, row 0 from byte 12.
    const Case cases[] = {
        {"height beyond the offset table", 4, 6, 200},
        {"row offset past the end", 4, 8, 100},
        {"run count past the end", 60, 14, 50},
        {"run wider than the image", 4, 12, 3},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> good = StaticArtBytes(c.width, {{{0, {1, 2}}}, {{1, {3}}}});
        std::vector<uint8_t> bytes = good;
        bytes[c.byte] = c.value;
        const ExactBuffer record(bytes);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(ReadStaticArt(record.Span())) << c.name;
        const std::string log = testing::internal::GetCapturedStderr();
        // One newline means a damaged record is reported with exactly one line.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << c.name << ": " << log;
    }
}

TEST(ImageReaders, StaticArtOffTheWordBoundaryIsRefused)
{
    const std::vector<uint8_t> good = StaticArtBytes(2, {{{0, {1, 2}}}});
    // The one byte in front moves an otherwise valid record to an odd address, so the alignment is
    // the only thing left to refuse.
    std::vector<uint8_t> shifted(1, 0);
    shifted.insert(shifted.end(), good.begin(), good.end());
    const ExactBuffer record(shifted);
    EXPECT_FALSE(ReadStaticArt(record.Span().subspan(1)));
}

TEST(ImageReaders, LandArtNeedsTheWholeDiamond)
{
    EXPECT_FALSE(ReadLandArt({}));
    // The diamond has 2 x (2 + 4 + ... + 44) = 1012 pixels of two bytes, so 2024 bytes are the
    // minimum. Extra bytes after them are accepted.
    EXPECT_FALSE(ReadLandArt(ExactBuffer(std::vector<uint8_t>(2023, 1)).Span()));
    EXPECT_TRUE(ReadLandArt(ExactBuffer(std::vector<uint8_t>(2024, 1)).Span()));
    EXPECT_TRUE(ReadLandArt(ExactBuffer(std::vector<uint8_t>(2048, 1)).Span()));
}

TEST(ImageReaders, GumpArtIsRefusedWhenTruncatedOrTooWide)
{
    // The runs of each row add up to the width of 4. The checks further down rely on this when
    // they claim a width of 5 or a height of 9 for the same data.
    const std::vector<uint8_t> full = GumpArtBytes({{{1, 2}, {2, 2}}, {{3, 4}}, {{4, 1}, {5, 3}}});
    const uint32_t extra = 4u << 16 | 3u;
    ASSERT_TRUE(ReadGumpArt(ExactBuffer(full).Span(), extra));
    for (size_t length = 0; length < full.size(); ++length)
    {
        const ExactBuffer prefix(std::vector<uint8_t>(full.begin(), full.begin() + ptrdiff_t(length)));
        EXPECT_FALSE(ReadGumpArt(prefix.Span(), extra)) << "length " << length;
    }
    // More rows or a wider image than the runs cover.
    EXPECT_FALSE(ReadGumpArt(ExactBuffer(full).Span(), 4u << 16 | 9u));
    EXPECT_FALSE(ReadGumpArt(ExactBuffer(full).Span(), 5u << 16 | 3u));
    // A row offset far past the end.
    std::vector<uint8_t> badOffset = full;
    badOffset[7] = 0x40;
    EXPECT_FALSE(ReadGumpArt(ExactBuffer(badOffset).Span(), extra));
    // Wider than the row buffer, even with runs for it.
    const std::vector<uint8_t> wide = GumpArtBytes({{{1, 1025}}});
    // The runs do cover 1025 pixels, so only the width limit can refuse this one; 1024 on the next
    // line is the largest width tested that passes.
    EXPECT_FALSE(ReadGumpArt(ExactBuffer(wide).Span(), 1025u << 16 | 1u));
    EXPECT_TRUE(ReadGumpArt(ExactBuffer(GumpArtBytes({{{1, 1024}}})).Span(), 1024u << 16 | 1u));
}

TEST(ImageReaders, FrameRunsNeedTheirPixelsAndTheEndMarker)
{
    // The last run has no pixels. It must still be returned as a run and not be taken for the end
    // of the list.
    const std::vector<uint8_t> full = FrameRunBytes({{-3, 2, {1, 2, 3}}, {-2, -4, {4}}, {0, 0, {}}});
    const auto runs = ReadAnimationFrameRuns(ExactBuffer(full).Span());
    ASSERT_TRUE(runs);
    for (size_t length = 0; length < full.size(); ++length)
    {
        const ExactBuffer prefix(std::vector<uint8_t>(full.begin(), full.begin() + ptrdiff_t(length)));
        EXPECT_FALSE(ReadAnimationFrameRuns(prefix.Span())) << "length " << length;
    }
    // The runs are walked from here on, so the buffer needs a name: the temporary used above was
    // gone at the end of its statement.
    const ExactBuffer record(full);
    const auto walked = ReadAnimationFrameRuns(record.Span());
    ASSERT_TRUE(walked);
    // The walk keeps its place in this variable, so it has to start at 0 and be passed unchanged
    // from call to call.
    size_t position = 0;
    FrameRun run;
    ASSERT_TRUE(NextFrameRun(*walked, position, run));
    EXPECT_EQ(run.row, -3);
    EXPECT_EQ(run.column, 2);
    EXPECT_EQ(run.count, 3);
    EXPECT_EQ(run.indices[2], 3);
    ASSERT_TRUE(NextFrameRun(*walked, position, run));
    EXPECT_EQ(run.row, -2);
    EXPECT_EQ(run.column, -4);
    ASSERT_TRUE(NextFrameRun(*walked, position, run));
    EXPECT_EQ(run.count, 0);
    EXPECT_FALSE(NextFrameRun(*walked, position, run));
}

// Builds 256 palette words (512 bytes), the frame count, the offsets and then the tail. The count
// is written as given and not taken from the number of offsets, so a test can make the two
// disagree.
std::vector<uint8_t> GroupRecord(uint32_t frameCount, const std::vector<uint32_t>& offsets,
                                 const std::vector<uint8_t>& tail)
{
    std::vector<uint8_t> out;
    for (uint32_t i = 0; i < 256; ++i)
        Put16(out, i == 7 ? 0x7C00 : i);
    Put32(out, frameCount);
    for (const uint32_t offset : offsets)
        Put32(out, offset);
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

TEST(ImageReaders, AnimationFramesAreReadInsideTheirGroup)
{
    // One frame right after the offset table: offset counted from byte 512 = 4 (count) + 4 (one offset).
    std::vector<uint8_t> frame;
    // Stored as 0xFFFB; the reader has to take it as signed to return -5.
    Put16(frame, static_cast<uint16_t>(-5));
    Put16(frame, 20);
    Put16(frame, 10);
    Put16(frame, 30);
    const std::vector<uint8_t> runs = FrameRunBytes({{0, 0, {7}}});
    frame.insert(frame.end(), runs.begin(), runs.end());
    const std::vector<uint8_t> full = GroupRecord(1, {8}, frame);
    const ExactBuffer record(full);
    const auto read = ReadAnimationFrame(record.Span(), 0);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->palette[7], 0x7C00);
    EXPECT_EQ(read->frameCount, 1u);
    EXPECT_EQ(read->centreX, -5);
    EXPECT_EQ(read->centreY, 20);
    EXPECT_EQ(read->width, 10);
    EXPECT_EQ(read->height, 30);
    EXPECT_FALSE(ReadAnimationFrame(record.Span(), 1)); // past the count
    for (size_t length = 0; length < full.size(); ++length)
    {
        const ExactBuffer prefix(std::vector<uint8_t>(full.begin(), full.begin() + ptrdiff_t(length)));
        EXPECT_FALSE(ReadAnimationFrame(prefix.Span(), 0)) << "length " << length;
    }
    // A count that claims more offsets than there are, an offset of 0, an offset past the end.
    EXPECT_FALSE(ReadAnimationFrame(ExactBuffer(GroupRecord(100, {8}, frame)).Span(), 50));
    EXPECT_FALSE(ReadAnimationFrame(ExactBuffer(GroupRecord(1, {0}, frame)).Span(), 0));
    // This offset is close to the largest signed 32-bit value, so adding the 512 bytes of palette
    // in that type would overflow.
    EXPECT_FALSE(ReadAnimationFrame(ExactBuffer(GroupRecord(1, {0x7FFFFFF0}, frame)).Span(), 0));
}

TEST(ImageReaders, AMissingImageIsRefusedSilentlyAndDrawsNothing)
{
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ReadStaticArt({}));
    EXPECT_FALSE(ReadGumpArt({}, 4u << 16 | 4u));
    EXPECT_FALSE(ReadLandArt({}));
    // Empty input means there is no image, which is not an error worth a line, unlike the damaged
    // records above.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    std::vector<uint16_t> pixels(4, 9);
    SetDrawTarget(pixels.data(), 2, 2);
    DrawArtClipped(CopyRow, nullptr, {0, 0, 2, 2}, 0, 0);
    DrawArt(CopyRow, nullptr, 0, 0);
    EXPECT_EQ(pixels, std::vector<uint16_t>(4, 9));
    // This test has no fixture to reset the target, which would otherwise keep pointing at the
    // local pixels after they are freed.
    SetDrawTarget(CDrawTarget());
}

} // namespace
