#pragma once

#include "sampledata/ByteWriter.h"

#include <array>

namespace sampledata
{

constexpr int kHueCount = 3000;
constexpr size_t kHuesFileSize = 265500;

// The 32-colour ramp of hue number n (1..3000), dark to light. Every colour is a valid, non-zero 555 colour.
[[nodiscard]] std::array<uint16_t, 32> HueRamp(int hueNumber);

// "hues.mul": 375 groups of a 4-byte header and 8 entries {32 colours, uint16 table start, uint16 table end,
// char name[20]}.
[[nodiscard]] Bytes EncodeHues();

// "palette.mul": 256 RGB triples of bytes.
[[nodiscard]] Bytes EncodePalette();

} // namespace sampledata
