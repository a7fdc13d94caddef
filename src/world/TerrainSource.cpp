/*
 * Hands out map, statics, art and tile data through one replaceable source pointer, which starts
 * at an empty source so that it can be dereferenced at once. The data-file source checks the
 * facet, block or art number, asks for map and statics whether the server's difference lists
 * replace the block, and wraps the raw record in a span. A missing record comes back as an empty
 * span or zero tile values, with no error.
 */
#include "world/TerrainSource.h"

#include "data/DataFiles.h"
#include "render/ArtCache.h"
#include "render/LandQuadImage.h"
#include "world/Facets.h"
#include "world/TileData.h"

namespace
{

class CEmptySource final : public ITerrainSource
{
public:
    std::span<const uint8_t> GetMapBlock(int32_t, int32_t) override { return {}; }
    std::span<const uint8_t> GetStaticsBlock(int32_t, int32_t) override { return {}; }
    std::span<const uint8_t> GetArtRecord(uint32_t) override { return {}; }
    LandTileInfo GetLandTileInfo(uint16_t) override { return {}; }
    StaticTileInfo GetStaticTileInfo(uint16_t) override { return {}; }
};

CEmptySource g_emptySource;
CDataFileTerrainSource g_dataFileSource;
ITerrainSource* g_source = &g_emptySource;

// A length of 0 or less counts as missing; the test must precede the cast, which would turn -1
// into a huge size_t.
std::span<const uint8_t> IndexedRecord(int indexRow, int dataRow, int32_t n)
{
    int32_t length = 0;
    const uint8_t* const data = GetIndexedRecord(indexRow, dataRow, n, &length, nullptr);
    if (data == nullptr || length <= 0)
        return {};
    return {data, static_cast<size_t>(length)};
}

} // namespace

void SetTerrainSource(ITerrainSource* source)
{
    // The pointer changes first, then the images built from the previous source's records are
    // dropped.
    g_source = source != nullptr ? source : &g_emptySource;
    ResetArtCache();
    ForgetLandQuadImages();
}

ITerrainSource& GetTerrainSource()
{
    return *g_source;
}

std::span<const uint8_t> CDataFileTerrainSource::GetMapBlock(int32_t facet, int32_t block)
{
    if (!IsValidFacet(facet) || block < 0)
        return {};
    // A patch of 0 or more is a record number in the difference file: if block 500 has patch 3,
    // record 3 of that file is returned. An unreadable patch gives an empty span, with no fallback
    // to the base map.
    const int32_t patch = LookupMapPatch(block, facet);
    const uint8_t* const data = patch >= 0 ? GetFixedRecord(GetFacetMapDiffRow(facet), patch)
                                           : GetFixedRecord(GetFacetMapRow(facet), block);
    if (data == nullptr)
        return {};
    return {data, static_cast<size_t>(kMapBlockSize)};
}

std::span<const uint8_t> CDataFileTerrainSource::GetStaticsBlock(int32_t facet, int32_t block)
{
    if (!IsValidFacet(facet) || block < 0)
        return {};
    const int32_t patch = LookupStaticsPatch(block, facet);
    if (patch >= 0)
        return IndexedRecord(GetFacetStaticsDiffIndexRow(facet), GetFacetStaticsDiffDataRow(facet), patch);
    return IndexedRecord(GetFacetStaticsIndexRow(facet), GetFacetStaticsDataRow(facet), block);
}

std::span<const uint8_t> CDataFileTerrainSource::GetArtRecord(uint32_t artId)
{
    // Static art is 0x4000 + graphic, so graphic 0xBFFF is the last that passes; 0xC000 gives
    // 0x10000 and is refused.
    if (artId > 0xFFFF)
        return {};
    return IndexedRecord(datarow::kArtIndex, datarow::kArt, static_cast<int32_t>(artId));
}

LandTileInfo CDataFileTerrainSource::GetLandTileInfo(uint16_t graphic)
{
    const LandTileData* const tile = GetLandTileData(graphic);
    return tile != nullptr ? LandTileInfo{tile->flags, tile->textureId} : LandTileInfo{};
}

StaticTileInfo CDataFileTerrainSource::GetStaticTileInfo(uint16_t graphic)
{
    const StaticTileData* const tile = GetStaticTileData(graphic);
    if (tile == nullptr)
        return {};
    // Only the low 16 bits of the amount count: 0x00120005 becomes 5.
    return {tile->flags, tile->height, static_cast<uint16_t>(tile->amount & 0xFFFF), tile->hue};
}

std::span<const uint8_t> CDataFileTerrainSource::GetTextureRecord(uint16_t texture, uint32_t& extra)
{
    int32_t length = 0;
    // Zeroed before the lookup, so the caller has a defined value even if no record is found.
    extra = 0;
    const uint8_t* const data =
        GetIndexedRecord(datarow::kTextureIndex, datarow::kTextures, texture, &length, &extra);
    if (data == nullptr || length <= 0)
        return {};
    return {data, static_cast<size_t>(length)};
}

void UseDataFileTerrainSource()
{
    SetTerrainSource(&g_dataFileSource);
}
