/*
 * Holds one facet's terrain cells and statics in memory and encodes them as 8 x 8 blocks. Cells
 * and statics are set first, in facet coordinates; the encoders then walk the blocks in number
 * order, down each block column and then on to the next. Only the leftmost part of the facet, up
 * to the written width, is kept.
 */
#include "sampledata/MapWriter.h"

namespace sampledata
{

Bytes EncodeMapBlock(const MapBlock& block)
{
    Bytes bytes;
    bytes.reserve(kMapBlockSize);
    CByteWriter writer(bytes);
    writer.Put32(0);
    // The cells must already be in row order within the block, as Block() delivers them.
    for (const MapCell& cell : block)
    {
        writer.Put16(cell.graphic);
        writer.Put8(static_cast<uint8_t>(cell.z));
    }
    return bytes;
}

Bytes EncodeStaticsBlock(const std::vector<StaticPlacement>& statics)
{
    Bytes bytes;
    CByteWriter writer(bytes);
    for (const StaticPlacement& placement : statics)
    {
        writer.Put16(placement.graphic);
        // Only the position within the block is stored: x 13 becomes 5, and the block number
        // supplies the rest.
        writer.Put8(static_cast<uint8_t>(placement.x & 7));
        writer.Put8(static_cast<uint8_t>(placement.y & 7));
        writer.Put8(static_cast<uint8_t>(placement.z));
        writer.Put16(placement.hue);
    }
    return bytes;
}

// Both sizes are rounded down to whole blocks, so a written width of 20 keeps 16 columns. The
// arrays are sized from the first two members, which must therefore be declared before them.
CFacetWriter::CFacetWriter(int facetHeight, int writtenWidth)
    : m_heightInBlocks(facetHeight / 8), m_writtenWidth(writtenWidth / 8 * 8),
      m_cells(size_t(m_writtenWidth) * m_heightInBlocks * 8),
      m_staticsByBlock(size_t(m_writtenWidth / 8) * m_heightInBlocks)
{
}

size_t CFacetWriter::CellIndex(int x, int y) const
{
    // Cells are stored column by column, unlike the row order within an encoded block.
    return size_t(x) * m_heightInBlocks * 8 + y;
}

void CFacetWriter::SetCell(int x, int y, MapCell cell)
{
    // Positions outside the written area are ignored, so callers may draw across its edges.
    if (x >= 0 && y >= 0 && x < m_writtenWidth && y < m_heightInBlocks * 8)
        m_cells[CellIndex(x, y)] = cell;
}

MapCell CFacetWriter::Cell(int x, int y) const
{
    if (x >= 0 && y >= 0 && x < m_writtenWidth && y < m_heightInBlocks * 8)
        return m_cells[CellIndex(x, y)];
    return {};
}

void CFacetWriter::AddStatic(const StaticPlacement& placement)
{
    if (placement.x < 0 || placement.y < 0 || placement.x >= m_writtenWidth ||
        placement.y >= m_heightInBlocks * 8)
        return;
    m_staticsByBlock[BlockNumber(placement.x, placement.y)].push_back(placement);
}

MapBlock CFacetWriter::Block(int blockNumber) const
{
    MapBlock block{};
    // With 2 blocks per column, block 3 is the second block of the second column.
    const int blockX = blockNumber / m_heightInBlocks;
    const int blockY = blockNumber % m_heightInBlocks;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            block[y * 8 + x] = Cell(blockX * 8 + x, blockY * 8 + y);
    return block;
}

Bytes CFacetWriter::MapBytes() const
{
    Bytes bytes;
    bytes.reserve(m_staticsByBlock.size() * kMapBlockSize);
    for (size_t block = 0; block < m_staticsByBlock.size(); ++block)
    {
        const Bytes encoded = EncodeMapBlock(Block(static_cast<int>(block)));
        bytes.insert(bytes.end(), encoded.begin(), encoded.end());
    }
    return bytes;
}

CIndexedFileWriter CFacetWriter::StaticsFiles() const
{
    CIndexedFileWriter files;
    // Reserved up front, so that blocks without statics at the end also get their "no record"
    // entries.
    files.Reserve(static_cast<uint32_t>(m_staticsByBlock.size()));
    for (size_t block = 0; block < m_staticsByBlock.size(); ++block)
        if (!m_staticsByBlock[block].empty())
            files.Put(static_cast<uint32_t>(block), EncodeStaticsBlock(m_staticsByBlock[block]));
    return files;
}

} // namespace sampledata
