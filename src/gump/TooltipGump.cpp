/*
 * Builds a tooltip completely in its constructor. The text goes into an HTML view, its layout is
 * measured at growing widths, and the window, the background and the view take their sizes from
 * the last measurement. The window enters the gump list as the final step, when its pixels are
 * ready.
 */
#include "gump/TooltipGump.h"

#include "app/OptionTables.h"
#include "core/WideString.h"
#include "gump/GumpArtHelpers.h"
#include "gump/GumpManager.h"
#include "gump/html/HtmlGump.h"

#include <string>

namespace
{

constexpr int32_t kViewFlags = kHtmlOutline | kHtmlNoFrame | kHtmlNoScrollBar | kHtmlReadOnly;
constexpr int32_t kFirstTrialWidth = 65;
constexpr int32_t kTrialStep = 16;

std::u16string Wrapped(std::u16string_view text)
{
    if (text.size() >= CTooltipGump::kWrapLimit)
        return std::u16string(text);
    const int32_t font = GetFontOption(u"ToolTipFont");
    const char16_t* const open = font == 0   ? u"<CENTER><BASEFONT SIZE 7>"
                                 : font == 1 ? u"<CENTER><BASEFONT SIZE 4>"
                                             : u"<CENTER><BASEFONT SIZE 1>";
    return open + std::u16string(text) + u"</CENTER>";
}

} // namespace

CTooltipGump::CTooltipGump(int32_t x, int32_t y, std::u16string_view text)
{
    m_debugName = "tooltip gump";
    m_x = m_normalX = m_minimizedX = x;
    m_y = m_normalY = m_minimizedY = y;
    SetFrameCount(1);
    m_view = new CHtmlGump(this, 0, kViewFlags, 0, true);
    m_view->SetText(Wrapped(text), GetColorOption(u"ToolTipTextColor"));

    // Wider trials until the text is more than 1.6 times as wide as it is high.
    int32_t widest = 0;
    int32_t height = 0;
    if (CHtmlDocument* const document = m_view->Document())
        for (int32_t trial = kFirstTrialWidth; trial <= kMaxGumpSide; trial += kTrialStep)
        {
            document->Measure(trial, widest, height, 0, 0, false);
            // A layout that stays 100 high stops at trial 161, because 1610 is over 1600 while the
            // trial before, 145, gives 1450.
            if (height <= 0 || trial * 10 > height * 16)
                break;
        }
    // The measured extent counts here, not the trial width: 100 by 30 makes a window of 106 by 32.
    // Without a document both values are still 0.
    const int32_t width = widest + 6;
    const int32_t total = height + 2;
    SetSize(width, total);
    PixelBlock& block = MakeFrame(0, m_width, m_height);
    TileGumpArtClipped(0, 0, m_width, m_height, kBackgroundArt, block, true);
    m_view->SetRect(2, 2, width - 4, total - 4);
    AddGump(this, nullptr);
}

CGump* CreateToolTipGump(const CWideString& text)
{
    const char16_t* const units = text.GetText();
    // A string view must not be built from a null pointer, so missing text becomes an empty view.
    return new CTooltipGump(0, 0, units != nullptr ? std::u16string_view(units) : std::u16string_view());
}
