#pragma once

#include "platform/Keys.h"

#include <cstdint>
#include <string>

namespace platform
{

enum class MouseButton : uint8_t
{
    Left,
    Right,
    Middle,
};

// Lock keys that are on, as the backend reports them with each key event.
constexpr uint8_t kLockNum = 1u << 0;
constexpr uint8_t kLockCaps = 1u << 1;

enum class RawEventKind : uint8_t
{
    KeyPress,
    KeyRelease,
    Text, // UTF-8 typed text, after the keyboard layout and input method
    MouseMove,
    ButtonPress,
    ButtonRelease,
    Wheel,
    FocusGained,
    FocusLost,
    Resized, // the client area has a new size
    CloseRequested,
};

// An input event as a backend delivers it, before it becomes window messages. The SDL backend makes them
// from SDL's events; tests give them to the headless backend.
struct RawEvent
{
    RawEventKind kind = RawEventKind::KeyPress;
    Key key = Key::Unknown;       // the key's place (gives the scan code)
    Key layoutKey = Key::Unknown; // the letter or digit the layout puts there (gives the virtual key)
    bool repeat = false;          // an auto-repeat of a key that is held
    uint8_t locks = kLockNum;     // kLockNum, kLockCaps
    std::string text;             // Text
    MouseButton button = MouseButton::Left;
    int32_t x = 0; // mouse events: client position
    int32_t y = 0;
    int32_t wheelSteps = 0; // positive away from the user
    int32_t width = 0;      // Resized
    int32_t height = 0;

    [[nodiscard]] static RawEvent KeyPress(Key key, bool repeat = false)
    {
        RawEvent event;
        event.key = key;
        event.repeat = repeat;
        return event;
    }
    [[nodiscard]] static RawEvent KeyRelease(Key key)
    {
        RawEvent event;
        event.kind = RawEventKind::KeyRelease;
        event.key = key;
        return event;
    }
    [[nodiscard]] static RawEvent Text(std::string utf8)
    {
        RawEvent event;
        event.kind = RawEventKind::Text;
        event.text = std::move(utf8);
        return event;
    }
    [[nodiscard]] static RawEvent MouseMove(int32_t x, int32_t y)
    {
        RawEvent event;
        event.kind = RawEventKind::MouseMove;
        event.x = x;
        event.y = y;
        return event;
    }
    [[nodiscard]] static RawEvent Button(MouseButton button, bool pressed, int32_t x, int32_t y)
    {
        RawEvent event;
        event.kind = pressed ? RawEventKind::ButtonPress : RawEventKind::ButtonRelease;
        event.button = button;
        event.x = x;
        event.y = y;
        return event;
    }
    [[nodiscard]] static RawEvent Wheel(int32_t steps, int32_t x, int32_t y)
    {
        RawEvent event;
        event.kind = RawEventKind::Wheel;
        event.wheelSteps = steps;
        event.x = x;
        event.y = y;
        return event;
    }
    [[nodiscard]] static RawEvent Of(RawEventKind kind)
    {
        RawEvent event;
        event.kind = kind;
        return event;
    }
    [[nodiscard]] static RawEvent Resized(int32_t width, int32_t height)
    {
        RawEvent event;
        event.kind = RawEventKind::Resized;
        event.width = width;
        event.height = height;
        return event;
    }
};

} // namespace platform
