/*
 * Pins down the byte layout that CPacketWriter produces and CPacketReader takes apart, using
 * literal packets so that a mistake shared by both would still show. A writer test goes from
 * BeginPacket through the Put calls to FinishPacket, which hands back the finished bytes, or an
 * empty span on failure. A reader test builds a reader over a whole packet and reads from just
 * behind the header, whose size depends on the id. The last test joins both halves: one packet is
 * written, then read back field by field.
 */
#include "net/PacketReader.h"
#include "net/PacketWriter.h"

#include <array>
#include <gtest/gtest.h>
#include <string_view>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

Bytes ToBytes(const std::span<const uint8_t> span)
{
    return Bytes(span.begin(), span.end());
}

TEST(PacketWriter, FixedPacketIsBigEndianFieldByField)
{
    std::array<uint8_t, 64> buffer{};
    CPacketWriter writer(buffer);
    writer.BeginPacket(0x02); // 7 bytes: id, direction, sequence, key
    writer.PutPacketByte(0x84);
    writer.PutPacketByte(0x11);
    writer.PutPacketLong(0xA1B2C3D4);
    EXPECT_EQ(ToBytes(writer.FinishPacket()), (Bytes{0x02, 0x84, 0x11, 0xA1, 0xB2, 0xC3, 0xD4}));
}

TEST(PacketWriter, VariablePacketGetsItsTotalLengthWhenFinished)
{
    std::array<uint8_t, 64> buffer{};
    CPacketWriter writer(buffer);
    writer.BeginPacket(0xBF);
    writer.PutPacketShort(0x000B);
    const std::array<uint8_t, 4> language{'E', 'N', 'U', 0};
    writer.PutPacketBytes(language);
    // The length counts the header too: 3 + 2 + 4 = 9, so bytes one and two hold 0x0009.
    EXPECT_EQ(ToBytes(writer.FinishPacket()), (Bytes{0xBF, 0x00, 0x09, 0x00, 0x0B, 'E', 'N', 'U', 0x00}));
}

TEST(PacketWriter, TextFieldsAreZeroFilledPastTheText)
{
    std::array<uint8_t, 64> buffer;
    // Filled with 0xCC rather than zero, so the zeros expected below must have been written by the
    // writer.
    buffer.fill(0xCC);
    CPacketWriter writer(buffer);
    writer.BeginPacket(0x12);
    // What follows the terminator in the caller's memory must not reach the wire.
    writer.PutPacketText(std::string_view("ab\0secret", 9), 6);
    // Text longer than its field is cut to four bytes with no terminator, so a reader has to know
    // the field width. The total is 3 + 6 + 4 = 13, or 0x0D.
    writer.PutPacketText("longer than the field", 4);
    EXPECT_EQ(ToBytes(writer.FinishPacket()),
              (Bytes{0x12, 0x00, 0x0D, 'a', 'b', 0, 0, 0, 0, 'l', 'o', 'n', 'g'}));
}

TEST(PacketWriter, UnicodeRunsInBothByteOrders)
{
    std::array<uint8_t, 64> buffer{};
    CPacketWriter writer(buffer);
    writer.BeginPacket(0xAD);
    // U+20AC goes out as AC 20 in the first run and as 20 AC in the second. Neither run gets a
    // terminator or a count: 3 + 4 + 4 = 11 bytes, or 0x0B.
    writer.PutPacketUnicode(u"A\u20AC");
    writer.PutPacketUnicodeBigEndian(u"A\u20AC");
    EXPECT_EQ(ToBytes(writer.FinishPacket()),
              (Bytes{0xAD, 0x00, 0x0B, 0x41, 0x00, 0xAC, 0x20, 0x00, 0x41, 0x20, 0xAC}));
}

TEST(PacketWriter, APacketThatDoesNotFitOrHasTheWrongSizeIsNotFinished)
{
    std::array<uint8_t, 5> small{};
    CPacketWriter tooSmall(small);
    tooSmall.BeginPacket(0x1C);
    tooSmall.PutPacketLong(1); // 7 bytes into 5
    EXPECT_TRUE(tooSmall.Failed());
    EXPECT_TRUE(tooSmall.FinishPacket().empty());

    std::array<uint8_t, 16> buffer{};
    CPacketWriter wrongSize(buffer);
    wrongSize.BeginPacket(0x22); // 3 bytes
    wrongSize.PutPacketByte(1);
    // Id plus one byte makes 2, not the 3 that id 0x22 requires; a short fixed packet is refused,
    // not padded.
    EXPECT_TRUE(wrongSize.FinishPacket().empty());

    CPacketWriter notBegun(buffer);
    notBegun.PutPacketByte(1);
    EXPECT_TRUE(notBegun.FinishPacket().empty());
}

TEST(PacketReader, FieldsAfterTheHeaderInWireOrder)
{
    const Bytes packet{0x1C, 0x00, 0x0E, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 'h', 'i', 0, 'x', 0};
    CPacketReader reader(packet);
    EXPECT_EQ(reader.ReadLong(), 0x12345678u);
    EXPECT_EQ(reader.ReadShort(), 0x9ABC);
    EXPECT_EQ(reader.GetPacketString(), "hi");
    std::string_view text;
    EXPECT_TRUE(reader.GetPacketBoundedString(text));
    EXPECT_EQ(text, "x");
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_FALSE(reader.RanPastEnd());
}

TEST(PacketReader, ANumberPastTheEndReadsAsZeroAndLeavesTheOffset)
{
    // A fixed 7-byte packet has 6 payload bytes: a 16-bit value at offset 5 would end at byte 8.
    const Bytes packet{0x0B, 1, 2, 3, 4, 5, 6};
    // Each case first consumes skip payload bytes, then asks for a number of size bytes. {5, 2}
    // and {3, 4} would both end at 7 of 6; the cases with 6 start exactly at the end.
    struct Case
    {
        int skip;
        int size;
    };
    for (const Case c : {Case{5, 2}, Case{3, 4}, Case{6, 1}, Case{6, 2}, Case{6, 4}})
    {
        SCOPED_TRACE(testing::Message() << "offset " << c.skip << " size " << c.size);
        CPacketReader reader(packet);
        (void)reader.GetPacketBytes(static_cast<std::size_t>(c.skip));
        // Starts non-zero, as do the narrower outputs below, so that a final zero proves the
        // failed read overwrote it.
        uint32_t value = 0xFFFFFFFF;
        bool ok = false;
        if (c.size == 1)
        {
            uint8_t out = 0xFF;
            ok = reader.GetPacketByte(out);
            value = out;
        }
        else if (c.size == 2)
        {
            uint16_t out = 0xFFFF;
            ok = reader.GetPacketShort(out);
            value = out;
        }
        else
        {
            ok = reader.GetPacketLong(value);
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(value, 0u);
        // A failed read consumes nothing, not even the bytes that were there: with one byte left,
        // 5 stays 5.
        EXPECT_EQ(reader.Offset(), static_cast<std::size_t>(c.skip));
        EXPECT_TRUE(reader.RanPastEnd());
    }
}

TEST(PacketReader, RunsAndTextsStopAtThePacketEnd)
{
    // The bytes after the packet stand for the rest of the connection's buffer.
    const Bytes buffer{0x1C, 0x00, 0x07, 'a', 'b', 'c', 'd', 'N', 'O', 0};
    const std::span<const uint8_t> packet = std::span(buffer).first(7);
    {
        CPacketReader reader(packet);
        EXPECT_EQ(reader.GetPacketString(), "abcd");
        EXPECT_TRUE(reader.RanPastEnd());
    }
    {
        CPacketReader reader(packet);
        std::string_view text = "unchanged";
        // Without a NUL in the packet the bounded read is all or nothing: the output is emptied
        // and the offset stays at 0, whereas GetPacketString returns what is there.
        EXPECT_FALSE(reader.GetPacketBoundedString(text));
        EXPECT_TRUE(text.empty());
        EXPECT_EQ(reader.Offset(), 0u);
    }
    {
        CPacketReader reader(packet);
        EXPECT_EQ(reader.GetPacketBytes(100).size(), 4u);
        EXPECT_TRUE(reader.RanPastEnd());
        EXPECT_EQ(reader.ReadByte(), 0);
    }
    {
        CPacketReader reader(packet);
        EXPECT_EQ(reader.GetPacketFixedText(30), "abcd");
        EXPECT_EQ(reader.Remaining(), 0u);
    }
    {
        CPacketReader reader(packet);
        // Ten units would take 20 bytes; the 4 that are there make two units, the first 0x6162
        // from 'a' and 'b'.
        EXPECT_EQ(reader.GetPacketUnicodeBigEndian(10), u"\x6162\x6364");
        EXPECT_TRUE(reader.RanPastEnd());
    }
}

TEST(PacketReader, FixedTextEndsAtItsFirstNulAndSkipsTheWholeField)
{
    const Bytes packet{0x98, 0x00, 0x0A, 'B', 'o', 0, 'x', 'y', 0x00, 0x41};
    CPacketReader reader(packet);
    EXPECT_EQ(reader.GetPacketFixedText(5), "Bo");
    // Proves that all five bytes were consumed: the next two, 00 41, read low byte first as
    // 0x4100. Stopping behind the NUL would give 0x7978 from 'x' and 'y'.
    EXPECT_EQ(reader.GetPacketUnicode(1), u"\x4100");
    EXPECT_FALSE(reader.RanPastEnd());
}

TEST(PacketReader, HeaderSizeFollowsTheId)
{
    const Bytes variable{0x1C, 0x00, 0x04, 0x77};
    const Bytes fixed{0x22, 0x77, 0x01};
    const Bytes noRow{0xF0, 0x77};
    EXPECT_EQ(CPacketReader(variable).ReadByte(), 0x77);
    EXPECT_EQ(CPacketReader(fixed).ReadByte(), 0x77);
    // An id without a table row has a header size of 0, so the first read returns the id itself.
    EXPECT_EQ(CPacketReader(noRow).ReadByte(), 0xF0);
    const Bytes truncatedHeader{0x1C, 0x00};
    CPacketReader reader(truncatedHeader);
    EXPECT_EQ(reader.ReadByte(), 0);
    EXPECT_TRUE(reader.RanPastEnd());
    CPacketReader empty(std::span<const uint8_t>{});
    EXPECT_EQ(empty.ReadLong(), 0u);
    EXPECT_EQ(empty.GetPacketString(), "");
}

TEST(PacketCodec, WhatTheWriterWritesTheReaderReads)
{
    std::array<uint8_t, 128> buffer{};
    CPacketWriter writer(buffer);
    writer.BeginPacket(0xAD);
    writer.PutPacketByte(0x07);
    writer.PutPacketShort(0x0034);
    writer.PutPacketLong(0xDEADBEEF);
    writer.PutPacketText("ENU", 4);
    writer.PutPacketUnicodeBigEndian(u"h\u00E9");
    writer.PutPacketUnicode(u"ok");
    const std::span<const uint8_t> packet = writer.FinishPacket();
    ASSERT_EQ(packet.size(), 3u + 1 + 2 + 4 + 4 + 4 + 4);

    CPacketReader reader(packet);
    EXPECT_EQ(reader.ReadByte(), 0x07);
    EXPECT_EQ(reader.ReadShort(), 0x0034);
    EXPECT_EQ(reader.ReadLong(), 0xDEADBEEFu);
    EXPECT_EQ(reader.GetPacketFixedText(4), "ENU");
    // The count is in 16-bit units and comes from the caller, as the packet stores none.
    EXPECT_EQ(reader.GetPacketUnicodeBigEndian(2), u"h\u00E9");
    EXPECT_EQ(reader.GetPacketUnicode(2), u"ok");
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_FALSE(reader.RanPastEnd());
}

} // namespace
