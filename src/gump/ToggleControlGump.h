#pragma once

#include "gump/Gump.h"

#include <cstdint>

// A check box with a one-line 8-bit text label to its right. A release of the left button flips it and
// tells the parent through OnChildChanged; the parent reads IsOn().
class CToggleControlGump : public CGump
{
public:
    CToggleControlGump(int32_t x, int32_t y, int32_t unused, int32_t offArt, int32_t onArt, int32_t font,
                       uint16_t labelHue, const char* labelText, bool initialState, int32_t disabledOffArt,
                       int32_t disabledOnArt);

    // Redraws the box part of the picture for the current state.
    void Refresh();

    [[nodiscard]] bool IsOn() const { return m_on != 0; }
    void SetOn(bool on)
    {
        m_on = on ? 1 : 0;
        Refresh();
    }
    void SetDisabled(bool disabled)
    {
        m_disabled = disabled ? 1 : 0;
        Refresh();
    }
    void SetHoverArts(int32_t hoverOffArt, int32_t hoverOnArt)
    {
        m_hoverOffArt = hoverOffArt;
        m_hoverOnArt = hoverOnArt;
        Refresh();
    }

    void Draw(const Rectangle& clip) override;
    [[nodiscard]] bool IsPointInside(int32_t x, int32_t y) override;
    void OnMouseDown(int32_t x, int32_t y) override;
    void OnMouseUp(int32_t x, int32_t y) override;
    void OnRightMouseUp(int32_t x, int32_t y) override;
    void OnMouseOver(int32_t x, int32_t y) override;
    void MouseLeave() override;
    [[nodiscard]] GumpKindSet Kinds() const override
    {
        return CGump::Kinds() | KindSet(GumpKind::ToggleControl);
    }

    int32_t m_onArt = 0;
    int32_t m_disabledOffArt = 0;
    int32_t m_disabledOnArt = 0;
    int32_t m_hoverOffArt = 0;
    int32_t m_hoverOnArt = 0;
    int32_t m_pressed = 0;
    int32_t m_hover = 0;
    uint8_t m_on = 0;
    int32_t m_disabled = 0;
};
