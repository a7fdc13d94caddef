/*
 * Steps along the straight line between two points and fails at the first cell whose top object
 * has a tile flag in the mask.
 */
#include "world/LineOfSight.h"

#include "world/ObjectStore.h"
#include "world/StaticObject.h"

#include <algorithm>
#include <cstdlib>

bool LineOfSight(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2, uint32_t mask)
{
    if (x1 == x2 && y1 == y2 && z1 == z2)
        return true;
    // One step per cell of the longer axis: from (0, 0) to (4, 2) n is 4, and the cells tested are
    // (1, 0), (2, 1) and (3, 1).
    const int32_t n = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    // Points in one column see each other at any height; n would also divide by zero below.
    if (n == 0)
        return true;
    // 16.16 fixed point along the line.
    const int64_t stepX = (int64_t{x2 - x1} * 65536) / n;
    const int64_t stepY = (int64_t{y2 - y1} * 65536) / n;
    const int64_t stepZ = (int64_t{z2 - z1} * 65536) / n;
    int64_t x = int64_t{x1} * 65536;
    int64_t y = int64_t{y1} * 65536;
    int64_t z = int64_t{z1} * 65536;
    for (int32_t i = 1; i < n; ++i)
    {
        x += stepX;
        y += stepY;
        z += stepZ;
        const CStaticObject* const top = GetTopObjectAtZ(
            static_cast<int32_t>(x >> 16), static_cast<int32_t>(y >> 16), static_cast<int32_t>(z >> 16));
        if (top != nullptr && (top->GetTileFlags() & mask) != 0)
            return false;
    }
    return true;
}
