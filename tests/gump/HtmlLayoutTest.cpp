// Laying out and drawing documents with the block font of HtmlTestSupport.h (advance 6, space 8): the ink of
// each 18-pixel line against boxes worked out by hand, heights, alignment, ellipsis, selection and caret,
// glyph effects, link rectangles and the hit tests of editable text.

#include "HtmlTestSupport.h"
#include "gump/HelpIndex.h"
#include "gump/html/HtmlDocument.h"
#include "render/SpanRoutines.h"

#include <gtest/gtest.h>

using namespace htmltest;

namespace
{

class HtmlLayoutTest : public HtmlFontFixture
{
protected:
    void SetUp() override
    {
        HtmlFontFixture::SetUp();
        ClearVisitedHrefs();
    }
    void TearDown() override
    {
        ClearVisitedHrefs();
        HtmlFontFixture::TearDown();
    }
    // Draws a document into a fresh picture; the content height goes to m_height.
    PixelBlock Draw(const std::u16string& markup, int32_t flags, int32_t width, int32_t height = 90,
                    int32_t selectionStart = -1, int32_t selectionEnd = -1)
    {
        CHtmlDocument document(markup, flags, kInk);
        PixelBlock block(width, height);
        m_height = document.Render(block, nullptr, 0, selectionStart, selectionEnd, false);
        return block;
    }

    int32_t m_height = 0;
};

TEST_F(HtmlLayoutTest, KnownDocumentGivesItsLineBoxes)
{
    // Line 0: "ab cd" centred in 60: (60 - 32 - 1) / 2 = 13. Line 1: "efg hij", the next word would reach
    // the right edge (44 + 8 + 18 >= 60). Line 2: "klm".
    const std::u16string markup = u"<CENTER>ab cd</CENTER>efg hij klm";
    const PixelBlock block = Draw(markup, 0, 60, 72);
    EXPECT_EQ(LineInk(block, 4), (std::vector<InkSpan>{{13, 43}, {0, 42}, {0, 16}, {-1, -1}}));
    EXPECT_EQ(m_height, 54);

    // Measuring counts the trailing space of a wrapped line (52); the first line feed is no line.
    CHtmlDocument document(markup, 0, kInk);
    int32_t widest = 0;
    int32_t height = 0;
    document.Measure(60, widest, height, 0, 0, false);
    EXPECT_EQ(widest, 52);
    EXPECT_EQ(height, 54);
}

TEST_F(HtmlLayoutTest, HeightsCountLinesAndMargins)
{
    struct Case
    {
        std::u16string markup;
        int32_t drawn;
        int32_t measured;
    };
    const std::vector<Case> cases = {
        {u"abc", 18, 18},
        {u"abc<BR>", 36, 18}, // drawing counts a final line feed, measuring does not
        {u"<BR>abc", 18, 18}, // the first character's line feed starts no line
        {u"a<BR>b<BR>c", 54, 54},
        {u"<BODY TOPMARGIN=5 BOTTOMMARGIN=7>abc", 30, 30},
    };
    for (const Case& c : cases)
    {
        static_cast<void>(Draw(c.markup, 0, 100));
        EXPECT_EQ(m_height, c.drawn);
        CHtmlDocument document(c.markup, 0, kInk);
        int32_t widest = 0;
        int32_t height = 0;
        document.Measure(100, widest, height, 0, 0, false);
        EXPECT_EQ(height, c.measured);
    }
    // A single-line view passes line feeds over.
    const PixelBlock single = Draw(u"a<BR>b", kHtmlSingleLine, 100);
    EXPECT_EQ(m_height, 18);
    EXPECT_EQ(LineInk(single, 2), (std::vector<InkSpan>{{0, 10}, {-1, -1}}));
}

TEST_F(HtmlLayoutTest, AlignmentStartsLinesByIndentAndRoom)
{
    // Inside BQ the indent is 20; "ab" is 12 wide in 100: centred at 20 + (100 - 20 - 12 - 1) / 2 = 53,
    // right-aligned at 100 - 12 - 1 = 87, and a line wider than the room starts at the indent.
    EXPECT_EQ(LineInk(Draw(u"<BQ><CENTER>ab</CENTER></BQ>", 0, 100), 2)[1], (InkSpan{53, 63}));
    EXPECT_EQ(LineInk(Draw(u"<BQ><DIV ALIGN=RIGHT>ab</DIV></BQ>", 0, 100), 2)[1], (InkSpan{87, 97}));
    // (Its first line feed is the document's first character: the text stays on the first line.)
    EXPECT_EQ(LineInk(Draw(u"<CENTER>abcdefghijklmnopqrst</CENTER>", 0, 100), 2)[0], (InkSpan{0, 99}));
}

TEST_F(HtmlLayoutTest, EllipsisEndsAnOverflowingLineInThreeDots)
{
    // At 'e' (x 24) the next three characters reach 40: three one-pixel dots at 24, 26 and 28, then nothing
    // until the line feed.
    const PixelBlock block = Draw(u"abcdefghij<BR>xy", kHtmlEllipsis, 40);
    EXPECT_EQ(LineInk(block, 2), (std::vector<InkSpan>{{0, 28}, {0, 10}}));
    for (const int32_t x : {24, 26, 28})
        EXPECT_EQ(block.At(x, 11), kInk) << x;
    for (const int32_t x : {23, 25, 27})
        EXPECT_EQ(block.At(x, 11), 0) << x;
}

TEST_F(HtmlLayoutTest, SelectionInvertsItsCharactersAndACaretIsOneColumn)
{
    // Characters 2, 3 and 4 of "abcdef" are columns 12..29: background 0 becomes 1, ink becomes 0.
    const PixelBlock selected = Draw(u"abcdef", 0, 60, 18, 2, 5);
    for (int32_t x = 0; x < 40; ++x)
        EXPECT_EQ(selected.At(x, 0), x >= 12 && x < 30 ? 1 : 0) << x;
    EXPECT_EQ(selected.At(12, 5), 0);   // ink of 'c'
    EXPECT_EQ(selected.At(17, 5), 1);   // the gap after it
    EXPECT_EQ(selected.At(6, 5), kInk); // 'b' is not selected

    // A caret before index 3: column 18 inverted under 0x7FFF, 18 rows.
    const PixelBlock caret = Draw(u"abcdef", 0, 60, 18, 3, 3);
    EXPECT_EQ(caret.At(18, 0), 0x7FFF);
    EXPECT_EQ(caret.At(18, 17), 0x7FFF);
    EXPECT_EQ(caret.At(18, 5), 0);
    EXPECT_EQ(caret.At(17, 0), 0);
    EXPECT_EQ(caret.At(19, 0), 0);

    // Read-only views pass -1: no caret.
    const PixelBlock none = Draw(u"abcdef", kHtmlReadOnly, 60, 18, -1, -1);
    EXPECT_EQ(none.At(0, 0), 0);
}

TEST_F(HtmlLayoutTest, GlyphEffectsDrawBoldShadowAndOutline)
{
    // '.' is one pixel on row 11 at the pen.
    PixelBlock bold = Draw(u"<B>.</B>", kHtmlShadow, 10, 18);
    EXPECT_EQ(bold.At(0, 11), kInk);
    EXPECT_EQ(bold.At(1, 11), kInk); // bold repeats the pixel to the right
    EXPECT_EQ(bold.At(2, 11), 1);    // the shadow lies right of the bold pixel
    EXPECT_EQ(bold.At(0, 12), 1);
    EXPECT_EQ(bold.At(1, 12), 1);

    PixelBlock outline = Draw(u"x .", kHtmlOutline, 20, 18);
    EXPECT_EQ(outline.At(14, 11), kInk);
    EXPECT_EQ(outline.At(13, 11), 1);
    EXPECT_EQ(outline.At(15, 11), 1);
    EXPECT_EQ(outline.At(14, 10), 1);
    EXPECT_EQ(outline.At(14, 12), 1);
    EXPECT_EQ(outline.At(12, 11), 0);

    // Underline: row 14 over the advance; italic shears the top row right by (8 - 0 - 1) / 2 = 3.
    PixelBlock underline = Draw(u"<U>a</U>", 0, 10, 18);
    for (int32_t x = 0; x < 6; ++x)
        EXPECT_EQ(underline.At(x, 14), kInk) << x;
    PixelBlock italic = Draw(u"<I>a</I>", 0, 12, 18);
    EXPECT_EQ(italic.At(2, 4), 0);
    EXPECT_EQ(italic.At(3, 4), kInk);
    EXPECT_EQ(italic.At(7, 4), kInk);
    EXPECT_EQ(italic.At(0, 11), kInk);
}

TEST_F(HtmlLayoutTest, ShrinkToFitDrawsATooLongBigRunSmall)
{
    // Font 2 with narrow glyphs (advance 3): ten big characters do not fit 40 and are drawn small.
    std::vector<uint8_t> narrow(kUnicodeOffsetTableBytes, 0);
    for (char16_t unit = u'a'; unit <= u'z'; ++unit)
    {
        const auto offset = static_cast<uint32_t>(narrow.size());
        for (int i = 0; i < 4; ++i)
            narrow[size_t(unit) * 4 + size_t(i)] = static_cast<uint8_t>(offset >> (8 * i));
        narrow.insert(narrow.end(), {0, 4, 2, 1, 0xC0});
    }
    SetUnicodeFontForTests(2, narrow);
    const PixelBlock shrunk = Draw(u"<BIG>aaaaaaaaaa</BIG>", kHtmlShrinkToFit, 40, 18);
    EXPECT_EQ(LineInk(shrunk, 1)[0], (InkSpan{0, 28}));
    const PixelBlock kept = Draw(u"<BIG>aaaaaaaaaa</BIG>", 0, 40, 18);
    EXPECT_EQ(LineInk(kept, 1)[0], (InkSpan{0, 39}));
}

TEST_F(HtmlLayoutTest, WithoutFontsNothingIsLaidOut)
{
    for (int n = 0; n < kUnicodeFontCount; ++n)
        SetUnicodeFontForTests(n, {});
    const PixelBlock block = Draw(u"abc", 0, 40, 18);
    EXPECT_EQ(m_height, 0);
    EXPECT_EQ(LineInk(block, 1)[0], (InkSpan{}));
    CHtmlDocument document(u"abc", 0, kInk);
    int32_t widest = 1;
    int32_t height = 1;
    document.Measure(40, widest, height, 0, 0, false);
    EXPECT_EQ(widest, 0);
    EXPECT_EQ(height, 0);
}

TEST_F(HtmlLayoutTest, WrappedLinkGetsOneHotRectanglePerLineAndLinksHitTest)
{
    CHtmlDocument document(u"<A HREF=\"http://x.test\">aa bb cc</A>", kHtmlReadOnly, kInk);
    PixelBlock block(30, 60);
    EXPECT_EQ(document.Render(block, nullptr, 0, -1, -1, false), 54);
    ASSERT_EQ(document.m_links.size(), 1u);
    const std::vector<HtmlHotRect>& rects = document.m_links[0].hotRects;
    ASSERT_EQ(rects.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        const auto top = static_cast<int32_t>(i) * 18;
        EXPECT_EQ(rects[i].left, 0);
        EXPECT_EQ(rects[i].top, top);
        EXPECT_EQ(rects[i].right, 12);
        EXPECT_EQ(rects[i].bottom, top + 18);
    }
    // Link colour before the click, visited colour after.
    EXPECT_EQ(block.At(0, 4), document.m_linkColour);
    std::u16string href;
    EXPECT_EQ(document.LinkAt(20, 5, href), -1);
    EXPECT_TRUE(href.empty());
    EXPECT_EQ(document.LinkAt(5, 40, href), 0);
    EXPECT_EQ(href, u"http://x.test");
    EXPECT_EQ(g_htmlVisitedCount, 1);
    EXPECT_EQ(g_htmlVisitedHrefs[0], u"http://x.test");
    static_cast<void>(document.Render(block, nullptr, 0, -1, -1, false));
    EXPECT_EQ(block.At(0, 4), 0x7C00);
    // Another document with the same href draws it visited too.
    CHtmlDocument other(u"<A HREF=\"HTTP://X.TEST\">aa</A>", 0, kInk);
    PixelBlock otherBlock(30, 18);
    static_cast<void>(other.Render(otherBlock, nullptr, 0, -1, -1, false));
    EXPECT_EQ(otherBlock.At(0, 4), 0x7C00);
}

TEST_F(HtmlLayoutTest, LinksToAnchorsHelpAndTheInGameFlag)
{
    CHtmlDocument document(u"<A HREF=\"#END\">go</A><BR><BR><A NAME=\"end\">End</A><BR>"
                           u"<A HREF=\"?Topic12\">t</A> <A HREF=\"?forcetopic\">f</A> "
                           u"<A INT HREF=\"page 3\">g</A>",
                           0, kInk);
    PixelBlock block(200, 90);
    // Scrolled by 10: the rectangles move with the text, the anchor keeps its document y.
    static_cast<void>(document.Render(block, nullptr, 10, -1, -1, false));
    std::u16string href;
    EXPECT_EQ(document.LinkAt(1, 0, href), 36);
    EXPECT_TRUE(href.empty());
    EXPECT_EQ(g_htmlVisitedCount, 0);

    testing::internal::CaptureStderr();
    EXPECT_EQ(document.LinkAt(1, 50, href), -1);  // "?Topic12" at (0, 44)
    EXPECT_EQ(document.LinkAt(15, 50, href), -1); // "?forcetopic": topic 0 opens nothing
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("help topic 12 asked for"), std::string::npos) << log;
    EXPECT_EQ(log.find("forced"), std::string::npos) << log;

    EXPECT_EQ(document.LinkAt(29, 50, href), 1);
    EXPECT_EQ(href, u"page 3");
    // The clicked link is marked visited; a NAME-only link answers nothing.
    EXPECT_EQ(document.m_links[4].visited, 1);
    EXPECT_EQ(document.LinkAt(1, 30, href), -1);
}

TEST(HtmlVisitedRing, KeepsTheLast500Hrefs)
{
    ClearVisitedHrefs();
    for (int i = 1; i <= 510; ++i)
    {
        const std::string number = std::to_string(i);
        AddVisitedHref(u"h0" + std::u16string(number.begin(), number.end()));
    }
    EXPECT_EQ(g_htmlVisitedCount, 510);
    EXPECT_EQ(g_htmlVisitedHrefs[9], u"h0510");
    EXPECT_FALSE(IsVisitedHref(u"h010"));
    EXPECT_TRUE(IsVisitedHref(u"H011"));
    ClearVisitedHrefs();
}

TEST_F(HtmlLayoutTest, EditableTextAnswersCharacterIndexesAndCaretPositions)
{
    CHtmlDocument document(u"ab cd\nef", kHtmlPlainText, kInk);
    const Rectangle rect{0, 0, 100, 100};
    EXPECT_EQ(document.CharIndexAt(7, 5, rect, 0), 1);
    EXPECT_EQ(document.CharIndexAt(50, 5, rect, 0), 5); // right of the line: its line feed
    EXPECT_EQ(document.CharIndexAt(3, 20, rect, 0), 6);
    EXPECT_EQ(document.CharIndexAt(3, 40, rect, 0), 8); // below the text: its length
    EXPECT_EQ(document.CharIndexAt(3, -5, rect, 0), -1);
    EXPECT_EQ(document.CharIndexAt(3, 2, rect, 18), 6); // scrolled one line
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(document.CaretPosition(3, x, y, rect, 0));
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 0);
    ASSERT_TRUE(document.CaretPosition(7, x, y, rect, 18));
    EXPECT_EQ(x, 6);
    EXPECT_EQ(y, 0);
    ASSERT_TRUE(document.CaretPosition(8, x, y, {10, 5, 110, 105}, 0));
    EXPECT_EQ(x, 22);
    EXPECT_EQ(y, 23);
    EXPECT_FALSE(document.CaretPosition(-1, x, y, rect, 0));

    // Wrapped at the space: "bb" starts the second line.
    CHtmlDocument wrapped(u"aa bb", kHtmlPlainText, kInk);
    const Rectangle narrow{0, 0, 25, 100};
    EXPECT_EQ(wrapped.CharIndexAt(3, 20, narrow, 0), 3);
    ASSERT_TRUE(wrapped.CaretPosition(3, x, y, narrow, 0));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 18);

    CHtmlDocument readOnly(u"ab", kHtmlPlainText | kHtmlReadOnly, kInk);
    EXPECT_EQ(readOnly.CharIndexAt(1, 1, rect, 0), -1);
    EXPECT_FALSE(readOnly.CaretPosition(0, x, y, rect, 0));
}

TEST_F(HtmlLayoutTest, DrawingStaysInsideTheClipAndRestoresTheFontState)
{
    static_cast<void>(SelectUnicodeFont(1));
    static_cast<void>(PushUnicodeFontStyle(0x20));
    CHtmlDocument document(u"<B>abc</B> <BIG>def</BIG> <A HREF=\"x\">ghi</A> jkl mno", 0, kInk);
    PixelBlock block(40, 40);
    std::fill(block.pixels.begin(), block.pixels.end(), uint16_t{0x1234});
    const Rectangle clip{5, 3, 30, 30};
    static_cast<void>(document.Render(block, &clip, 0, 0, 4, true));
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 40; ++x)
        {
            if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom)
            {
                ASSERT_EQ(block.At(x, y), 0x1234) << x << "," << y;
            }
        }
    int32_t widest = 0;
    int32_t height = 0;
    document.Measure(40, widest, height, 0, 0, true);
    EXPECT_EQ(GetUnicodeFontStyle(), 0x20u);
    EXPECT_EQ(GetUnicodeFontIndex(), 1);
    // The caller's own saved state is still the one it pushed over.
    static_cast<void>(SelectUnicodeFont(2));
    PopUnicodeFontStyle();
    EXPECT_EQ(GetUnicodeFontIndex(), 1);
    EXPECT_EQ(GetUnicodeFontStyle(), 0u);
}

} // namespace
