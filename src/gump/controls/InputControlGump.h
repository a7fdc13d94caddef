#pragma once

#include "gump/controls/TextInputBase.h"

#include <cstdint>

class CWorldObject;

// The field for 8-bit text and for numbers. It takes keys while it is the keyboard focus, keeps a caret
// and a horizontal scroll, renders itself into frame 0 and tells its parent about every change. A choice
// field shows its text and asks the parent for its drop-down list on a press. A mobile picker fills itself
// with the serial of a character targeted in the world after a double click.
class CInputControlGump : public CTextInputBase<AsciiTextKind>
{
public:
    CInputControlGump(int32_t x, int32_t y, int32_t unused, int32_t width, int32_t height, int32_t mode,
                      int32_t maximum, int32_t font, uint16_t hue, bool focusable, bool centred,
                      bool barBackground);
    // Sized by the background art (one pixel taller); a non-zero width stretches the art as a bar.
    CInputControlGump(int32_t x, int32_t y, int32_t unused, int32_t backgroundArt, int32_t readOnlyArt,
                      int32_t mode, int32_t maximum, int32_t font, uint16_t hue, bool focusable, bool centred,
                      int32_t width);

    void Render() override;
    [[nodiscard]] GumpKindSet Kinds() const override
    {
        return CGump::Kinds() | KindSet(GumpKind::InputControl);
    }

    int32_t m_nameFilter = 0;
    int32_t m_mobilePicker = 0;
    uint16_t m_hue = 0;
    // Free for the owner (an edit list keeps its row record here).
    void* m_ownerData = nullptr;

protected:
    // The hue the text is drawn in; the styled field changes it with hover and highlight.
    [[nodiscard]] uint16_t TextPaint() const override { return m_hue; }
    [[nodiscard]] uint16_t CaretPaint() const override { return kCaretHue; }
    [[nodiscard]] uint16_t EllipsisHue() const override { return TextPaint(); }
    [[nodiscard]] bool AcceptsCharacter(uint32_t code) const override;
    void OnDoubleClickReleased() override;
};

// The target of a mobile picker's cursor: a mobile fills the pending picker; anything else is refused.
void MobilePickerTargeted(CWorldObject* target);

// The field of the login and character screens: a fixed bar background (arts 3000-3002), a text hue while
// hovered and another while marked active, and an optional icon at the right end.
class CStyledInputControlGump : public CInputControlGump
{
public:
    static constexpr int32_t kBarArt = 3000;

    CStyledInputControlGump(int32_t x, int32_t y, int32_t unused, int32_t width, int32_t height, int32_t mode,
                            int32_t maximum, int32_t font, uint16_t hue, bool focusable, bool centred,
                            bool barBackground);

    void Render() override;

    int32_t m_iconArt = -1;
    uint16_t m_hoverHue = 0;
    uint16_t m_highlightHue = 0;

protected:
    [[nodiscard]] uint16_t TextPaint() const override;
    void RenderBackground(PixelBlock& block) override;
    [[nodiscard]] bool HoverChangesPicture() const override { return m_hoverArt != 0 || m_hoverHue != 0; }
};
