#pragma once

#include <cstdint>

// Controls and windows tell clicks apart themselves: a click state (0 none, 1 one click, 2 a second click
// within the system's double-click time), the tick of the first click, and, for windows that can be dragged,
// a press that moves more than 4 pixels becomes a drag.
class CClickState
{
public:
    static constexpr int32_t kDragDistance = 4;

    // A press at (x, y) at tick now; returns the new state (1 or 2).
    int32_t Press(int32_t x, int32_t y, uint32_t now);
    // Movement while the button is held: true from the point the press has moved more than 4 pixels on; a
    // drag cancels the double click.
    bool Move(int32_t x, int32_t y);
    // The button went up; the state is kept for the next press.
    void Release() { m_pressed = false; }
    void Reset();

    [[nodiscard]] int32_t State() const { return m_state; }
    [[nodiscard]] bool IsDragging() const { return m_dragging; }
    [[nodiscard]] bool IsPressed() const { return m_pressed; }

private:
    int32_t m_state = 0;
    uint32_t m_firstClickTick = 0;
    int32_t m_pressX = 0;
    int32_t m_pressY = 0;
    bool m_pressed = false;
    bool m_dragging = false;
};
