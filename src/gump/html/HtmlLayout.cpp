// Laying a document's runs out into 18-pixel lines, drawing them, and the geometric questions the views ask.
// Nothing is kept between calls but the links' hot rectangles and anchors: every call lays out afresh.

#include "core/WideText.h"
#include "data/UnicodeFont.h"
#include "gump/html/HtmlDocument.h"
#include "render/SpanRoutines.h"

#include <algorithm>

namespace
{

constexpr int32_t kLine = kHtmlLineHeight;

// Layout changes the font style run by run, and gives the caller back its font and style exactly (and
// leaves what the caller saved with PushUnicodeFontStyle alone) when the outermost operation returns,
// however the operations call each other.
int g_styleDepth = 0;

// Scopes nest as the layout methods call each other. An inner scope puts back just the style its
// caller was measuring with; the outermost one restores font and style together. Copying is barred
// because a second destructor would count the depth down twice.
class StyleScope
{
public:
    StyleScope() : m_font(GetUnicodeFontIndex()), m_style(GetUnicodeFontStyle()) { ++g_styleDepth; }
    ~StyleScope()
    {
        if (--g_styleDepth == 0)
            RestoreUnicodeFontState(m_font, m_style);
        else
            Set(static_cast<int32_t>(m_style));
    }
    StyleScope(const StyleScope&) = delete;
    StyleScope& operator=(const StyleScope&) = delete;

    static void Set(int32_t style)
    {
        const auto wanted = static_cast<uint32_t>(style);
        // Layout asks for the same style again and again, so the font state is touched only on a
        // real change.
        if (GetUnicodeFontStyle() != wanted)
            SetUnicodeFontStyle(wanted);
    }

private:
    int m_font;
    uint32_t m_style;
};

// The advance of a unit in the current style; a unit without a glyph takes no room.
int32_t Advance(char16_t unit)
{
    if (unit == u' ')
        return GetUnicodeSpaceWidth();
    int32_t xOffset = 0;
    int32_t yOffset = 0;
    int32_t width = 0;
    int32_t height = 0;
    const uint8_t* const rows = GetUnicodeGlyph(unit, xOffset, yOffset, width, height);
    if (rows == nullptr && width == 0)
        return 0;
    // One pixel of spacing follows the glyph, taken back when the soft edge is on: offset 1 and
    // width 6 give 8, or 7 with the soft edge, and bold or italic add one each.
    return xOffset + width + 1 - (GetUnicodeSoftEdge() != 0 ? 1 : 0) + (IsUnicodeStyleBold() ? 1 : 0) +
           (IsUnicodeStyleItalic() ? 1 : 0);
}

bool IsBreakAfter(char16_t unit, char16_t next)
{
    // A space always allows a break after it; other pairs are left to the line-break rule, which
    // needs the following unit and so may have to look into the next run.
    return unit == u' ' || IsLineBreakAllowed(unit, next);
}

uint16_t InversionMask()
{
    // Covers the colour bits in use: all 16 in 565, the lower 15 otherwise, where the top bit must
    // stay clear.
    return IsUse565() ? 0xFFFF : 0x7FFF;
}

} // namespace

namespace
{

// The runs that take part in layout.
size_t LaidRunCount(const CHtmlDocument& document)
{
    return (document.m_flags & kHtmlFirstRunOnly) != 0 ? std::min<size_t>(1, document.m_runs.size())
                                                       : document.m_runs.size();
}

// The unit after (run, position), crossing into later runs; 0 at the end.
char16_t PeekNext(const CHtmlDocument& document, size_t run, size_t position)
{
    const size_t count = LaidRunCount(document);
    if (run < count && position + 1 < document.m_runs[run].text.size())
        return document.m_runs[run].text[position + 1];
    for (size_t r = run + 1; r < count; ++r)
        if (!document.m_runs[r].text.empty())
            return document.m_runs[r].text[0];
    return 0;
}

bool WrapsLines(int32_t flags)
{
    return (flags & (kHtmlSingleLine | kHtmlNoWrap | kHtmlEllipsis)) == 0;
}

// The style a run is laid out in: its own, made smaller where the view shrinks runs that do not fit a line.
int32_t FittedStyle(CHtmlDocument& document, size_t run, int32_t available)
{
    int32_t style = document.m_runs[run].style;
    if ((document.m_flags & kHtmlShrinkToFit) == 0 || document.RunFits(run, style, available))
        return style;
    // A big run is first tried at normal size.
    if ((style & kHtmlStyleBig) != 0)
    {
        style &= ~kHtmlStyleBig;
        if (document.RunFits(run, style, available))
            return style;
    }
    // The last resort is not measured again: a run too long even when small keeps this style and
    // wraps or runs on like any other.
    return style | kHtmlStyleSmall;
}

} // namespace

// Adds up advances from the position to the next break, going on into later runs, because a word
// can change style in the middle. The closing space or line feed is not counted, so a position on
// one of them gives 0.
int32_t CHtmlDocument::WordWidth(size_t run, size_t position)
{
    const StyleScope scope;
    const size_t count = LaidRunCount(*this);
    int32_t sum = 0;
    // Only the first run starts at the given position; the later ones are read from their
    // beginning.
    for (size_t r = run; r < count; ++r, position = 0)
    {
        const std::u16string& text = m_runs[r].text;
        if (position >= text.size())
            continue;
        StyleScope::Set(m_runs[r].style);
        for (size_t p = position; p < text.size(); ++p)
        {
            const char16_t unit = text[p];
            if (unit == u' ' || unit == u'\n')
                return sum;
            sum += Advance(unit);
            // Here the unit itself belongs to the word and is already in the sum; the break lies
            // behind it.
            if (IsLineBreakAllowed(unit, PeekNext(*this, r, p)))
                return sum;
        }
    }
    return sum;
}

// Width of at most three characters from the position, spaces included and across runs, ending
// early at a line feed. The ellipsis code uses it to see whether the next three still fit or have
// to become dots.
int32_t CHtmlDocument::NextCharsWidth(size_t run, size_t position)
{
    const StyleScope scope;
    const size_t count = LaidRunCount(*this);
    int32_t sum = 0;
    int32_t taken = 0;
    for (size_t r = run; r < count; ++r, position = 0)
    {
        const std::u16string& text = m_runs[r].text;
        if (position >= text.size())
            continue;
        StyleScope::Set(m_runs[r].style);
        for (size_t p = position; p < text.size(); ++p)
        {
            if (text[p] == u'\n' || taken == 3)
                return sum;
            sum += Advance(text[p]);
            ++taken;
        }
    }
    return sum;
}

// Walks the run as if it stood alone on one line and fails at the first break where the following
// word would reach the limit. That word may continue into the next run, so its tail counts too. A
// run index past the end fits by definition.
bool CHtmlDocument::RunFits(size_t run, int32_t style, int32_t available)
{
    if (run >= m_runs.size())
        return true;
    const StyleScope scope;
    StyleScope::Set(style);
    const HtmlTextRun& current = m_runs[run];
    int32_t width = 0;
    for (size_t p = 0; p < current.text.size(); ++p)
    {
        const char16_t unit = current.text[p];
        const int32_t advance = Advance(unit);
        if (IsBreakAfter(unit, PeekNext(*this, run, p)))
        {
            const int32_t next = WordWidth(run, p + 1);
            StyleScope::Set(style);
            if (next + advance + current.indent + width >= available)
                return false;
        }
        width += advance;
    }
    // Reaching the limit already counts as too wide: with 100 available and an indent of 10, a
    // width of 89 fits and 90 does not.
    return width + current.indent < available;
}

// Finds how far from the left margin the line starting at this character begins. Left-aligned text
// starts at its indent; for right and centred text the line is measured ahead up to its end and
// the free room is put in front, or half of it.
int32_t CHtmlDocument::LineStartOffset(size_t run, size_t position, int32_t available)
{
    const size_t count = LaidRunCount(*this);
    // A line can start just behind the end of a run, so finished and empty runs are stepped over;
    // with nothing left the offset is 0.
    while (run < count && position >= m_runs[run].text.size())
    {
        ++run;
        position = 0;
    }
    if (run >= count)
        return 0;
    const StyleScope scope;
    const int32_t indent = m_runs[run].indent;
    const bool centred = (m_runs[run].style & kHtmlStyleCentre) != 0;
    int32_t lineWidth = 0;
    bool lineEnded = false;
    for (size_t r = run; r < count && !lineEnded; ++r, position = 0)
    {
        const HtmlTextRun& current = m_runs[r];
        // One run on the line that is neither right-aligned nor centred makes the whole line start
        // at the indent.
        if ((current.style & (kHtmlStyleRight | kHtmlStyleCentre)) == 0)
            return indent;
        for (size_t p = position; p < current.text.size(); ++p)
        {
            StyleScope::Set(current.style);
            const char16_t unit = current.text[p];
            if (unit == u'\n')
            {
                lineEnded = true;
                break;
            }
            const int32_t advance = Advance(unit);
            // The line ends where the next word would not fit. The unit before the break is left
            // out of the width, so a trailing space does not push the text off its alignment.
            if (IsBreakAfter(unit, PeekNext(*this, r, p)) &&
                WordWidth(r, p + 1) + advance + indent + lineWidth >= available)
            {
                lineEnded = true;
                break;
            }
            lineWidth += advance;
        }
    }
    // With 200 available, indent 10 and a line of 90, the room is 99: right-aligned text starts at
    // 109, centred text at 10 + 49 = 59.
    int32_t room = available - indent - lineWidth - 1;
    if (centred)
        room /= 2;
    // A line wider than the space starts at the indent rather than left of it.
    return room < 0 ? indent : indent + room;
}

// One pass over the laid runs with a pen x and a line top. Lines scrolled out of the clip are
// walked as well and lose just their pixels, because the returned height, the anchors and the
// character count depend on every line.
int32_t CHtmlDocument::Render(PixelBlock& block, const Rectangle* clip, int32_t scroll,
                              int32_t selectionStart, int32_t selectionEnd, bool fillBackground)
{
    if (block.width == 0 || block.height == 0 || block.pixels.empty())
        return 0;
    // Done before the early returns, so a draw that lays nothing out leaves no hot rectangles from
    // an earlier one.
    for (HtmlLink& link : m_links)
    {
        link.hotRects.clear();
        link.anchorY = -1;
    }
    const Rectangle whole{0, 0, block.width, block.height};
    const Rectangle area = clip != nullptr ? IntersectRect(*clip, whole) : whole;
    scroll = std::max(scroll, 0);
    // The larger of left and right as the end keeps the range valid when clip and block do not
    // overlap and right lies before left.
    if (fillBackground)
        for (int32_t y = area.top; y < area.bottom; ++y)
            std::fill(block.Row(y) + area.left, block.Row(y) + std::max(area.left, area.right),
                      static_cast<uint16_t>(m_backgroundColour));
    if (!AreUnicodeFontsLoaded())
        LoadUnicodeFonts();
    // Loading may leave every font pointer null; without any font there is nothing to measure
    // with, so the height is 0.
    if (std::all_of(g_unicodeFonts.begin(), g_unicodeFonts.end(),
                    [](const uint8_t* f) { return f == nullptr; }))
        return 0;
    const size_t count = LaidRunCount(*this);
    if (count == 0)
        return 0;

    const StyleScope scope;
    const uint16_t mask = InversionMask();
    const bool wrap = WrapsLines(m_flags);
    const int32_t rightLimit = area.right - m_rightMargin;
    const int32_t lineStart = area.left + m_leftMargin;
    const int32_t available = rightLimit - lineStart;
    // Scrolling just moves the first line up: top 10, margin 5 and scroll 18 start it at -3, with
    // its upper part clipped.
    const int32_t firstTop = area.top + m_topMargin - scroll;
    const int32_t selectionLow = std::min(selectionStart, selectionEnd);
    const int32_t selectionHigh = std::max(selectionStart, selectionEnd);
    // Low is included and high is not, so equal ends are a caret and select nothing; a negative
    // end switches the selection off.
    const bool hasSelection = selectionLow >= 0 && selectionLow < selectionHigh;

    const auto inside = [&](int32_t x, int32_t y)
    { return x >= area.left && x < area.right && y >= area.top && y < area.bottom; };
    // Glyph pixels, underlines, shadows and outlines pass through this test, so they may be
    // computed outside the clip or the block.
    const auto put = [&](int32_t x, int32_t y, uint16_t value)
    {
        if (inside(x, y))
            block.Row(y)[x] = value;
    };
    const auto invertBox = [&](int32_t x, int32_t top, int32_t width)
    {
        for (int32_t y = std::max(top, area.top); y < std::min(top + kLine, area.bottom); ++y)
            for (int32_t px = std::max(x, area.left); px < std::min(x + width, area.right); ++px)
            {
                uint16_t& pixel = block.Row(y)[px];
                // Plain inversion would turn an unpainted 0 into full white, so it becomes 1,
                // almost black, instead; other values are inverted within the colour bits.
                pixel = pixel == 0 ? uint16_t{1} : static_cast<uint16_t>(~pixel & mask);
            }
    };
    // Unlike the selection box, the caret inverts 0 to white, so it shows on an unpainted
    // background.
    const auto drawCaret = [&](int32_t x, int32_t top)
    {
        if (x < area.left || x >= area.right)
            return;
        for (int32_t y = std::max(top, area.top); y < std::min(top + kLine, area.bottom); ++y)
            block.Row(y)[x] = static_cast<uint16_t>(~block.Row(y)[x] & mask);
    };

    int32_t penX = lineStart;
    int32_t lineTop = firstTop;
    // Counts characters over all runs, dropped and hidden ones included, so it stays comparable
    // with the selection's indices.
    int32_t counter = 0;
    bool caretDrawn = false;
    // The ellipsis state of the current line: None while text is drawn, Dots for three characters,
    // then Skipping until a line feed starts again at None.
    enum class Cut
    {
        None,
        Dots,
        Skipping,
    };
    Cut cut = Cut::None;
    int32_t dotsLeft = 0;

    for (size_t r = 0; r < count; ++r)
    {
        const HtmlTextRun& run = m_runs[r];
        HtmlLink* const link = run.link >= 0 && static_cast<size_t>(run.link) < m_links.size()
                                   ? &m_links[size_t(run.link)]
                                   : nullptr;
        int32_t colour = run.colour;
        // In a link-styled run the link colour overrides the run's own. A link counts as visited
        // by its own mark or by its href in the shared ring.
        if ((run.style & kHtmlStyleLink) != 0 && link != nullptr)
            colour = link->visited != 0 || IsVisitedHref(link->href) ? m_visitedLinkColour : m_linkColour;
        if (colour < 0)
            colour = m_textColour;
        const auto ink = static_cast<uint16_t>(colour);
        // Halves the three 5-bit channels at once; the mask drops the bit each one shifts into its
        // neighbour. White 0x7FFF becomes 0x3DEF, 15 instead of 31 in each channel.
        const auto halfInk = static_cast<uint16_t>((ink >> 1) & 0x3DEF);
        const int32_t style = FittedStyle(*this, r, available);
        StyleScope::Set(style);
        const bool bold = IsUnicodeStyleBold();
        const bool italic = IsUnicodeStyleItalic();
        const bool underline = IsUnicodeStyleUnderline();
        const bool softEdge = GetUnicodeSoftEdge() != 0;
        // Adding the scroll back gives a y that does not depend on the current scroll position.
        // Only the link's first run sets it, as later ones find it filled in.
        if (link != nullptr && link->anchorY < 0)
            link->anchorY = lineTop + scroll;

        int32_t segmentStart = penX;
        // A link that wraps gets one rectangle per line and run, so the empty ends of its lines do
        // not react. Empty pieces are dropped, and past kHtmlMaxHotRects no more are kept.
        const auto closeSegment = [&](int32_t endX)
        {
            if (link != nullptr && endX > segmentStart && link->hotRects.size() < kHtmlMaxHotRects)
                link->hotRects.push_back({segmentStart, lineTop, endX, lineTop + kLine});
        };
        // The position is the first character of the new line, since its alignment is measured
        // from there. Callers close the link's segment first, while the line top still belongs to
        // the old line.
        const auto newLine = [&](size_t position)
        {
            lineTop += kLine;
            penX = lineStart + LineStartOffset(r, position, available);
            StyleScope::Set(style);
            segmentStart = penX;
        };
        const auto underlineAt = [&](int32_t x, int32_t width)
        {
            for (int32_t px = x; px < x + width; ++px)
                put(px, lineTop + kUnicodeUnderlineRow, ink);
        };

        for (size_t i = 0; i < run.text.size(); ++i)
        {
            const int32_t index = counter++;
            char16_t unit = run.text[i];
            const bool selected = hasSelection && index >= selectionLow && index < selectionHigh;
            // The caret stands before the character at the selection start and is drawn once per
            // call.
            const bool caretHere = !caretDrawn && selectionStart >= 0 && index == selectionStart;
            const auto caret = [&]()
            {
                if (caretHere)
                {
                    drawCaret(penX, lineTop);
                    caretDrawn = true;
                }
            };
            if (unit == u'\n')
            {
                // The feed is dropped from view but has been counted, so the indices behind it
                // still match the text.
                if ((m_flags & kHtmlSingleLine) != 0)
                    continue;
                closeSegment(penX);
                // A line feed has no width, so a selected one is shown as a box 8 pixels wide.
                if (selected)
                    invertBox(penX, lineTop, 8);
                caret();
                // The document's first character starts the first line where it is.
                if (index != 0)
                    lineTop += kLine;
                penX = lineStart + LineStartOffset(r, i + 1, available);
                StyleScope::Set(style);
                segmentStart = penX;
                cut = Cut::None;
                continue;
            }
            if ((m_flags & kHtmlEllipsis) != 0)
            {
                if (cut == Cut::Skipping)
                    continue;
                if (cut == Cut::None)
                {
                    const int32_t ahead = NextCharsWidth(r, i);
                    StyleScope::Set(style);
                    // With characters 8 wide, a limit of 60 and the pen starting at 0, five are
                    // drawn; at pen 40 the next three would reach 64, so they become dots and the
                    // rest is skipped. Seven characters end at 56 and stay whole.
                    if (penX + ahead >= rightLimit)
                    {
                        cut = Cut::Dots;
                        dotsLeft = 3;
                    }
                }
                if (cut == Cut::Dots)
                {
                    unit = u'.';
                    if (--dotsLeft == 0)
                        cut = Cut::Skipping;
                }
            }
            int32_t xOffset = 0;
            int32_t yOffset = 0;
            int32_t glyphWidth = 0;
            int32_t glyphHeight = 0;
            const uint8_t* const rows =
                unit == u' ' ? nullptr : GetUnicodeGlyph(unit, xOffset, yOffset, glyphWidth, glyphHeight);
            if (rows != nullptr)
            {
                // Handles breaks between two visible characters of one run; a wrap at a space is
                // decided in the space branch further down.
                if (wrap && i > 0 && IsLineBreakAllowed(run.text[i - 1], unit))
                {
                    const int32_t word = WordWidth(r, i);
                    StyleScope::Set(style);
                    if (penX + word >= rightLimit)
                    {
                        closeSegment(penX);
                        newLine(i);
                    }
                }
                const int32_t advance = Advance(unit);
                if (underline)
                    underlineAt(penX + xOffset, advance);
                // Glyph rows are one bit per pixel, highest bit first, padded to whole bytes: a
                // width of 10 takes 2 bytes, and column 9 is bit 0x40 of the second.
                const size_t rowBytes = (static_cast<size_t>(glyphWidth) + 7) / 8;
                // Positions outside the glyph count as unlit, so the outline can ask for
                // neighbours beyond its edges.
                const auto lit = [&](int32_t row, int32_t column)
                {
                    return row >= 0 && row < glyphHeight && column >= 0 && column < glyphWidth &&
                           (rows[size_t(row) * rowBytes + size_t(column >> 3)] & (0x80 >> (column & 7))) != 0;
                };
                for (int32_t row = 0; row < glyphHeight; ++row)
                {
                    const int32_t y = lineTop + yOffset + row;
                    // Slants the glyph by one pixel for every two rows above the bottom: 12 rows
                    // high, the top row moves 5 right and the last row 0.
                    const int32_t shift = italic ? (glyphHeight - row - 1) / 2 : 0;
                    bool firstInRow = true;
                    for (int32_t column = 0; column < glyphWidth; ++column)
                    {
                        if (!lit(row, column))
                            continue;
                        const int32_t x = penX + xOffset + column + shift;
                        // With the soft edge, the first lit pixel of a row is drawn at half
                        // brightness.
                        put(x, y, softEdge && firstInRow ? halfInk : ink);
                        firstInRow = false;
                        if (bold)
                            put(x + 1, y, ink);
                        // The scan runs left to right and top to bottom, so a shadow pixel put
                        // where the glyph is lit is painted over when its turn comes.
                        if ((m_flags & (kHtmlShadow | kHtmlOutline)) != 0)
                        {
                            put(x + (bold ? 2 : 1), y, 1);
                            put(x, y + 1, 1);
                            if (bold)
                                put(x + 1, y + 1, 1);
                        }
                        if ((m_flags & kHtmlOutline) != 0)
                        {
                            // Left and upper neighbours were scanned before this pixel and would
                            // not be repainted, so the outline goes there only where the glyph is
                            // unlit. The right and lower sides come from the shadow code.
                            if (!lit(row, column - 1))
                                put(x - 1, y, 1);
                            if (!lit(row - 1, column))
                                put(x, y - 1, 1);
                        }
                    }
                }
                // The box inverts the finished glyph, so it has to follow the drawing; a selected
                // character shows the box and no caret.
                if (selected)
                    invertBox(penX, lineTop, advance);
                else
                    caret();
                penX += advance;
            }
            else if (unit == u' ')
            {
                const int32_t space = GetUnicodeSpaceWidth();
                bool ends = false;
                if (wrap)
                {
                    const int32_t word = WordWidth(r, i + 1);
                    StyleScope::Set(style);
                    // The decision to wrap falls at the space, looking ahead to the word behind
                    // it: pen 80, space 5 and word 20 give 105, so with a limit of 100 the word
                    // moves down and the space takes no room on the new line.
                    ends = penX + space + word >= rightLimit;
                }
                if (ends)
                {
                    closeSegment(penX);
                    if (selected)
                        invertBox(penX, lineTop, space);
                    caret();
                    newLine(i + 1);
                }
                else
                {
                    if (underline)
                        underlineAt(penX, space);
                    if (selected)
                        invertBox(penX, lineTop, space);
                    else
                        caret();
                    penX += space;
                }
            }
            else
                caret();
        }
        // The pen carries on into the next run on the same line, but the link's rectangle ends
        // with its run, cut at the right edge of the area.
        closeSegment(std::min(area.right, penX));
        // The place behind the last character has no character of its own to draw the caret, so it
        // is handled when the run ends. Should another run follow, the drawn mark stops a second
        // caret at its first character.
        if (!caretDrawn && selectionStart >= 0 && selectionStart == counter)
        {
            drawCaret(penX, lineTop);
            caretDrawn = true;
        }
    }
    // The difference cancels the scroll, so the height is the same at any position: three lines
    // give 36 + 18 = 54 plus the margins.
    return m_topMargin + m_bottomMargin + (lineTop - firstTop) + kLine;
}

// Walks the runs with wrapping and ellipsis like Render but draws nothing. A change to the line
// rules in one has to be carried over to the other, or windows sized with this no longer suit the
// drawn text.
void CHtmlDocument::Measure(int32_t width, int32_t& widest, int32_t& height, int32_t startX, int32_t skip,
                            bool mask)
{
    widest = 0;
    height = 0;
    if (!AreUnicodeFontsLoaded())
        LoadUnicodeFonts();
    if (std::all_of(g_unicodeFonts.begin(), g_unicodeFonts.end(),
                    [](const uint8_t* f) { return f == nullptr; }))
        return;
    const size_t count = LaidRunCount(*this);
    if (count == 0)
        return;
    const StyleScope scope;
    const bool wrap = WrapsLines(m_flags);
    const int32_t rightLimit = width - m_rightMargin;
    const int32_t available = rightLimit - m_leftMargin;
    // A start x other than 0 replaces the alignment of the first line only, for text that
    // continues behind something else.
    int32_t x = m_leftMargin + (startX != 0 ? startX : LineStartOffset(0, 0, available));
    int32_t y = m_topMargin;
    char16_t previous = u' ';
    int32_t index = 0;
    bool endsWithLineFeed = false;
    enum class Cut
    {
        None,
        Dots,
        Skipping,
    };
    Cut cut = Cut::None;
    int32_t dotsLeft = 0;

    for (size_t r = 0; r < count; ++r)
    {
        const HtmlTextRun& run = m_runs[r];
        const int32_t style = FittedStyle(*this, r, available);
        StyleScope::Set(style);
        const int32_t boldExtra = IsUnicodeStyleBold() ? 1 : 0;
        for (size_t i = 0; i < run.text.size(); ++i)
        {
            const char16_t original = run.text[i];
            // The mask replaces line feeds and spaces too, so masked text has no forced line
            // breaks.
            char16_t unit = mask ? u'*' : original;
            if (index++ < skip)
            {
                // Skipped characters take no width, but the last one is still remembered for the
                // break test of the first measured one.
                previous = unit;
                continue;
            }
            endsWithLineFeed = false;
            if (unit == u'\n')
            {
                if ((m_flags & kHtmlSingleLine) != 0)
                    continue;
                widest = std::max(widest, x);
                // The index has already been advanced, so 1 is the document's first character,
                // whose line feed adds no line, as in Render.
                if (index != 1)
                    y += kLine;
                x = m_leftMargin + LineStartOffset(r, i + 1, available);
                StyleScope::Set(style);
                endsWithLineFeed = true;
                previous = unit;
                cut = Cut::None;
                continue;
            }
            if ((m_flags & kHtmlEllipsis) != 0)
            {
                if (cut == Cut::Skipping)
                    continue;
                if (cut == Cut::None)
                {
                    const int32_t ahead = NextCharsWidth(r, i);
                    StyleScope::Set(style);
                    if (x + ahead >= rightLimit)
                    {
                        cut = Cut::Dots;
                        dotsLeft = 3;
                    }
                }
                if (cut == Cut::Dots)
                {
                    unit = u'.';
                    if (--dotsLeft == 0)
                        cut = Cut::Skipping;
                }
            }
            if (unit == u' ')
            {
                // Spaces never wrap here; the word behind them decides, so a wrapped line's width
                // still includes its trailing space.
                x += GetUnicodeSpaceWidth();
                previous = unit;
                continue;
            }
            const int32_t plain = Advance(unit);
            const int32_t advance = plain > 0 ? plain + boldExtra : 0;
            if (wrap && IsLineBreakAllowed(previous, unit))
            {
                const int32_t word = WordWidth(r, i);
                StyleScope::Set(style);
                if (x + word >= rightLimit)
                {
                    widest = std::max(widest, x);
                    y += kLine;
                    x = m_leftMargin + LineStartOffset(r, i, available);
                    StyleScope::Set(style);
                }
            }
            x += advance;
            previous = unit;
        }
    }
    widest = std::max(widest, x);
    // A line feed at the very end opens no counted line: "a\nb\n" measures 36 without margins,
    // while Render, which has room for a caret there, returns 54.
    height = y + m_bottomMargin + (endsWithLineFeed ? 0 : kLine);
    // A text of one line feed without margins comes out as 0 and is given one line.
    if (height == 0)
        height = kLine;
}

namespace
{

// Walks the first run of an editable document line by line, as the caret and the hit test see it: the
// visitor gets each character's index, its line, its x and advance, and whether it ends its line (a line
// feed, or a break where the next word does not fit; such a space takes no room); true stops the walk.
template <typename Visit> int32_t WalkFirstRun(CHtmlDocument& document, int32_t available, Visit visit)
{
    // The document must have a run, and the caller must have set its style; both callers below
    // check and set this before the walk.
    const HtmlTextRun& run = document.m_runs[0];
    const bool wrap = WrapsLines(document.m_flags);
    int32_t line = 0;
    // Counts from the left margin plus indent, which the callers add or take off themselves.
    int32_t x = 0;
    for (size_t i = 0; i < run.text.size(); ++i)
    {
        const char16_t unit = run.text[i];
        const auto index = static_cast<int32_t>(i);
        if (unit == u'\n' && (document.m_flags & kHtmlSingleLine) == 0)
        {
            if (visit(index, line, x, 0, true))
                return index;
            ++line;
            x = 0;
            continue;
        }
        const int32_t advance = Advance(unit);
        if (wrap && IsBreakAfter(unit, PeekNext(document, 0, i)))
        {
            const int32_t next = document.WordWidth(0, i + 1);
            StyleScope::Set(run.style);
            if (x + advance + next >= available)
            {
                if (visit(index, line, x, advance, true))
                    return index;
                ++line;
                x = 0;
                continue;
            }
        }
        if (visit(index, line, x, advance, false))
            return index;
        x += advance;
    }
    // A walk that is never stopped gives the index behind the last character, which is a valid
    // caret place.
    return static_cast<int32_t>(run.text.size());
}

} // namespace

int32_t CHtmlDocument::CharIndexAt(int32_t x, int32_t y, const Rectangle& textRect, int32_t scroll)
{
    if ((m_flags & kHtmlReadOnly) != 0 || m_runs.empty())
        return -1;
    const int32_t documentY = y + scroll - textRect.top - m_topMargin;
    // Tested before the division, which rounds towards zero: -5 / 18 would be 0 and hit the first
    // line.
    if (documentY < 0)
        return -1;
    const StyleScope scope;
    StyleScope::Set(m_runs[0].style);
    const int32_t indent = m_runs[0].indent;
    const int32_t target = documentY / kLine;
    const int32_t localX = x - textRect.left - m_leftMargin - indent;
    const int32_t available = textRect.Width() - m_leftMargin - m_rightMargin - indent;
    return WalkFirstRun(*this, available,
                        [&](int32_t, int32_t line, int32_t left, int32_t advance, bool endsLine)
                        {
                            if (line != target)
                                return false;
                            // The character that ends its line also takes hits to the right of it,
                            // so a press in the empty space behind a line stays on that line.
                            return endsLine || localX < left + advance;
                        });
}

// Walks to the index and turns its line and x into view pixels. The point may lie outside the text
// rectangle when scrolled away, and scrolling the caret into view depends on that.
bool CHtmlDocument::CaretPosition(int32_t index, int32_t& x, int32_t& y, const Rectangle& textRect,
                                  int32_t scroll)
{
    if ((m_flags & kHtmlReadOnly) != 0 || m_runs.empty() || index < 0)
        return false;
    const StyleScope scope;
    StyleScope::Set(m_runs[0].style);
    const int32_t indent = m_runs[0].indent;
    const int32_t left = textRect.left + m_leftMargin + indent;
    const int32_t top = textRect.top + m_topMargin - scroll;
    const int32_t available = textRect.Width() - m_leftMargin - m_rightMargin - indent;
    int32_t caretLine = 0;
    int32_t caretX = 0;
    bool found = false;
    int32_t lastLine = 0;
    int32_t lastEnd = 0;
    static_cast<void>(WalkFirstRun(*this, available,
                                   [&](int32_t i, int32_t line, int32_t at, int32_t advance, bool endsLine)
                                   {
                                       if (i == index)
                                       {
                                           caretLine = line;
                                           caretX = at;
                                           found = true;
                                           return true;
                                       }
                                       lastLine = endsLine ? line + 1 : line;
                                       lastEnd = endsLine ? 0 : at + advance;
                                       return false;
                                   }));
    if (!found)
    {
        caretLine = lastLine;
        caretX = lastEnd;
    }
    x = left + caretX;
    y = top + caretLine * kLine;
    return true;
}
