/*
 * Compares the packet length table with a second copy of the protocol's lengths and checks the
 * functions that read it. Ids 0x00 to 0xDF are covered cell by cell, and the ids from 0xE0 up as
 * having no row. The last test covers GetPacketLength, which works out a packet's total size from
 * the bytes received so far.
 */
#include "net/PacketTable.h"

#include <array>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace
{

// The packet lengths the protocol defines: row = high hex digit, column = low digit,
// v = variable length. Typed in separately from the header so that a slip in either shows.
// clang-format off
constexpr std::array<const char*, 14> kProtocolRows = {
    "104 5 7 v 2 5 5 7 14 5 11 7 v 3 v 61",
    "215 v v 10 6 9 v v v v v 37 v 5 4 8",
    "19 8 3 26 7 20 5 2 5 1 5 2 2 17 15 10",
    "5 v 2 2 10 653 v 8 7 9 v v v 2 37 v",
    "201 v v 553 713 5 v 11 73 93 5 9 v v 6 2",
    "v v v 2 12 1 11 110 106 v v 4 2 73 v 49",
    "5 9 15 13 1 4 v 21 v v 3 9 19 3 14 v",
    "28 v 5 2 v 35 16 17 v 9 v 2 v 13 2 v",
    "62 v 2 39 69 2 v v 66 v v v 11 v v v",
    "19 65 v 99 v 9 v 2 v 26 v 258 309 51 v v",
    "3 9 9 9 149 v v 4 v v 5 v v v v 13",
    "v v v v v 64 9 v v 3 6 9 3 v v v",
    "36 v v v 6 203 1 49 2 6 6 7 v 1 v 78",
    "v 2 25 v v v v v v 268 v v 9 v v v",
};
// clang-format on

TEST(PacketTable, EveryRowMatchesTheProtocolLengths)
{
    for (std::size_t row = 0; row < kProtocolRows.size(); ++row)
    {
        std::istringstream cells(kProtocolRows[row]);
        for (std::size_t column = 0; column < 16; ++column)
        {
            std::string cell;
            ASSERT_TRUE(cells >> cell) << "row " << row;
            const auto id = static_cast<uint8_t>(row * 16 + column);
            SCOPED_TRACE(testing::Message() << "id 0x" << std::hex << int{id});
            // Catches a missing or doubled table row, which would shift the ids after it.
            EXPECT_EQ(kPacketLengthTable[id].id, id);
            if (cell == "v")
            {
                EXPECT_TRUE(IsVariableLengthPacket(id));
                // Zero marks a variable length here; the header is then the id and two length
                // bytes, against the id alone for a fixed packet.
                EXPECT_EQ(FixedPacketLength(id), 0);
                EXPECT_EQ(PacketHeaderSize(id), 3u);
            }
            else
            {
                EXPECT_FALSE(IsVariableLengthPacket(id));
                EXPECT_EQ(FixedPacketLength(id), std::stoi(cell));
                EXPECT_EQ(PacketHeaderSize(id), 1u);
            }
        }
    }
}

TEST(PacketTable, IdsFromE0HaveNoRow)
{
    // An int, because a uint8_t would wrap from 0xFF to 0 and the loop would never end.
    for (int id = 0xE0; id <= 0xFF; ++id)
    {
        const auto byte = static_cast<uint8_t>(id);
        EXPECT_FALSE(HasPacketTableRow(byte));
        EXPECT_FALSE(IsVariableLengthPacket(byte));
        EXPECT_EQ(PacketHeaderSize(byte), 0u);
        const std::array<uint8_t, 3> packet{byte, 0x12, 0x34};
        // The length is 1 whatever follows; the next two bytes are not read as 0x1234.
        EXPECT_EQ(GetPacketLength(packet), 1u);
    }
}

TEST(PacketTable, LengthOfAVariablePacketIsBigEndianInBytesOneAndTwo)
{
    const std::array<uint8_t, 3> speech{0x1C, 0x01, 0x02};
    EXPECT_EQ(GetPacketLength(speech), 0x0102u);
    // Zero means the length is not known yet, so a caller must wait for more; a fixed id needs
    // just its one byte.
    EXPECT_EQ(GetPacketLength(std::span(speech).first(2)), 0u); // not all there yet
    const std::array<uint8_t, 1> walk{0x02};
    EXPECT_EQ(GetPacketLength(walk), 7u);
}

} // namespace
