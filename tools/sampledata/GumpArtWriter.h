#pragma once

#include "sampledata/ByteWriter.h"
#include "sampledata/Painter.h"

namespace sampledata
{

struct GumpArtRecord
{
    Bytes bytes;
    uint32_t extra = 0; // width << 16 | height
};

// Gump art: one uint32 row offset per row (in 4-byte units from the record's start), then per row uint32
// runs (colour in the low 16 bits, length in the high 16 bits) that together cover the width.
[[nodiscard]] GumpArtRecord EncodeGumpArt(const CImage16& picture);

} // namespace sampledata
