#pragma once

#include "core/Liveness.h"
#include "gump/Gump.h"

// A button callback that runs an action of the window owning the button, when that window is still alive and
// of the kind: OwnerAction<CHueGump, &CHueGump::ShadeLeft>.
template <class Window, void (Window::*Action)()> void OwnerAction(CGump* owner)
{
    if (!IsLiveObject(owner))
        return;
    if (auto* const window = dynamic_cast<Window*>(owner))
        (window->*Action)();
}
