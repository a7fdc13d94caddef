/*
 * Renders one line of text into the gump's single frame, with either an 8-bit or a Unicode font.
 * Both setters follow the same order: measure the text, place the gump so that its foot meets the
 * game area's, make a frame of that size through PrepareFrame, then draw into its pixels. The
 * constructors set the frame count and add the gump to the list before they call a setter. The
 * mouse handlers only clear the capture.
 */
#include "windows/character/SpeechLineGump.h"

#include "app/OptionTables.h"
#include "core/ClientConfig.h"
#include "data/AsciiFont.h"
#include "data/Hues.h"
#include "data/UnicodeFont.h"
#include "gump/GumpDrawing.h"
#include "gump/GumpManager.h"
#include "platform/Backend.h"
#include "platform/Clock.h"
#include "render/PixelFormat.h"
#include "render/SpanRoutines.h"
#include "windows/character/BarkGump.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{

// The tick of the previous 8-bit rendering, for the frame rate.
uint32_t g_previousLineTick = 0;

constexpr uint16_t kOutlineColour = 1;

} // namespace

CSpeechLineGump::CSpeechLineGump(const char16_t* text, uint16_t hue, uint16_t font, bool unicode)
{
    m_x = 0;
    SetFrameCount(1);
    AddGump(this, nullptr);
    if (unicode)
        SetUnicodeText(text, hue, font);
    else
    {
        std::string narrow;
        // Only the low byte of each unit survives, so U+0142 becomes 0x42, the letter B. A null
        // text gives an empty line.
        for (const char16_t* unit = text; unit != nullptr && *unit != 0; ++unit)
            narrow.push_back(static_cast<char>(*unit & 0xFF));
        SetText(narrow.c_str(), hue, font);
    }
}

CSpeechLineGump::CSpeechLineGump(const char* text, uint16_t hue, uint16_t font)
{
    m_x = 0;
    SetFrameCount(1);
    AddGump(this, nullptr);
    SetText(text, hue, font);
}

// Both setters call this before drawing, so the gump's size fields and frame 0 come from the same
// numbers. The pixel pointer must be fetched after it.
void CSpeechLineGump::PrepareFrame(int32_t width, int32_t height)
{
    m_width = width;
    m_height = height;
    m_stride = width;
    MakeFrame(0, width, height);
}

void CSpeechLineGump::SetText(const char* text, uint16_t hue, uint16_t font)
{
    BringToFront(1);
    std::string line = text != nullptr ? text : "";
    if (g_clientConfig.frameCounter)
    {
        const uint32_t now = platform::Ticks();
        // Unsigned subtraction stays right when the tick counter wraps. Two renderings in the same
        // tick give 0 instead of a division by zero; 16 ms apart gives 1000 / 16 = 62.
        const uint32_t elapsed = now - g_previousLineTick;
        const uint32_t rate = elapsed == 0 ? 0 : 1000 / elapsed;
        g_previousLineTick = now;
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "%3u fps ", rate);
        line = prefix + line;
    }
    // The previous size, at least 2 by 1, stands in when the font is not loaded or the measuring
    // fails.
    int32_t width = std::max(m_width, 2);
    int32_t height = std::max(m_height, 1);
    int32_t ascent = 0;
    if (IsAsciiFontLoaded(font))
    {
        int32_t measuredWidth = 0;
        int32_t measuredHeight = 0;
        if (MeasureAsciiText(font, line.c_str(), measuredWidth, measuredHeight, ascent))
        {
            width = std::max(measuredWidth, 2);
            height = std::max(measuredHeight, 1);
        }
    }
    m_x = 0;
    m_y = GetGameAreaHeight() - height;
    PrepareFrame(width, height);
    PixelBlock* const block = Frame(0);
    const CDrawTarget target(block->pixels.data(), block->stride, block->height);
    static_cast<void>(DrawAsciiText(0, ascent, font, hue, line.c_str(), target, {0, 0, width, height}));
}

void CSpeechLineGump::SetUnicodeText(const char16_t* text, uint16_t hue, uint16_t)
{
    BringToFront(1);
    const char16_t* const line = text != nullptr ? text : u"";
    // The font comes from the option, not from the unnamed font argument. The scope object lives
    // to the end of the method, so measuring and drawing fall under the same choice.
    const CUnicodeFontScope font(GetFontOption(u"BarkFontNumber"));
    int32_t measuredWidth = 0;
    int32_t measuredHeight = 0;
    int32_t baseline = 0;
    MeasureUnicodeLine(line, measuredWidth, measuredHeight, baseline);
    // The two extra pixels leave a border of one on each side for the outline, which is why the
    // text is drawn at (1, 1). A text of 50 by 14 gets a frame of 52 by 16.
    const int32_t width = std::max(measuredWidth + 2, 2);
    const int32_t height = std::max(measuredHeight + 2, 1);
    m_x = 0;
    m_y = GetGameAreaHeight() - height;
    const int32_t screenHeight = platform::Backend().DisplaySize().height;
    // A line whose foot would touch or pass the screen's bottom is lifted 25 pixels clear of it.
    // With a screen and game area of 600 and a height of 16, 584 becomes 559.
    if (m_y >= screenHeight - height)
        m_y = screenHeight - height - 25;
    PrepareFrame(width, height);
    PixelBlock* const block = Frame(0);
    // Hue N takes entry N here, one further than the blitters' rule; past the table: white.
    uint16_t colour = 0x7FFF;
    if (hue < kHueCount)
        colour = g_hues[hue].colours[30];
    // Comes after the colour is chosen, so the white fallback is converted as well.
    if (IsUse565())
        colour = Convert555To565(colour);
    const CDrawTarget target(block->pixels.data(), block->stride, block->height);
    DrawUnicodeLine(target, line, 1, 1, colour, {0, 0, width, height});
    // The outline gets pixels and no text, so the letters must already be drawn.
    DrawTextOutline(block->pixels.data(), block->stride, width, height, kOutlineColour);
}

void CSpeechLineGump::Draw(const Rectangle& clip)
{
    DrawOwnPixels(*this, clip);
}

void CSpeechLineGump::OnMouseDown(int32_t, int32_t)
{
    SetCaptureGump(nullptr);
}

void CSpeechLineGump::OnMouseUp(int32_t, int32_t)
{
    SetCaptureGump(nullptr);
}

void CSpeechLineGump::OnRightMouseDown(int32_t, int32_t)
{
    SetCaptureGump(nullptr);
}

void CSpeechLineGump::OnRightMouseUp(int32_t, int32_t)
{
    SetCaptureGump(nullptr);
}
