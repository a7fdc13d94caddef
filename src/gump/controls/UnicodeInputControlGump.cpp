/*
 * Gives the shared text field its Unicode drawing: the hue becomes a screen colour at
 * construction, Render wraps the base class's RenderField in a font scope, and the paint overrides
 * hand the colours to the base.
 */
#include "gump/controls/UnicodeInputControlGump.h"

#include "data/Hues.h"
#include "data/UnicodeFont.h"
#include "render/PixelFormat.h"
#include "render/SpanRoutines.h"

uint16_t UnicodeFieldColour(uint16_t hue)
{
    constexpr uint16_t kWhite = 0x7FFF;
    // The bounds test guards the table read; the white fallback goes through the same 565
    // conversion as a table colour.
    const uint16_t colour = hue < kHueCount ? g_hues[hue].colours[1] : kWhite;
    return IsUse565() ? Convert555To565(colour) : colour;
}

CUnicodeInputControlGump::CUnicodeInputControlGump(int32_t x, int32_t y, int32_t, int32_t width,
                                                   int32_t height, int32_t mode, int32_t maximum,
                                                   int32_t font, uint16_t hue, bool focusable, bool centred,
                                                   bool barBackground)
    : CTextInputBase(x, y, width, height, mode, maximum, font, focusable, centred, barBackground),
      m_textColour(UnicodeFieldColour(hue)), m_hue(hue)
{
    m_debugName = "UnicodeInputControl gump";
    // Runs last, when m_textColour and m_hue are set. The base constructor could not do it: these
    // members are initialised after it, and a virtual call from there would not reach this class.
    CUnicodeInputControlGump::Render();
}

CUnicodeInputControlGump::CUnicodeInputControlGump(int32_t x, int32_t y, int32_t, int32_t backgroundArt,
                                                   int32_t readOnlyArt, int32_t mode, int32_t maximum,
                                                   int32_t font, uint16_t hue, bool focusable, bool centred,
                                                   int32_t width)
    : CTextInputBase(x, y, backgroundArt, readOnlyArt, mode, maximum, font, focusable, centred, width),
      m_textColour(UnicodeFieldColour(hue)), m_hue(hue)
{
    m_debugName = "UnicodeInputControl gump";
    CUnicodeInputControlGump::Render();
}

void CUnicodeInputControlGump::Render()
{
    // The scope needs a name: an unnamed temporary would end before RenderField ran.
    const CUnicodeFontScope font(kDrawFont);
    RenderField();
}

uint16_t CUnicodeInputControlGump::CaretPaint() const
{
    return m_mode == kNumberMode ? UnicodeFieldColour(kCaretHue) : m_textColour;
}

void CUnicodeInputControlGump::OnMouseWheel(int32_t, int32_t, int32_t)
{
    // The Unicode edit list is not built yet; with any other parent the wheel does nothing.
}
