#pragma once

#include "comm/ChatControl.h"

#include <cstdint>

// The vertical scroll bar of the text controls: an up arrow (art 250, 251 pressed) and a down arrow (252,
// 253) that act on press and repeat while held, a track (art 256) and a thumb (art 254). It reports to its
// parent: OnScrollArrow (0 up, 1 down) for the arrows and for presses on the track above or below the
// thumb, OnThumbScrolled while the thumb is dragged.
class CScrollBarControl : public CChatControl
{
public:
    static constexpr int32_t kUpArt = 250;
    static constexpr int32_t kDownArt = 252;
    static constexpr int32_t kThumbArt = 254;
    static constexpr int32_t kTrackArt = 256;

    // Adds itself to the parent.
    explicit CScrollBarControl(CGump* parent);

    // Places the bar: as wide as the track art, the track repeated down the height, the down arrow at the
    // bottom and a new thumb between the arrows.
    void SetGeometry(int32_t x, int32_t y, int32_t height);
    // The thumb at position out of maximum of its track (a maximum of 0 counts as 1).
    void SetFraction(int32_t position, int32_t maximum);

    [[nodiscard]] int32_t FractionPosition() const { return m_position; }
    [[nodiscard]] int32_t FractionMaximum() const { return m_maximum; }

private:
    int32_t m_position = 0;
    int32_t m_maximum = 1;
};

// The Part's free form of CScrollBarControl::SetFraction; nothing for null.
void SetGumpScrollFraction(CScrollBarControl* bar, int32_t position, int32_t maximum);
