#pragma once

#include "gump/controls/TextInputBase.h"

#include <cstdint>

// The UTF-16 text field: the same modes, caret, scrolling, keys and notifications as the 8-bit field,
// drawn by the Unicode engine in Unicode font 1 and in one colour. Measuring while typing or clicking uses
// the currently selected Unicode font. The ASCII font is only used to cut a centred text with three dots.
class CUnicodeInputControlGump : public CTextInputBase<UnicodeTextKind>
{
public:
    static constexpr int kDrawFont = 1;

    CUnicodeInputControlGump(int32_t x, int32_t y, int32_t unused, int32_t width, int32_t height,
                             int32_t mode, int32_t maximum, int32_t font, uint16_t hue, bool focusable,
                             bool centred, bool barBackground);
    // Sized by the background art (one pixel taller); a non-zero width stretches the art as a bar.
    CUnicodeInputControlGump(int32_t x, int32_t y, int32_t unused, int32_t backgroundArt, int32_t readOnlyArt,
                             int32_t mode, int32_t maximum, int32_t font, uint16_t hue, bool focusable,
                             bool centred, int32_t width);

    // Draws in Unicode font 1 and selects the font that was current again.
    void Render() final;
    // Only a Unicode edit list scrolls with the wheel over its rows; no other parent does.
    void OnMouseWheel(int32_t x, int32_t y, int32_t delta) override;
    [[nodiscard]] GumpKindSet Kinds() const override
    {
        return CGump::Kinds() | KindSet(GumpKind::UnicodeInputControl);
    }

    // A 15-bit colour (or 16-bit with the 565 format), taken from the hue once, at construction.
    uint16_t m_textColour = 0;
    // The hue the field was made with: the three-dot cut is drawn by the ASCII engine, which takes hues.
    uint16_t m_hue = 0;
    // Free for the owner (the Unicode edit list keeps its row record here).
    void* m_ownerData = nullptr;

protected:
    [[nodiscard]] uint16_t TextPaint() const override { return m_textColour; }
    [[nodiscard]] uint16_t CaretPaint() const override;
    [[nodiscard]] uint16_t EllipsisHue() const override { return m_hue; }
};

// Colour 1 of hue-table entry `hue` in the screen's pixel format (white past the table).
[[nodiscard]] uint16_t UnicodeFieldColour(uint16_t hue);
