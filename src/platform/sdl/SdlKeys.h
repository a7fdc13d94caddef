#pragma once

#include "platform/Keys.h"

#include <SDL.h>

namespace platform::sdl
{

// The key at an SDL scancode's place; Key::Unknown for keys the game has no code for.
[[nodiscard]] Key KeyFromScancode(SDL_Scancode scancode);

// The letter or digit the keyboard layout gives a key, so that the virtual key follows the layout as the
// game's players expect; Key::Unknown for every other keycode.
[[nodiscard]] Key LayoutKeyFromKeycode(SDL_Keycode keycode);

} // namespace platform::sdl
