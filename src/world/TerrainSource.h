#pragma once

#include "app/MappedFile.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// Where the terrain and its drawing get their data: map blocks, statics blocks, art records and the few
// tile-data values they use. Every span points into data that stays valid until the source is replaced; an
// empty span is a missing record.
struct LandTileInfo
{
    uint32_t flags = 0;
    uint16_t texture = 0;
};

struct StaticTileInfo
{
    uint32_t flags = 0;
    uint8_t height = 0;
    uint16_t amount = 0;
    uint16_t hue = 0;
};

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
};

// The current source; a source without any data until one is set. Setting one forgets the art images.
void SetTerrainSource(ITerrainSource* source);
[[nodiscard]] ITerrainSource& GetTerrainSource();

// The game's files, found along the file manager's search paths: map%d.mul, staidx%d.mul and statics%d.mul
// (facets 0 and 1 share map 0), artidx.mul and art.mul, and tiledata.mul. Every index entry and record is
// checked against the files before it is served; a bad one is served as missing with one log line.
class CFileTerrainSource final : public ITerrainSource
{
public:
    CFileTerrainSource();
    ~CFileTerrainSource() override;
    CFileTerrainSource(const CFileTerrainSource&) = delete;
    CFileTerrainSource& operator=(const CFileTerrainSource&) = delete;

    // Maps whatever of the files exists; false when neither the map nor the art of facet 0 could be mapped.
    [[nodiscard]] bool Open();

    [[nodiscard]] std::span<const uint8_t> GetMapBlock(int32_t facet, int32_t block) override;
    [[nodiscard]] std::span<const uint8_t> GetStaticsBlock(int32_t facet, int32_t block) override;
    [[nodiscard]] std::span<const uint8_t> GetArtRecord(uint32_t artId) override;
    [[nodiscard]] LandTileInfo GetLandTileInfo(uint16_t graphic) override;
    [[nodiscard]] StaticTileInfo GetStaticTileInfo(uint16_t graphic) override;

private:
    struct IndexedPair
    {
        CMappedFile index;
        CMappedFile data;
    };
    [[nodiscard]] static std::span<const uint8_t> View(const CMappedFile& file);
    [[nodiscard]] static std::span<const uint8_t> Record(const IndexedPair& pair, int64_t entry,
                                                         const char* what);

    static constexpr int kFiles = 5; // map, statics index and data for map numbers 0, 2, 3, 4 (slot 1 unused)
    std::array<CMappedFile, kFiles> m_maps;
    std::array<IndexedPair, kFiles> m_statics;
    IndexedPair m_art;
    std::vector<uint8_t> m_tileData;
};

// Opens the game's files into a file source and makes it current; false when they are not there.
[[nodiscard]] bool OpenTerrainFiles();
