// What only the UTF-16 field does: it measures in the selected Unicode font, draws in font 1, takes its
// colours from the hue table once, and leaves the wheel alone.

#include "ControlTestSupport.h"
#include "data/Hues.h"
#include "gump/controls/UnicodeInputControlGump.h"

using namespace gumptest;

namespace
{

class UnicodeInputControlTest : public controltest::ControlFixture
{
protected:
    static constexpr int32_t kFieldX = 110;
    static constexpr int32_t kFieldY = 110;

    void SetUp() override
    {
        ControlFixture::SetUp();
        // Fields of hue 902 draw in white.
        g_hues[902].colours[1] = 0x7FFF;
        m_parent = new CProbeGump(&m_log, "parent", 100, 100, 300, 100);
        AddGump(m_parent, nullptr);
    }
    void TearDown() override
    {
        g_hues = {};
        ControlFixture::TearDown();
    }
    CUnicodeInputControlGump* MakeField(int32_t mode, uint16_t hue = 902)
    {
        auto* field = new CUnicodeInputControlGump(10, 10, 0, 200, 20, mode, 100, 1, hue, true, false, false);
        AddGump(field, m_parent);
        return field;
    }
    void Focus()
    {
        g_testTicks += 2000;
        Click(kFieldX + 1, kFieldY + 5);
    }
    static uint16_t PixelAt(CGump& field, int32_t x, int32_t y)
    {
        const PixelBlock* const block = field.Frame(0);
        return block->pixels[size_t(y) * size_t(block->stride) + size_t(x)];
    }

    CProbeGump* m_parent = nullptr;
};

TEST_F(UnicodeInputControlTest, MeasuresInTheSelectedFontAndDrawsInFontOne)
{
    // Another window left font 2 selected (glyphs 3 wide, advancing 4). With the width limit, text plus
    // "_" must stay under 194 pixels: 4 (n + 1) < 194 allows 47 characters, where font 1 (advance 6)
    // would allow only 31.
    SelectUnicodeFont(2);
    CUnicodeInputControlGump* const field = MakeField(CUnicodeInputControlGump::kTextMode);
    field->m_widthLimit = 1;
    Focus();
    Type(std::string(60, 'n'));
    EXPECT_EQ(field->Length(), 47);
    EXPECT_EQ(GetUnicodeFontIndex(), 2) << "drawing selects font 1 only while it draws";

    // Unfocused, the text is drawn from (3, 2) in font 1: the first glyph covers x 3..7, where font 2's
    // would end at 5, so x = 6 in the first glyph's rows is lit only by font 1.
    ReleaseKeyboardFocus();
    field->Render();
    EXPECT_NE(PixelAt(*field, 6, 5), 0);
    EXPECT_EQ(GetUnicodeFontIndex(), 2);
}

TEST_F(UnicodeInputControlTest, NumberFieldDrawsDigitsInItsColourAndTheCaretInHue902)
{
    // Colour 1 of entry 50 for the text, colour 1 of entry 902 for a number field's caret.
    g_hues[50].colours[1] = 0x0421;
    g_hues[902].colours[1] = 0x7C00;
    CUnicodeInputControlGump* const field = MakeField(CUnicodeInputControlGump::kNumberMode, 50);
    EXPECT_EQ(field->m_textColour, 0x0421);
    field->m_value = 7;
    Focus();
    // The digit's block from (3, 2); the caret "_" after it at 3 + 6 = 9, on the same line (no drop).
    EXPECT_EQ(PixelAt(*field, 4, 4), 0x0421);
    EXPECT_EQ(PixelAt(*field, 10, 4), 0x7C00);

    // A text field's caret takes the text colour.
    CUnicodeInputControlGump* const text = MakeField(CUnicodeInputControlGump::kTextMode, 50);
    text->m_y = 40;
    text->SetText(u"7");
    g_testTicks += 2000;
    Click(kFieldX + 1, kFieldY + 35);
    ASSERT_EQ(g_focusGump, text);
    text->m_caret = 1;
    text->Render();
    EXPECT_EQ(PixelAt(*text, 10, 4), 0x0421);
}

TEST_F(UnicodeInputControlTest, ColourTakenOnceAndPastTheTable)
{
    g_hues[60].colours[1] = 0x1111;
    CUnicodeInputControlGump* const field = MakeField(CUnicodeInputControlGump::kTextMode, 60);
    g_hues[60].colours[1] = 0x2222;
    field->Render();
    EXPECT_EQ(field->m_textColour, 0x1111);
    CUnicodeInputControlGump* const outside = MakeField(CUnicodeInputControlGump::kTextMode, 60000);
    EXPECT_EQ(outside->m_textColour, 0x7FFF) << "a hue past the table is white";
}

TEST_F(UnicodeInputControlTest, WheelOverTheFieldDoesNothing)
{
    CUnicodeInputControlGump* const field = MakeField(CUnicodeInputControlGump::kTextMode);
    field->SetText(u"abc");
    m_log.clear();
    Wheel(1, kFieldX + 5, kFieldY + 5);
    Wheel(-1, kFieldX + 5, kFieldY + 5);
    EXPECT_EQ(std::count_if(m_log.begin(), m_log.end(),
                            [](const std::string& entry) { return entry.rfind("parent.wheel", 0) == 0; }),
              0);
    EXPECT_EQ(field->Text(), u"abc");
}

TEST_F(UnicodeInputControlTest, SizedByItsArtAndAnsweringItsKind)
{
    // No art loaded: the art is 0 x 0, so the field is 0 wide and 1 high, or as wide as asked.
    auto* const bar = new CUnicodeInputControlGump(0, 0, 0, 2445, 0, CUnicodeInputControlGump::kTextMode, 30,
                                                   1, 902, true, false, 120);
    AddGump(bar, m_parent);
    EXPECT_EQ(bar->m_width, 120);
    EXPECT_EQ(bar->m_height, 1);
    EXPECT_EQ(bar->m_barBackground, 1);
    EXPECT_EQ(bar->m_noBackground, 0);
    EXPECT_TRUE(bar->IsUnicodeInputControl());
    EXPECT_FALSE(bar->IsInputControl());
    EXPECT_EQ(bar->m_debugName, std::string("UnicodeInputControl gump"));
}

} // namespace
