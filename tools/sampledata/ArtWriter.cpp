/*
 * Encodes 16-bit pictures in three layouts: land as the bare pixels of a diamond, statics as
 * skip-and-count runs per row, and textures as plain texels. Only statics treat colour 0 as
 * transparent; the other two store it like any other value.
 */
#include "sampledata/ArtWriter.h"

namespace sampledata
{

Bytes EncodeLandArt(const CImage16& picture)
{
    Bytes bytes;
    bytes.reserve(kLandPixelCount * 2);
    CByteWriter writer(bytes);
    for (int r = 0; r < kLandSize; ++r)
        for (int i = 0; i < LandRowLength(r); ++i)
            writer.Put16(picture.At(LandRowStart(r) + i, r));
    return bytes;
}

Bytes EncodeStaticArt(const CImage16& picture)
{
    const int width = picture.Width();
    const int height = picture.Height();
    // Rows are built in their own buffer because their total size and offsets must be written
    // ahead of them.
    Bytes rows;
    CByteWriter rowWriter(rows);
    std::vector<uint16_t> offsets;
    for (int y = 0; y < height; ++y)
    {
        // Offsets count 16-bit units, half the byte size, and must fit in 16 bits themselves.
        offsets.push_back(static_cast<uint16_t>(rows.size() / 2));
        int previousEnd = 0;
        int x = 0;
        while (x < width)
        {
            if (picture.At(x, y) == 0)
            {
                ++x;
                continue;
            }
            int end = x;
            while (end < width && picture.At(end, y) != 0)
                ++end;
            // The skip is measured from the end of the previous run: pixels in columns 2-3 and 6
            // give the pairs (2, 2) and (2, 1).
            rowWriter.Put16(static_cast<uint16_t>(x - previousEnd));
            rowWriter.Put16(static_cast<uint16_t>(end - x));
            for (int column = x; column < end; ++column)
                rowWriter.Put16(picture.At(column, y));
            previousEnd = end;
            x = end;
        }
        // An empty row consists of this closing pair alone, so it still has a valid offset.
        rowWriter.Put16(0);
        rowWriter.Put16(0);
    }
    Bytes bytes;
    CByteWriter writer(bytes);
    writer.Put32(static_cast<uint32_t>(rows.size()));
    writer.Put16(static_cast<uint16_t>(width));
    writer.Put16(static_cast<uint16_t>(height));
    for (const uint16_t offset : offsets)
        writer.Put16(offset);
    writer.PutBytes(rows);
    return bytes;
}

TextureRecord EncodeTexture(const CImage16& picture)
{
    TextureRecord record;
    record.extra = picture.Width() == 128 ? 1 : 0;
    CByteWriter writer(record.bytes);
    for (const uint16_t texel : picture.Pixels())
        writer.Put16(texel);
    return record;
}

} // namespace sampledata
