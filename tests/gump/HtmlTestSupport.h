#pragma once

// A small Unicode font for the HTML tests, installed as fonts 0, 1 and 2: every printable ASCII character
// is a solid block 5 wide and 8 high, 4 rows below the line top, so its advance is 6; '.' is a single pixel
// on row 11 (advance 2). The space is 8 wide (the engine's default).

#include "data/UnicodeFont.h"
#include "gump/PixelBlock.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace htmltest
{

inline std::vector<uint8_t> BlockFont()
{
    std::vector<uint8_t> out(kUnicodeOffsetTableBytes, 0);
    const auto add = [&](char16_t unit, uint8_t width, uint8_t yOffset, std::vector<uint8_t> rows)
    {
        const auto offset = static_cast<uint32_t>(out.size());
        for (int i = 0; i < 4; ++i)
            out[size_t(unit) * 4 + size_t(i)] = static_cast<uint8_t>(offset >> (8 * i));
        out.push_back(0);
        out.push_back(yOffset);
        out.push_back(width);
        out.push_back(static_cast<uint8_t>(rows.size()));
        out.insert(out.end(), rows.begin(), rows.end());
    };
    for (char16_t unit = u'!'; unit <= u'~'; ++unit)
        if (unit != u'.')
            add(unit, 5, 4, std::vector<uint8_t>(8, 0xF8));
    add(u'.', 1, 11, {0x80});
    return out;
}

constexpr uint16_t kInk = 0x7FFF;

// The block font as fonts 0-2 for the life of the fixture; the engine's state is put back afterwards.
class HtmlFontFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_font = BlockFont();
        for (int n = 0; n < kUnicodeFontCount; ++n)
            SetUnicodeFontForTests(n, n <= 2 ? std::span<const uint8_t>(m_font) : std::span<const uint8_t>());
        ResetUnicodeFontStateForTests();
    }
    void TearDown() override
    {
        FreeUnicodeFonts();
        ResetUnicodeFontStateForTests();
    }

    std::vector<uint8_t> m_font;
};

// The columns that hold ink in each 18-pixel line band of a picture: {first, last} per band, {-1, -1} for an
// empty band.
struct InkSpan
{
    int32_t first = -1;
    int32_t last = -1;
    friend bool operator==(const InkSpan&, const InkSpan&) = default;
};

inline std::vector<InkSpan> LineInk(const PixelBlock& block, int32_t lines)
{
    std::vector<InkSpan> spans(static_cast<size_t>(lines));
    for (int32_t line = 0; line < lines; ++line)
        for (int32_t y = line * 18; y < std::min<int32_t>(line * 18 + 18, block.height); ++y)
            for (int32_t x = 0; x < block.width; ++x)
            {
                if (block.At(x, y) == 0)
                    continue;
                InkSpan& span = spans[size_t(line)];
                span.first = span.first < 0 ? x : std::min(span.first, x);
                span.last = std::max(span.last, x);
            }
    return spans;
}

inline void PrintTo(const InkSpan& span, std::ostream* out)
{
    *out << "{" << span.first << ", " << span.last << "}";
}

} // namespace htmltest
