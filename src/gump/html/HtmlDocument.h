#pragma once

#include "gump/PixelBlock.h"
#include "render/Rectangle.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The client's HTML-like markup parsed once into styled runs and links, then laid out and drawn
// (HtmlLayout.cpp) by the HTML views (HtmlGump.h) and measured by windows that size themselves to a text.
//
// The markup is not general HTML: tags are recognised by case-insensitive prefixes of fixed length,
// attributes by keyword search anywhere inside the tag, elements nest by recursion until a closing tag whose
// name matches. A backslash makes the next character ordinary text.

// View flags: the same word for a view and its document.
inline constexpr int32_t kHtmlSingleLine = 0x0001;   // line feeds are no breaks, no wrap, 100 characters
inline constexpr int32_t kHtmlReadOnly = 0x0002;     // no caret, selection or editing
inline constexpr int32_t kHtmlNoScrollBar = 0x0004;  //
inline constexpr int32_t kHtmlNoWrap = 0x0008;       //
inline constexpr int32_t kHtmlEllipsis = 0x0010;     // overflowing lines end in "..."; no wrap
inline constexpr int32_t kHtmlPlainText = 0x0020;    // no head pass, no tags: one run
inline constexpr int32_t kHtmlNoLinks = 0x0040;      // no head pass, A tags not recognised
inline constexpr int32_t kHtmlNoFrame = 0x0080;      // the background colour fills the view
inline constexpr int32_t kHtmlShrinkToFit = 0x0100;  // a run that does not fit one line is drawn smaller
inline constexpr int32_t kHtmlPressButton = 0x0200;  // a press in the text presses the view's button id
inline constexpr int32_t kHtmlFirstRunOnly = 0x0400; // only the first run is laid out
inline constexpr int32_t kHtmlAllBold = 0x0800;      //
inline constexpr int32_t kHtmlAllItalic = 0x1000;    // ignored together with kHtmlAllBold
inline constexpr int32_t kHtmlSmallFrame = 0x2000;   // frame arts 3000.. instead of 3500..
inline constexpr int32_t kHtmlShadow = 0x4000;       // a dark pixel right of and below every lit pixel
inline constexpr int32_t kHtmlOutline = 0x8000;      // a dark outline around every glyph (with the shadow)

// Style bits of a run.
inline constexpr int32_t kHtmlStyleSmall = 0x00002;
inline constexpr int32_t kHtmlStyleBig = 0x00004;
inline constexpr int32_t kHtmlStyleItalic = 0x00008;
inline constexpr int32_t kHtmlStyleBold = 0x00010;
inline constexpr int32_t kHtmlStyleUnderline = 0x00020;
inline constexpr int32_t kHtmlStyleEm = 0x00040;
inline constexpr int32_t kHtmlStyleStrong = 0x00080;
inline constexpr int32_t kHtmlStyleH1 = 0x00100; // H2 .. H6 follow bit after bit
inline constexpr int32_t kHtmlStyleHeadings = 0x03F00;
inline constexpr int32_t kHtmlStyleRight = 0x04000;
inline constexpr int32_t kHtmlStyleCentre = 0x08000;
inline constexpr int32_t kHtmlStyleLink = 0x10000;

inline constexpr size_t kHtmlMaxRuns = 2000;
inline constexpr size_t kHtmlMaxLinks = 500;
inline constexpr size_t kHtmlMaxHotRects = 50;
inline constexpr size_t kHtmlTitleLength = 256;
inline constexpr size_t kHtmlValueLength = 256;
// Elements nested deeper than this are not recognised: their tags are skipped like unknown tags and their
// content stays with the enclosing element (the markup comes from servers and other players).
inline constexpr int32_t kHtmlMaxDepth = 64;
inline constexpr int32_t kHtmlLineHeight = 18;

inline constexpr char16_t kHtmlDefaultTitle[] = u"VANTOR ONLINE";

struct HtmlTextRun
{
    std::u16string text; // may hold line feeds and backslashes
    int32_t colour = -1; // -1: the document's text colour
    int32_t style = 0;
    int32_t link = -1; // index into the links, -1 outside every A element
    int32_t indent = 0;
};

struct HtmlHotRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct HtmlLink
{
    std::u16string name;
    std::u16string href;
    uint8_t inGame = 0; // the A tag held INT
    uint8_t visited = 0;
    // Filled by drawing: the document y of its first line, and where its text was drawn (view pixels).
    int32_t anchorY = -1;
    std::vector<HtmlHotRect> hotRects;
};

class CHtmlDocument
{
public:
    // Parses a private copy of the text.
    CHtmlDocument(std::u16string_view text, int32_t flags, int32_t textColour);

    // Frees the runs and links and zeroes the counts, colours, margins, flags and title.
    void Clear();
    // Appends a run of the characters [first, last); false when either is missing, first lies after last,
    // or the document holds kHtmlMaxRuns runs.
    bool AddRun(const char16_t* first, const char16_t* last, int32_t style, int32_t colour, int32_t link,
                int32_t indent);

    // Layout and drawing (HtmlLayout.cpp). Every line is kHtmlLineHeight pixels high.
    // Draws into the block inside the clip (cut to the block; null: the whole block) and records the links'
    // hot rectangles and anchors. Returns the content height, 0 when nothing could be laid out.
    int32_t Render(PixelBlock& block, const Rectangle* clip, int32_t scroll, int32_t selectionStart,
                   int32_t selectionEnd, bool fillBackground);
    // The widest line's right end and the height when laid out into the width. A start x of 0 aligns the
    // first line as its runs say; skip leading characters are passed over; with mask every character
    // counts as '*'.
    void Measure(int32_t width, int32_t& widest, int32_t& height, int32_t startX, int32_t skip, bool mask);
    [[nodiscard]] bool RunFits(size_t run, int32_t style, int32_t available);
    [[nodiscard]] int32_t NextCharsWidth(size_t run, size_t position);
    [[nodiscard]] int32_t WordWidth(size_t run, size_t position);
    [[nodiscard]] int32_t LineStartOffset(size_t run, size_t position, int32_t available);
    // Editable documents only, over the first run: the character index under a view point, or -1; and
    // the caret's pen position of an index.
    [[nodiscard]] int32_t CharIndexAt(int32_t x, int32_t y, const Rectangle& textRect, int32_t scroll);
    [[nodiscard]] bool CaretPosition(int32_t index, int32_t& x, int32_t& y, const Rectangle& textRect,
                                     int32_t scroll);

    // Link following (HtmlLinks.cpp): -1 when there is nothing to do; a jump to an anchor gives its y; a web
    // link gives 1 when in-game, else 0, with its href in the out text.
    [[nodiscard]] int32_t LinkAt(int32_t x, int32_t y, std::u16string& href);

    int32_t m_topMargin = 0;
    int32_t m_rightMargin = 0;
    int32_t m_bottomMargin = 0;
    int32_t m_leftMargin = 0;
    int32_t m_textColour = 0;
    int32_t m_backgroundColour = 0;
    int32_t m_linkColour = 0;
    int32_t m_visitedLinkColour = 0x7C00;
    int32_t m_flags = 0;
    std::u16string m_title;
    std::vector<HtmlTextRun> m_runs;
    std::vector<HtmlLink> m_links;

private:
    struct Element
    {
        int32_t style = 0;
        int32_t colour = -1;
        int32_t link = -1;
        int32_t indent = 0;
        std::u16string_view closingName;
        int32_t depth = 0;
    };

    void ParseHead(std::u16string& text);
    size_t ParseTags(std::u16string& text, size_t position, const Element& element);
    void AddRunAt(const std::u16string& text, size_t first, size_t last, const Element& element);
};

// The hrefs clicked in any view, a ring shared by every document.
inline constexpr int32_t kHtmlVisitedRingSize = 500;
extern std::array<std::u16string, kHtmlVisitedRingSize> g_htmlVisitedHrefs;
extern int32_t g_htmlVisitedCount;  // hrefs ever added; the next slot is this modulo the ring size
extern int32_t g_browserHistoryPos; // the in-game browser's place in the ring, -1 at start
void AddVisitedHref(const std::u16string& href);
[[nodiscard]] bool IsVisitedHref(std::u16string_view href);
void ClearVisitedHrefs();
