/*
 * Maps a Key to the codes that key messages carry. A constant table holds one row per Key value in
 * enum order, so a lookup is a plain array index, and two static_asserts stop the build when a row
 * is missing or out of place. KeyCodeOf reads the row; KeypadWithoutNumLock can then swap the
 * virtual key of a keypad digit or the decimal point for its navigation meaning. There is no
 * mutable state, so neither function needs a lock.
 */
#include "platform/Keys.h"

#include <iterator>

namespace platform
{
namespace
{

// The key sits in its own row only so that RowsInKeyOrder can compare it with the row's position;
// lookups return the other three fields.
struct KeyRow
{
    Key key;
    uint8_t virtualKey;
    uint8_t scanCode;
    bool extended;
};

// Tells apart keys that share a scan code: Insert and Keypad0 both have 0x52, and only Insert is
// extended.
constexpr bool kExt = true;

// Rows must follow the order of the Key enum. No single code column identifies a key: both Ctrl
// keys are 0x11 with scan code 0x1D and differ only in the extended flag, while the two Shift keys
// differ only in the scan code. Letters and digits use their ASCII character as the virtual key,
// so 'A' is 0x41, the value of kVkLetterA.
constexpr KeyRow kKeyTable[] = {
    {Key::Unknown, 0, 0x00, false},
    {Key::A, 'A', 0x1E, false},
    {Key::B, 'B', 0x30, false},
    {Key::C, 'C', 0x2E, false},
    {Key::D, 'D', 0x20, false},
    {Key::E, 'E', 0x12, false},
    {Key::F, 'F', 0x21, false},
    {Key::G, 'G', 0x22, false},
    {Key::H, 'H', 0x23, false},
    {Key::I, 'I', 0x17, false},
    {Key::J, 'J', 0x24, false},
    {Key::K, 'K', 0x25, false},
    {Key::L, 'L', 0x26, false},
    {Key::M, 'M', 0x32, false},
    {Key::N, 'N', 0x31, false},
    {Key::O, 'O', 0x18, false},
    {Key::P, 'P', 0x19, false},
    {Key::Q, 'Q', 0x10, false},
    {Key::R, 'R', 0x13, false},
    {Key::S, 'S', 0x1F, false},
    {Key::T, 'T', 0x14, false},
    {Key::U, 'U', 0x16, false},
    {Key::V, 'V', 0x2F, false},
    {Key::W, 'W', 0x11, false},
    {Key::X, 'X', 0x2D, false},
    {Key::Y, 'Y', 0x15, false},
    {Key::Z, 'Z', 0x2C, false},
    {Key::Digit0, '0', 0x0B, false},
    {Key::Digit1, '1', 0x02, false},
    {Key::Digit2, '2', 0x03, false},
    {Key::Digit3, '3', 0x04, false},
    {Key::Digit4, '4', 0x05, false},
    {Key::Digit5, '5', 0x06, false},
    {Key::Digit6, '6', 0x07, false},
    {Key::Digit7, '7', 0x08, false},
    {Key::Digit8, '8', 0x09, false},
    {Key::Digit9, '9', 0x0A, false},
    {Key::F1, 0x70, 0x3B, false},
    {Key::F2, 0x71, 0x3C, false},
    {Key::F3, 0x72, 0x3D, false},
    {Key::F4, 0x73, 0x3E, false},
    {Key::F5, 0x74, 0x3F, false},
    {Key::F6, 0x75, 0x40, false},
    {Key::F7, 0x76, 0x41, false},
    {Key::F8, 0x77, 0x42, false},
    {Key::F9, 0x78, 0x43, false},
    {Key::F10, 0x79, 0x44, false},
    {Key::F11, 0x7A, 0x57, false},
    {Key::F12, 0x7B, 0x58, false},
    {Key::Escape, kVkEscape, 0x01, false},
    {Key::Tab, kVkTab, 0x0F, false},
    {Key::Backspace, kVkBackspace, 0x0E, false},
    {Key::Enter, kVkEnter, 0x1C, false},
    {Key::Space, kVkSpace, 0x39, false},
    {Key::Insert, kVkInsert, 0x52, kExt},
    {Key::Delete, kVkDelete, 0x53, kExt},
    {Key::Home, kVkHome, 0x47, kExt},
    {Key::End, kVkEnd, 0x4F, kExt},
    {Key::PageUp, kVkPageUp, 0x49, kExt},
    {Key::PageDown, kVkPageDown, 0x51, kExt},
    {Key::Left, kVkLeft, 0x4B, kExt},
    {Key::Right, kVkRight, 0x4D, kExt},
    {Key::Up, kVkUp, 0x48, kExt},
    {Key::Down, kVkDown, 0x50, kExt},
    // Key messages carry the side-neutral modifier codes; the side is in the scan code and extended flag.
    {Key::LeftShift, kVkShift, 0x2A, false},
    {Key::RightShift, kVkShift, 0x36, false},
    {Key::LeftCtrl, kVkControl, 0x1D, false},
    {Key::RightCtrl, kVkControl, 0x1D, kExt},
    {Key::LeftAlt, kVkAlt, 0x38, false},
    {Key::RightAlt, kVkAlt, 0x38, kExt},
    {Key::LeftMeta, kVkLeftMeta, 0x5B, kExt},
    {Key::RightMeta, kVkRightMeta, 0x5C, kExt},
    {Key::Menu, kVkMenu, 0x5D, kExt},
    {Key::CapsLock, kVkCapsLock, 0x3A, false},
    {Key::NumLock, kVkNumLock, 0x45, kExt},
    {Key::ScrollLock, kVkScrollLock, 0x46, false},
    {Key::PrintScreen, kVkPrintScreen, 0x37, kExt},
    {Key::Pause, kVkPause, 0x45, false},
    {Key::Minus, kVkMinus, 0x0C, false},
    {Key::Equals, kVkEquals, 0x0D, false},
    {Key::LeftBracket, kVkLeftBracket, 0x1A, false},
    {Key::RightBracket, kVkRightBracket, 0x1B, false},
    {Key::Backslash, kVkBackslash, 0x2B, false},
    {Key::Semicolon, kVkSemicolon, 0x27, false},
    {Key::Apostrophe, kVkApostrophe, 0x28, false},
    {Key::Grave, kVkGrave, 0x29, false},
    {Key::Comma, kVkComma, 0x33, false},
    {Key::Period, kVkPeriod, 0x34, false},
    {Key::Slash, kVkSlash, 0x35, false},
    {Key::NonUsBackslash, kVkNonUsBackslash, 0x56, false},
    {Key::Keypad0, kVkKeypad0 + 0, 0x52, false},
    {Key::Keypad1, kVkKeypad0 + 1, 0x4F, false},
    {Key::Keypad2, kVkKeypad0 + 2, 0x50, false},
    {Key::Keypad3, kVkKeypad0 + 3, 0x51, false},
    {Key::Keypad4, kVkKeypad0 + 4, 0x4B, false},
    {Key::Keypad5, kVkKeypad0 + 5, 0x4C, false},
    {Key::Keypad6, kVkKeypad0 + 6, 0x4D, false},
    {Key::Keypad7, kVkKeypad0 + 7, 0x47, false},
    {Key::Keypad8, kVkKeypad0 + 8, 0x48, false},
    {Key::Keypad9, kVkKeypad0 + 9, 0x49, false},
    {Key::KeypadDecimal, kVkKeypadDecimal, 0x53, false},
    {Key::KeypadDivide, kVkKeypadDivide, 0x35, kExt},
    {Key::KeypadMultiply, kVkKeypadMultiply, 0x37, false},
    {Key::KeypadMinus, kVkKeypadMinus, 0x4A, false},
    {Key::KeypadPlus, kVkKeypadPlus, 0x4E, false},
    {Key::KeypadEnter, kVkEnter, 0x1C, kExt},
};

// Key::Count comes last in the enum, so its value is the number of keys before it. A key added
// without a row, or a row without a key, fails here.
static_assert(std::size(kKeyTable) == static_cast<size_t>(Key::Count), "one row per key");

// Catches what the size check cannot: two swapped rows leave the count right but would give each
// key the other's codes. Key::Unknown is 0, so Key::A must be in row 1, and so on.
constexpr bool RowsInKeyOrder()
{
    for (size_t i = 0; i < std::size(kKeyTable); ++i)
    {
        if (static_cast<size_t>(kKeyTable[i].key) != i)
            return false;
    }
    return true;
}
static_assert(RowsInKeyOrder(), "the table is indexed by the key");

} // namespace

// Key::A has the value 1, so row 1 gives {0x41, 0x1E, false}.
KeyCode KeyCodeOf(Key key)
{
    const auto index = static_cast<size_t>(key);
    // Key::Count equals the table size and is the first value refused, as is a larger number cast
    // to Key. The empty KeyCode has the same content as the row of Key::Unknown.
    if (index >= std::size(kKeyTable))
        return {};
    const KeyRow& row = kKeyTable[index];
    return {row.virtualKey, row.scanCode, row.extended};
}

// Meant to be given the code that KeyCodeOf returned for the same key. Keypad7 comes in as {0x67,
// 0x47, false} and leaves as {0x24, 0x47, false}; the Home key itself is {0x24, 0x47, true}, so
// the extended flag still separates the two.
KeyCode KeypadWithoutNumLock(Key key, KeyCode code)
{
    // The zero never reaches the result: each case that breaks out of the switch sets a code, and
    // the default returns early.
    uint8_t navigation = 0;
    switch (key)
    {
    case Key::Keypad0:
        navigation = kVkInsert;
        break;
    case Key::Keypad1:
        navigation = kVkEnd;
        break;
    case Key::Keypad2:
        navigation = kVkDown;
        break;
    case Key::Keypad3:
        navigation = kVkPageDown;
        break;
    case Key::Keypad4:
        navigation = kVkLeft;
        break;
    // The one replacement that no row of the table holds, as there is no separate key for it.
    case Key::Keypad5:
        navigation = kVkClear;
        break;
    case Key::Keypad6:
        navigation = kVkRight;
        break;
    case Key::Keypad7:
        navigation = kVkHome;
        break;
    case Key::Keypad8:
        navigation = kVkUp;
        break;
    case Key::Keypad9:
        navigation = kVkPageUp;
        break;
    case Key::KeypadDecimal:
        navigation = kVkDelete;
        break;
    // Also covers the keypad's divide, multiply, minus, plus and Enter, which mean the same in
    // either Num Lock state.
    default:
        return code;
    }
    code.virtualKey = navigation;
    return code;
}

} // namespace platform
