#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// Length of every packet id below 0xE0. Ids 0xE0 and above have no row.
// Bit 15 of the length word marks a variable-length packet: its total length (id and length field
// included) is then carried big-endian in bytes 1-2. Otherwise the word is the total length.
// This header is shared with the test shard; keep it free of client code.

struct PacketLengthRow
{
    uint8_t id;
    uint16_t lengthWord;
};

inline constexpr uint16_t kVariableLengthBit = 0x8000;
inline constexpr std::size_t kPacketTableRows = 0xE0;
inline constexpr std::size_t kVariableHeaderSize = 3; // id and the 16-bit length

namespace packet_table_detail
{
inline constexpr uint16_t kV = kVariableLengthBit;
} // namespace packet_table_detail

// clang-format off
inline constexpr std::array<PacketLengthRow, kPacketTableRows> kPacketLengthTable = [] {
    using packet_table_detail::kV;
    return std::array<PacketLengthRow, kPacketTableRows>{{
        {0x00, 104}, {0x01, 5}, {0x02, 7}, {0x03, kV}, {0x04, 2}, {0x05, 5}, {0x06, 5}, {0x07, 7},
        {0x08, 14}, {0x09, 5}, {0x0A, 11}, {0x0B, 7}, {0x0C, kV}, {0x0D, 3}, {0x0E, kV}, {0x0F, 61},
        {0x10, 215}, {0x11, kV}, {0x12, kV}, {0x13, 10}, {0x14, 6}, {0x15, 9}, {0x16, kV}, {0x17, kV},
        {0x18, kV}, {0x19, kV}, {0x1A, kV}, {0x1B, 37}, {0x1C, kV}, {0x1D, 5}, {0x1E, 4}, {0x1F, 8},
        {0x20, 19}, {0x21, 8}, {0x22, 3}, {0x23, 26}, {0x24, 7}, {0x25, 20}, {0x26, 5}, {0x27, 2},
        {0x28, 5}, {0x29, 1}, {0x2A, 5}, {0x2B, 2}, {0x2C, 2}, {0x2D, 17}, {0x2E, 15}, {0x2F, 10},
        {0x30, 5}, {0x31, kV}, {0x32, 2}, {0x33, 2}, {0x34, 10}, {0x35, 653}, {0x36, kV}, {0x37, 8},
        {0x38, 7}, {0x39, 9}, {0x3A, kV}, {0x3B, kV}, {0x3C, kV}, {0x3D, 2}, {0x3E, 37}, {0x3F, kV},
        {0x40, 201}, {0x41, kV}, {0x42, kV}, {0x43, 553}, {0x44, 713}, {0x45, 5}, {0x46, kV}, {0x47, 11},
        {0x48, 73}, {0x49, 93}, {0x4A, 5}, {0x4B, 9}, {0x4C, kV}, {0x4D, kV}, {0x4E, 6}, {0x4F, 2},
        {0x50, kV}, {0x51, kV}, {0x52, kV}, {0x53, 2}, {0x54, 12}, {0x55, 1}, {0x56, 11}, {0x57, 110},
        {0x58, 106}, {0x59, kV}, {0x5A, kV}, {0x5B, 4}, {0x5C, 2}, {0x5D, 73}, {0x5E, kV}, {0x5F, 49},
        {0x60, 5}, {0x61, 9}, {0x62, 15}, {0x63, 13}, {0x64, 1}, {0x65, 4}, {0x66, kV}, {0x67, 21},
        {0x68, kV}, {0x69, kV}, {0x6A, 3}, {0x6B, 9}, {0x6C, 19}, {0x6D, 3}, {0x6E, 14}, {0x6F, kV},
        {0x70, 28}, {0x71, kV}, {0x72, 5}, {0x73, 2}, {0x74, kV}, {0x75, 35}, {0x76, 16}, {0x77, 17},
        {0x78, kV}, {0x79, 9}, {0x7A, kV}, {0x7B, 2}, {0x7C, kV}, {0x7D, 13}, {0x7E, 2}, {0x7F, kV},
        {0x80, 62}, {0x81, kV}, {0x82, 2}, {0x83, 39}, {0x84, 69}, {0x85, 2}, {0x86, kV}, {0x87, kV},
        {0x88, 66}, {0x89, kV}, {0x8A, kV}, {0x8B, kV}, {0x8C, 11}, {0x8D, kV}, {0x8E, kV}, {0x8F, kV},
        {0x90, 19}, {0x91, 65}, {0x92, kV}, {0x93, 99}, {0x94, kV}, {0x95, 9}, {0x96, kV}, {0x97, 2},
        {0x98, kV}, {0x99, 26}, {0x9A, kV}, {0x9B, 258}, {0x9C, 309}, {0x9D, 51}, {0x9E, kV}, {0x9F, kV},
        {0xA0, 3}, {0xA1, 9}, {0xA2, 9}, {0xA3, 9}, {0xA4, 149}, {0xA5, kV}, {0xA6, kV}, {0xA7, 4},
        {0xA8, kV}, {0xA9, kV}, {0xAA, 5}, {0xAB, kV}, {0xAC, kV}, {0xAD, kV}, {0xAE, kV}, {0xAF, 13},
        {0xB0, kV}, {0xB1, kV}, {0xB2, kV}, {0xB3, kV}, {0xB4, kV}, {0xB5, 64}, {0xB6, 9}, {0xB7, kV},
        {0xB8, kV}, {0xB9, 3}, {0xBA, 6}, {0xBB, 9}, {0xBC, 3}, {0xBD, kV}, {0xBE, kV}, {0xBF, kV},
        {0xC0, 36}, {0xC1, kV}, {0xC2, kV}, {0xC3, kV}, {0xC4, 6}, {0xC5, 203}, {0xC6, 1}, {0xC7, 49},
        {0xC8, 2}, {0xC9, 6}, {0xCA, 6}, {0xCB, 7}, {0xCC, kV}, {0xCD, 1}, {0xCE, kV}, {0xCF, 78},
        {0xD0, kV}, {0xD1, 2}, {0xD2, 25}, {0xD3, kV}, {0xD4, kV}, {0xD5, kV}, {0xD6, kV}, {0xD7, kV},
        {0xD8, kV}, {0xD9, 268}, {0xDA, kV}, {0xDB, kV}, {0xDC, 9}, {0xDD, kV}, {0xDE, kV}, {0xDF, kV},
    }};
}();
// clang-format on

[[nodiscard]] constexpr bool HasPacketTableRow(const uint8_t id)
{
    return id < kPacketTableRows;
}

[[nodiscard]] constexpr bool IsVariableLengthPacket(const uint8_t id)
{
    return HasPacketTableRow(id) && (kPacketLengthTable[id].lengthWord & kVariableLengthBit) != 0;
}

// The table's total length of a fixed-length id; 0 for a variable-length id or an id without a row.
[[nodiscard]] constexpr uint16_t FixedPacketLength(const uint8_t id)
{
    if (!HasPacketTableRow(id) || IsVariableLengthPacket(id))
        return 0;
    return kPacketLengthTable[id].lengthWord;
}

// Bytes before the payload that the field readers skip: 3 for a variable-length id, 1 for a fixed one,
// 0 for an id without a row.
[[nodiscard]] constexpr std::size_t PacketHeaderSize(const uint8_t id)
{
    if (!HasPacketTableRow(id))
        return 0;
    return IsVariableLengthPacket(id) ? kVariableHeaderSize : 1;
}

// Total length of the wire-form packet that begins the bytes: the table's length for a fixed id, the
// big-endian bytes 1-2 for a variable one (0 while they have not all arrived), 1 for an id without a row.
[[nodiscard]] constexpr std::size_t GetPacketLength(const std::span<const uint8_t> bytes)
{
    if (bytes.empty())
        return 0;
    const uint8_t id = bytes[0];
    if (!HasPacketTableRow(id))
        return 1;
    if (!IsVariableLengthPacket(id))
        return FixedPacketLength(id);
    if (bytes.size() < kVariableHeaderSize)
        return 0;
    return static_cast<std::size_t>((bytes[1] << 8) | bytes[2]);
}

static_assert(
    []
    {
        for (std::size_t i = 0; i < kPacketTableRows; ++i)
            if (kPacketLengthTable[i].id != i || kPacketLengthTable[i].lengthWord == 0)
                return false;
        return true;
    }());
