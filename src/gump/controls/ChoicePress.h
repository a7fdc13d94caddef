#pragma once

#include <cstdint>

// The press of a choice window (the scroll and panel choices, the start-location map, the text fields): a
// second press within the double-click time makes a double click; a press held past it is a hold; while the
// button is down, every second hover tick picks again at the point pressed.
struct ChoicePress
{
    // A press: the first of a double click, or its second.
    void Press();
    // Once a hover tick; true when this tick picks at the pressed point.
    [[nodiscard]] bool HoverTick();
    // The release; true when it ends a double click (not a hold).
    bool Release();
    // The list went away under the press: nothing of it may act when the list is shown again.
    void Forget() { *this = {}; }
    // The mouse left: a first press no longer starts a double click.
    void CancelClick() { clickState = 0; }

    int32_t buttonDown = 0;
    int32_t held = 0;
    // 0 none, 1 after a first press, 2 after a second press within the double-click time.
    int32_t clickState = 0;
    uint32_t firstClickTime = 0;
    int32_t repeatCounter = 0;
};
