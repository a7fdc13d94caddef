/*
 * Turns presses, hover ticks and releases into double clicks, holds and repeated picks. Only
 * HoverTick compares the time, so without its ticks a late second press would still count as a
 * double click.
 */
#include "gump/controls/ChoicePress.h"

#include "platform/Clock.h"
#include "platform/Messages.h"

void ChoicePress::Press()
{
    buttonDown = 1;
    // Starting at 1 makes the first hover tick after the press pick, then every second one.
    repeatCounter = 1;
    if (clickState == 1)
        clickState = 2;
    else
    {
        clickState = 1;
        firstClickTime = platform::Ticks();
    }
}

bool ChoicePress::HoverTick()
{
    if (clickState == 1 && platform::Ticks() - firstClickTime > platform::DoubleClickTime())
    {
        clickState = 0;
        if (buttonDown != 0)
            held = 1;
    }
    if (buttonDown == 0 || ++repeatCounter < 2)
        return false;
    repeatCounter = 0;
    return true;
}

bool ChoicePress::Release()
{
    buttonDown = 0;
    if (held != 0)
    {
        held = 0;
        clickState = 0;
        return false;
    }
    if (clickState != 2)
        return false;
    clickState = 0;
    return true;
}
