/*
 * Feeds the reader byte images built in memory and checks which blocks it opens, where its
 * position lands and what it logs. A block is entered by tag, read while it is open and left
 * again, and leaving moves to the block's end whether or not its contents were read. Refused
 * entries must leave the position alone, so the cases compare it before and after. Captured stderr
 * holds the log lines the later cases look for.
 */
#include "data/IffReader.h"

#include "data/TextTestSupport.h"

#include <gtest/gtest.h>

using namespace texttest;

namespace
{

// Keeps a stderr capture running from SetUp to TearDown. GoogleTest allows one capture at a time,
// so each one must be ended before the next begins.
class IffReaderTest : public testing::Test
{
protected:
    void SetUp() override { testing::internal::CaptureStderr(); }
    void TearDown() override { m_log += testing::internal::GetCapturedStderr(); }
    // Ends the capture, adds its text to m_log and starts a new one, so TearDown still has a
    // capture to end. The text accumulates, which lets a test call Log() twice and find earlier
    // lines both times.
    std::string Log()
    {
        m_log += testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        return m_log;
    }
    std::string m_log;
};

TEST_F(IffReaderTest, OddChunkIsPaddedAndAnUnexpectedFormIsSkipped)
{
    const Bytes file = Form("DATA", Concat({Chunk("ODD1", {1, 2, 3}), Chunk("NEXT", {9, 9}),
                                            Form("SKIP", Bytes(16, 7)), Chunk("LAST", {})}));
    CIffReader reader(file);
    ASSERT_TRUE(reader.EnterForm(MakeIffTag("DATA")));
    const size_t oddStart = reader.GetPosition();
    ASSERT_TRUE(reader.EnterChunk(MakeIffTag("ODD1")));
    EXPECT_EQ(reader.Remaining(), 3u);
    EXPECT_TRUE(reader.ExitChunk(MakeIffTag("ODD1"), false));
    // 8 header bytes, 3 data bytes and 1 pad byte make 12, although Remaining() counted only the 3
    // data bytes.
    EXPECT_EQ(reader.GetPosition(), oddStart + 12);
    EXPECT_EQ(reader.PeekTag(), MakeIffTag("NEXT"));
    ASSERT_TRUE(reader.EnterChunk(MakeIffTag("NEXT")));
    reader.ExitChunk(MakeIffTag("NEXT"), false);

    const size_t formStart = reader.GetPosition();
    EXPECT_FALSE(reader.EnterForm(MakeIffTag("ELSE")));
    EXPECT_EQ(reader.GetPosition(), formStart);
    // Tag 0 accepts a form of any type. Its 16 content bytes stay unread, yet leaving it moves on
    // by 8 + 4 + 16 = 28 bytes.
    ASSERT_TRUE(reader.EnterForm(0));
    reader.ExitForm(0);
    EXPECT_EQ(reader.GetPosition(), formStart + 28);
    EXPECT_TRUE(reader.IsTag(MakeIffTag("LAST")));
    ASSERT_TRUE(reader.EnterChunk(MakeIffTag("LAST")));
    EXPECT_TRUE(reader.AtEnd());
    reader.ExitChunk(MakeIffTag("LAST"), true);
    EXPECT_TRUE(reader.AtEnd());
    reader.ExitForm(MakeIffTag("DATA"));
    // With the outermost form left, no block is open, so AtEnd() is false even though nothing
    // remains.
    EXPECT_FALSE(reader.AtEnd());
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_FALSE(reader.ExitChunk(0, false));
}

TEST_F(IffReaderTest, IntegersAndStringsAreReadOnlyInsideTheChunk)
{
    const Bytes file = Concat({Chunk("NUMS", {1, 0, 0, 0, 'h', 'i', 0, 'x'}), Chunk("TAIL", {5, 6, 7, 8})});
    CIffReader reader(file);
    EXPECT_FALSE(reader.ReadInt32(false).has_value()); // nothing open
    ASSERT_TRUE(reader.EnterChunk(MakeIffTag("NUMS")));
    const size_t at = reader.GetPosition();
    EXPECT_EQ(reader.ReadInt32(false), 1);
    CIffReader again(file);
    ASSERT_TRUE(again.EnterChunk(MakeIffTag("NUMS")));
    // The flag selects big-endian order: bytes 1 0 0 0 give 0x01000000, which is 16777216, where
    // the little-endian read gave 1.
    EXPECT_EQ(again.ReadInt32(true), 16777216);
    EXPECT_EQ(reader.GetPosition(), at + 4);
    EXPECT_EQ(reader.ReadString(), "hi");
    // "x" has no terminator inside the chunk, though the next chunk's bytes follow.
    EXPECT_FALSE(reader.ReadString().has_value());
    EXPECT_FALSE(reader.ReadInt32(false).has_value());
    // The integer took 4 of the 8 bytes and "hi" with its zero took 3. The two failed reads
    // consumed nothing, so the "x" is left.
    EXPECT_EQ(reader.Remaining(), 1u);
}

TEST_F(IffReaderTest, BlocksClaimingMoreThanTheirContainerAreRefusedWithALogLine)
{
    struct Case
    {
        const char* name;
        Bytes file;
    };
    // Byte 7 of a block is the low byte of its big-endian size, so one assignment is enough to
    // falsify the claim.
    Bytes pastFile = Chunk("HUGE", {1, 2, 3, 4});
    pastFile[7] = 200; // claims 200 bytes in a 12-byte file
    Bytes pastForm = Form("DATA", Chunk("PART", {1, 2, 3, 4}));
    pastForm[12 + 7] = 40; // the chunk claims more than its form holds
    Bytes truncatedHeader = {'F', 'O', 'R', 'M', 0, 0};
    const Case cases[] = {
        {"past the file", pastFile}, {"past the form", pastForm}, {"cut header", truncatedHeader}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CIffReader reader(c.file);
        reader.SetName("test.iff");
        // Only the "past the form" case has a valid outer form and comes in here. The other two
        // fail at the first block, with the position still at 0.
        if (reader.EnterForm(0))
        {
            const size_t before = reader.GetPosition();
            EXPECT_FALSE(reader.EnterChunk(reader.PeekTag()));
            EXPECT_EQ(reader.GetPosition(), before);
        }
        else
        {
            EXPECT_FALSE(reader.EnterChunk(reader.PeekTag()));
            EXPECT_EQ(reader.GetPosition(), 0u);
        }
        EXPECT_LE(reader.GetDepth(), 1);
    }
    EXPECT_NE(Log().find("test.iff: block 'HUGE'"), std::string::npos);
    EXPECT_NE(Log().find("test.iff: block 'PART'"), std::string::npos);
}

TEST_F(IffReaderTest, AtMostSixtyFourBlocksAreOpen)
{
    Bytes file = Chunk("LEAF", {});
    for (int i = 0; i < 65; ++i)
        file = Form("NEST", file);
    CIffReader reader(file);
    int entered = 0;
    while (reader.EnterForm(MakeIffTag("NEST")))
        ++entered;
    EXPECT_EQ(entered, CIffReader::kMaxDepth);
    EXPECT_TRUE(reader.IsForm(MakeIffTag("NEST")));
    for (int i = 0; i < entered; ++i)
        EXPECT_TRUE(reader.ExitForm(0));
    // Each form is the last content of its parent, so all of them end at the same offset. Leaving
    // the innermost open one already skips the 65th, unopened form.
    EXPECT_EQ(reader.GetPosition(), file.size());
    EXPECT_NE(Log().find("nests deeper than 64"), std::string::npos);
}

} // namespace
