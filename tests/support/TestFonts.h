#pragma once

#include "data/AsciiFont.h"

#include <cstdint>
#include <vector>

namespace testsupport
{

// Glyph size of the block fonts: every code 32..255 is a solid grey block this size (the space is empty),
// so a text of n characters measures n x 6 by 15 pixels in every font.
inline constexpr int32_t kBlockGlyphWidth = 6;
inline constexpr int32_t kBlockGlyphHeight = 15;

// A narrower glyph width may be asked for (the height stays).
inline void LoadBlockFonts(int32_t glyphWidth = kBlockGlyphWidth)
{
    std::vector<uint8_t> bytes;
    for (int font = 0; font < kAsciiFontCount; ++font)
    {
        bytes.push_back(1);
        for (int code = 32; code < 256; ++code)
        {
            bytes.insert(bytes.end(),
                         {static_cast<uint8_t>(glyphWidth), static_cast<uint8_t>(kBlockGlyphHeight), 0});
            const uint16_t pixel = code == ' ' ? 0 : 0x4210;
            for (int32_t i = 0; i < glyphWidth * kBlockGlyphHeight; ++i)
            {
                bytes.push_back(static_cast<uint8_t>(pixel & 0xFF));
                bytes.push_back(static_cast<uint8_t>(pixel >> 8));
            }
        }
    }
    LoadAsciiFontsFromBytes(bytes);
}

} // namespace testsupport
