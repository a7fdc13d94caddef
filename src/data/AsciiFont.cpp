/*
 * Keeps the bitmap fonts of "fonts.mul" in a table of slots, and measures, wraps and draws 8-bit
 * text with them. InitAsciiFonts fills the table and has to run before text can appear; the text
 * functions then look a font up by number and treat an empty slot as an absent font. Wrapped
 * measuring, caret placement and wrapped drawing share one line splitter, so they agree on where
 * lines end, and glyphs reach the target through a single clipped routine. The last part is
 * independent of the fonts: it fills, draws and copies pixels in 16-bit bitmaps that carry their
 * size in their first two words.
 */
#include "data/AsciiFont.h"

#include "app/OptionTables.h"
#include "core/DataDirectory.h"
#include "core/FileManager.h"
#include "core/Log.h"
#include "platform/MessageBox.h"
#include "render/PixelFormat.h"
#include "render/SpanRoutines.h"

#include <algorithm>
#include <cstdio>
#include <string>

// Each slot owns its font; a null slot means the font is absent.
std::array<std::unique_ptr<AsciiFont>, kAsciiFontCount> g_asciiFonts;

namespace
{

constexpr const char* kFontsFileName = "fonts.mul";
// Applied to fonts 0 to 8 after loading; the fonts from 9 on keep the default mode 0.
constexpr std::array<int32_t, 9> kStartupHueModes = {1, 1, 1, 1, 0, 0, 0, 1, 0};
constexpr int32_t kMaxIndent = 256;

// One flag serves all fonts, so after the first report a different missing font stays silent too.
bool g_missingFontReported = false;
// While empty, the "ShadedFonts" option decides.
std::optional<bool> g_shadedFontsForTests;

// A number out of range and an empty slot both give null, so callers need a single test.
const AsciiFont* FontAt(int font)
{
    if (font < 0 || font >= kAsciiFontCount)
        return nullptr;
    return g_asciiFonts[static_cast<size_t>(font)].get();
}

// A glyph of width 0 counts as absent, although its record exists in the table.
const AsciiGlyph* GlyphOf(const AsciiFont& font, int code)
{
    if (code < kFirstAsciiGlyphCode || code > 255)
        return nullptr;
    const AsciiGlyph& glyph = font.glyphs[static_cast<size_t>(code - kFirstAsciiGlyphCode)];
    return glyph.width == 0 ? nullptr : &glyph;
}

// The code is a byte, so the largest slot is 255 - 32 = 223, the last one in the table, and only
// the lower bound needs a test. A null font measures as 0 wide.
int32_t WidthOf(const AsciiFont* font, uint8_t code)
{
    if (font == nullptr || code < kFirstAsciiGlyphCode)
        return 0;
    return font->glyphs[static_cast<size_t>(code - kFirstAsciiGlyphCode)].width;
}

void ReportMissingFont(int font)
{
    if (g_missingFontReported)
        return;
    g_missingFontReported = true;
    LogError("Missing Font! (font %d); further texts in absent fonts are not drawn", font);
    platform::ShowMessageBox("Error", "Missing Font!");
}

bool IsShadedFonts()
{
    if (g_shadedFontsForTests)
        return *g_shadedFontsForTests;
    return GetToggleOptionInEffect(u"ShadedFonts") != 0;
}

// Subtracts the amount from each channel but never goes below 1, because a pixel of 0 would read
// as transparent. With amount 3, a channel of 10 becomes 7, while 4, 2 and 0 all become 1.
uint16_t Darken(uint16_t pixel, uint32_t amount)
{
    const auto channel = [amount](uint32_t c) { return c > amount + 1 ? c - amount : 1u; };
    return MakePixel(channel(RedOf(pixel)), channel(GreenOf(pixel)), channel(BlueOf(pixel)));
}

struct DrawFlags
{
    bool shaded = false;
    bool use565 = false;
};

// Public drawing calls read the flags once and pass them down, so a whole text is drawn with the
// same settings.
DrawFlags CurrentFlags()
{
    return {IsShadedFonts(), IsUse565()};
}

// The clip held to the target's columns and rows.
Rectangle HoldClip(const CDrawTarget& target, const Rectangle& clip)
{
    return IntersectRect(clip, target.Bounds());
}

// Draws one glyph with its baseline at y and returns the advance, or 0 when the glyph is empty or
// does not fit across the clip. The lowest row lands at y plus the baseline offset: with y = 100,
// height 12 and offset 2, the rows run from 91 to 102.
int32_t DrawGlyph(const AsciiFont& font, int32_t x, int32_t y, uint16_t hue, int code,
                  const CDrawTarget& target, const Rectangle& clip, DrawFlags flags)
{
    const AsciiGlyph* glyph = GlyphOf(font, code);
    if (glyph == nullptr)
        return 0;
    const int32_t width = glyph->width;
    const int32_t height = glyph->height;
    const int32_t top =
        y + font.baselineOffsets[static_cast<size_t>(code - kFirstAsciiGlyphCode)] - height + 1;
    // Sideways a glyph is drawn whole or not at all, while rows above or below the clip are
    // dropped one by one further down. The right edge is exclusive, so a glyph whose last column
    // is clip.right - 1 still fits.
    if (x < clip.left || x + width - 1 >= clip.right)
        return 0;
    SpanRoutine routine = CopyRowTransparent;
    if (hue != 0)
    {
        // Hues count from 1, with 0 meaning the font's own colours, so hue 1 selects entry 0. The
        // row routines take no hue argument, which is why the entry must be set before they run.
        SetCurrentHueEntry(uint32_t{hue} - 1);
        routine = font.hueMode == 1 ? HueGlyphRow : HueRow;
    }
    // Wide enough for any loaded glyph, since the file stores the width in one byte.
    std::array<uint16_t, 256> shadedRow{};
    int32_t drawnRows = 0;
    for (int32_t r = 0; r < height; ++r)
    {
        const int32_t py = top + r;
        if (py < clip.top || py >= clip.bottom)
            continue;
        const uint16_t* source = glyph->pixels.data() + size_t(r) * size_t(width);
        if (flags.shaded)
        {
            // Shading deepens by one step every two rows: the first rows darken by 0, 1, 1, 2, 2.
            // Rows outside the clip are not counted, so a glyph cut at the top begins its gradient
            // at the first visible row.
            const auto amount = static_cast<uint32_t>((drawnRows + 1) / 2);
            for (int32_t c = 0; c < width; ++c)
                shadedRow[size_t(c)] = source[c] == 0 ? uint16_t{0} : Darken(source[c], amount);
            source = shadedRow.data();
        }
        ++drawnRows;
        int32_t count = width;
        int32_t skip = 0;
        // Run may shorten the count and set a skip; the source has to advance by that skip to stay
        // aligned with the destination.
        uint16_t* destination = target.Run(x, py, count, skip);
        if (destination == nullptr)
            continue;
        routine(destination, source + skip, count);
        // The conversion follows the row routine because hueing works on the 555 pixels. Only
        // pixels the glyph covers are converted; the background seen through transparent ones was
        // not written here and must keep its value.
        if (flags.use565)
            for (int32_t i = 0; i < count; ++i)
                if (source[skip + i] != 0)
                    destination[i] = Convert555To565(destination[i]);
    }
    return width;
}

// Returns the pen after the last glyph drawn. An advance of 0 ends the text, so a control code, an
// empty glyph or a glyph that does not fit between the clip's sides also stops everything after
// it.
int32_t DrawBytes(const AsciiFont& font, int32_t x, int32_t y, uint16_t hue, const std::string& bytes,
                  const CDrawTarget& target, const Rectangle& clip, DrawFlags flags)
{
    for (const char byte : bytes)
    {
        const int32_t advance = DrawGlyph(font, x, y, hue, static_cast<uint8_t>(byte), target, clip, flags);
        if (advance == 0)
            break;
        x += advance;
    }
    return x;
}

struct LineBox
{
    int32_t width = 0;
    int32_t height = 0;
    // The same value MeasureBytes gives for an empty line, where up is 0 and the ascent is up - 1.
    int32_t ascent = -1;
};

// Finds the tallest part above and below the baseline separately, so glyphs with different offsets
// share one line. Height 12 with offset 2 gives up 10 and down 2, hence line height 12 and ascent
// 9; drawing at top + 9 puts that glyph's first row exactly at the top. Codes below 32 are
// ignored.
LineBox MeasureBytes(const AsciiFont& font, const char* text, size_t length)
{
    int32_t width = 0;
    int32_t up = 0;
    int32_t down = 0;
    for (size_t i = 0; i < length; ++i)
    {
        const auto code = static_cast<uint8_t>(text[i]);
        if (code < kFirstAsciiGlyphCode)
            continue;
        const auto slot = static_cast<size_t>(code - kFirstAsciiGlyphCode);
        const AsciiGlyph& glyph = font.glyphs[slot];
        width += glyph.width;
        up = std::max(up, int32_t{glyph.height} - font.baselineOffsets[slot]);
        down = std::max(down, font.baselineOffsets[slot]);
    }
    return {width, up + down, up - 1};
}

struct WrappedLine
{
    std::string bytes;
    size_t start = 0; // index of its first byte in the whole text (without indent)
};

// Splits the text greedily into lines no wider than width, breaking at the last usable space or,
// without one, before the glyph that overflows. With glyphs 10 wide and width 30, "ab cd" becomes
// "ab" starting at 0 and "cd" starting at 3. An empty text gives no lines.
std::vector<WrappedLine> WrapBytes(const AsciiFont* font, const char* text, int32_t width, int32_t indent)
{
    std::vector<WrappedLine> lines;
    // Bytes beyond the limit are dropped here, so wrapped measuring, drawing and caret placement
    // all ignore them.
    std::string working(text, std::min(std::char_traits<char>::length(text), kMaxAsciiTextBytes));
    indent = std::clamp(indent, 0, kMaxIndent);
    size_t start = 0;
    size_t padding = 0; // indent spaces at the front of the working text
    while (!working.empty())
    {
        int32_t sum = 0;
        int32_t lineBreak = -1;
        int32_t end = -1;
        bool last = true;
        for (size_t i = 0; i < working.size(); ++i)
        {
            sum += WidthOf(font, static_cast<uint8_t>(working[i]));
            // Remembers the byte before the space as the line's end; spaces at index 0 or 1 are
            // not break points. This comes before the width test so that a space which itself
            // overflows can still end the line in front of it.
            if (working[i] == ' ' && i >= 2)
                lineBreak = static_cast<int32_t>(i) - 1;
            if (sum > width)
            {
                // When even the first glyph is too wide, end stays -1 and the whole rest becomes
                // the last line, overflowing the width. Otherwise at least one byte is removed per
                // pass, which keeps the loop finite.
                if (lineBreak >= 0)
                    end = lineBreak;
                else if (i > 0)
                    end = static_cast<int32_t>(i) - 1;
                last = end < 0;
                break;
            }
        }
        if (last)
        {
            lines.push_back({working, start});
            break;
        }
        auto next = static_cast<size_t>(end) + 1;
        lines.push_back({working.substr(0, next), start});
        // One space at the break belongs to neither line, so the next line does not begin with it.
        if (next < working.size() && working[next] == ' ')
            ++next;
        working.erase(0, next);
        start += next;
        // Separates real text from indent spaces in what was just removed. With padding 4,
        // removing 10 bytes consumes 6 of the text, so the next line is indented again; removing 3
        // consumes none and leaves 1 space of padding.
        const size_t consumedOriginal = next > padding ? next - padding : 0;
        padding = padding > next ? padding - next : 0;
        // Continuation lines start indent spaces in; a line made only of indent adds none, so wrapping
        // always ends.
        if (indent > 0 && consumedOriginal > 0 && !working.empty())
        {
            working.insert(0, static_cast<size_t>(indent), ' ');
            padding += static_cast<size_t>(indent);
        }
    }
    return lines;
}

} // namespace

// The hue modes are set after loading because each loaded font is a new object with mode 0.
// Calling LoadAsciiFonts alone therefore leaves the modes at 0.
void InitAsciiFonts()
{
    for (auto& slot : g_asciiFonts)
        slot.reset();
    (void)LoadAsciiFonts();
    for (size_t font = 0; font < kStartupHueModes.size(); ++font)
        if (g_asciiFonts[font])
            g_asciiFonts[font]->hueMode = kStartupHueModes[font];
}

bool LoadAsciiFonts()
{
    FILE* file = FileManager::Open(kFontsFileName, "rb");
    // An empty file holds no font at all, which leaves the client as unable to show text as a missing one.
    const int32_t size = file != nullptr ? FileManager::GetFileSize(file) : 0;
    // Should LogFatal return, loading goes on with an empty buffer, which is then logged as a file
    // ending before font 0.
    if (size <= 0)
    {
        FileManager::Close(file);
        LogFatal("Cannot open '%s'.\n\n%s", kFontsFileName, DataDirectoryFacts(kFontsFileName).c_str());
    }
    std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
    const size_t read = bytes.empty() ? 0 : FileManager::Read(bytes.data(), 1, bytes.size(), file);
    FileManager::Close(file);
    // After a short read only the bytes that really arrived are parsed, so the rest counts as a
    // cut-off file.
    bytes.resize(read);
    LoadAsciiFontsFromBytes(bytes);
    return true;
}

// Each font is a presence byte followed, if it is not 0, by 224 records of width, height, baseline
// offset and pixels. Slots are replaced one at a time and not cleared first, so a font that is
// absent or cut short leaves whatever its slot held before.
void LoadAsciiFontsFromBytes(std::span<const uint8_t> bytes)
{
    size_t position = 0;
    for (int font = 0; font < kAsciiFontCount; ++font)
    {
        if (position >= bytes.size())
        {
            LogError("%s: the file ends before font %d; it and the fonts after it are absent", kFontsFileName,
                     font);
            return;
        }
        // A zero byte stands for the whole font; the next byte already belongs to the following
        // one.
        if (bytes[position++] == 0)
            continue;
        auto loaded = std::make_unique<AsciiFont>();
        for (size_t glyph = 0; glyph < kAsciiGlyphCount; ++glyph)
        {
            // The position never passes the end, because every advance is checked first, so this
            // unsigned subtraction cannot wrap around.
            if (bytes.size() - position < 3)
            {
                LogError(
                    "%s: the glyph record of code %zu in font %d runs past the end of the file; the font is "
                    "absent",
                    kFontsFileName, glyph + kFirstAsciiGlyphCode, font);
                return;
            }
            const uint8_t width = bytes[position];
            const uint8_t height = bytes[position + 1];
            const uint8_t baseline = bytes[position + 2];
            position += 3;
            const size_t pixelBytes = size_t{width} * height * 2;
            if (bytes.size() - position < pixelBytes)
            {
                LogError(
                    "%s: the glyph of code %zu in font %d (%ux%u) runs past the end of the file; the font is "
                    "absent",
                    kFontsFileName, glyph + kFirstAsciiGlyphCode, font, width, height);
                return;
            }
            AsciiGlyph& target = loaded->glyphs[glyph];
            target.width = width;
            target.height = height;
            target.pixels.resize(size_t{width} * height);
            // Pixels are stored low byte first, whatever the machine's own order: the bytes 1F 7C
            // give 0x7C1F.
            for (size_t i = 0; i < target.pixels.size(); ++i)
                target.pixels[i] =
                    static_cast<uint16_t>(bytes[position + 2 * i] | (bytes[position + 2 * i + 1] << 8));
            loaded->baselineOffsets[glyph] = baseline;
            position += pixelBytes;
        }
        // Stored only once all glyphs have been read, so a half-read font is never visible.
        g_asciiFonts[static_cast<size_t>(font)] = std::move(loaded);
    }
}

void FreeAsciiFonts()
{
    for (auto& slot : g_asciiFonts)
        slot.reset();
    // A missing font met after this is reported again.
    g_missingFontReported = false;
}

void ResetMissingFontReportForTests()
{
    g_missingFontReported = false;
}

void SetShadedFontsForTests(std::optional<bool> on)
{
    g_shadedFontsForTests = on;
}

bool IsAsciiFontLoaded(int font)
{
    return FontAt(font) != nullptr;
}

bool AsciiFontHasGlyph(int font, int code)
{
    const AsciiFont* loaded = FontAt(font);
    return loaded != nullptr && GlyphOf(*loaded, code) != nullptr;
}

int32_t GetAsciiGlyphWidth(int font, int code)
{
    const AsciiFont* loaded = FontAt(font);
    // The code is an int here, so both bounds must be tested before it becomes an index.
    if (loaded == nullptr || code < kFirstAsciiGlyphCode || code > 255)
        return 0;
    return loaded->glyphs[static_cast<size_t>(code - kFirstAsciiGlyphCode)].width;
}

// A null text still succeeds and measures as an empty line: width 0, height 0, ascent -1.
bool MeasureAsciiText(int font, const char* text, int32_t& width, int32_t& height, int32_t& ascent)
{
    const AsciiFont* loaded = FontAt(font);
    if (loaded == nullptr)
        return false;
    const LineBox box =
        text != nullptr ? MeasureBytes(*loaded, text, std::char_traits<char>::length(text)) : LineBox{};
    width = box.width;
    height = box.height;
    ascent = box.ascent;
    return true;
}

// Stops at the count or the terminator, whichever comes first; a count of 0 or less gives 0.
int32_t AsciiTextWidthN(int font, int32_t count, const char* text)
{
    const AsciiFont* loaded = FontAt(font);
    if (loaded == nullptr || text == nullptr)
        return 0;
    int32_t sum = 0;
    for (int32_t i = 0; i < count && text[i] != 0; ++i)
        sum += WidthOf(loaded, static_cast<uint8_t>(text[i]));
    return sum;
}

// Counts leading bytes while each glyph is strictly narrower than the space left, so at least one
// pixel stays free. Glyphs 5 wide in a width of 20 give 3, not 4. For an absent font all widths
// are 0, and any positive width takes the whole text.
int32_t AsciiCharsThatFit(int font, const char* text, int32_t width)
{
    if (text == nullptr || text[0] == 0)
        return 0;
    const AsciiFont* loaded = FontAt(font);
    if (WidthOf(loaded, static_cast<uint8_t>(text[0])) >= width)
        return 0;
    int32_t taken = 0;
    int32_t remaining = width;
    while (text[taken] != 0)
    {
        const int32_t w = WidthOf(loaded, static_cast<uint8_t>(text[taken]));
        if (w >= remaining)
            break;
        remaining -= w;
        ++taken;
    }
    return taken;
}

// Follows the same break rule as WrapBytes but on the full text, without its length limit. With
// glyphs 10 wide and width 30, "ab cd" overflows at index 3 and returns 1. A first glyph wider
// than the width also gives -1, the case in which WrapBytes keeps the rest as one line.
int32_t FindAsciiLineBreak(int font, const char* text, int32_t width)
{
    if (text == nullptr)
        return -1;
    const AsciiFont* loaded = FontAt(font);
    int32_t sum = 0;
    int32_t lineBreak = -1;
    for (int32_t i = 0; text[i] != 0; ++i)
    {
        sum += WidthOf(loaded, static_cast<uint8_t>(text[i]));
        if (text[i] == ' ' && i >= 2)
            lineBreak = i - 1;
        if (sum > width)
            return lineBreak >= 0 ? lineBreak : i - 1;
    }
    return -1;
}

bool MeasureAsciiTextWrapped(int font, const char* text, int32_t width, int32_t& widest, int32_t& totalHeight,
                             int32_t& firstAscent, int32_t indent)
{
    const AsciiFont* loaded = FontAt(font);
    if (loaded == nullptr || text == nullptr)
        return false;
    widest = 0;
    totalHeight = 0;
    firstAscent = 0;
    for (const WrappedLine& line : WrapBytes(loaded, text, width, indent))
    {
        const LineBox box = MeasureBytes(*loaded, line.bytes.data(), line.bytes.size());
        widest = std::max(widest, box.width);
        totalHeight += box.height;
        // Takes the first line whose ascent is not 0; later lines do not change it.
        if (firstAscent == 0 && box.ascent != 0)
            firstAscent = box.ascent;
    }
    return true;
}

// Finds the wrapped line that holds the index, then sums the widths before it for x and the
// heights of the lines above for y. With glyphs 10 wide and width 50, index 8 of "hello world" is
// on the second line at x = 20. For an absent font, a null text or a negative index the result is
// (0, 0).
void GetAsciiCaretPosition(int font, int32_t index, const char* text, int32_t width, int32_t& x, int32_t& y)
{
    x = 0;
    y = 0;
    const AsciiFont* loaded = FontAt(font);
    if (loaded == nullptr || text == nullptr || index < 0)
        return;
    const std::vector<WrappedLine> lines = WrapBytes(loaded, text, width, 0);
    int32_t above = 0;
    for (size_t n = 0; n < lines.size(); ++n)
    {
        const WrappedLine& line = lines[n];
        const auto s = static_cast<int32_t>(line.start);
        const auto lastByte = s + static_cast<int32_t>(line.bytes.size()) - 1;
        const bool isLast = n + 1 == lines.size();
        if ((index >= s && index <= lastByte) || (isLast && index >= s))
        {
            // An index past the end of the last line is held to its length, placing the caret
            // after the last byte.
            const int32_t upTo = std::min(index - s, static_cast<int32_t>(line.bytes.size()));
            for (int32_t i = 0; i < upTo; ++i)
                x += WidthOf(loaded, static_cast<uint8_t>(line.bytes[size_t(i)]));
            y = above;
            return;
        }
        above += MeasureBytes(*loaded, line.bytes.data(), line.bytes.size()).height;
    }
}

// Tries caret positions from the end of the text backwards and returns the first within both
// limits, so the result is the longest prefix that passes. The y compared is the top of the
// caret's line, not its bottom. Every try wraps the text again, which makes long texts costly.
int32_t FitAsciiTextInRect(int font, const char* text, int32_t wrapWidth, int32_t largestX, int32_t largestY)
{
    if (text == nullptr)
        return 0;
    for (auto n = static_cast<int32_t>(std::char_traits<char>::length(text)); n >= 1; --n)
    {
        int32_t x = 0;
        int32_t y = 0;
        GetAsciiCaretPosition(font, n, text, wrapWidth, x, y);
        if (x <= largestX && y <= largestY)
            return n;
    }
    return 0;
}

int32_t DrawAsciiGlyph(int font, int32_t x, int32_t y, uint16_t hue, int code, const CDrawTarget& target,
                       const Rectangle& clip)
{
    const AsciiFont* loaded = FontAt(font);
    if (loaded == nullptr)
        return 0;
    return DrawGlyph(*loaded, x, y, hue, code, target, HoldClip(target, clip), CurrentFlags());
}

// False means only that the font is absent; a null text, or one clipped away completely, still
// returns true.
bool DrawAsciiText(int32_t x, int32_t y, int font, uint16_t hue, const char* text, const CDrawTarget& target,
                   const Rectangle& clip)
{
    const AsciiFont* loaded = FontAt(font);
    if (loaded == nullptr)
    {
        ReportMissingFont(font);
        return false;
    }
    if (text != nullptr)
        DrawBytes(*loaded, x, y, hue, text, target, HoldClip(target, clip), CurrentFlags());
    return true;
}

// Here y is the top of the block, not a baseline: each line adds its own ascent to reach the pen
// position. A lineHeight other than 0 replaces the measured height as the line spacing.
int32_t DrawAsciiTextWrapped(int32_t x, int32_t y, int font, uint16_t hue, const char* text, int32_t width,
                             const CDrawTarget& target, const Rectangle& clip, int32_t indent,
                             int32_t lineHeight, int32_t centre)
{
    const AsciiFont* loaded = FontAt(font);
    if (loaded == nullptr || text == nullptr)
        return 0;
    const Rectangle held = HoldClip(target, clip);
    const DrawFlags flags = CurrentFlags();
    int32_t accumulated = 0;
    for (const WrappedLine& line : WrapBytes(loaded, text, width, indent))
    {
        const LineBox box = MeasureBytes(*loaded, line.bytes.data(), line.bytes.size());
        const int32_t penX = (centre & 0xFF) != 0 ? x + (width - box.width) / 2 : x;
        DrawBytes(*loaded, penX, y + accumulated + box.ascent, hue, line.bytes, target, held, flags);
        accumulated += lineHeight != 0 ? lineHeight : box.height;
    }
    return accumulated;
}

bool DrawAsciiTextEllipsis(int32_t x, int32_t y, int font, uint16_t hue, const char* text,
                           const CDrawTarget& target, const Rectangle& clip)
{
    const AsciiFont* loaded = FontAt(font);
    if (loaded == nullptr)
    {
        ReportMissingFont(font);
        return false;
    }
    if (text == nullptr)
        return true;
    const Rectangle held = HoldClip(target, clip);
    const DrawFlags flags = CurrentFlags();
    std::string bytes(text, std::min(std::char_traits<char>::length(text), kMaxAsciiTextBytes));
    int32_t sum = 0;
    for (const char byte : bytes)
        sum += WidthOf(loaded, static_cast<uint8_t>(byte));
    const int32_t dot = WidthOf(loaded, '.');
    bool cut = false;
    // Bytes are removed from the end until the rest and three dots fit. With x = 0, right edge 50,
    // dots 4 wide and six glyphs of 10, the sum falls from 60 to 30, as 40 + 12 is still too wide
    // and 30 + 12 fits.
    if (x + sum > held.right)
    {
        cut = true;
        while (x + sum + 3 * dot > held.right && !bytes.empty())
        {
            sum -= WidthOf(loaded, static_cast<uint8_t>(bytes.back()));
            bytes.pop_back();
        }
    }
    // Unlike DrawBytes, this loop goes on after an advance of 0, so a code without a glyph is
    // passed over and does not end the text.
    int32_t pen = x;
    for (const char byte : bytes)
        pen += DrawGlyph(*loaded, pen, y, hue, static_cast<uint8_t>(byte), target, held, flags);
    if (cut)
        for (int i = 0; i < 3; ++i)
            pen += DrawGlyph(*loaded, pen, y, hue, '.', target, held, flags);
    return true;
}

// The same cutting as DrawAsciiTextEllipsis for 16-bit text. Units outside 32 to 255 have no glyph
// in these fonts: they measure 0 and are skipped in drawing.
bool DrawWideTextEllipsisInAsciiFont(int32_t x, int32_t y, int font, uint16_t hue, const char16_t* text,
                                     const CDrawTarget& target, const Rectangle& clip)
{
    const AsciiFont* loaded = FontAt(font);
    if (loaded == nullptr)
    {
        ReportMissingFont(font);
        return false;
    }
    if (text == nullptr)
        return true;
    std::u16string units;
    for (size_t i = 0; text[i] != 0 && units.size() < kMaxWideEllipsisUnits; ++i)
        units.push_back(text[i]);
    const auto widthOf = [loaded](char16_t unit)
    { return unit >= kFirstAsciiGlyphCode && unit <= 255 ? WidthOf(loaded, static_cast<uint8_t>(unit)) : 0; };
    const Rectangle held = HoldClip(target, clip);
    const DrawFlags flags = CurrentFlags();
    int32_t sum = 0;
    for (const char16_t unit : units)
        sum += widthOf(unit);
    const int32_t dot = WidthOf(loaded, '.');
    bool cut = false;
    if (x + sum > held.right)
    {
        cut = true;
        while (x + sum + 3 * dot > held.right && !units.empty())
        {
            sum -= widthOf(units.back());
            units.pop_back();
        }
    }
    // If cutting removed every unit, no dots are drawn either, whereas the 8-bit version still
    // tries them.
    if (units.empty())
        return true;
    int32_t pen = x;
    for (const char16_t unit : units)
        if (unit >= kFirstAsciiGlyphCode && unit <= 255)
            pen += DrawGlyph(*loaded, pen, y, hue, unit, target, held, flags);
    if (cut)
        for (int i = 0; i < 3; ++i)
            pen += DrawGlyph(*loaded, pen, y, hue, '.', target, held, flags);
    return true;
}

namespace
{

// A pixel of a 16-bit bitmap, or null outside it.
uint16_t* BitmapPixel(std::span<uint16_t> bitmap, int32_t x, int32_t y)
{
    // The size is tested first because the width and height are read from words 0 and 1. The index
    // is tested again below in case the header promises more pixels than the span holds. In a
    // bitmap 10 wide, (3, 2) is word 2 + 20 + 3 = 25.
    if (bitmap.size() < 2 || x < 0 || y < 0 || x >= bitmap[0] || y >= bitmap[1])
        return nullptr;
    const size_t index = 2 + size_t(y) * bitmap[0] + size_t(x);
    return index < bitmap.size() ? &bitmap[index] : nullptr;
}

// Calls visit once per step along the longer axis, so no pixel is visited twice and a blending
// visitor affects each just once.
template <typename Visit> void WalkLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Visit visit)
{
    if (x1 == x2)
    {
        for (int32_t y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
            visit(x1, y);
        return;
    }
    if (y1 == y2)
    {
        for (int32_t x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
            visit(x, y1);
        return;
    }
    const int32_t dx = x2 - x1;
    const int32_t dy = y2 - y1;
    if (std::abs(dy) < std::abs(dx))
    {
        // The short axis moves in 16.16 fixed point, held in 64 bits so that the scaling cannot
        // overflow. From (0, 0) to (4, 2) the step is 32768, half a pixel, and y runs 0, 0, 1, 1,
        // 2.
        const int64_t step = (int64_t{dy} * 65536) / std::abs(dx);
        int64_t y = int64_t{y1} * 65536;
        const int32_t xStep = dx > 0 ? 1 : -1;
        visit(x1, y1);
        for (int32_t x = x1; x != x2;)
        {
            x += xStep;
            y += step;
            visit(x, static_cast<int32_t>(y >> 16));
        }
        return;
    }
    // Steep lines and exact diagonals step along y; dy cannot be 0 here because level lines have
    // already returned.
    const int64_t step = (int64_t{dx} * 65536) / std::abs(dy);
    int64_t x = int64_t{x1} * 65536;
    const int32_t yStep = dy > 0 ? 1 : -1;
    visit(x1, y1);
    for (int32_t y = y1; y != y2;)
    {
        y += yStep;
        x += step;
        visit(static_cast<int32_t>(x >> 16), y);
    }
}

} // namespace

// Works in whole pairs of pixels: the left edge is rounded down to an even column and the
// inclusive width down to an even count. Columns 3 to 8 fill 2 to 7, and a width of one pixel
// fills nothing. Rows y1 and y2 are both included.
bool FillRect16(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour, std::span<uint16_t> bitmap)
{
    const int32_t first = x1 & ~1;
    const int32_t pixels = ((x2 - x1 + 1) / 2) * 2;
    for (int32_t y = y1; y <= y2; ++y)
        for (int32_t i = 0; i < pixels; ++i)
            if (uint16_t* p = BitmapPixel(bitmap, first + i, y))
                *p = colour;
    return true;
}

bool DrawLine16(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour, std::span<uint16_t> bitmap)
{
    WalkLine(x1, y1, x2, y2,
             [&](int32_t x, int32_t y)
             {
                 if (uint16_t* p = BitmapPixel(bitmap, x, y))
                     *p = colour;
             });
    return true;
}

bool DrawTranslucentLine16(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::span<uint16_t> bitmap)
{
    WalkLine(x1, y1, x2, y2,
             [&](int32_t x, int32_t y)
             {
                 // Averages the pixel with white in 5-bit channels. The mask drops the bit that
                 // the shift moves into the neighbouring channel, and 15 + 15 = 30 cannot carry
                 // over. Black becomes 0x3DEF and 0x7FFF becomes 0x7BDE.
                 if (uint16_t* p = BitmapPixel(bitmap, x, y))
                     *p = static_cast<uint16_t>(0x3DEF + ((*p >> 1) & 0x3DEF));
             });
    return true;
}

bool CopyLine16(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::span<uint16_t> destination,
                std::span<const uint16_t> source)
{
    // Equal widths make one index mean the same point in both bitmaps, and a source at least as
    // long keeps that index in range. Otherwise nothing is copied, and the result is still true.
    if (source.size() < 2 || destination.size() < 2 || source[0] != destination[0] ||
        source.size() < destination.size())
        return true;
    WalkLine(x1, y1, x2, y2,
             [&](int32_t x, int32_t y)
             {
                 if (uint16_t* p = BitmapPixel(destination, x, y))
                     *p = source[static_cast<size_t>(p - destination.data())];
             });
    return true;
}
