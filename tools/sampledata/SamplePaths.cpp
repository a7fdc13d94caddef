/*
 * Builds a boat as pieces placed relative to its origin, and adds a gapped line of wall statics to
 * a facet.
 */
#include "sampledata/SamplePaths.h"

#include "sampledata/SampleArt.h"

namespace sampledata
{

std::vector<MultiPiece> SampleBoat()
{
    std::vector<MultiPiece> pieces;
    const auto add = [&](uint16_t graphic, int x, int y, int z) {
        pieces.push_back({graphic, int16_t(x), int16_t(y), int16_t(z), 1});
    };
    // The origin piece goes in first, so the loop below skips (0, 0) to avoid doubling it.
    add(item::kFloor, 0, 0, 0);
    for (int y = -1; y <= 1; ++y)
        for (int x = -3; x <= 3; ++x)
            if (x != 0 || y != 0)
                add(item::kFloor, x, y, 0);
    for (int x = -3; x <= 3; ++x)
    {
        add(item::kWallX, x, -1, 0);
        add(item::kWallX, x, 2, 0);
    }
    add(item::kLantern, 3, 0, 8);
    add(item::kBarrel, -2, 0, 0);
    return pieces;
}

void AddDetourWalls(CFacetWriter& facet)
{
    // Adds 18 pieces: 7 at y 56 to 62 and 11 at y 66 to 76.
    for (int y = 56; y <= 76; ++y)
        if (y < 63 || y > 65)
            facet.AddStatic({item::kWallY, 50, y, 0, 0});
}

} // namespace sampledata
