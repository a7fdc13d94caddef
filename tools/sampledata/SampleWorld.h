#pragma once

#include "sampledata/MapWriter.h"
#include "sampledata/MultiWriter.h"

namespace sampledata
{

constexpr int kFacetCount = 5;
constexpr int kFacetHeights[kFacetCount] = {4096, 4096, 1600, 2048, 1448};
// Facets 0 and 1 share one map; the map files are written for these first columns of each facet only.
constexpr int kWrittenWidths[kFacetCount] = {128, 128, 64, 64, 64};

// A good place to enter the world of each facet.
constexpr int kStartX = 66;
constexpr int kStartY = 60;

constexpr int kHouseMultiId = 0;

// The land and statics of facet 0 (shared with facet 1), 2, 3 or 4.
[[nodiscard]] CFacetWriter BuildFacet(int facet);

// Blocks of a facet that its difference files replace.
struct FacetDifferences
{
    std::vector<int32_t> mapBlocks;
    std::vector<MapBlock> mapRecords;
    std::vector<int32_t> staticsBlocks;
    std::vector<std::vector<StaticPlacement>> staticsRecords;
};
[[nodiscard]] FacetDifferences BuildDifferences(int facet, const CFacetWriter& base);

// Multi 0: a small stone house.
[[nodiscard]] std::vector<MultiPiece> SampleHouse();

} // namespace sampledata
