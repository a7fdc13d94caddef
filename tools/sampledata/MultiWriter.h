#pragma once

#include "sampledata/ByteWriter.h"

namespace sampledata
{

// One piece of a multi: a static graphic at an offset from the multi's position; flags 1 shows it.
struct MultiPiece
{
    uint16_t graphic = 0;
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
    uint32_t flags = 1;
};

// A multi record: 12 bytes per piece {int16 graphic, int16 x, int16 y, int16 z, uint32 flags}; the first
// piece is the multi's own.
[[nodiscard]] Bytes EncodeMulti(const std::vector<MultiPiece>& pieces);

} // namespace sampledata
