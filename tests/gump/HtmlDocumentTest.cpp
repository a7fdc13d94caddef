// The markup parser: runs, links, title, colours and margins from a table of documents, and the bounds
// that keep hostile markup harmless.

#include "gump/html/HtmlDocument.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

struct ExpectedRun
{
    std::u16string text;
    int32_t style = 0;
    int32_t colour = -1;
    int32_t link = -1;
    int32_t indent = 0;
    friend bool operator==(const ExpectedRun&, const ExpectedRun&) = default;
};

void PrintTo(const ExpectedRun& run, std::ostream* out)
{
    std::string text;
    for (const char16_t unit : run.text)
        text += unit == u'\n' ? std::string("\\n") : std::string(1, static_cast<char>(unit));
    *out << "{\"" << text << "\", style 0x" << std::hex << run.style << std::dec << ", colour " << run.colour
         << ", link " << run.link << ", indent " << run.indent << "}";
}

// The runs that hold text: empty runs between adjacent tags carry nothing.
std::vector<ExpectedRun> TextRuns(const CHtmlDocument& document)
{
    std::vector<ExpectedRun> runs;
    for (const HtmlTextRun& run : document.m_runs)
        if (!run.text.empty())
            runs.push_back({run.text, run.style, run.colour, run.link, run.indent});
    return runs;
}

struct DocumentCase
{
    const char* name;
    std::u16string markup;
    int32_t flags;
    std::vector<ExpectedRun> runs;
};

TEST(HtmlParser, DocumentsGiveTheirRuns)
{
    const std::vector<DocumentCase> cases = {
        {"plain text", u"hello world", 0, {{u"hello world"}}},
        {"a bold element between two texts", u"a<B>b</B>c", 0, {{u"a"}, {u"b", 0x10}, {u"c"}}},
        {"tag names in any case", u"a<b>b</b>c", 0, {{u"a"}, {u"b", 0x10}, {u"c"}}},
        {"nesting adds the styles",
         u"<B><I><U>x</U>y</I>z</B>",
         0,
         {{u"x", 0x38}, {u"y", 0x18}, {u"z", 0x10}}},
        {"STRONG and EM exclude each other", u"<STRONG><EM>x</EM></STRONG>", 0, {{u"x", 0x40}}},
        {"SMALL and BIG exclude each other", u"<SMALL><BIG>x</BIG></SMALL>", 0, {{u"x", 0x04}}},
        {"headings replace each other", u"<H1><H3>x</H3>y</H1>", 0, {{u"x", 0x400}, {u"y", 0x100}}},
        // The P's '>' and the '<' of its closing tag become line feeds.
        {"a paragraph sits on its own lines", u"<P>x</P>y", 0, {{u"\nx\n"}, {u"y"}}},
        {"CENTER centres and breaks", u"<CENTER>x</CENTER>", 0, {{u"\nx\n", 0x8000}}},
        {"DIV ALIGN=right", u"<DIV ALIGN=right>x</DIV>", 0, {{u"\nx\n", 0x4000}}},
        {"P ALIGN=center inside CENTER",
         u"<CENTER><P ALIGN=\"center\">x</P></CENTER>",
         0,
         {{u"\n", 0x8000}, {u"\nx\n", 0x8000}, {u"\n", 0x8000}}},
        {"DIV with another ALIGN is left",
         u"<CENTER><DIV ALIGN=justify>x</DIV></CENTER>",
         0,
         {{u"\n", 0x8000}, {u"\nx\n", 0}, {u"\n", 0x8000}}},
        {"BQ indents and colours", u"<BQ>q</BQ>", 0, {{u"\nq\n", 0, 0x01E0, -1, 20}}},
        {"BR is a line feed", u"a<BR>b", 0, {{u"a"}, {u"\nb"}}},
        {"a backslash shows the tag as text", u"\\<B>b</B>", 0, {{u"\\<B>b"}}},
        {"a stray closing tag ends the document", u"Hello</B> more words", 0, {{u"Hello"}}},
        {"BASEFONT outlives the element it opened in",
         u"<B>x<BASEFONT COLOR=#FF0000>y</B>z",
         0,
         {{u"x", 0x10}, {u"y", 0x10, 0x7C00}, {u"z", 0x10, 0x7C00}}},
        {"a closing BASEFONT ends it",
         u"<BASEFONT COLOR=red>word</BASEFONT> more",
         0,
         {{u"word", 0, 0x7C00}, {u" more"}}},
        {"BASEFONT SIZE=4 clears small and big",
         u"<SMALL><BASEFONT SIZE=4>x</BASEFONT></SMALL>",
         0,
         {{u"x", 0}}},
        {"BASEFONT SIZE=+1 is size 1", u"<BASEFONT SIZE=+1>x", 0, {{u"x", 0x02}}},
        {"BASEFONT SIZE 7 is big", u"<BASEFONT SIZE 7>x", 0, {{u"x", 0x04}}},
        {"BASEFONT SIZE=SMALL", u"<BASEFONT SIZE=SMALL>x", 0, {{u"x", 0x02}}},
        {"a colour past 15 bits leaves the colour", u"<BASEFONT COLOR=99999>x", 0, {{u"x"}}},
        {"a colour that is no number leaves the colour", u"<BASEFONT COLOR=zzz>x", 0, {{u"x"}}},
        {"a size that is no number is size 4", u"<BIG><BASEFONT SIZE=huge>x", 0, {{u"x", 0}}},
        {"an unknown tag is skipped", u"a<Q cite=x>b", 0, {{u"a"}, {u"b"}}},
        {"I also takes IMG", u"<IMG src=x>y", 0, {{u"y", 0x08}}},
        {"no entities: & is text", u"a &amp; b", 0, {{u"a &amp; b"}}},
        {"an unterminated tag ends the parse", u"abc<B", 0, {{u"abc"}}},
        {"an unclosed element runs to the end", u"a<B>b", 0, {{u"a"}, {u"b", 0x10}}},
        {"plain text keeps the tags", u"<B>b</B>", 0x20, {{u"<B>b</B>"}}},
        {"every run bold", u"a<I>b</I>", 0x0800, {{u"a", 0x10}, {u"b", 0x18}}},
        {"every run italic", u"a", 0x1000, {{u"a", 0x08}}},
        {"without links A is an unknown tag", u"<A HREF=\"x\">l</A>", 0x40, {{u"l"}}},
    };
    for (const DocumentCase& c : cases)
    {
        const CHtmlDocument document(c.markup, c.flags, 0x7FFF);
        EXPECT_EQ(TextRuns(document), c.runs) << c.name;
    }
}

TEST(HtmlParser, LinksRecordNameHrefAndInGame)
{
    const CHtmlDocument web(u"<A HREF=\"http://a.test/x\">link</A>", 0, 0);
    ASSERT_EQ(web.m_links.size(), 1u);
    EXPECT_EQ(web.m_links[0].href, u"http://a.test/x");
    EXPECT_EQ(web.m_links[0].inGame, 0);
    EXPECT_EQ(TextRuns(web), (std::vector<ExpectedRun>{{u"link", 0x10000, -1, 0}}));

    const CHtmlDocument anchor(u"<A NAME=\"top\">Top</A>", 0, 0);
    ASSERT_EQ(anchor.m_links.size(), 1u);
    EXPECT_EQ(anchor.m_links[0].name, u"top");
    EXPECT_TRUE(anchor.m_links[0].href.empty());
    EXPECT_EQ(TextRuns(anchor), (std::vector<ExpectedRun>{{u"Top", 0, -1, 0}}));

    // The value may hold '>' and escaped quotes; INT marks an in-game link.
    const CHtmlDocument inGame(u"<a int href=\"go \\\"a>b\\\"\">x</a>y", 0, 0);
    ASSERT_EQ(inGame.m_links.size(), 1u);
    EXPECT_EQ(inGame.m_links[0].href, u"go \"a>b\"");
    EXPECT_EQ(inGame.m_links[0].inGame, 1);
    EXPECT_EQ(TextRuns(inGame), (std::vector<ExpectedRun>{{u"x", 0x10000, -1, 0}, {u"y"}}));

    // A values are cut to 256 characters, the rest skipped.
    const std::u16string huge(100000, u'h');
    const CHtmlDocument cut(u"<A HREF=\"" + huge + u"\">x</A>", 0, 0);
    ASSERT_EQ(cut.m_links.size(), 1u);
    EXPECT_EQ(cut.m_links[0].href, huge.substr(0, 256));
    EXPECT_EQ(TextRuns(cut), (std::vector<ExpectedRun>{{u"x", 0x10000, -1, 0}}));

    // An A inside a link is not recognised; its text belongs to the outer link.
    const CHtmlDocument nested(u"<A HREF=\"1\">a<A HREF=\"2\">b</A>c</A>", 0, 0);
    EXPECT_EQ(nested.m_links.size(), 1u);
}

TEST(HtmlParser, HeadSetsTitleColoursAndMargins)
{
    const CHtmlDocument none(u"text", 0, 0x1234);
    EXPECT_EQ(none.m_title, u"VANTOR ONLINE");
    EXPECT_EQ(none.m_textColour, 0x1234);
    EXPECT_EQ(none.m_linkColour, 0x673F); // red 200, green 200, blue 255 in 15 bits
    EXPECT_EQ(none.m_visitedLinkColour, 0x7C00);

    const CHtmlDocument body(u"<HTML><TITLE>Page</TITLE><BODY TEXT=#00FF00 LEFTMARGIN=10 "
                             u"BGCOLOR=blue TOPMARGIN=\"3\" VLINK=99999>abc</BODY>def",
                             0, 0x7FFF);
    EXPECT_EQ(body.m_title, u"Page");
    EXPECT_EQ(body.m_textColour, 0x03E0);
    EXPECT_EQ(body.m_leftMargin, 10);
    EXPECT_EQ(body.m_topMargin, 3);
    EXPECT_EQ(body.m_backgroundColour, 0x001F);
    EXPECT_EQ(body.m_visitedLinkColour, 0x7C00); // 99999 is no colour
    EXPECT_EQ(TextRuns(body), (std::vector<ExpectedRun>{{u"abc"}}));

    // Without BODY the title's words stay in the text (and its closing tag ends it); a title is cut to 256
    // characters.
    const std::u16string longTitle(300, u't');
    const CHtmlDocument title(u"<TITLE>" + longTitle + u"</TITLE>x", 0, 0);
    EXPECT_EQ(title.m_title, longTitle.substr(0, 256));
    EXPECT_EQ(TextRuns(title), (std::vector<ExpectedRun>{{longTitle}}));

    const CHtmlDocument empty(u"<TITLE></TITLE>x", 0, 0);
    EXPECT_EQ(empty.m_title, u"VANTOR ONLINE");

    // A BODY tag without '>' leaves an empty body.
    const CHtmlDocument open(u"<BODY TEXT=red", 0, 0);
    EXPECT_TRUE(TextRuns(open).empty());
    EXPECT_EQ(open.m_textColour, 0x7C00);
}

TEST(HtmlParser, HostileMarkupStaysBounded)
{
    // Nesting past the limit: the deep tags are skipped, their text keeps the style reached.
    std::u16string deep;
    for (int i = 0; i < 100; ++i)
        deep += u"<B><I>";
    deep += u"x";
    const CHtmlDocument nested(deep, 0, 0);
    EXPECT_EQ(TextRuns(nested), (std::vector<ExpectedRun>{{u"x", 0x18}}));
    // However deep, the parse neither overflows the stack nor grows past the run limit.
    std::u16string deeper;
    for (int i = 0; i < 20000; ++i)
        deeper += u"<BQ>";
    EXPECT_LE(CHtmlDocument(deeper, 0, 0).m_runs.size(), kHtmlMaxRuns);

    // Runs and links stop at their limits; further A tags are plain text of the enclosing element.
    std::u16string many;
    for (int i = 0; i < 3000; ++i)
        many += u"<B>b</B>";
    EXPECT_EQ(CHtmlDocument(many, 0, 0).m_runs.size(), kHtmlMaxRuns);
    std::u16string links;
    for (int i = 0; i < 600; ++i)
        links += u"<A HREF=\"h\">l</A>";
    const CHtmlDocument linked(links, 0, 0);
    EXPECT_EQ(linked.m_links.size(), kHtmlMaxLinks);
    const std::vector<ExpectedRun> runs = TextRuns(linked);
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.back(), (ExpectedRun{u"l"}));

    // A quote search that runs off the end ends the parse.
    const CHtmlDocument quote(u"x<A HREF=nothing", 0, 0);
    EXPECT_EQ(TextRuns(quote), (std::vector<ExpectedRun>{{u"x"}}));
    EXPECT_TRUE(quote.m_links.empty());

    // Clear empties everything.
    CHtmlDocument cleared(u"<TITLE>t</TITLE><A HREF=\"x\">y</A>", 0, 5);
    cleared.Clear();
    EXPECT_TRUE(cleared.m_runs.empty());
    EXPECT_TRUE(cleared.m_links.empty());
    EXPECT_TRUE(cleared.m_title.empty());
    EXPECT_EQ(cleared.m_textColour, 0);
}

TEST(HtmlParser, AddRunRefusesBadStretchesAndTheRunPastTheLimit)
{
    CHtmlDocument document(u"", 0x0800, 0);
    const char16_t text[] = u"abc";
    EXPECT_FALSE(document.AddRun(nullptr, text, 0, -1, -1, 0));
    EXPECT_FALSE(document.AddRun(text + 2, text + 1, 0, -1, -1, 0));
    document.m_runs.clear();
    EXPECT_TRUE(document.AddRun(text, text, 0, -1, -1, 0)); // an empty stretch is a run
    ASSERT_EQ(document.m_runs.size(), 1u);
    EXPECT_EQ(document.m_runs[0].style, 0x10); // every run bold
    while (document.m_runs.size() < kHtmlMaxRuns)
        ASSERT_TRUE(document.AddRun(text, text + 3, 0, -1, -1, 0));
    EXPECT_FALSE(document.AddRun(text, text + 3, 0, -1, -1, 0));
}

} // namespace
