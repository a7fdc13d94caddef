#pragma once

#include "sampledata/ByteWriter.h"

#include <array>
#include <string>

namespace sampledata
{

// Tile flag bits this data uses.
namespace tileflag
{
constexpr uint32_t kBackground = 0x1;
constexpr uint32_t kWall = 0x10;
constexpr uint32_t kImpassable = 0x40;
constexpr uint32_t kWet = 0x80;
constexpr uint32_t kSurface = 0x200;
constexpr uint32_t kClimbable = 0x400; // stairs and bridges: half the height is the top
constexpr uint32_t kStackable = 0x800;
constexpr uint32_t kArticleA = 0x4000;
constexpr uint32_t kArticleAn = 0x8000;
constexpr uint32_t kNeverShown = 0x10000; // the object is never drawn
constexpr uint32_t kFoliage = 0x20000;
constexpr uint32_t kPartialHue = 0x40000;
constexpr uint32_t kContainer = 0x200000;
constexpr uint32_t kLightSource = 0x800000;
constexpr uint32_t kAnimated = 0x1000000;
constexpr uint32_t kRoof = 0x10000000;
constexpr uint32_t kDoor = 0x20000000;
constexpr uint32_t kFacingLeft = 0x40000000; // stair orientation bits
constexpr uint32_t kFacingRight = 0x80000000;
} // namespace tileflag

struct LandTileRecord
{
    uint32_t flags = 0;
    uint16_t texture = 0;
    std::string name;
};

struct StaticTileRecord
{
    uint32_t flags = 0;
    uint8_t weight = 0;
    uint8_t quality = 0; // the layer of a wearable, the light shape of a light source
    uint32_t amount = 0; // the four bytes at offset 6; the low 16 bits are the amount
    uint16_t animationId = 0;
    uint16_t hue = 0;
    uint16_t light = 0;
    uint8_t height = 0;
    std::string name;
};

constexpr size_t kTileDataStaticSectionOffset = 428032;
constexpr size_t kTileDataSize = 1036288;

// "tiledata.mul": 512 groups of 32 land records of 26 bytes, then 512 groups of 32 static records of 37
// bytes, each group behind a 32-bit header.
class CTileDataWriter
{
public:
    CTileDataWriter();

    void SetLand(uint16_t graphic, LandTileRecord record);
    void SetStatic(uint16_t graphic, StaticTileRecord record);

    [[nodiscard]] Bytes Encode() const;

private:
    std::vector<LandTileRecord> m_land;
    std::vector<StaticTileRecord> m_statics;
};

} // namespace sampledata
