#pragma once

#include <cstdint>
#include <span>

// Where the terrain and its drawing get their data: map blocks, statics blocks, art records and the few
// tile-data values they use. Every span points into data that stays valid until the source is replaced; an
// empty span is a missing record.
struct LandTileInfo
{
    uint32_t flags = 0;
    uint16_t texture = 0;
};

// Every member 32 bits wide: the record comes back in two registers, and narrower members make GCC
// build it on the stack with narrow stores that the wide loads after them wait for.
struct StaticTileInfo
{
    uint32_t flags = 0;
    uint32_t height = 0; // 0..255
    uint32_t amount = 0; // 0..0xFFFF
    uint32_t hue = 0;    // 0..0xFFFF
};
static_assert(sizeof(StaticTileInfo) == 16, "two registers, no padding");

inline constexpr size_t kMapBlockBytes = 196;
inline constexpr size_t kStaticsRecordBytes = 7;

class ITerrainSource
{
public:
    virtual ~ITerrainSource() = default;
    // The 196-byte block of a facet's map, or empty.
    [[nodiscard]] virtual std::span<const uint8_t> GetMapBlock(int32_t facet, int32_t block) = 0;
    // The 7-byte records of a facet's statics block, or empty.
    [[nodiscard]] virtual std::span<const uint8_t> GetStaticsBlock(int32_t facet, int32_t block) = 0;
    // Land art 0..0x3FFF, static art 0x4000 + graphic.
    [[nodiscard]] virtual std::span<const uint8_t> GetArtRecord(uint32_t artId) = 0;
    [[nodiscard]] virtual LandTileInfo GetLandTileInfo(uint16_t graphic) = 0;
    [[nodiscard]] virtual StaticTileInfo GetStaticTileInfo(uint16_t graphic) = 0;
    // The texels of a land texture and its index entry's extra value (0: 64 x 64, 1: 128 x 128), or empty.
    [[nodiscard]] virtual std::span<const uint8_t> GetTextureRecord(uint16_t /*texture*/, uint32_t& extra)
    {
        extra = 0;
        return {};
    }
};

// The current source; a source without any data until one is set. Setting one forgets the art images and
// the filled images of stretched land.
void SetTerrainSource(ITerrainSource* source);
[[nodiscard]] ITerrainSource& GetTerrainSource();

// The current facet's data through the data-file table (which the start-up opens): map blocks and statics
// with the server's difference lists applied, art, and the tile data.
class CDataFileTerrainSource final : public ITerrainSource
{
public:
    [[nodiscard]] std::span<const uint8_t> GetMapBlock(int32_t facet, int32_t block) override;
    [[nodiscard]] std::span<const uint8_t> GetStaticsBlock(int32_t facet, int32_t block) override;
    [[nodiscard]] std::span<const uint8_t> GetArtRecord(uint32_t artId) override;
    [[nodiscard]] LandTileInfo GetLandTileInfo(uint16_t graphic) override;
    [[nodiscard]] StaticTileInfo GetStaticTileInfo(uint16_t graphic) override;
    [[nodiscard]] std::span<const uint8_t> GetTextureRecord(uint16_t texture, uint32_t& extra) override;
};

// Makes the data-file table the current source (start-up, after the data files and the tile data).
void UseDataFileTerrainSource();
