/*
 * Resolves a point on a laid-out HTML page to a link and remembers which links were followed.
 * LinkAt finds the hot rectangle under the point, then looks up an anchor, opens help, or hands
 * the href back to its caller. Hrefs handed back also go through AddVisitedHref into a global
 * ring, which IsVisitedHref searches without regard to ASCII case.
 */
#include "gump/HelpIndex.h"
#include "gump/html/HtmlDocument.h"

#include <algorithm>

std::array<std::u16string, kHtmlVisitedRingSize> g_htmlVisitedHrefs;
int32_t g_htmlVisitedCount = 0;
int32_t g_browserHistoryPos = -1;

namespace
{

char16_t Lower(char16_t unit)
{
    return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32) : unit;
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char16_t x, char16_t y) { return Lower(x) == Lower(y); });
}

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix)
{
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// The number after a prefix, as "%d" reads it: blanks, a sign, digits; 0 when there are none.
int32_t NumberAfter(std::u16string_view text, size_t from)
{
    size_t i = from;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    int64_t value = 0;
    // Capping at each digit keeps value * 10 within 64 bits however long the number is; an
    // oversized one becomes INT32_MAX.
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - u'0'), INT32_MAX);
    return static_cast<int32_t>(negative ? -value : value);
}

} // namespace

void AddVisitedHref(const std::u16string& href)
{
    // The count keeps growing past the ring size, so the remainder picks the slot and a full ring
    // overwrites its oldest href.
    g_htmlVisitedHrefs[static_cast<size_t>(g_htmlVisitedCount % kHtmlVisitedRingSize)] = href;
    // Set before the increment, so it ends two below the new count: -1 after the first href, 1
    // after the third.
    g_browserHistoryPos = g_htmlVisitedCount - 1;
    ++g_htmlVisitedCount;
}

bool IsVisitedHref(std::u16string_view href)
{
    const int32_t used = std::min(g_htmlVisitedCount, kHtmlVisitedRingSize);
    for (int32_t i = 0; i < used; ++i)
        if (EqualsNoCase(g_htmlVisitedHrefs[static_cast<size_t>(i)], href))
            return true;
    return false;
}

void ClearVisitedHrefs()
{
    for (std::u16string& href : g_htmlVisitedHrefs)
        href.clear();
    g_htmlVisitedCount = 0;
    g_browserHistoryPos = -1;
}

// Returns -1 when the caller has nothing to follow. With href filled, 1 or 0 tells whether the
// link is in-game; with href empty, another result is an anchor's y. The caller must therefore
// test href before reading 0 or 1.
int32_t CHtmlDocument::LinkAt(int32_t x, int32_t y, std::u16string& href)
{
    href.clear();
    for (HtmlLink& link : m_links)
    {
        for (const HtmlHotRect& rect : link.hotRects)
        {
            if (x < rect.left || x >= rect.right || y < rect.top || y >= rect.bottom)
                continue;
            if (link.href.empty())
                return -1;
            link.visited = 1;
            const std::u16string_view target = link.href;
            if (target[0] == u'#')
            {
                const std::u16string_view name = target.substr(1);
                for (const HtmlLink& anchor : m_links)
                    if (EqualsNoCase(anchor.name, name))
                        return anchor.anchorY;
                return -1;
            }
            if (target[0] != u'?')
            {
                href = link.href;
                AddVisitedHref(link.href);
                return link.inGame != 0 ? 1 : 0;
            }
            // The help may give this very document's view a new text: nothing of the document is used once
            // it has been called.
            const std::u16string help(target);
            // The offsets 6 and 11 are the prefix lengths, so "?Topic 12" shows topic 12 and a
            // bare "?Topic" shows topic 0.
            if (StartsWithNoCase(help, u"?Topic"))
                ShowHelpTopic(NumberAfter(help, 6), false);
            else if (StartsWithNoCase(help, u"?ForceTopic"))
                ShowHelpTopic(NumberAfter(help, 11), true);
            else
                static_cast<void>(OpenContextHelpLink(help));
            return -1;
        }
    }
    return -1;
}
