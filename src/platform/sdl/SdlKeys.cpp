/*
 * Translates SDL key identifiers into Key values in two independent ways: by the key's physical
 * place (scancode) and by the character the layout gives it (keycode). Neither function keeps
 * state. Both turn contiguous ranges into Key values by adding an offset, so they depend on the
 * order of the members of Key, and both answer Key::Unknown for what they don't map.
 */
#include "platform/sdl/SdlKeys.h"

namespace platform::sdl
{

Key KeyFromScancode(SDL_Scancode scancode)
{
    // SDL numbers A to Z without gaps and Key has to do the same: SDL_SCANCODE_C is 2 past
    // SDL_SCANCODE_A and becomes Key::A + 2. Reordering the letters in Key would still compile but
    // give wrong keys.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (scancode - SDL_SCANCODE_A));
    // SDL numbers the digit row 1 to 9, then 0.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (scancode - SDL_SCANCODE_1));
    // SDL keeps F13 and above in a separate range, so they fall through to the default case.
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (scancode - SDL_SCANCODE_F1));
    // The keypad also runs 1 to 9 and then 0, which is why its zero is handled in the switch.
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
        return static_cast<Key>(static_cast<int>(Key::Keypad1) + (scancode - SDL_SCANCODE_KP_1));
    switch (scancode)
    {
    // By offset this would be Key::Digit1 + 9, one past Digit9, so it needs its own case.
    case SDL_SCANCODE_0:
        return Key::Digit0;
    case SDL_SCANCODE_KP_0:
        return Key::Keypad0;
    case SDL_SCANCODE_ESCAPE:
        return Key::Escape;
    case SDL_SCANCODE_TAB:
        return Key::Tab;
    case SDL_SCANCODE_BACKSPACE:
        return Key::Backspace;
    case SDL_SCANCODE_RETURN:
        return Key::Enter;
    case SDL_SCANCODE_SPACE:
        return Key::Space;
    case SDL_SCANCODE_INSERT:
        return Key::Insert;
    case SDL_SCANCODE_DELETE:
        return Key::Delete;
    case SDL_SCANCODE_HOME:
        return Key::Home;
    case SDL_SCANCODE_END:
        return Key::End;
    case SDL_SCANCODE_PAGEUP:
        return Key::PageUp;
    case SDL_SCANCODE_PAGEDOWN:
        return Key::PageDown;
    case SDL_SCANCODE_LEFT:
        return Key::Left;
    case SDL_SCANCODE_RIGHT:
        return Key::Right;
    case SDL_SCANCODE_UP:
        return Key::Up;
    case SDL_SCANCODE_DOWN:
        return Key::Down;
    case SDL_SCANCODE_LSHIFT:
        return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT:
        return Key::RightShift;
    case SDL_SCANCODE_LCTRL:
        return Key::LeftCtrl;
    case SDL_SCANCODE_RCTRL:
        return Key::RightCtrl;
    case SDL_SCANCODE_LALT:
        return Key::LeftAlt;
    case SDL_SCANCODE_RALT:
        return Key::RightAlt;
    case SDL_SCANCODE_LGUI:
        return Key::LeftMeta;
    case SDL_SCANCODE_RGUI:
        return Key::RightMeta;
    case SDL_SCANCODE_APPLICATION:
        return Key::Menu;
    case SDL_SCANCODE_CAPSLOCK:
        return Key::CapsLock;
    // SDL uses one scancode for Num Lock on PC keyboards and Clear on Mac keyboards.
    case SDL_SCANCODE_NUMLOCKCLEAR:
        return Key::NumLock;
    case SDL_SCANCODE_SCROLLLOCK:
        return Key::ScrollLock;
    case SDL_SCANCODE_PRINTSCREEN:
        return Key::PrintScreen;
    case SDL_SCANCODE_PAUSE:
        return Key::Pause;
    case SDL_SCANCODE_MINUS:
        return Key::Minus;
    case SDL_SCANCODE_EQUALS:
        return Key::Equals;
    case SDL_SCANCODE_LEFTBRACKET:
        return Key::LeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET:
        return Key::RightBracket;
    case SDL_SCANCODE_BACKSLASH:
        return Key::Backslash;
    case SDL_SCANCODE_NONUSHASH:
        return Key::Backslash; // the same place on ISO keyboards
    case SDL_SCANCODE_SEMICOLON:
        return Key::Semicolon;
    case SDL_SCANCODE_APOSTROPHE:
        return Key::Apostrophe;
    case SDL_SCANCODE_GRAVE:
        return Key::Grave;
    case SDL_SCANCODE_COMMA:
        return Key::Comma;
    case SDL_SCANCODE_PERIOD:
        return Key::Period;
    case SDL_SCANCODE_SLASH:
        return Key::Slash;
    // ISO keyboards have this key beside the left Shift in addition to the one at the backslash
    // place, so the two stay distinct.
    case SDL_SCANCODE_NONUSBACKSLASH:
        return Key::NonUsBackslash;
    case SDL_SCANCODE_KP_PERIOD:
        return Key::KeypadDecimal;
    case SDL_SCANCODE_KP_DIVIDE:
        return Key::KeypadDivide;
    case SDL_SCANCODE_KP_MULTIPLY:
        return Key::KeypadMultiply;
    case SDL_SCANCODE_KP_MINUS:
        return Key::KeypadMinus;
    case SDL_SCANCODE_KP_PLUS:
        return Key::KeypadPlus;
    case SDL_SCANCODE_KP_ENTER:
        return Key::KeypadEnter;
    default:
        return Key::Unknown;
    }
}

// The result can differ from KeyFromScancode for the same key press: on a French layout the key at
// the Q place has the keycode for a, giving Key::A here and Key::Q there.
Key LayoutKeyFromKeycode(SDL_Keycode keycode)
{
    // SDL letter keycodes are the lowercase ASCII codes, even with Shift held, so no uppercase
    // range is needed.
    if (keycode >= SDLK_a && keycode <= SDLK_z)
        return static_cast<Key>(static_cast<int>(Key::A) + (keycode - SDLK_a));
    // Keycodes follow ASCII, where 0 comes first: '7' is 55 and '0' is 48, giving Key::Digit0 + 7.
    // Together with the scancode ranges this requires Key to hold Digit0 directly before Digit1 to
    // Digit9.
    if (keycode >= SDLK_0 && keycode <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Digit0) + (keycode - SDLK_0));
    // Punctuation, accented letters and keypad keycodes end here.
    return Key::Unknown;
}

} // namespace platform::sdl
