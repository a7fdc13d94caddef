#pragma once

#include <cstdint>
#include <span>
#include <vector>

inline constexpr int32_t kTileDataCount = 16384;
inline constexpr int32_t kTileGroupRecords = 32;
inline constexpr int32_t kLandTileGroups = 512;
inline constexpr int32_t kStaticTileGroupFirst = 512;
inline constexpr int32_t kStaticTileGroupEnd = 1024;
inline constexpr size_t kLandTileRecordSize = 26;
inline constexpr size_t kStaticTileRecordSize = 37;
inline constexpr size_t kLandTileGroupSize = 4 + kTileGroupRecords * kLandTileRecordSize;     // 836
inline constexpr size_t kStaticTileGroupSize = 4 + kTileGroupRecords * kStaticTileRecordSize; // 1188
inline constexpr size_t kStaticTileSectionOffset = kLandTileGroups * kLandTileGroupSize;      // 428,032
inline constexpr size_t kTileDataFileSize = kStaticTileSectionOffset + 512 * kStaticTileGroupSize;

// Tile flag bits.
namespace tileflag
{
inline constexpr uint32_t kBackground = 0x1;
inline constexpr uint32_t kFoliage = 0x4;
inline constexpr uint32_t kWall = 0x10;
inline constexpr uint32_t kSurface = 0x200;
inline constexpr uint32_t kBridge = 0x400; // half the height counts as the top
inline constexpr uint32_t kPlural = 0x800;
inline constexpr uint32_t kArticleA = 0x4000;
inline constexpr uint32_t kArticleAn = 0x8000;
inline constexpr uint32_t kNoRoof = 0x10000;
inline constexpr uint32_t kFoliageList = 0x20000;
inline constexpr uint32_t kPartialHue = 0x40000; // a hue recolours only grey pixels
inline constexpr uint32_t kMapItem = 0x100000;
inline constexpr uint32_t kContainer = 0x200000;
inline constexpr uint32_t kLightSource = 0x800000;
inline constexpr uint32_t kAnimated = 0x1000000;
inline constexpr uint32_t kRoof = 0x10000000;
} // namespace tileflag

struct LandTileData
{
    uint32_t flags = 0;
    uint16_t textureId = 0; // 0: always drawn flat
    char name[20] = {};
};

struct StaticTileData
{
    uint32_t flags = 0;
    uint8_t weight = 0;
    uint8_t quality = 0; // the layer of a wearable, the light shape of a light source
    uint32_t amount = 0; // the low 16 bits are the amount
    uint16_t animationId = 0;
    uint16_t hue = 0;
    uint16_t light = 0;
    uint8_t height = 0;
    char name[20] = {};
};

extern std::vector<LandTileData> g_landTileData;     // kTileDataCount records
extern std::vector<StaticTileData> g_staticTileData; // kTileDataCount records

// Reads "tiledata.mul" into both tables; a missing or short file leaves zero records.
void LoadTileData();

// The record of a graphic, or null outside the table.
[[nodiscard]] const LandTileData* GetLandTileData(int32_t graphic);
[[nodiscard]] const StaticTileData* GetStaticTileData(int32_t graphic);

// What a group update changed, for the world to refresh.
struct TileDataUpdateResult
{
    bool applied = false;      // the group was valid and memory now holds it
    bool written = false;      // "tiledata.mul" was rewritten
    bool rebuildLists = false; // light-source or animated bits changed: rebuild the light and animated lists
    std::vector<int32_t> graphicsToRefresh; // land: texture changed; statics: flags or hue word changed
};

// A server's group (0..511 land, 512..1023 statics): the 32-bit header and 32 records in the file layout.
// Memory is updated at once; the file is replaced atomically. A bad group or a short record is refused.
[[nodiscard]] TileDataUpdateResult UpdateLandTileDataGroup(int32_t group, std::span<const uint8_t> data);
[[nodiscard]] TileDataUpdateResult UpdateStaticTileDataGroup(int32_t group, std::span<const uint8_t> data);
