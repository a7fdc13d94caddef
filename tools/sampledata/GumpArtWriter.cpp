/*
 * Packs a picture row by row into runs of equal colour. Runs are gathered in a separate buffer
 * because the offset table, which goes first, is known only once all rows are packed.
 */
#include "sampledata/GumpArtWriter.h"

namespace sampledata
{

GumpArtRecord EncodeGumpArt(const CImage16& picture)
{
    const int width = picture.Width();
    const int height = picture.Height();
    Bytes runs;
    CByteWriter runWriter(runs);
    std::vector<uint32_t> offsets;
    for (int y = 0; y < height; ++y)
    {
        // The table itself takes one unit per row: with 2 rows and a single run in the first, the
        // offsets are 2 and 3.
        offsets.push_back(static_cast<uint32_t>(height + runs.size() / 4));
        int x = 0;
        while (x < width)
        {
            const uint16_t colour = picture.At(x, y);
            int end = x;
            // A run's length has 16 bits, so longer stretches are split.
            while (end < width && end - x < 0xFFFF && picture.At(end, y) == colour)
                ++end;
            runWriter.Put32(static_cast<uint32_t>(end - x) << 16 | colour);
            x = end;
        }
    }
    GumpArtRecord record;
    record.extra = static_cast<uint32_t>(width) << 16 | static_cast<uint32_t>(height);
    CByteWriter writer(record.bytes);
    for (const uint32_t offset : offsets)
        writer.Put32(offset);
    writer.PutBytes(runs);
    return record;
}

} // namespace sampledata
