#pragma once

#include "sampledata/ByteWriter.h"
#include "sampledata/GlyphSource.h"

namespace sampledata
{

inline constexpr int kAsciiFontSlots = 25;
inline constexpr int kPresentAsciiFonts = 10; // fonts 0..9; the others are stored as absent

// "fonts.mul": 25 fonts of 224 glyph records {u8 width, u8 height, u8 baseline offset, width x height
// 15-bit pixels}, each font a present byte first. Fonts 0..9 hold codes 32..126 and the Latin-1 codes the
// source draws; their colours are grey shades (hued by grey-only fonts) or warm tints.
[[nodiscard]] Bytes EncodeAsciiFonts(const CGlyphSource& source);

// A "unifont" file: 65536 offsets, then glyph records {s8 x offset, s8 y offset, u8 width, u8 height,
// rows of ceil(width / 8) bytes, leftmost pixel in the top bit}.
[[nodiscard]] Bytes EncodeUnicodeFont(const CGlyphSource& source);
// The small font: the built-in 5x7 shapes at their own size.
[[nodiscard]] Bytes EncodeSmallUnicodeFont();

} // namespace sampledata
