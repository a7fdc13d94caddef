#pragma once

#include "sampledata/Painter.h"
#include "sampledata/TileDataWriter.h"

#include <optional>

namespace sampledata
{

// Land graphics of the sample data.
namespace land
{
constexpr uint16_t kVoid = 0;        // also the picture of objects without art
constexpr uint16_t kVoidMissing = 1; // what a missing block (graphic 0x8001) shows
constexpr uint16_t kNoDraw = 2;
constexpr uint16_t kGrass = 3;     // 3..6
constexpr uint16_t kDirt = 113;    // 113..116
constexpr uint16_t kWater = 168;   // 168..171
constexpr uint16_t kCobbles = 500; // 500..503
constexpr uint16_t kOutsideWrap = 580;
constexpr int kVariants = 4;
} // namespace land

// Static graphics of the sample data (art id 0x4000 + graphic).
namespace item
{
constexpr uint16_t kNoDraw = 1;
constexpr uint16_t kWallX = 6; // a wall along the cell's north-east edge
constexpr uint16_t kWallY = 7; // a wall along the cell's north-west edge
constexpr uint16_t kWallCorner = 8;
constexpr uint16_t kWallPost = 9;
constexpr uint16_t kRoof = 1422; // 1422..1425
constexpr uint16_t kDoorClosed = 1653;
constexpr uint16_t kDoorOpen = 1654;
constexpr uint16_t kStairs = 1865; // 1865..1868, one per orientation
constexpr uint16_t kFloor = 1174;
constexpr uint16_t kBridge = 1985;
constexpr uint16_t kApple = 2512;
constexpr uint16_t kLantern = 2594;
constexpr uint16_t kChairFacing2 = 2894;
constexpr uint16_t kChairFacing4 = 2895;
constexpr uint16_t kSign = 3026;
constexpr uint16_t kTreeTrunk = 3290;
constexpr uint16_t kLeaves = 3291;
constexpr uint16_t kLeavesBare = 3292;
constexpr uint16_t kChest = 3648;
constexpr uint16_t kBackpack = 3701;
constexpr uint16_t kBarrel = 3703;
constexpr uint16_t kGold = 3821; // 3821..3823: one coin, a few, a pile
constexpr uint16_t kSpellbook = 3834;
constexpr uint16_t kDagger = 3921;
constexpr uint16_t kShirt = 5399;
constexpr uint16_t kSeaWater = 6039;
constexpr uint16_t kFire = 6571; // 6571..6576, animated
constexpr int kFireFrames = 6;
constexpr uint16_t kExplosionAtTile = 0x36B1;   // animated: what a missile leaves at its tile
constexpr uint16_t kExplosionAtMobile = 0x36CB; // animated: what a homing missile leaves
constexpr int kExplosionFrames = 9;
constexpr uint16_t kCorpse = 0x2006;
constexpr uint16_t kCensoredFlesh = 0x2127; // shown for flesh when censoring is on
} // namespace item

constexpr uint16_t kShirtAnimationId = 410; // the body that draws the worn shirt
constexpr uint8_t kShirtLayer = 5;

// The land graphics of the sample data with their tile data and pictures.
struct LandTile
{
    uint16_t graphic;
    LandTileRecord record;
    CImage16 picture; // 44 x 44 diamond
};
[[nodiscard]] std::vector<LandTile> SampleLandTiles();

// Textures 1..5: 64 x 64 texels, except texture 5 (128 x 128).
[[nodiscard]] std::vector<std::pair<uint16_t, CImage16>> SampleTextures();

struct StaticTile
{
    uint16_t graphic;
    StaticTileRecord record;
    std::optional<CImage16> picture; // none for tiles without art
};
[[nodiscard]] std::vector<StaticTile> SampleStaticTiles();

} // namespace sampledata
