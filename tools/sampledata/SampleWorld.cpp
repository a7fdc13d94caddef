#include "sampledata/SampleWorld.h"

#include "sampledata/SampleArt.h"
#include "sampledata/SamplePaths.h"

#include <cstdlib>

namespace sampledata
{

namespace
{

constexpr int8_t kWaterZ = -5;

uint32_t CellHash(int x, int y, int salt)
{
    uint32_t h = static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u ^
                 static_cast<uint32_t>(salt) * 97u;
    h ^= h >> 16;
    h *= 0x45d9f3bu;
    h ^= h >> 16;
    return h;
}

uint16_t Variant(uint16_t first, int x, int y)
{
    return static_cast<uint16_t>(first + CellHash(x, y, 1) % land::kVariants);
}

void AddStatic(CFacetWriter& facet, uint16_t graphic, int x, int y, int z = 0, uint16_t hue = 0)
{
    facet.AddStatic({graphic, x, y, static_cast<int8_t>(z), hue});
}

void AddTree(CFacetWriter& facet, int x, int y, int z)
{
    AddStatic(facet, item::kTreeTrunk, x, y, z);
    AddStatic(facet, item::kLeaves, x, y, z + 12);
}

// A stone house with a floor, four walls, a door in the south wall and a roof, inside the square from
// (x0, y0) to (x0 + size - 1, y0 + size - 1).
void AddStoneHouse(CFacetWriter& facet, int x0, int y0, int size)
{
    const int x1 = x0 + size - 1;
    const int y1 = y0 + size - 1;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            AddStatic(facet, item::kFloor, x, y);
    AddStatic(facet, item::kWallCorner, x0, y0);
    for (int x = x0 + 1; x <= x1; ++x)
        AddStatic(facet, item::kWallX, x, y0);
    for (int y = y0 + 1; y <= y1; ++y)
        AddStatic(facet, item::kWallY, x0, y);
    const int doorX = x0 + size / 2;
    for (int x = x0 + 1; x <= x1; ++x)
        AddStatic(facet, x == doorX ? item::kDoorClosed : item::kWallX, x, y1 + 1);
    for (int y = y0 + 1; y <= y1; ++y)
        AddStatic(facet, item::kWallY, x1 + 1, y);
    AddStatic(facet, item::kWallPost, x1 + 1, y1 + 1);
    AddStatic(facet, item::kWallPost, x1 + 1, y0);
    AddStatic(facet, item::kWallPost, x0, y1 + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            AddStatic(facet, static_cast<uint16_t>(item::kRoof + (x + y) % 4), x, y, 20);
}

// Facet 0 (and 1): grass with a hill, roads that cross at a cobbled square, a pond, a stream with a bridge,
// a stone house, stairs to a platform, trees, and a few items; the sea beyond y 127.
void BuildFirstFacet(CFacetWriter& facet)
{
    const int height = facet.HeightInBlocks() * 8;
    for (int x = 0; x < facet.WrittenWidth(); ++x)
        for (int y = 0; y < height; ++y)
        {
            MapCell cell{Variant(land::kGrass, x, y), 0};
            const int dx = x - 96;
            const int dy = y - 32;
            const int hill = 20 - (dx * dx + dy * dy) / 12;
            if (hill > 0)
                cell.z = static_cast<int8_t>(hill);
            if (std::abs(x - 64) <= 1 || std::abs(y - 64) <= 1)
                cell = {Variant(land::kDirt, x, y), 0};
            if (std::abs(x - 64) <= 5 && std::abs(y - 64) <= 5)
                cell = {Variant(land::kCobbles, x, y), 0};
            if ((x - 40) * (x - 40) + (y - 88) * (y - 88) <= 49 || y == 100 || y == 101 || y >= 128)
                cell = {Variant(land::kWater, x, y), kWaterZ};
            facet.SetCell(x, y, cell);
        }

    AddStoneHouse(facet, 71, 71, 5);
    AddStatic(facet, item::kChairFacing2, 72, 73);
    AddStatic(facet, item::kChairFacing4, 74, 73);
    AddStatic(facet, item::kChest, 75, 72);
    AddStatic(facet, item::kBarrel, 72, 75);
    AddStatic(facet, item::kLantern, 74, 77, 10);

    // Stairs up to a raised wooden platform east of the square.
    for (int i = 0; i < 3; ++i)
    {
        AddStatic(facet, static_cast<uint16_t>(item::kStairs + 1), 80, 62 - i, 5 * i);
        AddStatic(facet, item::kFloor, 80, 59 - i, 15);
        AddStatic(facet, item::kFloor, 81, 59 - i, 15);
    }

    // The bridge over the stream.
    for (int x = 63; x <= 65; ++x)
        for (int y = 99; y <= 102; ++y)
            AddStatic(facet, item::kBridge, x, y, 0);

    // Items around the square.
    AddStatic(facet, item::kFire, 64, 64);
    AddStatic(facet, item::kSign, 59, 59);
    AddStatic(facet, item::kGold, 66, 62);
    AddStatic(facet, static_cast<uint16_t>(item::kGold + 1), 67, 62);
    AddStatic(facet, static_cast<uint16_t>(item::kGold + 2), 68, 62);
    AddStatic(facet, item::kApple, 66, 66);
    AddStatic(facet, item::kDagger, 67, 66);
    AddStatic(facet, item::kSpellbook, 68, 66);
    AddStatic(facet, item::kBackpack, 62, 67);
    AddStatic(facet, item::kShirt, 63, 67, 0, 0x0021);

    // Trees on the open grass.
    for (int x = 4; x < 124; ++x)
        for (int y = 4; y < 124; ++y)
        {
            const MapCell cell = facet.Cell(x, y);
            const bool grass = cell.graphic >= land::kGrass && cell.graphic < land::kGrass + land::kVariants;
            const bool nearBuildings = x >= 56 && x <= 84 && y >= 54 && y <= 80;
            if (grass && !nearBuildings && CellHash(x, y, 7) % 61 == 0)
                AddTree(facet, x, y, cell.z);
        }

    AddDetourWalls(facet);

    // The shore of the sea, drawn as water statics over the water land.
    for (int x = 0; x < facet.WrittenWidth(); ++x)
        AddStatic(facet, item::kSeaWater, x, 128, kWaterZ);
}

// Facets 2 to 4: an island of one kind of land in the sea, with a few things on it.
void BuildIsland(CFacetWriter& facet, uint16_t ground, int facetNumber)
{
    const int height = facet.HeightInBlocks() * 8;
    for (int x = 0; x < facet.WrittenWidth(); ++x)
        for (int y = 0; y < height; ++y)
        {
            const int dx = x - 32;
            const int dy = y - 32;
            const bool onIsland = dx * dx + dy * dy <= 26 * 26;
            facet.SetCell(x, y,
                          onIsland ? MapCell{Variant(ground, x, y), 0}
                                   : MapCell{Variant(land::kWater, x, y), kWaterZ});
        }
    AddStatic(facet, item::kSign, 30, 30);
    AddStatic(facet, item::kFire, 33, 33);
    if (facetNumber == 3)
        AddStoneHouse(facet, 36, 24, 4);
    else
        for (int i = 0; i < 6; ++i)
            AddTree(facet, 20 + i * 4, 40 - (i % 2) * 20, 0);
}

} // namespace

CFacetWriter BuildFacet(int facet)
{
    CFacetWriter writer(kFacetHeights[facet], kWrittenWidths[facet]);
    switch (facet)
    {
    case 2:
        BuildIsland(writer, land::kDirt, 2);
        break;
    case 3:
        BuildIsland(writer, land::kCobbles, 3);
        break;
    case 4:
        BuildIsland(writer, land::kGrass, 4);
        break;
    default:
        BuildFirstFacet(writer);
        break;
    }
    return writer;
}

FacetDifferences BuildDifferences(int facet, const CFacetWriter& base)
{
    FacetDifferences differences;
    if (facet != 0 && facet != 1)
        return differences;
    // Facet 0 paves a block of grass north-west of the square; facet 1 turns the pond's block into a
    // cobbled yard. Each also replaces that block's statics.
    const int x0 = facet == 0 ? 48 : 40;
    const int y0 = facet == 0 ? 48 : 88;
    const int block = base.BlockNumber(x0, y0);
    MapBlock map = base.Block(block);
    for (int i = 0; i < 64; ++i)
        map[i] = {Variant(land::kCobbles, i % 8, i / 8), 0};
    differences.mapBlocks.push_back(block);
    differences.mapRecords.push_back(map);

    const int bx = x0 / 8 * 8;
    const int by = y0 / 8 * 8;
    std::vector<StaticPlacement> statics = {
        {item::kSign, bx + 3, by + 3, 0, 0},
        {item::kChest, bx + 5, by + 2, 0, 0},
        {facet == 0 ? item::kBarrel : item::kFire, bx + 2, by + 5, 0, 0},
    };
    differences.staticsBlocks.push_back(block);
    differences.staticsRecords.push_back(statics);
    // A second statics entry that empties a block: a grass block of facet 0 without its trees.
    const int emptied = base.BlockNumber(16, 16);
    differences.staticsBlocks.push_back(emptied);
    differences.staticsRecords.emplace_back();
    return differences;
}

std::vector<MultiPiece> SampleHouse()
{
    std::vector<MultiPiece> pieces;
    const auto add = [&](uint16_t graphic, int x, int y, int z, uint32_t flags = 1) {
        pieces.push_back({graphic, int16_t(x), int16_t(y), int16_t(z), flags});
    };
    add(item::kFloor, 0, 0, 0);
    add(item::kNoDraw, 0, 0, 0, 0); // a hidden piece: not shown
    for (int y = -2; y <= 2; ++y)
        for (int x = -2; x <= 2; ++x)
            if (x != 0 || y != 0)
                add(item::kFloor, x, y, 0);
    add(item::kWallCorner, -2, -2, 0);
    for (int x = -1; x <= 2; ++x)
        add(item::kWallX, x, -2, 0);
    for (int y = -1; y <= 2; ++y)
        add(item::kWallY, -2, y, 0);
    for (int x = -1; x <= 2; ++x)
        add(x == 0 ? item::kDoorClosed : item::kWallX, x, 3, 0);
    for (int y = -1; y <= 2; ++y)
        add(item::kWallY, 3, y, 0);
    add(item::kWallPost, 3, 3, 0);
    add(item::kWallPost, 3, -2, 0);
    add(item::kWallPost, -2, 3, 0);
    for (int y = -2; y <= 2; ++y)
        for (int x = -2; x <= 2; ++x)
            add(static_cast<uint16_t>(item::kRoof + (x + y + 4) % 4), x, y, 20);
    add(item::kLantern, 1, 4, 10);
    return pieces;
}

} // namespace sampledata
