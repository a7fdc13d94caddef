#pragma once

#include <cstdint>
#include <functional>

namespace platform
{

enum class MessageKind : uint16_t
{
    None,
    KeyDown,       // param1 virtual key, param2 key data
    SystemKeyDown, // the same, for F10 and keys pressed with Alt (without Ctrl)
    KeyUp,
    SystemKeyUp,
    Character,      // param1 one UTF-16 unit
    LeftButtonDown, // x, y: client position
    LeftButtonUp,
    LeftButtonDoubleClick,
    RightButtonDown,
    RightButtonUp,
    RightButtonDoubleClick,
    MiddleButtonDown,
    MiddleButtonUp,
    MiddleButtonDoubleClick,
    Wheel,    // param1 signed delta, multiples of 120, positive away from the user; x, y: client position
    Activate, // param1 1 when the window became active, 0 when it lost the focus
    Size,     // param1 new client width, param2 new client height
    Close,    // the user asked to close the window
    Quit,     // param1 exit code; ends the message loop
    Timer,    // id: the timer's id
    User,     // id: kUserMessageBase or above; param1, param2 as the poster chose
};

// Key data word of the key messages.
constexpr uint32_t kKeyDataRepeatCountMask = 0x0000FFFF; // always 1
constexpr uint32_t kKeyDataScanCodeShift = 16;           // bits 16-23: the set-1 scan code
constexpr uint32_t kKeyDataExtended = 1u << 24;          // the key sends an 0xE0 prefix
constexpr uint32_t kKeyDataAltDown = 1u << 29;           // Alt is held (system keys)
constexpr uint32_t kKeyDataWasDown = 1u << 30;           // auto-repeat, and every key up
constexpr uint32_t kKeyDataReleased = 1u << 31;          // key up

// One wheel notch.
constexpr int32_t kWheelDelta = 120;

// The game's own messages are numbered from here up.
constexpr uint32_t kUserMessageBase = 0x1000;

struct Message
{
    MessageKind kind = MessageKind::None;
    uint32_t id = 0;
    uint32_t param1 = 0;
    uint32_t param2 = 0;
    int16_t x = 0;
    int16_t y = 0;

    [[nodiscard]] static Message User(uint32_t id, uint32_t param1 = 0, uint32_t param2 = 0)
    {
        return {MessageKind::User, id, param1, param2};
    }
    [[nodiscard]] static Message Quit(int32_t exitCode)
    {
        return {MessageKind::Quit, 0, static_cast<uint32_t>(exitCode)};
    }
    [[nodiscard]] static Message Timer(uint32_t id) { return {MessageKind::Timer, id}; }

    [[nodiscard]] uint8_t VirtualKey() const { return static_cast<uint8_t>(param1); }
    [[nodiscard]] uint32_t KeyData() const { return param2; }
    [[nodiscard]] bool IsRepeat() const { return (param2 & kKeyDataWasDown) != 0; }
    [[nodiscard]] uint8_t ScanCode() const { return static_cast<uint8_t>(param2 >> kKeyDataScanCodeShift); }
    [[nodiscard]] char16_t Unit() const { return static_cast<char16_t>(param1); }
    [[nodiscard]] int32_t WheelDelta() const { return static_cast<int32_t>(param1); }
    [[nodiscard]] int32_t ExitCode() const { return static_cast<int32_t>(param1); }

    friend bool operator==(const Message&, const Message&) = default;
};

// The window procedure: the game's handler of every message, called by Send and Dispatch.
using WindowProc = std::function<int32_t(const Message&)>;

// The double-click time of the system, in milliseconds.
constexpr uint32_t kDoubleClickTimeMs = 500;
[[nodiscard]] inline uint32_t DoubleClickTime()
{
    return kDoubleClickTimeMs;
}

// Waits without end.
constexpr uint32_t kWaitForever = UINT32_MAX;

} // namespace platform
