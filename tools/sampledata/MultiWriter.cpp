/*
 * Packs pieces in the order given, with no header or count, so an empty list gives an empty
 * record; negative offsets keep their two's-complement bits.
 */
#include "sampledata/MultiWriter.h"

namespace sampledata
{

Bytes EncodeMulti(const std::vector<MultiPiece>& pieces)
{
    Bytes bytes;
    CByteWriter writer(bytes);
    for (const MultiPiece& piece : pieces)
    {
        writer.Put16(piece.graphic);
        writer.Put16(static_cast<uint16_t>(piece.x));
        writer.Put16(static_cast<uint16_t>(piece.y));
        writer.Put16(static_cast<uint16_t>(piece.z));
        writer.Put32(piece.flags);
    }
    return bytes;
}

} // namespace sampledata
