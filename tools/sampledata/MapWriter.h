#pragma once

#include "sampledata/ByteWriter.h"
#include "sampledata/IndexedFileWriter.h"

#include <array>

namespace sampledata
{

struct MapCell
{
    uint16_t graphic = 0;
    int8_t z = 0;
};

struct StaticPlacement
{
    uint16_t graphic = 0;
    int x = 0; // world cell
    int y = 0;
    int8_t z = 0;
    uint16_t hue = 0;
};

constexpr size_t kMapBlockSize = 196;
using MapBlock = std::array<MapCell, 64>; // cell (x, y) of a block at (y mod 8) x 8 + (x mod 8)

// A 196-byte map block: a 4-byte header, then 64 cells {uint16 graphic, int8 altitude}.
[[nodiscard]] Bytes EncodeMapBlock(const MapBlock& block);

// A statics block: 7-byte records {uint16 graphic, uint8 x in block, uint8 y in block, int8 z, uint16 hue}.
[[nodiscard]] Bytes EncodeStaticsBlock(const std::vector<StaticPlacement>& statics);

// The map and statics files of one facet. Blocks run down the columns (block number = block x x height in
// blocks + block y); only the first columns are written, which leaves the rest of the facet without blocks.
class CFacetWriter
{
public:
    CFacetWriter(int facetHeight, int writtenWidth);

    [[nodiscard]] int HeightInBlocks() const { return m_heightInBlocks; }
    [[nodiscard]] int WrittenWidth() const { return m_writtenWidth; }
    [[nodiscard]] int BlockNumber(int x, int y) const { return (x / 8) * m_heightInBlocks + y / 8; }

    void SetCell(int x, int y, MapCell cell);
    [[nodiscard]] MapCell Cell(int x, int y) const;
    void AddStatic(const StaticPlacement& placement);

    [[nodiscard]] MapBlock Block(int blockNumber) const;

    [[nodiscard]] Bytes MapBytes() const;
    // The statics index (one entry per written block) and data.
    [[nodiscard]] CIndexedFileWriter StaticsFiles() const;

private:
    [[nodiscard]] size_t CellIndex(int x, int y) const;

    int m_heightInBlocks;
    int m_writtenWidth;
    std::vector<MapCell> m_cells;
    std::vector<std::vector<StaticPlacement>> m_staticsByBlock;
};

} // namespace sampledata
