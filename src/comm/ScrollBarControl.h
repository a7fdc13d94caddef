#pragma once

#include "comm/ChatControl.h"

#include <cstdint>

class CButtonGump;
class CThumbGump;

// The vertical scroll bar of the text controls: an up arrow (art 250, 251 pressed) and a down arrow (252,
// 253) that act on press and repeat while held, a track (art 256) and a thumb (art 254). It reports to its
// parent: OnScrollArrow (0 up, 1 down) for the arrows and for presses on the track above or below the
// thumb, OnThumbScrolled while the thumb is dragged.
class CScrollBarControl : public CChatControl
{
public:
    static constexpr int32_t kUpArt = 250;
    static constexpr int32_t kUpPressedArt = 251;
    static constexpr int32_t kDownArt = 252;
    static constexpr int32_t kDownPressedArt = 253;
    static constexpr int32_t kThumbArt = 254;
    static constexpr int32_t kTrackArt = 256;

    // Adds itself to the parent.
    explicit CScrollBarControl(CGump* parent);

    // Places the bar: as wide as the track art, the track repeated down the height, the down arrow at the
    // bottom and a new thumb between the arrows.
    void SetGeometry(int32_t x, int32_t y, int32_t height);
    // The thumb at position out of maximum of its track (a maximum of 0 counts as 1).
    void SetFraction(int32_t position, int32_t maximum);

    // A press on the track acts as the arrow on the thumb's side until the release; hover ticks reach that
    // arrow while the press lasts, so it repeats.
    void OnMouseDown(int32_t x, int32_t y) override;
    void OnMouseUp(int32_t x, int32_t y) override;
    void OnHoverTick() override;
    void OnThumbMoved(int32_t position, int32_t range, CGump* thumb) override;

    [[nodiscard]] CButtonGump* UpArrow() const { return m_up; }
    [[nodiscard]] CButtonGump* DownArrow() const { return m_down; }
    [[nodiscard]] CThumbGump* Thumb() const { return m_thumb; }

    // An arrow acted (the arrows' callback): tells the parent.
    void ReportArrow(int32_t direction);

private:
    void MakeThumb(int32_t top, int32_t trackEnd);

    CButtonGump* m_up = nullptr;
    CButtonGump* m_down = nullptr;
    CThumbGump* m_thumb = nullptr;
    CButtonGump* m_trackTarget = nullptr;
    uint8_t m_pressed = 0;
};

// The thumb of the bar at position out of maximum; nothing for null.
void SetGumpScrollFraction(CScrollBarControl* bar, int32_t position, int32_t maximum);
