#pragma once

#include <cstdint>

namespace platform
{

// A key by its place on the keyboard, whatever the backend calls it.
// clang-format off
enum class Key : uint8_t
{
    Unknown,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Escape, Tab, Backspace, Enter, Space,
    Insert, Delete, Home, End, PageUp, PageDown,
    Left, Right, Up, Down,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt, LeftMeta, RightMeta, Menu,
    CapsLock, NumLock, ScrollLock, PrintScreen, Pause,
    Minus, Equals, LeftBracket, RightBracket, Backslash, Semicolon, Apostrophe, Grave, Comma, Period, Slash,
    NonUsBackslash,
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadDecimal, KeypadDivide, KeypadMultiply, KeypadMinus, KeypadPlus, KeypadEnter,
    Count,
};
// clang-format on

// The virtual-key codes the game keeps in macros and compares in its key handlers.
constexpr uint8_t kVkBackspace = 0x08;
constexpr uint8_t kVkTab = 0x09;
constexpr uint8_t kVkClear = 0x0C; // keypad 5 with Num Lock off
constexpr uint8_t kVkEnter = 0x0D;
constexpr uint8_t kVkShift = 0x10;
constexpr uint8_t kVkControl = 0x11;
constexpr uint8_t kVkAlt = 0x12;
constexpr uint8_t kVkPause = 0x13;
constexpr uint8_t kVkCapsLock = 0x14;
constexpr uint8_t kVkEscape = 0x1B;
constexpr uint8_t kVkSpace = 0x20;
constexpr uint8_t kVkPageUp = 0x21;
constexpr uint8_t kVkPageDown = 0x22;
constexpr uint8_t kVkEnd = 0x23;
constexpr uint8_t kVkHome = 0x24;
constexpr uint8_t kVkLeft = 0x25;
constexpr uint8_t kVkUp = 0x26;
constexpr uint8_t kVkRight = 0x27;
constexpr uint8_t kVkDown = 0x28;
constexpr uint8_t kVkPrintScreen = 0x2C;
constexpr uint8_t kVkInsert = 0x2D;
constexpr uint8_t kVkDelete = 0x2E;
constexpr uint8_t kVkDigit0 = 0x30;  // '0' to '9'
constexpr uint8_t kVkLetterA = 0x41; // 'A' to 'Z'
constexpr uint8_t kVkLeftMeta = 0x5B;
constexpr uint8_t kVkRightMeta = 0x5C;
constexpr uint8_t kVkMenu = 0x5D;
constexpr uint8_t kVkKeypad0 = 0x60; // keypad 0 to 9 with Num Lock on
constexpr uint8_t kVkKeypadMultiply = 0x6A;
constexpr uint8_t kVkKeypadPlus = 0x6B;
constexpr uint8_t kVkKeypadMinus = 0x6D;
constexpr uint8_t kVkKeypadDecimal = 0x6E;
constexpr uint8_t kVkKeypadDivide = 0x6F;
constexpr uint8_t kVkF1 = 0x70; // F1 to F12
constexpr uint8_t kVkF10 = 0x79;
constexpr uint8_t kVkNumLock = 0x90;
constexpr uint8_t kVkScrollLock = 0x91;
constexpr uint8_t kVkLeftShift = 0xA0;
constexpr uint8_t kVkRightShift = 0xA1;
constexpr uint8_t kVkLeftControl = 0xA2;
constexpr uint8_t kVkRightControl = 0xA3;
constexpr uint8_t kVkLeftAlt = 0xA4;
constexpr uint8_t kVkRightAlt = 0xA5;
constexpr uint8_t kVkSemicolon = 0xBA;
constexpr uint8_t kVkEquals = 0xBB;
constexpr uint8_t kVkComma = 0xBC;
constexpr uint8_t kVkMinus = 0xBD;
constexpr uint8_t kVkPeriod = 0xBE;
constexpr uint8_t kVkSlash = 0xBF;
constexpr uint8_t kVkGrave = 0xC0;
constexpr uint8_t kVkLeftBracket = 0xDB;
constexpr uint8_t kVkBackslash = 0xDC;
constexpr uint8_t kVkRightBracket = 0xDD;
constexpr uint8_t kVkApostrophe = 0xDE;
constexpr uint8_t kVkNonUsBackslash = 0xE2;

// What a key reports: its virtual-key code and its PC (set 1) scan code, with the flag of the keys that
// send an 0xE0 prefix.
struct KeyCode
{
    uint8_t virtualKey = 0;
    uint8_t scanCode = 0;
    bool extended = false;
};

// All zero for Key::Unknown and anything out of range.
[[nodiscard]] KeyCode KeyCodeOf(Key key);

// With Num Lock off the keypad's digits and decimal point are the navigation keys (keypad 5 is Clear);
// the scan code stays the keypad's. Other keys are returned unchanged.
[[nodiscard]] KeyCode KeypadWithoutNumLock(Key key, KeyCode code);

} // namespace platform
