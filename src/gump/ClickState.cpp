/*
 * Tells single clicks, double clicks and drags apart from presses, moves and tick values that the
 * caller passes in.
 */
#include "gump/ClickState.h"

#include "platform/Messages.h"

#include <cstdlib>

int32_t CClickState::Press(int32_t x, int32_t y, uint32_t now)
{
    // Wrap-safe: the difference of two 32-bit ticks.
    if (m_state == 1 && now - m_firstClickTick <= platform::DoubleClickTime())
        m_state = 2;
    else
    {
        // A press after a double click also lands here, so three quick presses give 1, 2, 1.
        m_state = 1;
        m_firstClickTick = now;
    }
    m_pressX = x;
    m_pressY = y;
    m_pressed = true;
    m_dragging = false;
    return m_state;
}

bool CClickState::Move(int32_t x, int32_t y)
{
    if (!m_pressed)
        return false;
    if (!m_dragging &&
        (std::abs(int64_t{x} - m_pressX) > kDragDistance || std::abs(int64_t{y} - m_pressY) > kDragDistance))
    {
        m_dragging = true;
        // State 0 makes the next press a first click.
        m_state = 0;
    }
    return m_dragging;
}

void CClickState::Reset()
{
    *this = CClickState();
}
