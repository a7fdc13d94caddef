/*
 * Checks how text is measured, broken into lines and drawn in the ASCII and Unicode fonts, along
 * with the 16-bit bitmap primitives and the HTML colour parser. The fonts are built in memory as
 * file bytes with tiny glyphs, so that each expected width, break and pixel can be worked out by
 * hand. Drawing goes to a small canvas, which is turned into rows of characters and compared as
 * text. Font slots, styles, the hue table and the message boxes are shared by the whole process,
 * so the fixtures set them before each test and clear them afterwards. The fixtures also capture
 * stderr, and a test that reads the log itself must start a new capture.
 */
#include "data/AsciiFont.h"
#include "data/DataTestSupport.h"
#include "data/TextTestSupport.h"
#include "data/UnicodeFont.h"
#include "platform/headless/HeadlessBackend.h"
#include "render/PixelFormat.h"
#include "render/SpanRoutines.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using namespace texttest;

namespace
{

// A small canvas and a picture of it: one character per pixel from a legend of colours.
struct Canvas
{
    int32_t width;
    int32_t height;
    // Row by row from the top, one 555 colour per pixel. 0 is both the start value and the
    // transparent colour, so a pixel that is still 0 was not drawn.
    std::vector<uint16_t> pixels;

    Canvas(int32_t w, int32_t h) : width(w), height(h), pixels(size_t(w) * size_t(h), 0) {}
    // The target points into the vector, so the canvas must outlive it and pixels must not be
    // resized while it is in use.
    [[nodiscard]] CDrawTarget Target() { return CDrawTarget(pixels.data(), width, height); }
    // The order is left, top, right, bottom, and the right and bottom edges lie outside the
    // rectangle.
    [[nodiscard]] Rectangle All() const { return {0, 0, width, height}; }
    // A negative row count takes the whole height. A larger count than the height would read past
    // the pixels, so callers keep within it.
    [[nodiscard]] std::vector<std::string> Picture(const std::map<uint16_t, char>& legend,
                                                   int32_t rows = -1) const
    {
        std::vector<std::string> out;
        for (int32_t y = 0; y < (rows < 0 ? height : rows); ++y)
        {
            std::string row;
            for (int32_t x = 0; x < width; ++x)
            {
                const uint16_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
                const auto found = legend.find(p);
                // A colour that the legend lacks becomes '?', so a wrong colour fails the
                // comparison instead of passing as empty.
                row.push_back(p == 0 ? '.' : (found != legend.end() ? found->second : '?'));
            }
            out.push_back(row);
        }
        return out;
    }
};

// ---------------------------------------------------------------------------------------------------------
// ASCII fonts

constexpr uint16_t kGrey = 0x4210;  // 16, 16, 16
constexpr uint16_t kRed = 0x7C00;   // 31, 0, 0
constexpr uint16_t kDark = 0x0001;  // the value hue mode 0 keeps
constexpr uint16_t kWhite = 0x7FFF; // grey too

// The pixels must hold width times height values, row by row, as FontsFile writes them without a
// check and a wrong count would shift each record after it.
struct GlyphSpec
{
    uint8_t width;
    uint8_t height;
    uint8_t baseline;
    std::vector<uint16_t> pixels;
};

// fonts.mul bytes: font 0 present with the given glyphs (others zero-width), font 1 absent, font 2 present.
Bytes FontsFile(const std::map<int, GlyphSpec>& glyphs, int fonts = kAsciiFontCount)
{
    Bytes out;
    for (int font = 0; font < fonts; ++font)
    {
        if (font == 1)
        {
            // An absent font is a single 0 byte with no glyph records, so the next font's flag
            // follows at once.
            out.push_back(0);
            continue;
        }
        out.push_back(1);
        for (int code = 32; code < 256; ++code)
        {
            const auto found = glyphs.find(code);
            if (found == glyphs.end())
            {
                // A code without a glyph still needs its three size bytes, because the records
                // have no index and are found only by reading them in order.
                out.insert(out.end(), {0, 0, 0});
                continue;
            }
            const GlyphSpec& g = found->second;
            out.insert(out.end(), {g.width, g.height, g.baseline});
            for (const uint16_t p : g.pixels)
            {
                // Pixels are stored low byte first. A letter of 2 by 3 pixels takes 3 + 2 * 6 = 15
                // bytes.
                out.push_back(static_cast<uint8_t>(p));
                out.push_back(static_cast<uint8_t>(p >> 8));
            }
        }
    }
    return out;
}

// Every letter 2 wide and 3 high; 'g' reaches one row below the pen; the space is 2 wide and empty.
std::map<int, GlyphSpec> SampleGlyphs()
{
    std::map<int, GlyphSpec> glyphs;
    for (int c = 'a'; c <= 'z'; ++c)
        glyphs[c] = {2, 3, 0, {kGrey, kRed, kDark, kGrey, kWhite, 0}};
    // Replaces the 'g' that the loop has just made. The baseline of 1 moves the glyph down one
    // row, so it covers two rows up to the pen row and one below it.
    glyphs['g'] = {2, 3, 1, {kGrey, kGrey, kGrey, kGrey, kGrey, kGrey}};
    glyphs[' '] = {2, 1, 0, {0, 0}};
    glyphs['.'] = {1, 1, 0, {kWhite}};
    glyphs[0xE9] = {3, 1, 0, {kRed, kRed, kRed}};
    return glyphs;
}

// Hue entry e has ramp colours 0x100 * (e + 1) + i, so a test sees which entry and index were used.
std::vector<uint16_t> HueTable()
{
    // Only the ramp at the start of each entry is filled. The largest value, 0x100 * 100 + 31 =
    // 25631, still fits 16 bits.
    std::vector<uint16_t> table(size_t(kHueEntryWords) * 100, 0);
    for (size_t e = 0; e < 100; ++e)
        for (size_t i = 0; i < kHueRampSize; ++i)
            table[e * kHueEntryWords + i] = static_cast<uint16_t>(0x100 * (e + 1) + i);
    return table;
}

// Loads the sample glyphs into the ASCII fonts for each test: font 0 with hue mode 0, font 2 with
// hue mode 1, font 1 absent.
class AsciiFontTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_backend.ClearMessageBoxes();
        LoadAsciiFontsFromBytes(FontsFile(SampleGlyphs()));
        // Must follow the load, which creates the font object that is changed here.
        g_asciiFonts[2]->hueMode = 1;
        m_hues = HueTable();
        SetHueTable(m_hues);
        SetShadedFontsForTests(false);
        SetUse565(false);
        // The missing font is reported once only, so without this reset an earlier test could use
        // up the report that a later one expects.
        ResetMissingFontReportForTests();
        testing::internal::CaptureStderr();
    }
    // Ends the capture that SetUp or the test started last, then takes away the fonts and the hue
    // table while m_hues still exists.
    void TearDown() override
    {
        m_log += testing::internal::GetCapturedStderr();
        FreeAsciiFonts();
        SetShadedFontsForTests(std::nullopt);
        SetUse565(false);
        SetHueTable({});
    }

    platform::headless::CHeadlessBackend& m_backend = platform::headless::UseHeadlessBackend();
    std::vector<uint16_t> m_hues;
    std::string m_log;
};

TEST_F(AsciiFontTest, MeasuringFittingAndLineBreaks)
{
    // The 99s show that an empty text writes its results and does not just leave the variables
    // alone.
    int32_t w = 99, h = 99, ascent = 99;
    ASSERT_TRUE(MeasureAsciiText(0, "", w, h, ascent));
    EXPECT_EQ(std::vector<int32_t>({w, h, ascent}), std::vector<int32_t>({0, 0, -1}));
    ASSERT_TRUE(MeasureAsciiText(0, "ag\x01", w, h, ascent)); // up 3 (a), down 1 (g)
    // Two letters of 2 make the width 4, and 3 rows up plus 1 down make the height 4. The ascent
    // is one less than the rows up, which is why the empty text gives -1. The byte 1 adds nothing.
    EXPECT_EQ(std::vector<int32_t>({w, h, ascent}), std::vector<int32_t>({4, 4, 2}));
    EXPECT_FALSE(MeasureAsciiText(1, "a", w, h, ascent));
    EXPECT_FALSE(MeasureAsciiText(25, "a", w, h, ascent));
    EXPECT_EQ(w, 4); // untouched
    EXPECT_TRUE(AsciiFontHasGlyph(0, 0xE9));
    EXPECT_FALSE(AsciiFontHasGlyph(0, '!'));
    EXPECT_EQ(GetAsciiGlyphWidth(0, 0xE9), 3);
    EXPECT_EQ(AsciiTextWidthN(0, 2, "abc"), 4);

    struct Case
    {
        const char* text;
        int32_t width;
        // The index of the first byte that overflows, or the last index if none does: "ab cd" has
        // 5 bytes and gives 4 at width 10.
        int32_t fit;
        // The index of the last byte kept on the line, or -1 for no break. In "ab cd" at 7, the
        // widths run 2, 4, 6, 8, so 'c' overflows and the line ends after "ab".
        int32_t lineBreak;
    };
    const Case cases[] = {
        {"abcdef", 5, 2, 1},   // a long word breaks before the byte that overflows
        {"ab cd", 10, 4, -1},  // fits
        {"ab cd", 7, 3, 1},    // the space records a break after "ab"
        {"a bcd", 7, 3, 2},    // a space at index 1 is no break
        {"abc", 0, 0, -1},     // width 0: the first byte alone is too wide, the same as fitting
        {"a!b", 3, 2, 1},      // '!' has no glyph and measures 0
        {"\xE9\xE9", 4, 1, 0}, // codes above 127 measure like any other
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.width));
        EXPECT_EQ(AsciiCharsThatFit(0, c.text, c.width), c.fit);
        EXPECT_EQ(FindAsciiLineBreak(0, c.text, c.width), c.lineBreak);
    }
}

TEST_F(AsciiFontTest, WrappingIndentAndCaret)
{
    int32_t widest = 0, height = 0, ascent = 0;
    ASSERT_TRUE(MeasureAsciiTextWrapped(0, "aa bb", 9, widest, height, ascent, 0));
    // The whole text is 10 wide and does not fit in 9, so it becomes "aa" and "bb": the widest
    // line is 4 and two lines of 3 rows make 6.
    EXPECT_EQ(std::vector<int32_t>({widest, height, ascent}), std::vector<int32_t>({4, 6, 2}));
    ASSERT_TRUE(MeasureAsciiTextWrapped(0, "aa bb", 9, widest, height, ascent, 2));
    EXPECT_EQ(widest, 8); // "  bb"
    ASSERT_TRUE(MeasureAsciiTextWrapped(0, "aaaaaa", 4, widest, height, ascent, 0));
    EXPECT_EQ(height, 9); // three lines: "aa", "aa", "aa"
    // An indent wider than the width still ends.
    ASSERT_TRUE(MeasureAsciiTextWrapped(0, "ab cd ef", 3, widest, height, ascent, 20));
    EXPECT_GT(height, 0);
    EXPECT_FALSE(MeasureAsciiTextWrapped(0, nullptr, 9, widest, height, ascent, 0));

    // Expected caret places for "aa bb" at width 9. Index 2 is the dropped space, which belongs to
    // no line and gives (0, 0); index 5 is the place behind the last letter.
    struct Caret
    {
        int32_t index;
        int32_t x;
        int32_t y;
    };
    for (const Caret c :
         {Caret{0, 0, 0}, Caret{1, 2, 0}, Caret{2, 0, 0}, Caret{3, 0, 3}, Caret{4, 2, 3}, Caret{5, 4, 3}})
    {
        int32_t x = -1, y = -1;
        GetAsciiCaretPosition(0, c.index, "aa bb", 9, x, y);
        EXPECT_EQ(std::make_pair(x, y), std::make_pair(c.x, c.y)) << c.index;
    }
    // The reverse of the caret lookup: a point 4 pixels into the first line lies behind "aa",
    // index 2, and the same x on the second line lies behind "bb", index 5. A point left of the
    // text gives 0.
    EXPECT_EQ(FitAsciiTextInRect(0, "aa bb", 9, 4, 0), 2);
    EXPECT_EQ(FitAsciiTextInRect(0, "aa bb", 9, 4, 3), 5);
    EXPECT_EQ(FitAsciiTextInRect(0, "aa bb", 9, -1, 0), 0);
}

TEST_F(AsciiFontTest, GlyphsDrawInEachHueMode)
{
    const std::map<uint16_t, char> legend = {
        {kGrey, 'g'},
        {kRed, 'r'},
        {kDark, 'd'},
        {kWhite, 'w'},
        // entry 0x34 of the hue table: 0x3500 + channel
        {0x3500 + 16, 'G'},
        {0x3500 + 31, 'R'},
        {0x3500 + 0, 'D'},
    };
    struct Case
    {
        const char* name;
        int font;
        uint16_t hue;
        std::vector<std::string> picture;
    };
    // Hue 0x35 uses entry 0x34, one less than the hue, and the pixel's channel picks the colour in
    // the ramp: grey 16 gives 'G', red and white 31 give 'R'. Hue mode 1 leaves red alone because
    // its channels differ.
    const Case cases[] = {
        {"no hue", 0, 0, {".gr.", ".dg.", ".w.."}},
        {"hue mode 0 recolours all but 1", 0, 0x35, {".GR.", ".dG.", ".R.."}},
        {"hue mode 1 recolours grey only", 2, 0x35, {".Gr.", ".dG.", ".R.."}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Canvas canvas(4, 3);
        // The y of 2 is the pen row, the glyph's lowest one here, so 3 rows fill the canvas from
        // row 0. The result is the glyph's width.
        EXPECT_EQ(DrawAsciiGlyph(c.font, 1, 2, c.hue, 'a', canvas.Target(), canvas.All()), 2);
        EXPECT_EQ(canvas.Picture(legend), c.picture);
    }
}

TEST_F(AsciiFontTest, ShadedRowsDarkenByDrawnRowAndUse565ConvertsWhatWasWritten)
{
    const uint16_t grey15 = MakePixel(15, 15, 15);
    const uint16_t red30 = MakePixel(30, 1, 1); // a 0 channel still becomes at least 1
    const uint16_t white30 = MakePixel(30, 30, 30);
    SetShadedFontsForTests(true);
    Canvas shaded(3, 3);
    // Clip the top row away: the first drawn row (k = 0) is not darkened, the next by 1.
    DrawAsciiGlyph(0, 0, 2, 0, 'a', shaded.Target(), {0, 1, 3, 3});
    // Counting from the glyph's own top would darken the middle row already and show 'G' there.
    // The value 1 turns into (1, 1, 1) even on the undarkened row, because each channel is raised
    // to at least 1.
    EXPECT_EQ(shaded.Picture({{MakePixel(1, 1, 1), 'd'},
                              {kGrey, 'g'},
                              {kWhite, 'w'},
                              {grey15, 'G'},
                              {red30, 'R'},
                              {white30, 'W'}}),
              (std::vector<std::string>{"...", "dg.", "W.."}));

    SetShadedFontsForTests(false);
    SetUse565(true);
    Canvas wide(3, 3);
    DrawAsciiGlyph(0, 0, 2, 0, 'a', wide.Target(), wide.All());
    // With shading off, the first row holds the plain grey and red, so only the conversion to 565
    // can change them.
    EXPECT_EQ(wide.pixels[0], Convert555To565(kGrey));
    EXPECT_EQ(wide.pixels[1], Convert555To565(kRed));
    EXPECT_EQ(wide.pixels[2], 0); // transparent pixels stay untouched
}

TEST_F(AsciiFontTest, ClippingRefusesPartialGlyphsHorizontallyOnly)
{
    Canvas canvas(6, 3);
    // "aaa" at x 0 in a clip 5 wide: the third glyph would cross the right edge and ends the line.
    ASSERT_TRUE(DrawAsciiText(0, 2, 0, 0, "aaa", canvas.Target(), {0, 0, 5, 3}));
    EXPECT_EQ(canvas.Picture({{kGrey, 'g'}, {kRed, 'r'}, {kDark, 'd'}, {kWhite, 'w'}}),
              (std::vector<std::string>{"grgr..", "dgdg..", "w.w..."}));
    // Bottom clip: rows from the clip's bottom on are skipped, the width still comes back.
    Canvas bottom(2, 3);
    EXPECT_EQ(DrawAsciiGlyph(0, 0, 2, 0, 'a', bottom.Target(), {0, 0, 2, 1}), 2);
    EXPECT_EQ(bottom.Picture({{kGrey, 'g'}, {kRed, 'r'}}), (std::vector<std::string>{"gr", "..", ".."}));
    // A clip larger than the target writes nothing outside it.
    Canvas small(2, 2);
    // At x 1 the glyph would need columns 1 and 2, but the target ends after column 1 although the
    // clip goes on. It is refused whole and returns 0.
    EXPECT_EQ(DrawAsciiGlyph(0, 1, 2, 0, 'a', small.Target(), {0, 0, 100, 100}), 0);
    // The glyph's rows 3 to 5 all lie below the target, so nothing is drawn, yet the width comes
    // back and a line would go on.
    EXPECT_EQ(DrawAsciiGlyph(0, 0, 5, 0, 'a', small.Target(), {0, 0, 100, 100}), 2);
    // A byte below 32 ends the line.
    Canvas stop(6, 3);
    // The literal is split because a hex escape takes all hex digits that follow: "\x01a" would be
    // one character and not a 1 and an 'a'.
    DrawAsciiText(0, 2, 0, 0,
                  "a\x01"
                  "a",
                  stop.Target(), stop.All());
    EXPECT_EQ(stop.pixels[2], 0);
}

TEST_F(AsciiFontTest, WrappedCentredAndEllipsisDrawing)
{
    const std::map<uint16_t, char> legend = {{kGrey, 'g'}, {kRed, 'r'}, {kDark, 'd'}, {kWhite, 'w'}};
    Canvas wrapped(6, 6);
    // A space at index 1 is no break, so the first line is "a " and the second "b", which starts
    // one pixel in. The result is the height of both lines, 2 * 3 = 6.
    EXPECT_EQ(DrawAsciiTextWrapped(0, 0, 0, 0, "a b", 4, wrapped.Target(), wrapped.All(), 0, 0, 1), 6);
    EXPECT_EQ(wrapped.Picture(legend),
              (std::vector<std::string>{"gr....", "dg....", "w.....", ".gr...", ".dg...", ".w...."}));
    Canvas fixed(6, 8);
    EXPECT_EQ(DrawAsciiTextWrapped(0, 0, 0, 0, "a b", 4, fixed.Target(), fixed.All(), 0, 5, 0), 10);
    EXPECT_EQ(fixed.pixels[size_t(5) * 6], kGrey); // the second line starts 5 rows down

    // Fits: no full stops.
    Canvas fits(8, 3);
    ASSERT_TRUE(DrawAsciiTextEllipsis(0, 2, 0, 0, "aa", fits.Target(), fits.All()));
    EXPECT_EQ(fits.Picture(legend)[2], "w.w.....");
    // One pixel too wide: bytes go until text and three stops fit in 8 pixels.
    Canvas cut(8, 3);
    // Three letters with the stops would take 6 + 3 = 9 pixels, two take 4 + 3 = 7, so two letters
    // stay.
    ASSERT_TRUE(DrawAsciiTextEllipsis(0, 2, 0, 0, "aaaaa", cut.Target(), {0, 0, 9, 3}));
    EXPECT_EQ(cut.Picture(legend)[2], "w.w.www.");
    Canvas wide(8, 3);
    ASSERT_TRUE(DrawWideTextEllipsisInAsciiFont(0, 2, 0, 0, u"a\u4E00aaaa", wide.Target(), {0, 0, 9, 3}));
    // U+4E00 has no glyph in this font and leaves no gap, so the second letter drawn is the 'a'
    // behind it.
    EXPECT_EQ(wide.Picture(legend)[2], "w.w.www.");
}

TEST_F(AsciiFontTest, MissingFontIsReportedOnceAndTruncatedFilesAreRefused)
{
    Canvas canvas(4, 4);
    // Six refused draws over three rounds, with an absent font and a number that has no font, must
    // still give one message box, or a missing font would open one on each frame.
    for (int frame = 0; frame < 3; ++frame)
    {
        EXPECT_FALSE(DrawAsciiText(0, 2, 1, 0, "a", canvas.Target(), canvas.All()));
        EXPECT_FALSE(DrawAsciiTextEllipsis(0, 2, 7 + 30, 0, "a", canvas.Target(), canvas.All()));
    }
    EXPECT_EQ(DrawAsciiTextWrapped(0, 0, 1, 0, "a", 9, canvas.Target(), canvas.All(), 0, 0, 0), 0);
    ASSERT_EQ(m_backend.MessageBoxes().size(), 1u);
    EXPECT_EQ(m_backend.MessageBoxes()[0].text, "Missing Font!");
    EXPECT_EQ(m_backend.MessageBoxes()[0].caption, "Error");

    Bytes file = FontsFile(SampleGlyphs(), 3);
    // Code 255 has no glyph here, so its record is only the three size bytes and the cut leaves
    // two of them.
    file.resize(file.size() - 1); // font 2's last glyph record is cut
    FreeAsciiFonts();
    LoadAsciiFontsFromBytes(file);
    EXPECT_TRUE(IsAsciiFontLoaded(0));
    EXPECT_FALSE(IsAsciiFontLoaded(2));
    EXPECT_FALSE(IsAsciiFontLoaded(3));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("fonts.mul: the glyph record of code 255 in font 2"), std::string::npos) << log;
    // Reading the log ended the capture, and TearDown will read it once more, so a new one has to
    // be running.
    testing::internal::CaptureStderr();
}

TEST(BitmapPrimitivesTest, FillLineBlendAndCopy)
{
    // A bitmap is a vector with the width and height in its first two words. Pixel (x, y) is at 2
    // + y * width + x.
    auto bitmap = [](uint16_t w, uint16_t h, uint16_t fill)
    {
        std::vector<uint16_t> b(2 + size_t(w) * h, fill);
        b[0] = w;
        b[1] = h;
        return b;
    };
    std::vector<uint16_t> b = bitmap(6, 3, 7);
    // Both corners belong to the rectangle: (0, 0) to (5, 2) covers all of the 6 by 3 pixels.
    FillRect16(0, 0, 5, 2, 0, b);
    EXPECT_TRUE(std::all_of(b.begin() + 2, b.end(), [](uint16_t p) { return p == 0; }));

    std::vector<uint16_t> line = bitmap(5, 3, 0);
    DrawLine16(0, 0, 4, 2, 9, line);
    std::vector<std::pair<int, int>> set;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            if (line[2 + size_t(y) * 5 + size_t(x)] == 9)
                set.emplace_back(x, y);
    // The line falls 2 rows over 4 columns, so it has one pixel in each column and goes down a row
    // at x 2 and x 4.
    EXPECT_EQ(set, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}));

    // Points outside the bitmap are skipped.
    std::vector<uint16_t> edge = bitmap(2, 2, 0);
    DrawLine16(-5, 1, 10, 1, 3, edge);
    FillRect16(0, 0, 40, 40, 4, edge);
    EXPECT_EQ(edge[5], 4);

    std::vector<uint16_t> blend = bitmap(2, 1, 0x7C00);
    DrawTranslucentLine16(0, 0, 1, 0, blend);
    // The old pixel is halved and half of white is added. The mask removes the bits that the shift
    // pushes into the next channel: 0x7C00 becomes 0x3C00, and the sum is 0x79EF.
    EXPECT_EQ(blend[2], 0x3DEF + ((0x7C00 >> 1) & 0x3DEF));

    std::vector<uint16_t> source = bitmap(3, 3, 5);
    std::vector<uint16_t> destination = bitmap(3, 3, 0);
    // Only the pixels on the line are copied, here the diagonal. Index 2 + 4 is (1, 1), and 2 + 1
    // is (1, 0), which stays 0.
    CopyLine16(0, 0, 2, 2, destination, source);
    EXPECT_EQ(destination[2], 5);
    EXPECT_EQ(destination[2 + 4], 5);
    EXPECT_EQ(destination[2 + 1], 0);
}

// ---------------------------------------------------------------------------------------------------------
// Unicode fonts

struct UniGlyph
{
    int8_t xOffset;
    int8_t yOffset;
    uint8_t width;
    uint8_t height;
    // One bit per pixel with the highest bit leftmost. The glyphs here are at most 8 wide, so each
    // row is one byte: 0xA0 is 101 and gives "#.#".
    std::vector<uint8_t> rows;
};

Bytes UnicodeFontFile(const std::map<char16_t, UniGlyph>& glyphs)
{
    // The table has a 4-byte offset for each 16-bit unit, 65536 * 4 = 262144 bytes. An offset left
    // at 0 means that the unit has no glyph.
    Bytes out(kUnicodeOffsetTableBytes, 0);
    for (const auto& [unit, glyph] : glyphs)
    {
        // Taken before the record is appended, so it is the place where the record will start,
        // counted from the beginning of the file.
        const auto offset = static_cast<uint32_t>(out.size());
        for (int i = 0; i < 4; ++i)
            out[size_t(unit) * 4 + size_t(i)] = static_cast<uint8_t>(offset >> (8 * i));
        out.push_back(static_cast<uint8_t>(glyph.xOffset));
        out.push_back(static_cast<uint8_t>(glyph.yOffset));
        out.push_back(glyph.width);
        out.push_back(glyph.height);
        out.insert(out.end(), glyph.rows.begin(), glyph.rows.end());
    }
    return out;
}

// 'a' 3x4 (#.# / .#. / ### / #..), 'b' 2x2 lower down, '.' one pixel, '!' six rows, U+4E00 five wide,
// '\t' none.
std::map<char16_t, UniGlyph> UniGlyphs()
{
    std::map<char16_t, UniGlyph> glyphs;
    for (char16_t c = u'a'; c <= u'z'; ++c)
        glyphs[c] = {0, 0, 3, 4, {0xA0, 0x40, 0xE0, 0x80}};
    // This and the entries after the loop replace letters or add units, so they must come after
    // it.
    glyphs[u'b'] = {0, 2, 2, 2, {0xC0, 0x80}};
    glyphs[u'.'] = {0, 3, 1, 1, {0x80}};
    glyphs[u'!'] = {0, 0, 1, 6, {0x80, 0x80, 0x80, 0x80, 0, 0x80}};
    glyphs[u'\u4E00'] = {0, 1, 5, 1, {0xF8}};
    glyphs[u'k'] = {0, 0, 3, 11, std::vector<uint8_t>(11, 0x80)};
    return glyphs;
}

constexpr uint16_t kInk = 0x7FFF;
// Half of full ink over an empty pixel: 0x7FFF shifted right and masked is 0x3DEF.
constexpr uint16_t kHalfInk = (kInk >> 1) & 0x3DEF;
constexpr uint16_t kMark = 0x001F;
const std::map<uint16_t, char> kInkLegend = {{kInk, '#'}, {kHalfInk, '+'}, {kMark, 'H'}};

class UnicodeFontTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_backend.ClearMessageBoxes();
        m_font = UnicodeFontFile(UniGlyphs());
        // Slots filled by an earlier test are emptied first, so fonts other than 0 and 3 are
        // missing unless a test sets them.
        for (int n = 0; n < kUnicodeFontCount; ++n)
            SetUnicodeFontForTests(n, {});
        SetUnicodeFontForTests(0, m_font);
        SetUnicodeFontForTests(3, m_font);
        ResetUnicodeFontStateForTests();
        testing::internal::CaptureStderr();
    }
    void TearDown() override
    {
        m_log += testing::internal::GetCapturedStderr();
        FreeUnicodeFonts();
        ResetUnicodeFontStateForTests();
    }
    static std::vector<std::string> Draw(const std::u16string& text, uint32_t style, bool softEdge = false,
                                         int32_t rows = 4)
    {
        Canvas canvas(10, 16);
        // The style goes first because pushing one can select another font; the call after it
        // makes sure that font 0 draws.
        PushUnicodeFontStyle(style);
        SelectUnicodeFont(0);
        SetUnicodeSoftEdge(softEdge ? 1 : 0);
        DrawUnicodeLine(canvas.Target(), text.c_str(), 1, 0, kInk, canvas.All());
        SetUnicodeSoftEdge(0);
        PopUnicodeFontStyle();
        return canvas.Picture(kInkLegend, rows);
    }

    platform::headless::CHeadlessBackend& m_backend = platform::headless::UseHeadlessBackend();
    Bytes m_font;
    std::string m_log;
};

TEST_F(UnicodeFontTest, AdvancesWithStylesSoftEdgeAndMissingGlyphs)
{
    struct Case
    {
        uint32_t style;
        bool softEdge;
        int32_t a;    // 'a'
        int32_t none; // '\t' has no glyph
        int32_t aSpaceB;
    };
    // A plain advance is the width plus 1, so 'a' takes 4 and 'b' 3. The soft edge drops that
    // pixel, while 0x10 and 0x8 add one each. The space stays 8 whatever the style.
    const Case cases[] = {
        {0, false, 4, 1, 4 + 8 + 3},   {0, true, 3, 0, 3 + 8 + 2},     {0x10, false, 5, 2, 5 + 8 + 4},
        {0x8, false, 5, 2, 5 + 8 + 4}, {0x18, false, 6, 3, 6 + 8 + 5}, {0x20, false, 4, 1, 4 + 8 + 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " soft " << c.softEdge);
        PushUnicodeFontStyle(c.style);
        SelectUnicodeFont(0);
        SetUnicodeSoftEdge(c.softEdge);
        EXPECT_EQ(GetUnicodeCharAdvance(u'a'), c.a);
        EXPECT_EQ(GetUnicodeCharAdvance(u'\t'), c.none);
        EXPECT_EQ(GetUnicodeCharAdvance(u' '), 8);
        EXPECT_EQ(MeasureUnicodeWidth(u"a b"), c.aSpaceB);
        SetUnicodeSoftEdge(0);
        PopUnicodeFontStyle();
    }
    int32_t width = 0, height = 0, baseline = 9;
    MeasureUnicodeLine(u"a\tb", width, height, baseline);
    // The tab adds nothing here although its advance alone is 1. Font 0 gives a line height of 18,
    // while font 3 below takes it from the first unit: the 6 rows of '!' plus 1 make 7.
    EXPECT_EQ(std::vector<int32_t>({width, height, baseline}), std::vector<int32_t>({4 + 3, 18, 0}));
    SelectUnicodeFont(3);
    MeasureUnicodeLine(u" a", width, height, baseline);
    EXPECT_EQ(height, 7); // a first space is measured by '!'
    MeasureUnicodeLine(u"", width, height, baseline);
    EXPECT_EQ(height, 0);
    MeasureUnicodeLine(u"\ta", width, height, baseline);
    EXPECT_EQ(height, 1);
    MeasureUnicodeLine(nullptr, width, height, baseline);
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(0, 0));
    EXPECT_EQ(MeasureUnicodePrefix(2, u"aaa"), 8);
    EXPECT_EQ(MeasureUnicodePrefix(0, u"aaa"), 0);
    // A unit that just reaches the limit is not counted: 'a' is 4 wide and gives 0 in 4, but in 9
    // two of them take 8.
    EXPECT_EQ(CountUnicodeCharsThatFit(u"aaa", 4), 0);
    EXPECT_EQ(CountUnicodeCharsThatFit(u"aaa", 9), 2);
    // The test font has no record for the space, yet it counts as a glyph; a tab without a record
    // does not.
    EXPECT_TRUE(HasUnicodeGlyph(u' '));
    EXPECT_FALSE(HasUnicodeGlyph(u'\t'));
}

TEST_F(UnicodeFontTest, FontSelectionAndStyleFonts)
{
    EXPECT_NE(SelectUnicodeFont(3), nullptr);
    EXPECT_EQ(GetUnicodeFontIndex(), 3);
    EXPECT_EQ(SelectUnicodeFont(5), nullptr); // no such file: font 0
    EXPECT_EQ(GetUnicodeFontIndex(), 0);
    EXPECT_EQ(SelectUnicodeFont(-1), nullptr);
    EXPECT_EQ(GetUnicodeFontIndex(), 0);
    // The styles below switch to fonts 1 and 2, which would fall back to font 0 if their slots
    // stayed empty.
    SetUnicodeFontForTests(1, m_font);
    SetUnicodeFontForTests(2, m_font);
    SelectUnicodeFont(3);
    PushUnicodeFontStyle(0x2);
    EXPECT_EQ(GetUnicodeFontIndex(), 2);
    PopUnicodeFontStyle();
    EXPECT_EQ(GetUnicodeFontIndex(), 3);
    PushUnicodeFontStyle(0x100);
    EXPECT_EQ(GetUnicodeFontIndex(), 0);
    EXPECT_TRUE(IsUnicodeStyleBold());
    EXPECT_TRUE(IsUnicodeStyleUnderline());
    EXPECT_FALSE(IsUnicodeStyleItalic());
    PopUnicodeFontStyle();
    PushUnicodeFontStyle(0xC000);
    EXPECT_EQ(GetUnicodeFontIndex(), 1);
    EXPECT_TRUE(IsUnicodeStyleBit14() && IsUnicodeStyleBit15());
    PopUnicodeFontStyle();
    EXPECT_EQ(GetUnicodeFontStyle(), 0u);

    SetUnicodeSpaceWidth(25);
    // The box is only a warning, the width of 25 is still taken.
    EXPECT_EQ(GetUnicodeSpaceWidth(), 25);
    ASSERT_EQ(m_backend.MessageBoxes().size(), 1u);
    EXPECT_EQ(m_backend.MessageBoxes()[0].text, "Unreasonable width of space character.");
}

TEST_F(UnicodeFontTest, LineBreaksWrappingAndCaret)
{
    SelectUnicodeFont(0);
    struct Case
    {
        std::u16string text;
        int32_t width;
        // The index of the last unit on the first line. -2 means that the whole text fits, and -1
        // that the first line is empty because a line feed comes first.
        int32_t lineBreak;
        int32_t lines; // of 18 rows each when wrapped
        int32_t widest;
    };
    const Case cases[] = {
        {u"aaa", 12, -2, 1, 12},               // fits
        {u"aaaaaa", 10, 1, 3, 8},              // a long word breaks where it overflows
        {u"aa aa", 12, 1, 2, 8},               // the space is dropped
        {u"a aaa", 12, 1, 2, 12},              // the space at index 1 is no break, but the one after it is
        {u"\naa", 40, -1, 2, 8},               // a line feed first: an empty first line
        {u"ab\r\ncd", 40, 1, 3, 8},            // CR LF: ab, an empty line, cd
        {u"aa\taa", 9, 2, 2, 8},               // a tab has no glyph: 1 pixel when breaking, none on the line
        {u"aaa", 0, -2, 1, 12},                // width 0: the first unit alone overflows
        {u"\u4E00\u4E00\u4E00", 12, 1, 2, 12}, // CJK breaks between any two units
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "width " << c.width << " case " << (&c - cases));
        EXPECT_EQ(FindUnicodeLineBreak(c.text.c_str(), c.width), c.lineBreak);
        int32_t widest = -1, total = -1, baseline = -1;
        MeasureUnicodeTextWrapped(c.text.c_str(), c.width, widest, total, baseline);
        // Each line counts 18 rows in font 0, the empty ones too: "ab\r\ncd" has three lines and
        // gives 54.
        EXPECT_EQ(total, 18 * c.lines);
        EXPECT_EQ(widest, c.widest);
    }
    struct Caret
    {
        int32_t index;
        int32_t x;
        int32_t y;
    };
    // "aa aa" at 12: lines "aa" (0..1), dropped space (2), "aa" (3..4).
    for (const Caret c : {Caret{0, 0, 0}, Caret{1, 4, 0}, Caret{2, 0, 0}, Caret{3, 0, 18}, Caret{5, 8, 18}})
    {
        int32_t x = -1, y = -1;
        GetUnicodeCaretPosition(c.index, u"aa aa", 12, x, y);
        EXPECT_EQ(std::make_pair(x, y), std::make_pair(c.x, c.y)) << c.index;
    }
    EXPECT_EQ(FitUnicodeTextInRect(u"aa aa", 12, 8, 0), 2); // the dropped space matches no line: (0, 0)
    EXPECT_EQ(FitUnicodeTextInRect(u"aa aa", 12, 8, 18), 5);
    EXPECT_EQ(FitUnicodeTextInRect(u"aaa", 40, -1, 0), 0);
}

TEST_F(UnicodeFontTest, EachStyleDrawsPixelExact)
{
    EXPECT_EQ(Draw(u"a", 0),
              (std::vector<std::string>{".#.#......", "..#.......", ".###......", ".#........"}));
    // Style 0x10 sets each pixel again one to the right, so "#.#" fills up to "####".
    EXPECT_EQ(Draw(u"a", 0x10),
              (std::vector<std::string>{".####.....", "..##......", ".####.....", ".##......."}));
    // Style 0x8 shifts a row right by half its distance from the bottom, rounded down. With 4 rows
    // that is 1, 1, 0, 0.
    EXPECT_EQ(Draw(u"a", 0x8),
              (std::vector<std::string>{"..#.#.....", "...#......", ".###......", ".#........"}));
    // With the soft edge, the first ink pixel of each row is drawn at half strength and the others
    // stay full.
    EXPECT_EQ(Draw(u"a", 0, true),
              (std::vector<std::string>{".+.#......", "..+.......", ".+##......", ".+........"}));
    const std::vector<std::string> underlined = Draw(u"a b", 0x20, false, 16);
    EXPECT_EQ(underlined[14], ".#########"); // under 'a' and the space, cut at the canvas
    EXPECT_EQ(underlined[13], "..........");
    EXPECT_EQ(underlined[3], ".#........"); // 'b' lies past the canvas: 1 + 4 + 8 = 13

    Canvas highlighted(12, 4);
    SelectUnicodeFont(0);
    DrawUnicodeLineHighlighted(highlighted.Target(), u"aba", 0, 0, kInk, highlighted.All(), kMark, 1, 1);
    // Only unit 1, the 'b', has the mark colour. It starts at 4, and as it advances 3 the last 'a'
    // starts at 7.
    EXPECT_EQ(highlighted.Picture(kInkLegend),
              (std::vector<std::string>{"#.#....#.#..", ".#......#...", "###.HH.###..", "#...H..#...."}));

    // A glyph 11 rows high drawn slanted: the top row 5 pixels right, the bottom row not at all.
    Canvas tall(10, 11);
    PushUnicodeFontStyle(0x8);
    SelectUnicodeFont(0);
    DrawUnicodeLine(tall.Target(), u"k", 0, 0, kInk, tall.All());
    PopUnicodeFontStyle();
    EXPECT_EQ(tall.Picture(kInkLegend)[0], ".....#....");
    EXPECT_EQ(tall.Picture(kInkLegend)[10], "#.........");
}

TEST_F(UnicodeFontTest, ClipEllipsisCentringAndBadGlyphRecords)
{
    SelectUnicodeFont(0);
    // The clip's right edge cuts single pixels; nothing is written outside the target.
    Canvas clipped(10, 4);
    DrawUnicodeLine(clipped.Target(), u"aa", 0, -1, kInk, {0, 0, 6, 100});
    // Drawing at y -1 loses the glyphs' top row. The second 'a' covers columns 4 to 6, and the
    // clip at 6 takes its last one.
    EXPECT_EQ(clipped.Picture(kInkLegend),
              (std::vector<std::string>{".#...#....", "###.##....", "#...#.....", ".........."}));
    // "aaaaaa" is 24 wide; in 14 pixels: "a" "a" then stops (2 each) while a third 'a' would not fit.
    Canvas dots(14, 4);
    DrawUnicodeLineEllipsis(dots.Target(), u"aaaaaa", 0, 0, kInk, dots.All());
    EXPECT_EQ(dots.Picture(kInkLegend)[3], "#...#...#.#.#.");
    Canvas last(16, 4);
    // The overflow starts at the last unit: one full stop.
    DrawUnicodeLineEllipsis(last.Target(), u"aa\u4E00", 0, 0, kInk, {0, 0, 13, 4});
    EXPECT_EQ(last.Picture(kInkLegend)[3], "#...#...#.......");

    Canvas centred(12, 18);
    DrawUnicodeTextWrapped(centred.Target(), 12, u"a", 0, 0, kInk, centred.All(), 0x101);
    // The 'a' counts 4 wide with its gap, so (12 - 4) / 2 = 4 columns stay free on its left.
    EXPECT_EQ(centred.Picture(kInkLegend)[2], "....###.....");

    // A glyph record past the end of the file is no glyph, and is logged once.
    Bytes bad = UnicodeFontFile({{u'x', {0, 0, 8, 200, {0xFF}}}, {u'y', {0, 0, 8, 200, {0xFF}}}});
    SetUnicodeFontForTests(4, bad);
    SelectUnicodeFont(4);
    Canvas canvas(8, 8);
    DrawUnicodeLine(canvas.Target(), u"xyxy", 0, 0, kInk, canvas.All());
    EXPECT_FALSE(HasUnicodeGlyph(u'x'));
    EXPECT_EQ(canvas.Picture(kInkLegend)[0], "........");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("glyph record of U+0078 lies past the end"), std::string::npos) << log;
    // Both records claim 200 rows but hold one, and 'x' is met first. The font's one log line is
    // used up by it, so 'y' must not appear.
    EXPECT_EQ(log.find("U+0079"), std::string::npos);
    testing::internal::CaptureStderr();
}

TEST_F(UnicodeFontTest, EachFontFileMissingEmptyOrTooShortGetsOneLine)
{
    // The fonts load on their first use; each slot's file is told once then, with what the client does.
    datatest::DataDirectory directory(false);
    directory.Write("unifont1.mul", std::string(100, '\0'));
    directory.Write("unifont2.mul", std::string());
    directory.Write("unifont3.mul", m_font);
    datatest::UseDataDirectory(directory.Path());
    // Drops the fonts that SetUp put in place, so that the load below has to go to the files of
    // the new directory.
    FreeUnicodeFonts();
    ResetUnicodeFontStateForTests();
    // Throws away what was logged so far and starts afresh, so the checks see only the lines of
    // the load.
    static_cast<void>(testing::internal::GetCapturedStderr());
    testing::internal::CaptureStderr();
    LoadUnicodeFonts();
    const std::string log = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    const char* const expected[] = {
        "unifont.mul: not found; texts in font 0 are not drawn",
        "unifont1.mul: 100 bytes, too few to hold anything (at least 262144); texts in font 1 are not drawn",
        "unifont2.mul: empty; texts in font 2 are not drawn",
        "unifont4.mul: not found; texts in font 4 are not drawn",
    };
    for (const char* line : expected)
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_EQ(log.find("unifont3.mul"), std::string::npos) << log;
    EXPECT_NE(SelectUnicodeFont(3), nullptr);
    EXPECT_EQ(SelectUnicodeFont(2), nullptr);
    // An empty file is not mapped, so no mapping error box comes with it.
    EXPECT_TRUE(m_backend.MessageBoxes().empty());
    // UseDataDirectory does not undo itself, so the file manager is shut down here, before the
    // directory is removed.
    FileManager::Shutdown();
}

TEST(HtmlColourTest, NamesAndValues)
{
    EXPECT_EQ(ParseHtmlColorName(u"white"), 0x7BDE);
    // Names match without regard to case and as the start of the text, so "GreenHouse" is read as
    // green. "GRE" is too short for any name and gives -1.
    EXPECT_EQ(ParseHtmlColorName(u"GreenHouse"), 0x01E0);
    EXPECT_EQ(ParseHtmlColorName(u"GRE"), -1);
    EXPECT_EQ(ParseHtmlColorName(u"darkred"), 0x3C00);
    // Black is 1 and not 0, as 0 would be transparent when drawn.
    EXPECT_EQ(ParseHtmlColorName(u"Black"), 0x0001);
    // Each 8-bit channel keeps its upper 5 bits: 255 becomes 31, and 31 << 5 is 0x03E0. A value
    // without "#" is taken as a decimal number, as the next check shows.
    EXPECT_EQ(ParseHtmlColorValue(u"#00FF00"), 0x03E0);
    EXPECT_EQ(ParseHtmlColorValue(u"123"), 123);
    EXPECT_EQ(ParseHtmlColorValue(u"x12"), -1);
}

} // namespace
