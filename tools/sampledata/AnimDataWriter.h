#pragma once

#include "sampledata/ByteWriter.h"

#include <map>

namespace sampledata
{

// The frame cycle of one animated static graphic.
struct AnimDataEntry
{
    std::vector<int8_t> frameOffsets; // at most 64, added to the graphic
    uint8_t interval = 1;
    uint8_t startOffset = 0;
};

// "animdata.mul": 2048 blocks of a 4-byte header and 8 records of 68 bytes {int8 offsets[64], uint8 current
// frame, uint8 frame count, uint8 interval, uint8 start offset}; record g belongs to static graphic g.
[[nodiscard]] Bytes EncodeAnimData(const std::map<uint16_t, AnimDataEntry>& entries);

// Frames per walking step and per running step of one body.
struct AnimInfoEntry
{
    int8_t walkFrames = 4;
    int8_t runFrames = 2;
};

// "animinfo.mul": 1000 records of two signed bytes, bodies 0..999; bodies not given get the default.
[[nodiscard]] Bytes EncodeAnimInfo(const std::map<uint16_t, AnimInfoEntry>& entries);

} // namespace sampledata
