/*
 * Turns sparse maps into fixed-size binary tables in which a record's position stands for its key.
 * Both encoders therefore loop over the whole key range instead of the map, and a missing key
 * still takes up a full record. Keys past the range are never looked up and so leave no trace.
 */
#include "sampledata/AnimDataWriter.h"

namespace sampledata
{

Bytes EncodeAnimData(const std::map<uint16_t, AnimDataEntry>& entries)
{
    constexpr int kRecordCount = 16384;
    Bytes bytes;
    bytes.reserve(2048 * (4 + 8 * 68));
    CByteWriter writer(bytes);
    for (int graphic = 0; graphic < kRecordCount; ++graphic)
    {
        // A header opens each group of 8 records, so record g starts at byte 4 * (g / 8 + 1) + 68
        // * g; record 9 is at 8 + 612 = 620.
        if (graphic % 8 == 0)
            writer.Put32(0);
        const auto found = entries.find(static_cast<uint16_t>(graphic));
        if (found == entries.end())
        {
            for (int i = 0; i < 64; ++i)
                writer.Put8(0);
            writer.Put8(0); // current frame
            writer.Put8(0); // frame count
            writer.Put8(0); // interval
            writer.Put8(0); // start offset
            continue;
        }
        const AnimDataEntry& entry = found->second;
        // Short lists are padded with zeros and entries past the 64th dropped; the frame count
        // below is capped to match.
        for (size_t i = 0; i < 64; ++i)
            writer.Put8(i < entry.frameOffsets.size() ? static_cast<uint8_t>(entry.frameOffsets[i]) : 0);
        writer.Put8(0);
        writer.Put8(static_cast<uint8_t>(entry.frameOffsets.size() < 64 ? entry.frameOffsets.size() : 64));
        writer.Put8(entry.interval);
        writer.Put8(entry.startOffset);
    }
    return bytes;
}

Bytes EncodeAnimInfo(const std::map<uint16_t, AnimInfoEntry>& entries)
{
    Bytes bytes;
    CByteWriter writer(bytes);
    for (uint16_t body = 0; body < 1000; ++body)
    {
        const auto found = entries.find(body);
        const AnimInfoEntry entry = found == entries.end() ? AnimInfoEntry{} : found->second;
        writer.Put8(static_cast<uint8_t>(entry.walkFrames));
        writer.Put8(static_cast<uint8_t>(entry.runFrames));
    }
    return bytes;
}

} // namespace sampledata
