/*
 * Collects land and static tile records in memory and writes them out as one fixed-size byte
 * image. Both tables have their full size from construction on, so a tile that is never set is
 * written with its record's default values.
 */
#include "sampledata/TileDataWriter.h"

namespace sampledata
{

namespace
{
constexpr size_t kRecordCount = 16384;
constexpr size_t kGroupSize = 32;
} // namespace

CTileDataWriter::CTileDataWriter() : m_land(kRecordCount), m_statics(kRecordCount) {}

void CTileDataWriter::SetLand(uint16_t graphic, LandTileRecord record)
{
    // Graphics from 16384 up are dropped without notice; the tables never grow.
    if (graphic < kRecordCount)
        m_land[graphic] = std::move(record);
}

void CTileDataWriter::SetStatic(uint16_t graphic, StaticTileRecord record)
{
    if (graphic < kRecordCount)
        m_statics[graphic] = std::move(record);
}

Bytes CTileDataWriter::Encode() const
{
    Bytes bytes;
    // 512 x (4 + 32 x 26) = 428032 bytes of land and 512 x (4 + 32 x 37) = 608256 bytes of
    // statics.
    bytes.reserve(kTileDataSize);
    CByteWriter writer(bytes);
    for (size_t i = 0; i < kRecordCount; ++i)
    {
        if (i % kGroupSize == 0)
            writer.Put32(static_cast<uint32_t>(i / kGroupSize)); // group headers carry no meaning
        const LandTileRecord& land = m_land[i];
        writer.Put32(land.flags);
        writer.Put16(land.texture);
        writer.PutFixedText(land.name, 20);
    }
    for (size_t i = 0; i < kRecordCount; ++i)
    {
        // Group numbers continue from the land section: static 0 opens group 512, static 16352
        // group 1023.
        if (i % kGroupSize == 0)
            writer.Put32(static_cast<uint32_t>(512 + i / kGroupSize));
        const StaticTileRecord& tile = m_statics[i];
        writer.Put32(tile.flags);
        writer.Put8(tile.weight);
        writer.Put8(tile.quality);
        writer.Put32(tile.amount);
        writer.Put16(tile.animationId);
        writer.Put16(tile.hue);
        writer.Put16(tile.light);
        writer.Put8(tile.height);
        writer.PutFixedText(tile.name, 20);
    }
    return bytes;
}

} // namespace sampledata
