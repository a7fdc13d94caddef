#pragma once

#include "sampledata/MapWriter.h"
#include "sampledata/MultiWriter.h"

namespace sampledata
{

constexpr int kBoatMultiId = 1;

// Multi 1: a small boat, a deck with rails, a lantern and cargo.
[[nodiscard]] std::vector<MultiPiece> SampleBoat();

// A stone wall west of the square, from y 56 to y 76 at x 50, open only where the road crosses it (y 63 to
// 65): walking from one side to the other near its ends needs a long way round. The stream at y 100 and 101,
// crossed only by the bridge at x 63 to 65, is the other detour.
void AddDetourWalls(CFacetWriter& facet);

} // namespace sampledata
