/*
 * Measures, wraps and draws 16-bit text with one-bit glyphs read in place from font files, and
 * turns HTML colour names and numbers into 15-bit colours. Wrapped calls split the text with Wrap,
 * which asks FindBreak for each line's end, and then measure or draw line by line. Drawing goes
 * through DrawLineUnits, which finds each glyph with LookUp and paints it with DrawGlyphRows. All
 * of this reads one shared state: font, style, space width and soft edge. Text must therefore be
 * measured and drawn under the same settings, or its breaks and positions will not match. The
 * files are loaded on first need.
 */
#include "data/UnicodeFont.h"

#include "app/OptionTables.h"
#include "core/FileManager.h"
#include "core/Log.h"
#include "core/MappedFile.h"
#include "core/WideText.h"
#include "data/Language.h"
#include "data/OptionalFiles.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// Start of each font's bytes, or null when the font is unusable. It mirrors the bytes in g_slots,
// so the two must be changed together.
std::array<const uint8_t*, kUnicodeFontCount> g_unicodeFonts{};

namespace
{

// Height of a line in fonts 0 to 2, whatever glyphs it holds; MeasureLine derives the height of
// the other fonts from a glyph.
constexpr int32_t kFixedLineHeight = 18;

// One font's mapping and the view into it. The view points into memory that the mapping owns, so
// destroying the file must go with clearing the bytes.
struct FontSlot
{
    CMappedFile file;
    // Either empty or at least as long as the offset table, which lets LookUp read a table entry
    // without a further check.
    std::span<const uint8_t> bytes;
    // Limits the log to one message per font until the font is loaded again, as the same bad glyph
    // may be looked up on every redraw.
    bool reportedBadGlyph = false;
};

struct EngineState
{
    // Set once loading has been tried, even if no font file was usable, so that EnsureLoaded does
    // not search the disk on every look-up.
    bool loaded = false;
    int font = 0;
    uint32_t style = 0;
    // The single saved pair for PushUnicodeFontStyle. A second push before the pop overwrites it,
    // so pushes do not nest.
    int savedFont = 0;
    uint32_t savedStyle = 0;
    int32_t spaceWidth = 8;
    uint8_t softEdge = 0;
};

std::array<FontSlot, kUnicodeFontCount> g_slots;
EngineState g_engine;

// A decoded glyph record. With the default values it stands for a missing glyph: no size and null
// rows.
struct Glyph
{
    int32_t xOffset = 0;
    int32_t yOffset = 0;
    int32_t width = 0;
    int32_t height = 0;
    // Points into the font's bytes, so it is valid only until that font is loaded again or freed.
    // Each row takes whole bytes, with the leftmost pixel in the highest bit.
    const uint8_t* rows = nullptr;
};

void EnsureLoaded()
{
    if (!g_engine.loaded)
        LoadUnicodeFonts();
}

std::string FontFileName(int n)
{
    if (n == 0)
        return "unifont.mul";
    char name[32];
    std::snprintf(name, sizeof name, "unifont%d.mul", n);
    return name;
}

// The glyph record of a unit in the current font, held to the file's size.
bool LookUp(char16_t unit, Glyph& glyph)
{
    // Cleared first because several callers ignore the result and rely on a failed look-up leaving
    // zero sizes and null rows.
    glyph = {};
    EnsureLoaded();
    FontSlot& slot = g_slots[static_cast<size_t>(g_engine.font)];
    const std::span<const uint8_t> bytes = slot.bytes;
    if (bytes.size() < kUnicodeOffsetTableBytes)
        return false;
    // The file begins with one 4-byte little-endian offset per unit, so U+0041 has its offset at
    // byte 65 * 4 = 260.
    const size_t entry = size_t{unit} * 4;
    const auto offset =
        static_cast<int32_t>(uint32_t(bytes[entry]) | (uint32_t(bytes[entry + 1]) << 8) |
                             (uint32_t(bytes[entry + 2]) << 16) | (uint32_t(bytes[entry + 3]) << 24));
    // A zero offset marks a unit the font does not have. That is normal and is not logged.
    if (offset == 0)
        return false;
    const auto report = [&]()
    {
        if (!slot.reportedBadGlyph)
            LogError(
                "%s: the glyph record of U+%04X lies past the end of the file; such glyphs are not drawn",
                FontFileName(g_engine.font).c_str(), unsigned{unit});
        slot.reportedBadGlyph = true;
        return false;
    };
    // The four header bytes must lie inside the file before width and height can be read from
    // them. Offsets with the top bit set come out negative and are turned away here too.
    if (offset < 0 || size_t(offset) + 4 > bytes.size())
        return report();
    const uint8_t* record = bytes.data() + offset;
    const int32_t width = record[2];
    const int32_t height = record[3];
    // Rows are padded to whole bytes: a width of 9 takes 2 bytes, so with a height of 10 the
    // record is 4 + 2 * 10 = 24 bytes long.
    const size_t rowBytes = (size_t(width) + 7) / 8;
    if (size_t(offset) + 4 + rowBytes * size_t(height) > bytes.size())
        return report();
    // Both offsets are signed bytes, so 0xFF means -1 and a glyph can start left of the pen or
    // above the line's top.
    glyph.xOffset = static_cast<int8_t>(record[0]);
    glyph.yOffset = static_cast<int8_t>(record[1]);
    glyph.width = width;
    glyph.height = height;
    glyph.rows = record + 4;
    return true;
}

// Bold paints every pixel a second time one column to the right, and slant leans the glyph, so
// each adds one pixel to the advance.
int32_t StyleExtras()
{
    return ((g_engine.style & kUnicodeStyleBold) != 0 ? 1 : 0) +
           ((g_engine.style & kUnicodeStyleSlant) != 0 ? 1 : 0);
}

// The pen's step for one unit. With x offset 1, width 6, bold on and no soft edge it is 1 + 6 + 1
// + 1 = 9. A space takes the set width alone, without the style extras, and a unit without a glyph
// still counts the gap of 1.
int32_t Advance(char16_t unit)
{
    if (unit == u' ')
        return g_engine.spaceWidth;
    Glyph glyph;
    LookUp(unit, glyph);
    return glyph.xOffset + glyph.width + 1 - (g_engine.softEdge != 0 ? 1 : 0) + StyleExtras();
}

// A string view must not be built from a null pointer, so null becomes an empty text here.
std::u16string_view View(const char16_t* text)
{
    return text != nullptr ? std::u16string_view(text) : std::u16string_view();
}

int32_t SumAdvances(std::u16string_view text)
{
    int32_t sum = 0;
    for (const char16_t unit : text)
        sum += Advance(unit);
    return sum;
}

struct LineSize
{
    int32_t width = 0;
    int32_t height = 0;
};

LineSize MeasureLine(std::u16string_view text)
{
    LineSize size;
    if (g_engine.font <= 2)
        size.height = kFixedLineHeight;
    else if (!text.empty())
    {
        Glyph glyph;
        // A space is measured as an exclamation mark, because its width comes from the engine
        // state and not from a glyph. The first unit alone sets the height of the line, and an
        // empty line in these fonts has height 0.
        LookUp(text[0] == u' ' ? u'!' : text[0], glyph);
        size.height = glyph.height + 1;
    }
    for (const char16_t unit : text)
    {
        if (unit == u' ')
        {
            size.width += g_engine.spaceWidth;
            continue;
        }
        Glyph glyph;
        // A unit without a glyph adds no width here, in step with DrawLineUnits, which does not
        // move the pen for it.
        if (LookUp(unit, glyph))
            size.width += Advance(unit);
    }
    return size;
}

// Returns the index of the last unit that stays on the line, or -2 when the text needs no break.
// The result is -1 when the text begins with a line feed or carriage return, which gives an empty
// line.
int32_t FindBreak(std::u16string_view text, int32_t width)
{
    int32_t sum = 0;
    int32_t lastBreak = -2;
    for (size_t n = 0; n < text.size(); ++n)
    {
        const auto i = static_cast<int32_t>(n);
        const char16_t unit = text[n];
        sum += Advance(unit);
        // Remembers the latest place to break: before a space, or between two units that the
        // language rules let part. With advances of 8 and width 20, "ab cd" passes the width at
        // the space (24), and lastBreak is then 1, so the line is "ab".
        if (i >= 2 && (unit == u' ' || IsLineBreakAllowed(text[n - 1], unit)))
            lastBreak = i - 1;
        // Tested before the width, so a line end that would itself overflow still breaks the line
        // at its own place.
        if (unit == 10 || unit == 13)
            return i - 1;
        if (sum > width)
        {
            if (lastBreak != -2)
                return lastBreak;
            // Without an allowed break the line is cut before the unit that overflowed. If even
            // the first unit is too wide, the answer is -2: a -1 here would make Wrap take nothing
            // and loop for ever.
            return i == 0 ? -2 : i - 1;
        }
    }
    return -2;
}

struct WrappedLine
{
    size_t start = 0; // index of its first unit in the whole text, dropped units counted
    std::u16string_view units;
};

// Splits the text into views of the caller's buffer, which must outlive them. There is always at
// least one line, and text that ends in a line end gets an empty last line.
std::vector<WrappedLine> Wrap(std::u16string_view text, int32_t wrapWidth)
{
    std::vector<WrappedLine> lines;
    size_t start = 0;
    std::u16string_view rest = text;
    for (;;)
    {
        const int32_t b = FindBreak(rest, wrapWidth);
        if (b == -2)
        {
            lines.push_back({start, rest});
            return lines;
        }
        auto next = static_cast<size_t>(b + 1);
        lines.push_back({start, rest.substr(0, next)});
        // One space or line end at the break is dropped, and start still counts it. "ab cd" broken
        // after "ab" gives lines that start at 0 and 3, so indices into the whole text stay true.
        if (next < rest.size() && (rest[next] == u' ' || rest[next] == 10 || rest[next] == 13))
            ++next;
        rest.remove_prefix(next);
        start += next;
    }
}

void PutPixel(const CDrawTarget& target, int32_t x, int32_t y, uint16_t colour)
{
    if (uint16_t* p = target.Pixel(x, y))
        *p = colour;
}

void DrawUnderline(const CDrawTarget& target, int32_t penX, int32_t y, int32_t advance, uint16_t colour,
                   const Rectangle& clip)
{
    // The clip is half-open: left and top are inside, right and bottom are outside. The loops
    // below and in DrawGlyphRows follow the same rule.
    const int32_t row = y + kUnicodeUnderlineRow;
    if (row < clip.top || row >= clip.bottom)
        return;
    for (int32_t x = std::max(penX, clip.left); x < std::min(penX + advance, clip.right); ++x)
        PutPixel(target, x, row, colour);
}

void DrawGlyphRows(const CDrawTarget& target, const Glyph& glyph, int32_t penX, int32_t y, uint16_t colour,
                   const Rectangle& clip, bool softEdge)
{
    const bool bold = (g_engine.style & kUnicodeStyleBold) != 0;
    const bool slant = (g_engine.style & kUnicodeStyleSlant) != 0;
    // Halves each 5-bit channel of the colour. The mask removes the bits that slide in from the
    // channel above: 0x7FFF becomes 0x3FFF, then 0x3DEF.
    const uint16_t half = static_cast<uint16_t>((colour >> 1) & 0x3DEF);
    const size_t rowBytes = (size_t(glyph.width) + 7) / 8;
    for (int32_t r = 0; r < glyph.height; ++r)
    {
        const int32_t py = y + glyph.yOffset + r;
        if (py < clip.top || py >= clip.bottom)
            continue;
        // Slant moves a row right by one pixel for every two rows below it. With height 11 the top
        // row moves by 5 and the bottom row by 0.
        const int32_t shift = slant ? (glyph.height - 1 - r) / 2 : 0;
        const uint8_t* row = glyph.rows + size_t(r) * rowBytes;
        bool first = true;
        for (int32_t c = 0; c < glyph.width; ++c)
        {
            if ((row[c >> 3] & (0x80 >> (c & 7))) == 0)
                continue;
            const int32_t px = penX + glyph.xOffset + c;
            if (px < clip.left || px >= clip.right)
                continue;
            // With the soft edge on, the first pixel painted in each row gets the half colour. A
            // pixel skipped by the clip test above does not use up that turn.
            const uint16_t value = softEdge && first ? half : colour;
            first = false;
            // The right edge is tested again after the shift, and once more for the bold copy,
            // since both can carry a pixel past it.
            if (px + shift < clip.right)
                PutPixel(target, px + shift, py, value);
            if (bold && px + shift + 1 < clip.right)
                PutPixel(target, px + shift + 1, py, value);
        }
    }
}

// Paints one line from x with the pen moving by Advance. colourOf gets the index within the given
// text, so for a wrapped line it counts from the start of that line and not of the whole text.
template <typename ColourOf>
void DrawLineUnits(const CDrawTarget& target, std::u16string_view text, int32_t x, int32_t y,
                   const Rectangle& clip, ColourOf colourOf)
{
    const bool underline = (g_engine.style & kUnicodeStyleUnderline) != 0;
    int32_t pen = x;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char16_t unit = text[i];
        const uint16_t colour = colourOf(i);
        if (unit == u' ')
        {
            if (underline)
                DrawUnderline(target, pen, y, g_engine.spaceWidth, colour, clip);
            pen += g_engine.spaceWidth;
            continue;
        }
        Glyph glyph;
        if (!LookUp(unit, glyph))
            continue;
        DrawGlyphRows(target, glyph, pen, y, colour, clip, g_engine.softEdge != 0);
        const int32_t advance = Advance(unit);
        if (underline)
            DrawUnderline(target, pen, y, advance, colour, clip);
        pen += advance;
    }
}

// Keeps the clip within the target, so that a large clip does not make the pixel loops run over
// columns and rows that do not exist.
Rectangle HoldClip(const CDrawTarget& target, const Rectangle& clip)
{
    return IntersectRect(clip, target.Bounds());
}

} // namespace

// Maps every font file anew. Each slot is emptied first, so a font whose file is absent or too
// short stays null, and glyph rows handed out earlier are no longer valid.
void LoadUnicodeFonts()
{
    for (int n = 0; n < kUnicodeFontCount; ++n)
    {
        FontSlot& slot = g_slots[static_cast<size_t>(n)];
        slot.file.Destroy();
        slot.bytes = {};
        slot.reportedBadGlyph = false;
        g_unicodeFonts[static_cast<size_t>(n)] = nullptr;
        const std::string name = FontFileName(n);
        FILE* probe = FileManager::Open(name.c_str(), "rb");
        const std::string without = "texts in font " + std::to_string(n) + " are not drawn";
        // The shape holds plain pointers into name and without, so both strings must live until
        // the report has been made.
        const OptionalFile shape{name.c_str(), without.c_str(), 1, 0, 0, kUnicodeOffsetTableBytes};
        const bool usable = ReportOptionalFile(shape, probe);
        FileManager::Close(probe);
        if (!usable)
            continue;
        std::optional<std::string> path;
        // Stops at the first search path that has the file, so earlier paths take precedence.
        for (int i = 0; i < FileManager::GetSearchPathCount() && !path; ++i)
            path = FileManager::FindInPath(FileManager::GetSearchPath(i), name.c_str());
        if (!path)
            continue;
        slot.file.Init(path->c_str());
        const uint8_t* view = slot.file.Open(true);
        if (view == nullptr)
            continue;
        if (static_cast<size_t>(slot.file.GetSize()) < kUnicodeOffsetTableBytes)
        {
            slot.file.Destroy(); // changed since it was measured
            continue;
        }
        slot.bytes = std::span<const uint8_t>(view, static_cast<size_t>(slot.file.GetSize()));
        g_unicodeFonts[static_cast<size_t>(n)] = view;
    }
    g_engine.loaded = true;
}

// Clears the loaded flag too, so the next look-up loads the files again.
void FreeUnicodeFonts()
{
    for (size_t n = 0; n < g_slots.size(); ++n)
    {
        g_slots[n].file.Destroy();
        g_slots[n].bytes = {};
        g_slots[n].reportedBadGlyph = false;
        g_unicodeFonts[n] = nullptr;
    }
    g_engine.loaded = false;
}

bool AreUnicodeFontsLoaded()
{
    return g_engine.loaded;
}

// Puts the given bytes in place of a font file. They are not copied, so the caller must keep them
// alive while the font is in use. Bytes shorter than the offset table leave the slot empty.
void SetUnicodeFontForTests(int font, std::span<const uint8_t> bytes)
{
    if (font < 0 || font >= kUnicodeFontCount)
        return;
    FontSlot& slot = g_slots[static_cast<size_t>(font)];
    slot.file.Destroy();
    slot.reportedBadGlyph = false;
    slot.bytes = bytes.size() >= kUnicodeOffsetTableBytes ? bytes : std::span<const uint8_t>();
    g_unicodeFonts[static_cast<size_t>(font)] = slot.bytes.empty() ? nullptr : slot.bytes.data();
    // Stops EnsureLoaded from loading the files over the bytes just set.
    g_engine.loaded = true;
}

const uint8_t* SelectUnicodeFont(int font)
{
    // Selecting before the first drawing must already see which files exist.
    EnsureLoaded();
    // Under language indices 1 and 2 a font above 2 is replaced by the default of the chat font
    // option before its presence is checked.
    const int languageIndex = GetLanguageIndex();
    if ((languageIndex == 1 || languageIndex == 2) && font > 2)
        font = GetFontOptionDefault(u"ChatFontNumber");
    const bool present =
        font >= 0 && font < kUnicodeFontCount && g_unicodeFonts[static_cast<size_t>(font)] != nullptr;
    // An absent font falls back to font 0 but returns null, so the caller can tell that it did not
    // get the font it asked for.
    g_engine.font = present ? font : 0;
    return present ? g_unicodeFonts[static_cast<size_t>(font)] : nullptr;
}

int GetUnicodeFontIndex()
{
    return g_engine.font;
}

// Saves the font as well as the style, because SetUnicodeFontStyle also picks a font. Space width
// and soft edge are not saved.
int PushUnicodeFontStyle(uint32_t style)
{
    g_engine.savedFont = g_engine.font;
    g_engine.savedStyle = g_engine.style;
    SetUnicodeFontStyle(style);
    return 0;
}

// The style chooses the font: 2 for small, which wins over the font zero bit, then 0 for that bit,
// else 1. A font without a file falls back to 0.
void SetUnicodeFontStyle(uint32_t style)
{
    g_engine.style = style;
    int font = 1;
    if ((style & kUnicodeStyleSmall) != 0)
        font = 2;
    else if ((style & kUnicodeStyleFontZero) != 0)
        font = 0;
    EnsureLoaded();
    g_engine.font = g_unicodeFonts[static_cast<size_t>(font)] != nullptr ? font : 0;
}

// Checks the number's range only, not whether the font has a file; in a font without bytes every
// look-up fails and no glyph is drawn.
void RestoreUnicodeFontState(int font, uint32_t style)
{
    g_engine.font = font >= 0 && font < kUnicodeFontCount ? font : 0;
    g_engine.style = style;
}

// Goes through SelectUnicodeFont, so the language rule and the fallback to font 0 apply to the
// saved font again.
void PopUnicodeFontStyle()
{
    (void)SelectUnicodeFont(g_engine.savedFont);
    g_engine.style = g_engine.savedStyle;
}

uint32_t GetUnicodeFontStyle()
{
    return g_engine.style;
}
bool IsUnicodeStyleBold()
{
    return (g_engine.style & kUnicodeStyleBold) != 0;
}
bool IsUnicodeStyleItalic()
{
    return (g_engine.style & kUnicodeStyleSlant) != 0;
}
bool IsUnicodeStyleUnderline()
{
    return (g_engine.style & kUnicodeStyleUnderline) != 0;
}
bool IsUnicodeStyleBit14()
{
    return (g_engine.style & 0x4000) != 0;
}
bool IsUnicodeStyleBit15()
{
    return (g_engine.style & 0x8000) != 0;
}

int32_t GetUnicodeSpaceWidth()
{
    return g_engine.spaceWidth;
}

void SetUnicodeSpaceWidth(int32_t width)
{
    // A width outside 1 to 20 brings up a message but is stored all the same.
    if (width < 1 || width > 20)
        platform::ShowMessageBox("", "Unreasonable width of space character.");
    g_engine.spaceWidth = width;
}

uint8_t GetUnicodeSoftEdge()
{
    return g_engine.softEdge;
}

void SetUnicodeSoftEdge(uint8_t on)
{
    g_engine.softEdge = on;
}

// Puts every setting back to its default but keeps the loaded flag, so fonts that a test has set
// are not replaced by the files.
void ResetUnicodeFontStateForTests()
{
    const bool loaded = g_engine.loaded;
    g_engine = EngineState{};
    g_engine.loaded = loaded;
}

// Returns the glyph's rows. Null comes back both for a space, with the set space width, and for a
// missing glyph, with all sizes 0; HasUnicodeGlyph tells the two apart.
const uint8_t* GetUnicodeGlyph(char16_t unit, int32_t& xOffset, int32_t& yOffset, int32_t& width,
                               int32_t& height)
{
    EnsureLoaded();
    if (unit == u' ')
    {
        xOffset = 0;
        yOffset = 0;
        width = g_engine.spaceWidth;
        height = 0;
        return nullptr;
    }
    Glyph glyph;
    LookUp(unit, glyph);
    xOffset = glyph.xOffset;
    yOffset = glyph.yOffset;
    width = glyph.width;
    height = glyph.height;
    return glyph.rows;
}

bool HasUnicodeGlyph(char16_t unit)
{
    Glyph glyph;
    return unit == u' ' || LookUp(unit, glyph);
}

int32_t GetUnicodeCharAdvance(char16_t unit)
{
    return Advance(unit);
}

int32_t MeasureUnicodeWidth(const char16_t* text)
{
    return SumAdvances(View(text));
}

int32_t MeasureUnicodePrefix(int32_t count, const char16_t* text)
{
    // Must come before the cast below, where a negative count would turn into a huge one and take
    // in the whole text.
    if (count <= 0)
        return 0;
    const std::u16string_view view = View(text);
    return SumAdvances(view.substr(0, std::min(view.size(), static_cast<size_t>(count))));
}

// Counts the leading units whose advances add up to less than the width; an exact fit does not
// count. With advances of 8 and width 24 the result is 2, as the third unit finds only 8 left.
int32_t CountUnicodeCharsThatFit(const char16_t* text, int32_t width)
{
    const std::u16string_view view = View(text);
    if (view.empty() || Advance(view[0]) >= width)
        return 0;
    int32_t taken = 0;
    int32_t remaining = width;
    for (const char16_t unit : view)
    {
        const int32_t advance = Advance(unit);
        if (advance >= remaining)
            break;
        remaining -= advance;
        ++taken;
    }
    return taken;
}

void MeasureUnicodeLine(const char16_t* text, int32_t& width, int32_t& height, int32_t& baseline)
{
    baseline = 0;
    if (text == nullptr)
    {
        width = 0;
        height = 0;
        return;
    }
    const LineSize size = MeasureLine(text);
    width = size.width;
    height = size.height;
}

int32_t FindUnicodeLineBreak(const char16_t* text, int32_t width)
{
    return FindBreak(View(text), width);
}

void MeasureUnicodeTextWrapped(const char16_t* text, int32_t wrapWidth, int32_t& widest, int32_t& totalHeight,
                               int32_t& baseline)
{
    // Null text leaves the three outputs as they were, whereas MeasureUnicodeLine sets them to 0,
    // so a caller that may pass null must set them beforehand.
    if (text == nullptr)
        return;
    widest = 0;
    totalHeight = 0;
    baseline = 0;
    for (const WrappedLine& line : Wrap(text, wrapWidth))
    {
        const LineSize size = MeasureLine(line.units);
        widest = std::max(widest, size.width);
        totalHeight += size.height;
    }
}

// Finds the wrapped line that holds the index, then sums the advances before it for x and the
// heights of the lines above for y.
void GetUnicodeCaretPosition(int32_t index, const char16_t* text, int32_t wrapWidth, int32_t& x, int32_t& y)
{
    x = 0;
    y = 0;
    if (text == nullptr || index < 0)
        return;
    const std::vector<WrappedLine> lines = Wrap(text, wrapWidth);
    int32_t above = 0;
    for (size_t n = 0; n < lines.size(); ++n)
    {
        const WrappedLine& line = lines[n];
        const auto s = static_cast<int32_t>(line.start);
        const int32_t lastUnit = s + static_cast<int32_t>(line.units.size()) - 1;
        // The last line also takes indices past its end, so a caret after the final unit has a
        // place. For "ab cd" wrapped into "ab" and "cd", index 5 gives the width of "cd" on the
        // second line.
        if ((index >= s && index <= lastUnit) || (n + 1 == lines.size() && index >= s))
        {
            const auto upTo = std::min(static_cast<size_t>(index - s), line.units.size());
            x = SumAdvances(line.units.substr(0, upTo));
            y = above;
            return;
        }
        above += MeasureLine(line.units).height;
    }
}

// Tries caret positions from the end of the text backwards and returns the first that lies within
// both limits. The y compared is the top of the caret's line, so largestY must leave room for the
// line's height. Each try wraps the whole text again, which is slow for long texts.
int32_t FitUnicodeTextInRect(const char16_t* text, int32_t wrapWidth, int32_t largestX, int32_t largestY)
{
    if (text == nullptr)
        return 0;
    for (auto n = static_cast<int32_t>(View(text).size()); n >= 1; --n)
    {
        int32_t x = 0;
        int32_t y = 0;
        GetUnicodeCaretPosition(n, text, wrapWidth, x, y);
        if (x <= largestX && y <= largestY)
            return n;
    }
    return 0;
}

void DrawUnicodeLine(const CDrawTarget& target, const char16_t* text, int32_t x, int32_t y, uint16_t colour,
                     const Rectangle& clip)
{
    EnsureLoaded();
    if (text == nullptr)
        return;
    DrawLineUnits(target, text, x, y, HoldClip(target, clip), [colour](size_t) { return colour; });
}

void DrawUnicodeLineHighlighted(const CDrawTarget& target, const char16_t* text, int32_t x, int32_t y,
                                uint16_t colour, const Rectangle& clip, uint16_t highlightColour,
                                int32_t first, int32_t last)
{
    EnsureLoaded();
    if (text == nullptr)
        return;
    DrawLineUnits(target, text, x, y, HoldClip(target, clip),
                  [&](size_t i)
                  {
                      // Signed 64-bit so that a negative first or last compares as a number;
                      // against a size_t it would wrap to a huge value.
                      const auto index = static_cast<int64_t>(i);
                      return index >= first && index <= last ? highlightColour : colour;
                  });
}

// Draws the line as usual when it fits before the clip's right edge. Otherwise it draws units
// while there is still room for three dots after them, then puts dots in place of the units that
// follow.
void DrawUnicodeLineEllipsis(const CDrawTarget& target, const char16_t* text, int32_t x, int32_t y,
                             uint16_t colour, const Rectangle& clip)
{
    EnsureLoaded();
    if (text == nullptr)
        return;
    const Rectangle held = HoldClip(target, clip);
    const std::u16string_view view(text);
    if (held.right - x >= SumAdvances(view))
    {
        DrawLineUnits(target, view, x, y, held, [colour](size_t) { return colour; });
        return;
    }
    const bool underline = (g_engine.style & kUnicodeStyleUnderline) != 0;
    const int32_t ellipsis = 3 * Advance(u'.');
    int32_t pen = x;
    int dots = 0;
    bool dotting = false;
    for (const char16_t unit : view)
    {
        Glyph glyph;
        if (unit == u' ')
            glyph.width = g_engine.spaceWidth;
        else
            LookUp(unit, glyph);
        // Say the clip ends at 50, x is 0, seven units are 8 wide and advance by 9, and a dot
        // advances by 4. The fourth unit ends at 35, and 35 + 12 fits; the fifth would end at 44,
        // and 44 + 12 does not, so dots go at 36, 40 and 44.
        if (!dotting && pen + glyph.xOffset + glyph.width + ellipsis > held.right)
            dotting = true;
        if (dotting)
        {
            // Overwrites the glyph found for this unit, so the painting and the advance below use
            // the dot's.
            LookUp(u'.', glyph);
            ++dots;
        }
        if (glyph.rows != nullptr)
            DrawGlyphRows(target, glyph, pen, y, colour, held, false);
        // This path paints without the soft edge, so the advance does not lose the pixel that
        // Advance takes off for it.
        const int32_t advance = glyph.xOffset + glyph.width + 1 + StyleExtras();
        if (underline)
            DrawUnderline(target, pen, y, advance, colour, held);
        pen += advance;
        if (dots == 3)
            break;
    }
}

void DrawUnicodeTextWrapped(const CDrawTarget& target, int32_t wrapWidth, const char16_t* text, int32_t x,
                            int32_t y, uint16_t colour, const Rectangle& clip, int32_t centre)
{
    EnsureLoaded();
    if (text == nullptr)
        return;
    const Rectangle held = HoldClip(target, clip);
    int32_t above = 0;
    for (const WrappedLine& line : Wrap(text, wrapWidth))
    {
        const LineSize size = MeasureLine(line.units);
        const int32_t lineX = (centre & 0xFF) != 0 ? x + (wrapWidth - size.width) / 2 : x;
        DrawLineUnits(target, line.units, lineX, y + above, held, [colour](size_t) { return colour; });
        above += size.height;
    }
}

void DrawUnicodeTextWrappedHighlighted(const CDrawTarget& target, int32_t wrapWidth, const char16_t* text,
                                       int32_t x, int32_t y, uint16_t colour, const Rectangle& clip,
                                       uint16_t highlightColour, int32_t first, int32_t last)
{
    EnsureLoaded();
    if (text == nullptr)
        return;
    const Rectangle held = HoldClip(target, clip);
    int32_t above = 0;
    for (const WrappedLine& line : Wrap(text, wrapWidth))
    {
        const auto consumed = static_cast<int64_t>(line.start);
        DrawLineUnits(target, line.units, x, y + above, held,
                      [&](size_t i)
                      {
                          const auto index = static_cast<int64_t>(i);
                          // first and last are inclusive indices into the whole text, while i
                          // counts from the line's start. For a line that starts at 3, the range 4
                          // to 6 becomes 1 to 3.
                          return index >= first - consumed && index <= last - consumed ? highlightColour
                                                                                       : colour;
                      });
        above += MeasureLine(line.units).height;
    }
}

namespace
{

struct HtmlColour
{
    const char* name;
    int32_t colour;
};

// Colours hold red in bits 10 to 14, green in 5 to 9 and blue in 0 to 4. ParseHtmlColorName takes
// the first row whose name begins the text, so a new name that extends an existing one must stand
// before it.
constexpr HtmlColour kHtmlColours[] = {
    {"BLACK", 0x0001},      {"RED", 0x7C00},       {"LIME", 0x03E0},        {"BLUE", 0x001F},
    {"YELLOW", 0x7FE0},     {"MAGENTA", 0x7C1F},   {"FUCHSIA", 0x7C1F},     {"CYAN", 0x03FF},
    {"AQUA", 0x03FF},       {"WHITE", 0x7BDE},     {"DARKRED", 0x3C00},     {"MAROON", 0x3C00},
    {"GREEN", 0x01E0},      {"DARKGREEN", 0x0168}, {"DARKBLUE", 0x000F},    {"NAVY", 0x000F},
    {"DARKYELLOW", 0x3DE0}, {"OLIVE", 0x3DE0},     {"DARKMAGENTA", 0x3C0F}, {"PURPLE", 0x3C0F},
    {"DARKCYAN", 0x01EF},   {"TEAL", 0x01EF},      {"GRAY", 0x3DEF},        {"GREY", 0x3DEF},
};

// Folds the letters A to Z only; other units must match exactly.
char16_t FoldCase(char16_t unit)
{
    return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32) : unit;
}

} // namespace

// Compares without regard to case and only as far as the row's name goes, so text after the name
// is ignored. Returns -1 when no name matches, a value no row holds.
int32_t ParseHtmlColorName(const char16_t* text)
{
    if (text == nullptr)
        return -1;
    for (const HtmlColour& row : kHtmlColours)
    {
        size_t i = 0;
        for (; row.name[i] != 0; ++i)
            if (text[i] == 0 || FoldCase(text[i]) != FoldCase(static_cast<char16_t>(row.name[i])))
                break;
        if (row.name[i] == 0)
            return row.colour;
    }
    return -1;
}

// Takes "#" with hex digits, or a decimal number that is returned without conversion. Anything
// else, colour names included, gives -1.
int32_t ParseHtmlColorValue(const char16_t* text)
{
    if (text == nullptr)
        return -1;
    if (text[0] == u'#')
    {
        const auto v = static_cast<uint32_t>(WideHexToInt(text + 1));
        // Keeps the top five bits of each 8-bit channel. For #FF8040 red gives 0x7C00, green
        // 0x0200 and blue 0x0008, together 0x7E08.
        return static_cast<int32_t>(((v >> 9) & 0x7C00) | ((v >> 6) & 0x3E0) | ((v >> 3) & 0x1F));
    }
    if (text[0] >= u'0' && text[0] <= u'9')
        return WideToInt(text);
    return -1;
}
