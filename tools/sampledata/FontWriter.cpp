/*
 * Turns glyph bitmaps into two font formats. The ASCII fonts are one stream of coloured glyph
 * records in code order, so every code needs a record even when it has no shape. The Unicode fonts
 * start with a table of offsets that is filled in as the 1-bit glyph records are appended behind
 * it. Both trim each glyph to its lit pixels first and store where the trimmed shape sits relative
 * to the line.
 */
#include "sampledata/FontWriter.h"

#include "sampledata/Painter.h"

#include <algorithm>
#include <functional>

namespace sampledata
{

namespace
{

// One 4-byte offset for each 16-bit code unit; the glyph records begin right after it.
constexpr size_t kOffsetTableBytes = 65536 * 4;
// The line's top lies this many rows above a cell's first row, so that the cell's baseline falls on the
// underline row 14 of an 18-row line.
constexpr int kUnicodeTopMargin = 1;

// A rectangle whose edges are all inclusive; the default one is empty.
struct Bounds
{
    int left = 0;
    int right = -1;
    int top = 0;
    int bottom = -1;
    [[nodiscard]] bool Empty() const { return right < left; }
};

Bounds LitBounds(const GlyphBitmap& glyph)
{
    // Starts inside out, so the first lit pixel sets all four edges and a glyph without lit pixels
    // stays Empty().
    Bounds b{glyph.width, -1, glyph.height, -1};
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x)
            if (glyph.At(x, y))
            {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

// The colour of a lit pixel in row y (0 at the glyph's top) of a glyph of height rows, for one font.
uint16_t FontColour(int font, int y, int height)
{
    // Falls from 30 in the top row to 20 in the last one; the test keeps a one-row glyph from
    // dividing by zero.
    const int level = 30 - (height > 1 ? (y * 10) / (height - 1) : 0); // light at the top
    switch (font)
    {
    case 4:
        return Rgb(level, level * 4 / 5, level / 3); // gold
    case 5:
        return Rgb(level, level / 3, level / 4); // red
    case 6:
        return Rgb(level, level, level / 2); // pale yellow
    case 8:
        return Rgb(level, level * 3 / 4, level); // violet
    default:
        return Rgb(level, level, level); // grey: hues recolour it in every mode
    }
}

bool HasShadow(int font)
{
    return font == 1 || font == 3 || font == 5 || font == 9;
}

void PutAsciiGlyph(CByteWriter& out, const std::optional<GlyphBitmap>& glyph, int font, int code)
{
    if (code == ' ')
    {
        // An empty glyph of four columns.
        out.Put8(4);
        out.Put8(1);
        out.Put8(0);
        for (int i = 0; i < 4; ++i)
            out.Put16(0);
        return;
    }
    const Bounds b = glyph ? LitBounds(*glyph) : Bounds{};
    // A code without a shape still takes three zero bytes, or all later codes would shift.
    if (!glyph || b.Empty())
    {
        out.Put8(0);
        out.Put8(0);
        out.Put8(0);
        return;
    }
    const int shadow = HasShadow(font) ? 1 : 0;
    // Glyphs that end above the baseline, such as a hyphen, are extended down to it, so the
    // baseline offset cannot become negative.
    const int bottom = std::max(b.bottom, glyph->baselineRow);
    const int width = b.right - b.left + 1 + 1 + shadow; // one column of spacing
    const int height = bottom - b.top + 1 + shadow;
    // Counts the rows below the baseline row: with the baseline at row 13 and a descender down to
    // row 15 it is 2, or 3 with a shadow.
    const int baseline = bottom + shadow - glyph->baselineRow;
    out.Put8(static_cast<uint8_t>(width));
    out.Put8(static_cast<uint8_t>(height));
    out.Put8(static_cast<uint8_t>(baseline));
    // Takes record coordinates, which may lie outside the glyph: the spacing column, the shadow's
    // row and column, and -1 from the shadow test below.
    const auto lit = [&](int x, int y)
    {
        const int gx = b.left + x;
        const int gy = b.top + y;
        return gx >= b.left && gx <= b.right && gy >= 0 && gy < glyph->height && glyph->At(gx, gy);
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // A lit pixel wins over the shadow, which falls one pixel right and down; the shadow's
            // 1 is nearly black yet differs from the 0 of an unlit pixel.
            uint16_t pixel = 0;
            if (lit(x, y))
                pixel = FontColour(font, y, height);
            else if (shadow != 0 && lit(x - 1, y - 1))
                pixel = 1;
            out.Put16(pixel);
        }
}

void PutUnicodeGlyph(Bytes& bytes, char16_t unit, const GlyphBitmap& glyph, int topMargin)
{
    const Bounds b = LitBounds(glyph);
    // The table entry stays 0, which no real glyph can have because the records start behind the
    // table.
    if (b.Empty())
        return;
    const auto offset = static_cast<uint32_t>(bytes.size());
    // The entry is patched in place, low byte first, while the record itself goes to the end of
    // the same buffer.
    for (int i = 0; i < 4; ++i)
        bytes[size_t(unit) * 4 + size_t(i)] = static_cast<uint8_t>(offset >> (8 * i));
    CByteWriter out(bytes);
    const int width = b.right - b.left + 1;
    const int height = b.bottom - b.top + 1;
    out.Put8(static_cast<uint8_t>(b.left));
    out.Put8(static_cast<uint8_t>(b.top + topMargin));
    out.Put8(static_cast<uint8_t>(width));
    out.Put8(static_cast<uint8_t>(height));
    for (int y = b.top; y <= b.bottom; ++y)
        for (int byte = 0; byte < (width + 7) / 8; ++byte)
        {
            // A row 9 pixels wide takes two bytes; the check against the right edge leaves the 7
            // spare bits at 0 instead of reading past the row.
            uint8_t bits = 0;
            for (int bit = 0; bit < 8; ++bit)
            {
                const int x = b.left + byte * 8 + bit;
                if (x <= b.right && glyph.At(x, y))
                    bits = static_cast<uint8_t>(bits | (0x80 >> bit));
            }
            out.Put8(bits);
        }
}

// Ranges include both ends and must stay below 0x10000, since the table is indexed by a 16-bit
// unit.
Bytes EncodeUnicode(const std::vector<std::pair<char32_t, char32_t>>& ranges,
                    const std::function<std::optional<GlyphBitmap>(char32_t)>& glyphOf, int topMargin)
{
    Bytes bytes(kOffsetTableBytes, 0);
    for (const auto& [first, last] : ranges)
        for (char32_t c = first; c <= last; ++c)
            if (const std::optional<GlyphBitmap> glyph = glyphOf(c))
                PutUnicodeGlyph(bytes, static_cast<char16_t>(c), *glyph, topMargin);
    return bytes;
}

} // namespace

Bytes EncodeAsciiFonts(const CGlyphSource& source)
{
    Bytes bytes;
    CByteWriter out(bytes);
    for (int font = 0; font < kAsciiFontSlots; ++font)
    {
        // An absent font is just its zero present byte, with no glyph records.
        if (font >= kPresentAsciiFonts)
        {
            out.Put8(0);
            continue;
        }
        out.Put8(1);
        for (int code = 32; code < 256; ++code)
            PutAsciiGlyph(out, source.Get(static_cast<char32_t>(code)), font, code);
    }
    return bytes;
}

Bytes EncodeUnicodeFont(const CGlyphSource& source)
{
    return EncodeUnicode(
        source.Ranges(), [&source](char32_t c) { return source.Get(c); }, kUnicodeTopMargin);
}

Bytes EncodeSmallUnicodeFont()
{
    // The 5x7 cell's baseline (row 6) also falls on row 14 of the line.
    return EncodeUnicode(
        {{0x21, 0x7E}, {0xC0, 0xFF}}, [](char32_t c) { return CGlyphSource::BuiltIn(c, 1); }, 14 - 6);
}

} // namespace sampledata
