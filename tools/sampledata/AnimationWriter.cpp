/*
 * Packs palette-indexed frames into one group, coding each picture row as runs of opaque pixels
 * and leaving the transparent ones out. The frame offsets come before the frames but depend on
 * their encoded sizes, so they are reserved as zeros and patched as each frame begins.
 */
#include "sampledata/AnimationWriter.h"

namespace sampledata
{

Bytes EncodeAnimationGroup(const AnimationPalette& palette, const std::vector<AnimationFrame>& frames)
{
    Bytes bytes;
    CByteWriter writer(bytes);
    for (const uint16_t colour : palette)
        writer.Put16(colour);
    writer.Put32(static_cast<uint32_t>(frames.size()));
    const size_t offsetTable = writer.Size();
    for (size_t i = 0; i < frames.size(); ++i)
        writer.Put32(0);
    for (size_t i = 0; i < frames.size(); ++i)
    {
        const AnimationFrame& frame = frames[i];
        const int width = frame.picture.Width();
        const int height = frame.picture.Height();
        // The 512 bytes taken off are the palette's 256 colours of two bytes; a lone frame gets
        // offset 8, just past the count and its own table entry.
        writer.Patch32(offsetTable + 4 * i, static_cast<uint32_t>(writer.Size() - 512));
        writer.Put16(static_cast<uint16_t>(frame.centreX));
        writer.Put16(static_cast<uint16_t>(frame.centreY));
        writer.Put16(static_cast<uint16_t>(width));
        writer.Put16(static_cast<uint16_t>(height));
        for (int y = 0; y < height; ++y)
        {
            int x = 0;
            while (x < width)
            {
                if (frame.picture.At(x, y) == 0)
                {
                    ++x;
                    continue;
                }
                int end = x;
                // The header holds the length in 12 bits, so a longer run is split and its rest
                // becomes the next run.
                while (end < width && end - x < 0xFFF && frame.picture.At(end, y) != 0)
                    ++end;
                // Rows count upward from the anchor as negatives: with height 10 and centreY 0,
                // the bottom row y = 9 gives -1.
                writer.Put32(AnimationRunHeader(x - frame.centreX, y - frame.centreY - height, end - x));
                for (int column = x; column < end; ++column)
                    writer.Put8(frame.picture.At(column, y));
                x = end;
            }
        }
        writer.Put32(kAnimationRunEnd);
    }
    return bytes;
}

} // namespace sampledata
