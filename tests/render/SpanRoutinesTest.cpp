/*
 * Checks the routines that write a row of 16-bit pixels from a source row, and the lookup tables
 * for shading, blending and angles. The colour rules are a table of one-pixel cases, run through
 * one parameterised test that sets the hue entry, blend table and pixel format before it calls the
 * routine. Those settings, the hue table and the dither phase are shared by the calls rather than
 * passed to them, so each test sets what it relies on. The transparent copy is also swept over
 * many row shapes and compared with a plain loop.
 */
#include "render/SpanRoutines.h"

#include "render/ColourTables.h"
#include "render/PixelFormat.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace
{

// Entry 0 ramps to 0x1000 + i, entry 1 to 0x2000 + i.
std::vector<uint16_t> MakeHueTable()
{
    // Words of an entry outside its ramp stay 0. The high digit of a result tells which entry was
    // read, and its low bits tell the ramp index.
    std::vector<uint16_t> table(2 * kHueEntryWords, 0);
    for (int i = 0; i < kHueRampSize; ++i)
    {
        table[i] = static_cast<uint16_t>(0x1000 + i);
        table[kHueEntryWords + i] = static_cast<uint16_t>(0x2000 + i);
    }
    return table;
}

// The defaults pick hue entry 1, blend table 0 and 5-5-5, so a row names these only when its rule
// depends on them.
struct SpanCase
{
    const char* name;
    SpanRoutine routine;
    uint16_t destination;
    uint16_t source;
    uint16_t expected;
    uint32_t hueEntry = 1;
    uint32_t blendMode = 0;
    bool use565 = false;
};

// GoogleTest finds this overload by argument lookup and prints the case's name in place of its raw
// bytes.
void PrintTo(const SpanCase& c, std::ostream* os)
{
    *os << c.name;
}

class SpanRoutinesTest : public testing::TestWithParam<SpanCase>
{
protected:
    void SetUp() override
    {
        BuildRenderTables();
        SetHueTable(m_hues);
        // With white as the colour, the censored pixel is a grey of the source's red: 0x5000 has
        // red 20 and becomes 20, 20, 20, which is 0x5294.
        SetCensoredBloodColor(0x7FFF);
        SetUse565(false);
    }
    void TearDown() override
    {
        // The table is replaced by an empty one while m_hues still exists, since members are
        // destroyed only after TearDown.
        SetHueTable({});
        SetUse565(false);
    }
    std::vector<uint16_t> m_hues = MakeHueTable();
};

TEST_P(SpanRoutinesTest, AppliesItsColourRule)
{
    // The routine takes only the two rows and a count, so the hue entry, blend table and format
    // must be selected before the call.
    const SpanCase& c = GetParam();
    SetCurrentHueEntry(c.hueEntry);
    SelectBlendTable(c.blendMode);
    SetUse565(c.use565);
    uint16_t destination = c.destination;
    c.routine(&destination, &c.source, 1);
    EXPECT_EQ(destination, c.expected) << c.name << " d=" << std::hex << c.destination << " s=" << c.source;
}

// Worked values, by channel. Half: red 31 and blue 31 each give 15, so 0x3C0F. The 75 blend: white
// over black is 15 + 7 = 22, and the lowest bit is set, so blue is 23 and the pixel 0x5AD7. Hue by
// red: 0x0C63 has red 3 and reads ramp index 3, 0x2003 in entry 1. Hue by green with the add
// table: 0x0060 has green 3, hued to 0x2003 (8, 0, 3), plus 0x0421 (1, 1, 1) is 9, 1, 4, or
// 0x2424. Multiply: 31 x 16 / 32 is 15. Subtract: 16 - 31 stops at 0, and reversed it is 15.
const SpanCase kSpanCases[] = {
    {"copy zero", CopyRow, 0x1234, 0x0000, 0x0000},
    {"copy", CopyRow, 0x1234, 0x5555, 0x5555},
    {"transparent skips zero", CopyRowTransparent, 0x1234, 0x0000, 0x1234},
    {"transparent copies", CopyRowTransparent, 0x1234, 0x5555, 0x5555},
    {"half skips zero", BlendRowHalf, 0x7FFF, 0x0000, 0x7FFF},
    {"half red+blue", BlendRowHalf, 0x7C00, 0x001F, 0x3C0F},
    {"half never 0", BlendRowHalf, 0x0000, 0x0421, 0x0001},
    {"75 skips zero", BlendRow75, 0x1234, 0x0000, 0x1234},
    {"75 white on black", BlendRow75, 0x0000, 0x7FFF, 0x5AD7},
    {"75 opaque blends zero", BlendRow75Opaque, 0x7FFF, 0x0000, 0x1CE7},
    {"25 opaque white on black", BlendRow25Opaque, 0x0000, 0x7FFF, 0x1CE7},
    {"25 opaque black on white", BlendRow25Opaque, 0x7FFF, 0x0000, 0x5AD7},
    {"hue keeps 1", HueRow, 0x1234, 0x0001, 0x0001},
    {"hue skips zero", HueRow, 0x1234, 0x0000, 0x1234},
    {"hue by red", HueRow, 0x1234, 0x7C00, 0x201F},
    {"hue by red 3", HueRow, 0x1234, 0x0C63, 0x2003},
    {"hue past table reads entry 0", HueRow, 0x1234, 0x0C63, 0x1003, 5000},
    {"hue opaque hues zero", HueRowOpaque, 0x1234, 0x0000, 0x2000},
    {"hue opaque above 2999 reads entry 0", HueRowOpaque, 0x1234, 0x0C63, 0x1003, 3000},
    {"grey hue: grey", HueGreyRow, 0x1234, 0x4210, 0x2010},
    {"grey hue: not grey", HueGreyRow, 0x1234, 0x7C00, 0x7C00},
    {"grey hue skips zero", HueGreyRow, 0x1234, 0x0000, 0x1234},
    {"grey hue: bit 15 is not grey", HueGreyRow, 0x1234, 0xC210, 0xC210},
    {"grey hue opaque hues zero", HueGreyRowOpaque, 0x1234, 0x0000, 0x2000},
    {"hue blend 75", HueBlendRow75, 0x0000, 0x7C00, 0x1817},
    {"hue blend 75 skips zero", HueBlendRow75, 0x1234, 0x0000, 0x1234},
    {"hue blend 75 opaque", HueBlendRow75Opaque, 0x0000, 0x0000, 0x1801},
    {"grey hue blend 75: grey", HueGreyBlendRow75, 0x0000, 0x4210, 0x180D},
    {"grey hue blend 75: not grey", HueGreyBlendRow75, 0x0000, 0x7C00, 0x7C00},
    {"grey hue blend 75 opaque: zero", HueGreyBlendRow75Opaque, 0x0000, 0x0000, 0x1801},
    {"hue by green", HueRowByGreen, 0x1234, 0x03E0, 0x201F},
    {"hue by green hues zero", HueRowByGreen, 0x1234, 0x0000, 0x2000},
    {"hue by green, add table", HueRowByGreenBlendTable, 0x0421, 0x0060, 0x2424, 1, 2},
    {"multiply table", BlendRowTable, 0x7FFF, 0x4210, 0x3DEF, 1, 1},
    {"multiply table 9", BlendRowTable, 0x7FFF, 0x4210, 0x3DEF, 1, 9},
    {"subtract table", BlendRowTable, 0x4210, 0x7FFF, 0x0000, 1, 6},
    {"reverse subtract table", BlendRowTable, 0x4210, 0x7FFF, 0x3DEF, 1, 7},
    {"add table saturates", BlendRowTable, 0x7FFF, 0x7FFF, 0x7FFF, 1, 2},
    {"censor red", CensorBloodRow, 0x1234, 0x5000, 0x5294},
    {"censor keeps grey", CensorBloodRow, 0x1234, 0x4210, 0x4210},
    {"censor copies zero", CensorBloodRow, 0x1234, 0x0000, 0x0000},
    {"glyph grey", HueGlyphRow, 0x1234, 0x4210, 0x2010},
    {"glyph not grey", HueGlyphRow, 0x1234, 0x7C00, 0x7C00},
    {"glyph skips zero", HueGlyphRow, 0x1234, 0x0000, 0x1234},
    {"glyph 565 ignores bit 15", HueGlyphRow, 0x1234, 0xC210, 0x2010, 1, 0, true},
};

// Each row becomes a test of its own with a fresh SetUp and TearDown, so no case inherits
// another's settings.
INSTANTIATE_TEST_SUITE_P(Table, SpanRoutinesTest, testing::ValuesIn(kSpanCases));

TEST(SpanRoutines, DitheredRowsAlternateTheirFirstPixel)
{
    // The phase carries over from one call to the next, so it is reset to make the first row begin
    // with a pixel left out. The second row then takes the pixels the first did not.
    ResetDitherPhase();
    const uint16_t source[4] = {0x1111, 0x2222, 0x3333, 0x4444};
    uint16_t first[4] = {};
    uint16_t second[4] = {};
    CopyRowDithered(first, source, 4);
    CopyRowDithered(second, source, 4);
    EXPECT_EQ(std::vector<uint16_t>(first, first + 4), (std::vector<uint16_t>{0, 0x2222, 0, 0x4444}));
    EXPECT_EQ(std::vector<uint16_t>(second, second + 4), (std::vector<uint16_t>{0x1111, 0, 0x3333, 0}));
}

TEST(SpanRoutines, WithoutAHueTableEveryHueIsOne)
{
    // This test has no fixture, so it empties the table itself. Red 31 under entry 7 would
    // otherwise look up a ramp colour.
    SetHueTable({});
    SetCurrentHueEntry(7);
    const uint16_t source = 0x7C00;
    uint16_t destination = 0x1234;
    HueRow(&destination, &source, 1);
    EXPECT_EQ(destination, 1);
}

TEST(ColourTables, HoldTheirDefinedValues)
{
    BuildRenderTables();
    EXPECT_EQ(g_shadeTable[0][31], 31);
    // 31 x (32 - 11) / 32 is cut to 20, and at level 31 below 31 x 1 / 32 is cut to 0.
    EXPECT_EQ(g_shadeTable[11][31], 20);
    EXPECT_EQ(g_shadeTable[31][31], 0);
    EXPECT_EQ(g_blendTables[3][16][16], 31);            // 16 + 16 + 8 saturates
    EXPECT_EQ(g_blendTables[4][10][10], 13);            // 10 + 100 / 32
    EXPECT_EQ(g_blendTables[5][8][8], 6);               // 4 + 64 / 32
    EXPECT_EQ(g_blendGrey[0x7FFF], (31 + 15 + 31) / 3); // red read from bits 11-14
    // A full turn is 256 steps and 65536 stands for 1.0, so index 64 is a quarter turn. Index 32
    // is 45 degrees: 0.70711 x 65536 = 46340.9, cut to 46340.
    EXPECT_EQ(g_sinTable[0], 0);
    EXPECT_EQ(g_sinTable[64], 65536);
    EXPECT_EQ(g_cosTable[0], 65536);
    EXPECT_EQ(g_cosTable[64], 0);
    EXPECT_EQ(g_sinTable[32], 46340);
    EXPECT_EQ(RadiansToAngle256(3.14159265358979), 128);
    // A negative angle wraps into 0 to 255: -64 becomes 192.
    EXPECT_EQ(RadiansToAngle256(-3.14159265358979 / 2), 192);
    EXPECT_TRUE(IsOpaqueBlendMode(16));
    // Each channel keeps its top five bits: 31, 16 and 1 pack to 0x7C00 + 0x0200 + 1.
    EXPECT_EQ(PackRgb16(255, 128, 8), 0x7E01);
}

TEST(SpanRoutines, TransparentCopyKeepsEveryZeroPixelsDestinationAtAnyRunEdge)
{
    // Runs of opaque and transparent pixels of every length from 1 to 19 (or none transparent), starting
    // anywhere in the row and rows of many lengths, so that run edges and row ends fall on and off every
    // boundary of the routine's blocks; each form also answers whether the row had no clear pixel. Every
    // form this processor can run, the baseline among them.
    const std::span<const SpanForm> forms = TransparentCopyForms();
    ASSERT_FALSE(forms.empty());
    // The baseline form is expected last in the list.
    EXPECT_STREQ(forms.back().name, "baseline");
    for (const SpanForm& form : forms)
        for (int offset = 0; offset < 17; ++offset)
            for (const int length : {70 - offset, 1, 7, 8, 15, 16, 17, 31, 32, 33, 47, 48})
                for (int opaque = 1; opaque < 20; ++opaque)
                    for (const int clear : {0, 1, 4, 7, 10, 13, 16, 19})
                    {
                        // Cut so that offset + count stays within the 70 pixels of both buffers.
                        const int count = std::min(length, 70 - offset);
                        std::vector<uint16_t> source(70, 0);
                        // With 3 opaque and 1 clear, pixels 0 to 2 are set, 3 is zero and 4 is set
                        // again. The row is whole when clear is 0 or the first opaque run reaches
                        // its end.
                        for (int i = 0; i < count; ++i)
                            source[size_t(offset + i)] =
                                (i % (opaque + clear)) < opaque ? uint16_t(0x100 + i) : 0;
                        std::vector<uint16_t> destination(70);
                        // Every destination pixel has its own value, unlike any source pixel, so a
                        // copy to the wrong place shows.
                        for (int i = 0; i < 70; ++i)
                            destination[size_t(i)] = uint16_t(0x7000 + i);
                        std::vector<uint16_t> expected = destination;
                        for (int i = offset; i < offset + count; ++i)
                            if (source[size_t(i)] != 0)
                                expected[size_t(i)] = source[size_t(i)];
                        // Pixels past the row's end are never the routine's to write.
                        for (int i = offset + count; i < 70; ++i)
                            source[size_t(i)] = 0x5555;
                        bool whole = true;
                        for (int i = offset; i < offset + count; ++i)
                            whole = whole && source[size_t(i)] != 0;
                        const bool answer =
                            form.routine(destination.data() + offset, source.data() + offset, count);
                        // The whole buffer is compared, so a write before the offset or past the
                        // row's end fails as well.
                        ASSERT_EQ(destination, expected)
                            << form.name << " " << offset << " " << count << " " << opaque << " " << clear;
                        ASSERT_EQ(answer, whole)
                            << form.name << " " << offset << " " << count << " " << opaque << " " << clear;
                    }
    // A count of zero writes nothing.
    uint16_t one = 0x1234;
    const uint16_t other = 0x5555;
    CopyRowTransparent(&one, &other, 0);
    EXPECT_EQ(one, 0x1234);
    for (const SpanForm& form : forms)
    {
        // An empty row has no clear pixel, so the answer is true.
        EXPECT_TRUE(form.routine(&one, &other, 0)) << form.name;
        EXPECT_EQ(one, 0x1234) << form.name;
    }
}

} // namespace
