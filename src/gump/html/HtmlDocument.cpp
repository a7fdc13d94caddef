/*
 * Turns a small HTML dialect into a flat list of styled text runs and a list of links. ParseHead
 * goes first: it takes the title, the BODY colours and margins, and cuts the text down to the
 * body. ParseTags then walks that text, calling itself for each nested element with a changed copy
 * of the Element, so that returning restores the outer style. Line breaks are written over
 * characters of the tags themselves, so the text keeps its length and positions stay valid across
 * the calls.
 */
#include "gump/html/HtmlDocument.h"

#include "data/UnicodeFont.h"
#include "render/PixelFormat.h"

#include <algorithm>
#include <limits>

namespace
{

constexpr int32_t kMaxColour = 0x7FFF;

char16_t Upper(char16_t unit)
{
    // Folds the letters a to z only; other units, accented letters included, compare as they
    // stand.
    return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - 32) : unit;
}

// The text at position begins with the word, without regard to case (the word is upper case).
bool Match(const std::u16string& text, size_t position, std::u16string_view word)
{
    // The position is tested first because the subtraction is unsigned and would wrap for a
    // position past the end. Callers may therefore pass p + 1 at the last character.
    if (position > text.size() || text.size() - position < word.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (Upper(text[position + i]) != word[i])
            return false;
    return true;
}

size_t FindChar(const std::u16string& text, size_t from, char16_t unit)
{
    // A missing character is reported as the text's size, so callers test the result against end
    // and never see npos.
    const size_t found = from < text.size() ? text.find(unit, from) : std::u16string::npos;
    return found == std::u16string::npos ? text.size() : found;
}

bool IsDigit(char16_t unit)
{
    return unit >= u'0' && unit <= u'9';
}

// A decimal number, held at the int32 maximum when it is longer.
int32_t ReadDecimal(const char16_t* text)
{
    int64_t value = 0;
    // The loop stops at the first unit that is no digit, so the text must be terminated; callers
    // pass pointers from c_str(). Capping at every step keeps the product by ten far inside 64
    // bits, however many digits follow.
    for (; IsDigit(*text); ++text)
        value = std::min<int64_t>(value * 10 + (*text - u'0'), std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(value);
}

// A colour value where one starts: '#' and hexadecimal red, green and blue reduced to 15 bits, or a decimal
// number as it stands (which may lie outside the colours); -1 where no value starts.
int32_t ReadColourValue(const char16_t* text)
{
    if (*text == u'#')
        return ParseHtmlColorValue(text);
    if (IsDigit(*text))
        return ReadDecimal(text);
    return -1;
}

int32_t ReadColour(const char16_t* text)
{
    // Names are tried before numbers; a negative result here means that no colour name starts at
    // this place.
    const int32_t named = ParseHtmlColorName(text);
    return named >= 0 ? named : ReadColourValue(text);
}

enum class TagKind
{
    BaseFont,
    Strong,
    Centre,
    Small,
    Big,
    Div,
    Quote,
    Break,
    Em,
    Heading,
    Bold,
    Italic,
    Underline,
    Paragraph,
    Anchor,
    Closing,
    Other,
};

struct TagRule
{
    std::u16string_view name;
    TagKind kind;
    int32_t heading; // 1..6 for H1..H6
};

// Compared in this order, each over its own length only: "B" also takes BODY, "I" takes IMG, "P" takes PRE.
constexpr TagRule kTagRules[] = {
    {u"BASEFONT", TagKind::BaseFont, 0},
    {u"STRONG", TagKind::Strong, 0},
    {u"CENTER", TagKind::Centre, 0},
    {u"SMALL", TagKind::Small, 0},
    {u"BIG", TagKind::Big, 0},
    {u"DIV", TagKind::Div, 0},
    {u"BQ", TagKind::Quote, 0},
    {u"BR", TagKind::Break, 0},
    {u"EM", TagKind::Em, 0},
    {u"H1", TagKind::Heading, 1},
    {u"H2", TagKind::Heading, 2},
    {u"H3", TagKind::Heading, 3},
    {u"H4", TagKind::Heading, 4},
    {u"H5", TagKind::Heading, 5},
    {u"H6", TagKind::Heading, 6},
    {u"B", TagKind::Bold, 0},
    {u"I", TagKind::Italic, 0},
    {u"U", TagKind::Underline, 0},
    {u"P", TagKind::Paragraph, 0},
    {u"A", TagKind::Anchor, 0},
    {u"/", TagKind::Closing, 0},
};

bool IsNesting(TagKind kind)
{
    // The kinds left out are dealt with inside the current ParseTags call. The others open a
    // further call, so the depth limit applies to them.
    return kind != TagKind::Break && kind != TagKind::Closing && kind != TagKind::Other;
}

// The closing tags that end their element's line.
bool IsBlockClose(const std::u16string& text, size_t position)
{
    // Prefixes are compared, so </PRE> also counts as </P.
    return Match(text, position, u"</CENTER") || Match(text, position, u"</DIV") ||
           Match(text, position, u"</P") || Match(text, position, u"</BQ");
}

} // namespace

CHtmlDocument::CHtmlDocument(std::u16string_view text, int32_t flags, int32_t textColour)
    : m_textColour(textColour), m_linkColour(PackRgb16(200, 200, 255)), m_flags(flags)
{
    // The parser cuts the text and writes line feeds into it, so it needs a copy of its own. The
    // runs hold their own strings and outlive the copy.
    std::u16string copy(text);
    ParseHead(copy);
    Element outermost;
    static_cast<void>(ParseTags(copy, 0, outermost));
}

void CHtmlDocument::Clear()
{
    // This leaves zero colours and an empty title, not the link colour and default title that
    // construction sets.
    m_runs.clear();
    m_links.clear();
    m_topMargin = m_rightMargin = m_bottomMargin = m_leftMargin = 0;
    m_textColour = m_backgroundColour = m_linkColour = m_visitedLinkColour = 0;
    m_flags = 0;
    m_title.clear();
}

bool CHtmlDocument::AddRun(const char16_t* first, const char16_t* last, int32_t style, int32_t colour,
                           int32_t link, int32_t indent)
{
    // An empty run, first equal to last, is accepted and takes up one of the kHtmlMaxRuns places.
    // Once the list is full, further text is dropped while the parse goes on.
    if (first == nullptr || last == nullptr || first > last || m_runs.size() >= kHtmlMaxRuns)
        return false;
    // When both flags are set, bold wins and italic is not added.
    if ((m_flags & kHtmlAllBold) != 0)
        style |= kHtmlStyleBold;
    else if ((m_flags & kHtmlAllItalic) != 0)
        style |= kHtmlStyleItalic;
    m_runs.push_back({std::u16string(first, last), colour, style, link, indent});
    return true;
}

void CHtmlDocument::AddRunAt(const std::u16string& text, size_t first, size_t last, const Element& element)
{
    static_cast<void>(AddRun(text.data() + first, text.data() + last, element.style, element.colour,
                             element.link, element.indent));
}

void CHtmlDocument::ParseHead(std::u16string& text)
{
    // Set before the early return, so a document whose head is not read still has a title. With
    // either flag the text also stays whole, its BODY tag included.
    m_title = kHtmlDefaultTitle;
    if ((m_flags & (kHtmlPlainText | kHtmlNoLinks)) != 0 || text.empty())
        return;
    const size_t end = text.size();
    bool bodySeen = false;
    size_t bodyStart = 0;
    size_t bodyEnd = end;
    bool titleOpen = false;
    size_t titleStart = 0;
    size_t p = 0;
    while (p < end)
    {
        const char16_t unit = text[p];
        if (unit == u'\\')
        {
            // The escaped character is stepped over so that \< opens no tag. This may go one past
            // the end, which the loop condition allows for.
            p += 2;
            continue;
        }
        if (unit != u'<')
        {
            ++p;
            continue;
        }
        if (Match(text, p + 1, u"TITLE"))
        {
            const size_t close = FindChar(text, p + 1, u'>');
            if (close >= end)
                break;
            titleStart = close + 1;
            titleOpen = true;
            // One further: the title's first character is never a tag start.
            p = close + 2;
            continue;
        }
        if (titleOpen && Match(text, p + 1, u"/TITLE"))
        {
            // The title is cut at kHtmlTitleLength units. Tags inside it are copied as plain
            // characters, since the text is taken as it stands between the two title tags.
            m_title.assign(text, titleStart, std::min(p - titleStart, kHtmlTitleLength));
            titleOpen = false;
            ++p;
            continue;
        }
        if (Match(text, p + 1, u"BODY"))
        {
            // The order matters: the four colours and the four margins each stand together, in the
            // order of the targets arrays below, which are indexed by the distance from Text and
            // from Top.
            enum class Pending
            {
                None,
                Text,
                Background,
                Link,
                VisitedLink,
                Top,
                Bottom,
                Left,
                Right,
            };
            struct Keyword
            {
                std::u16string_view name;
                Pending value;
            };
            static constexpr Keyword kKeywords[] = {
                {u"TEXT", Pending::Text},       {u"BGCOLOR", Pending::Background},
                {u"LINK", Pending::Link},       {u"VLINK", Pending::VisitedLink},
                {u"TOPMARGIN", Pending::Top},   {u"BOTTOMMARGIN", Pending::Bottom},
                {u"LEFTMARGIN", Pending::Left}, {u"RIGHTMARGIN", Pending::Right},
            };
            Pending pending = Pending::None;
            // Skips the '<' and the four letters of BODY.
            size_t q = p + 5;
            while (q < end && text[q] != u'>')
            {
                // A waiting value is tried at each character until one starts, which is how '='
                // and quotes are passed over. For LEFTMARGIN=12 the '=' gives -1, the '1' reads
                // the whole 12 and ends the wait, and the '2' is then ignored.
                const char16_t* const at = text.c_str() + q;
                if (pending >= Pending::Text && pending <= Pending::VisitedLink)
                {
                    const int32_t colour = ReadColour(at);
                    // A number that is no colour ends the value and leaves the colour as it was.
                    if (colour > kMaxColour)
                        pending = Pending::None;
                    else if (colour >= 0)
                    {
                        int32_t* const targets[] = {&m_textColour, &m_backgroundColour, &m_linkColour,
                                                    &m_visitedLinkColour};
                        *targets[static_cast<int>(pending) - static_cast<int>(Pending::Text)] = colour;
                        pending = Pending::None;
                    }
                }
                else if (pending != Pending::None)
                {
                    const int32_t margin = ReadColourValue(at);
                    if (margin >= 0)
                    {
                        int32_t* const targets[] = {&m_topMargin, &m_bottomMargin, &m_leftMargin,
                                                    &m_rightMargin};
                        *targets[static_cast<int>(pending) - static_cast<int>(Pending::Top)] = margin;
                        pending = Pending::None;
                    }
                }
                bool keyword = false;
                for (const Keyword& k : kKeywords)
                {
                    if (Match(text, q, k.name))
                    {
                        pending = k.value;
                        // Jumping over the whole word keeps the LINK inside VLINK from being taken
                        // as a keyword of its own.
                        q += k.name.size();
                        keyword = true;
                        break;
                    }
                }
                if (!keyword)
                    ++q;
            }
            bodySeen = true;
            // A BODY tag without its '>' leaves an empty body. A later BODY tag moves the start
            // again, so the last one counts.
            bodyStart = q < end ? q + 1 : end;
            p = bodyStart;
            continue;
        }
        if (Match(text, p + 1, u"/BODY"))
        {
            bodyEnd = p;
            break;
        }
        ++p;
    }
    // The scan resumes at bodyStart after a BODY tag and stops at the first /BODY, so bodyEnd is
    // never below bodyStart. Without a BODY tag, the text before /BODY is kept, head included.
    if (bodySeen)
        text = text.substr(bodyStart, bodyEnd - bodyStart);
    else
        text.resize(bodyEnd);
}

// Parses one element's content from position and returns the place of the '>' that closed it, or
// the text's size when the text ran out. For a<B>b</B>c the outer call stores "a", the inner one
// starts at 4, stores "b" and returns 8, and the outer one goes on at 9 with "c".
size_t CHtmlDocument::ParseTags(std::u16string& text, size_t position, const Element& element)
{
    // Stays right through the nested calls because they overwrite characters but never add or
    // remove any.
    const size_t end = text.size();
    if ((m_flags & kHtmlPlainText) != 0)
    {
        AddRunAt(text, position, end, element);
        return end;
    }
    size_t runStart = position;
    size_t p = position;
    // Goes on after a tag that ended at close (the '>'), or ends the parse when there was none.
    const auto resumeAfter = [&](size_t close) { p = runStart = close < end ? close + 1 : end; };
    while (p < end)
    {
        const char16_t unit = text[p];
        if (unit == u'\\')
        {
            // The backslash and the character after it both stay in the run.
            p = std::min(p + 2, end);
            continue;
        }
        if (unit != u'<')
        {
            ++p;
            continue;
        }
        if (IsBlockClose(text, p))
        {
            // The line feed replaces the '<' and is taken into the run that ends here, so x</P>
            // gives "x\n". The tag's name is matched from p + 1 and is not disturbed. This holds
            // also for a closing tag that does not match the current element.
            text[p] = u'\n';
            AddRunAt(text, runStart, p + 1, element);
        }
        else
            AddRunAt(text, runStart, p, element);

        const size_t name = p + 1;
        const TagRule* rule = nullptr;
        for (const TagRule& candidate : kTagRules)
        {
            if (!Match(text, name, candidate.name))
                continue;
            // Links do not nest and their number is limited. A refused anchor finds no later rule
            // that fits, so its tag is skipped and its text stays in the current element.
            if (candidate.kind == TagKind::Anchor &&
                ((m_flags & kHtmlNoLinks) != 0 || element.link >= 0 || m_links.size() >= kHtmlMaxLinks))
                continue;
            rule = &candidate;
            break;
        }
        TagKind kind = rule != nullptr ? rule->kind : TagKind::Other;
        // Bounds the recursion. A tag at the limit is skipped like an unknown one, and its text
        // keeps the current style.
        if (IsNesting(kind) && element.depth >= kHtmlMaxDepth)
            kind = TagKind::Other;
        const size_t attributes = name + (rule != nullptr ? rule->name.size() : 0);

        if (kind == TagKind::Closing)
        {
            const size_t close = FindChar(text, attributes, u'>');
            // Only the current element can be closed. In <B><I>x</B>y</I>z the </B> is skipped, y
            // stays bold and italic, </I> ends the italic, and z is still bold.
            if (Match(text, attributes, element.closingName))
                return close;
            resumeAfter(close);
            continue;
        }
        if (kind == TagKind::Other)
        {
            resumeAfter(FindChar(text, attributes, u'>'));
            continue;
        }
        if (kind == TagKind::Break)
        {
            const size_t close = FindChar(text, attributes, u'>');
            if (close >= end)
                return end;
            // The '>' turns into the first character of the next run, so a<BR>b gives "a" and
            // "\nb". Scanning goes on behind it.
            text[close] = u'\n';
            runStart = close;
            p = close + 1;
            continue;
        }

        // Changes go to a copy, so the caller's element is untouched when the nested call returns;
        // nothing has to be undone.
        Element inner = element;
        inner.closingName = rule->name;
        inner.depth = element.depth + 1;
        size_t close = end;
        switch (kind)
        {
        case TagKind::Strong:
            // Strong and em exclude each other, as do small and big, and centre and right: the
            // inner tag clears its rival. Bold, italic and underline add up instead.
            inner.style = (inner.style & ~kHtmlStyleEm) | kHtmlStyleStrong;
            break;
        case TagKind::Centre:
            inner.style = (inner.style & ~kHtmlStyleRight) | kHtmlStyleCentre;
            break;
        case TagKind::Small:
            inner.style = (inner.style & ~kHtmlStyleBig) | kHtmlStyleSmall;
            break;
        case TagKind::Big:
            inner.style = (inner.style & ~kHtmlStyleSmall) | kHtmlStyleBig;
            break;
        case TagKind::Quote:
            inner.colour = 0x01E0;
            // Nested quotes add up: two levels stand 40 further in than the text around them.
            inner.indent += 20;
            break;
        case TagKind::Em:
            inner.style = (inner.style & ~kHtmlStyleStrong) | kHtmlStyleEm;
            break;
        case TagKind::Heading:
            inner.style = (inner.style & ~kHtmlStyleHeadings) | (kHtmlStyleH1 << (rule->heading - 1));
            // A heading replaces the one around it. The shift needs the six heading bits to follow
            // each other upwards from kHtmlStyleH1: H3 shifts it by 2.
            break;
        case TagKind::Bold:
            inner.style |= kHtmlStyleBold;
            break;
        case TagKind::Italic:
            inner.style |= kHtmlStyleItalic;
            break;
        case TagKind::Underline:
            inner.style |= kHtmlStyleUnderline;
            break;
        default:
            break;
        }

        if (kind == TagKind::Div || kind == TagKind::Paragraph)
        {
            // Without ALIGN the element keeps the alignment around it. With it, both bits are
            // cleared first, so a value that is neither centre nor right cancels an outer
            // alignment; if both words occur, centre wins.
            bool alignGiven = false;
            bool centre = false;
            bool right = false;
            size_t q = attributes;
            for (; q < end && text[q] != u'>'; ++q)
            {
                if (!alignGiven)
                    alignGiven = Match(text, q, u"ALIGN");
                else
                {
                    centre = centre || Match(text, q, u"CENTE");
                    right = right || Match(text, q, u"RIGHT");
                }
            }
            close = q;
            if (alignGiven)
            {
                inner.style &= ~(kHtmlStyleRight | kHtmlStyleCentre);
                if (centre)
                    inner.style |= kHtmlStyleCentre;
                else if (right)
                    inner.style |= kHtmlStyleRight;
            }
        }
        else if (kind == TagKind::BaseFont)
        {
            enum class Pending
            {
                None,
                Size,
                Colour,
            };
            Pending pending = Pending::None;
            // Zero means that no size was given and leaves small and big as inherited.
            int32_t size = 0;
            size_t q = attributes;
            while (q < end && text[q] != u'>')
            {
                const char16_t* const at = text.c_str() + q;
                if (pending == Pending::Size)
                {
                    if (Match(text, q, u"BIG"))
                    {
                        size = 7;
                        pending = Pending::None;
                    }
                    else if (Match(text, q, u"SMALL"))
                    {
                        size = 1;
                        pending = Pending::None;
                    }
                    else if (IsDigit(*at))
                    {
                        size = ReadDecimal(at);
                        pending = Pending::None;
                    }
                }
                else if (pending == Pending::Colour)
                {
                    const int32_t colour = ReadColour(at);
                    if (colour > kMaxColour)
                        pending = Pending::None;
                    else if (colour >= 0)
                    {
                        inner.colour = colour;
                        pending = Pending::None;
                    }
                }
                if (Match(text, q, u"SIZE"))
                {
                    // Counts when no readable value follows, and clears both small and big.
                    // Otherwise 1 to 3 give small, 4 neither, and 5 or more big.
                    size = 4;
                    pending = Pending::Size;
                    q += 4;
                }
                else if (Match(text, q, u"COLOR"))
                {
                    pending = Pending::Colour;
                    q += 5;
                }
                else
                    ++q;
            }
            close = q;
            if (size >= 1)
            {
                inner.style &= ~(kHtmlStyleSmall | kHtmlStyleBig);
                if (size >= 5)
                    inner.style |= kHtmlStyleBig;
                else if (size <= 3)
                    inner.style |= kHtmlStyleSmall;
            }
        }
        else if (kind == TagKind::Anchor)
        {
            HtmlLink link;
            size_t q = attributes;
            while (q < end && text[q] != u'>')
            {
                if (Match(text, q, u"INT"))
                {
                    link.inGame = 1;
                    q += 3;
                    continue;
                }
                const bool isName = Match(text, q, u"NAME");
                if (!isName && !Match(text, q, u"HREF"))
                {
                    ++q;
                    continue;
                }
                // The value lies between the next two double quotes, wherever they are.
                std::u16string& value = isName ? link.name : link.href;
                value.clear();
                size_t k = FindChar(text, q + 4, u'"');
                if (k < end)
                    ++k;
                for (; k < end && text[k] != u'"'; ++k)
                {
                    // The backslash is dropped and the next character taken as it is, so \" puts a
                    // quote into the value instead of ending it.
                    if (text[k] == u'\\' && ++k >= end)
                        break;
                    // Characters beyond the limit are dropped, but the scan still runs to the
                    // closing quote so that the next attribute is found.
                    if (value.size() < kHtmlValueLength)
                        value.push_back(text[k]);
                }
                q = k < end ? k + 1 : end;
            }
            close = q;
            // An anchor whose '>' is missing is not stored. One with a name but no href is stored
            // and numbered, yet gets no link style.
            if (close < end)
            {
                if (!link.href.empty())
                    inner.style |= kHtmlStyleLink;
                // The index is taken before the push, so it is the place this link is about to
                // fill.
                inner.link = static_cast<int32_t>(m_links.size());
                m_links.push_back(std::move(link));
            }
        }
        else
            close = FindChar(text, attributes, u'>');

        // An unfinished tag ends the parse. The text before it is already stored; the rest is
        // dropped.
        if (close >= end)
            return end;
        size_t contentStart = close + 1;
        // Block elements begin on a new line: their '>' becomes a line feed of their own first run.
        if (kind == TagKind::Centre || kind == TagKind::Div || kind == TagKind::Quote ||
            kind == TagKind::Paragraph)
        {
            // Must come after the attributes are read, since those loops stop at the '>'. With the
            // matching closing tag, <P>hi</P> gives "\nhi\n" as one run.
            text[close] = u'\n';
            contentStart = close;
        }
        resumeAfter(ParseTags(text, contentStart, inner));
    }
    // Stores the text after the last tag, which may be empty. Elements still open at the end of
    // the text finish here too.
    AddRunAt(text, runStart, end, element);
    return end;
}
