/*
 * Turns raw backend events into window messages and keeps the key, button, pointer and focus state
 * that other threads can query. Feed translates an event under the lock and posts the resulting
 * messages after releasing it. Key events update the held keys, and typed text is then filtered by
 * that state, so a modifier's key event must come before the text typed with it. Double clicks are
 * recognised from the previous press, which is remembered between events.
 */
#include "platform/InputTranslator.h"

#include "platform/Clock.h"
#include "platform/Text.h"

#include <algorithm>
#include <cstdlib>

namespace platform
{
namespace
{

// Wheel deltas travel as signed 16-bit values.
constexpr int32_t kMaxWheelSteps = INT16_MAX / kWheelDelta;

// Positions are clamped, not wrapped: 40000 becomes 32767 instead of a negative coordinate.
int16_t ToClientCoordinate(int32_t value)
{
    return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

// The side-specific code under which a modifier key's state is kept.
uint8_t StateKeyOf(Key key, uint8_t virtualKey)
{
    // Left and right are kept apart so that releasing one Shift while the other is held leaves
    // Shift down.
    switch (key)
    {
    case Key::LeftShift:
        return kVkLeftShift;
    case Key::RightShift:
        return kVkRightShift;
    case Key::LeftCtrl:
        return kVkLeftControl;
    case Key::RightCtrl:
        return kVkRightControl;
    case Key::LeftAlt:
        return kVkLeftAlt;
    case Key::RightAlt:
        return kVkRightAlt;
    default:
        return virtualKey;
    }
}

bool IsLetterOrDigit(Key key)
{
    return (key >= Key::A && key <= Key::Z) || (key >= Key::Digit0 && key <= Key::Digit9);
}

MessageKind ButtonMessage(MouseButton button, bool pressed, bool doubleClick)
{
    switch (button)
    {
    case MouseButton::Left:
        return doubleClick ? MessageKind::LeftButtonDoubleClick
                           : (pressed ? MessageKind::LeftButtonDown : MessageKind::LeftButtonUp);
    case MouseButton::Right:
        return doubleClick ? MessageKind::RightButtonDoubleClick
                           : (pressed ? MessageKind::RightButtonDown : MessageKind::RightButtonUp);
    case MouseButton::Middle:
        break;
    }
    return doubleClick ? MessageKind::MiddleButtonDoubleClick
                       : (pressed ? MessageKind::MiddleButtonDown : MessageKind::MiddleButtonUp);
}

size_t ButtonIndex(MouseButton button)
{
    const auto index = static_cast<size_t>(button);
    // A value beyond the three named buttons shares the middle slot, as it does in ButtonMessage.
    return index < 3 ? index : 2;
}

} // namespace

void CInputTranslator::Feed(const RawEvent& event, CMessageQueue& queue)
{
    for (const Message& message : Translate(event))
        queue.Post(message);
}

std::vector<Message> CInputTranslator::Translate(const RawEvent& event)
{
    std::vector<Message> out;
    std::lock_guard guard(m_lock);
    switch (event.kind)
    {
    case RawEventKind::KeyPress:
        TranslateKey(event, true, out);
        break;
    case RawEventKind::KeyRelease:
        TranslateKey(event, false, out);
        break;
    case RawEventKind::Text:
        TranslateText(event.text, out);
        break;
    case RawEventKind::MouseMove:
        // A move only updates the stored position; it queues no message here.
        m_mouse = {event.x, event.y};
        break;
    case RawEventKind::ButtonPress:
        TranslateButton(event, true, out);
        break;
    case RawEventKind::ButtonRelease:
        TranslateButton(event, false, out);
        break;
    case RawEventKind::Wheel:
    {
        m_mouse = {event.x, event.y};
        // Limiting the steps before scaling keeps the delta within 16 signed bits. A negative
        // delta is stored in its two's complement form, so a reader has to cast it back to a
        // signed type.
        const int32_t steps = std::clamp(event.wheelSteps, -kMaxWheelSteps, kMaxWheelSteps);
        if (steps == 0)
            break;
        Message message{MessageKind::Wheel, 0, static_cast<uint32_t>(steps * kWheelDelta)};
        message.x = ToClientCoordinate(event.x);
        message.y = ToClientCoordinate(event.y);
        out.push_back(message);
        break;
    }
    case RawEventKind::FocusGained:
        // Only a change of state is reported, so repeated focus events give a single Activate
        // message.
        if (!m_active)
        {
            m_active = true;
            out.push_back({MessageKind::Activate, 0, 1});
        }
        break;
    case RawEventKind::FocusLost:
        if (m_active)
        {
            m_active = false;
            // Releases that happen while another window has the focus may not arrive here, and the
            // keys would seem held for good. No key-up or button-up messages are made for what is
            // cleared.
            ReleaseAllLocked();
            out.push_back({MessageKind::Activate, 0, 0});
        }
        break;
    case RawEventKind::Resized:
        out.push_back({MessageKind::Size, 0, static_cast<uint32_t>(std::max(event.width, 0)),
                       static_cast<uint32_t>(std::max(event.height, 0))});
        break;
    case RawEventKind::CloseRequested:
        out.push_back({MessageKind::Close});
        break;
    }
    return out;
}

void CInputTranslator::TranslateKey(const RawEvent& event, bool pressed, std::vector<Message>& out)
{
    KeyCode code = KeyCodeOf(event.key);
    // Only letters and digits follow the layout: on a French AZERTY keyboard the key in the Q
    // place keeps its own scan code but takes the virtual key of A.
    if (IsLetterOrDigit(event.layoutKey))
        code.virtualKey = KeyCodeOf(event.layoutKey).virtualKey;
    if ((event.locks & kLockNum) == 0)
        code = KeypadWithoutNumLock(event.key, code);
    // A key without a virtual key gives no message and leaves the held state alone.
    if (code.virtualKey == 0)
        return;

    const uint8_t stateKey = StateKeyOf(event.key, code.virtualKey);
    // Read before the state changes, so a second press with no release between them counts as held
    // even if the event is not marked as a repeat.
    const bool wasDown = m_keysDown[stateKey];
    // A press is judged with the modifiers it leaves held, a release with those it found held, so that
    // Alt itself goes down and up as a system key.
    if (pressed)
        SetKeyDown(stateKey, true);
    const ModifierState modifiers = ModifiersLocked();
    if (!pressed)
        SetKeyDown(stateKey, false);

    // Ctrl cancels the system form, so Ctrl+Alt combinations stay ordinary keys. F10 is a system
    // key even without Alt, and then goes without the Alt flag below.
    const bool system = !modifiers.ctrl && (modifiers.alt || code.virtualKey == kVkF10);
    uint32_t keyData = 1u | (uint32_t{code.scanCode} << kKeyDataScanCodeShift);
    if (code.extended)
        keyData |= kKeyDataExtended;
    if (system && modifiers.alt)
        keyData |= kKeyDataAltDown;
    // A release carries both flags; a press carries only the was-down flag, and only when the key
    // was already held.
    if (!pressed)
        keyData |= kKeyDataWasDown | kKeyDataReleased;
    else if (event.repeat || wasDown)
        keyData |= kKeyDataWasDown;

    MessageKind kind = MessageKind::KeyDown;
    if (pressed)
        kind = system ? MessageKind::SystemKeyDown : MessageKind::KeyDown;
    else
        kind = system ? MessageKind::SystemKeyUp : MessageKind::KeyUp;
    out.push_back({kind, 0, code.virtualKey, keyData});
    if (!pressed)
        return;

    // The characters that typed text does not carry: control keys and Ctrl+letter.
    char16_t character = 0;
    if (!modifiers.ctrl && !modifiers.alt)
    {
        // These virtual keys have the same values as their control characters. TranslateText drops
        // units below 0x20, so Enter is not delivered twice if the backend also sends it as text.
        if (code.virtualKey == kVkBackspace || code.virtualKey == kVkTab || code.virtualKey == kVkEnter ||
            code.virtualKey == kVkEscape)
            character = code.virtualKey;
    }
    else if (modifiers.ctrl && !modifiers.alt && code.virtualKey >= kVkLetterA &&
             code.virtualKey < kVkLetterA + 26)
    {
        // Ctrl+A gives 1, Ctrl+C gives 3 and Ctrl+Z gives 26.
        character = static_cast<char16_t>(code.virtualKey - kVkLetterA + 1);
    }
    if (character != 0)
        out.push_back({MessageKind::Character, 0, character});
}

void CInputTranslator::TranslateText(const std::string& text, std::vector<Message>& out)
{
    // Ctrl combinations type control characters (made from the key above); left Alt combinations are
    // system keys. Right Alt is AltGr on many layouts and types what the layout puts there.
    const bool ctrl = m_keysDown[kVkLeftControl] || m_keysDown[kVkRightControl];
    const bool alt = m_keysDown[kVkLeftAlt] || m_keysDown[kVkRightAlt];
    // Ctrl without Alt, or left Alt without Ctrl, suppresses the text. Right Alt alone and Ctrl
    // with either Alt let it through, so AltGr types whether or not a Ctrl is reported along with
    // it.
    if ((ctrl && !alt) || (m_keysDown[kVkLeftAlt] && !ctrl))
        return;
    for (const char16_t unit : Utf8ToUtf16(text))
    {
        if (unit < 0x20 || unit == 0x7F)
            continue;
        // A character outside the basic plane goes out as two messages, one for each surrogate.
        out.push_back({MessageKind::Character, 0, unit});
    }
}

void CInputTranslator::TranslateButton(const RawEvent& event, bool pressed, std::vector<Message>& out)
{
    const Point point{event.x, event.y};
    m_mouse = point;
    m_buttonsDown[ButtonIndex(event.button)] = pressed;
    bool doubleClick = false;
    if (pressed)
    {
        const uint32_t now = Ticks();
        // The unsigned difference survives the wrap of the tick counter: presses at 0xFFFFFFF0 and
        // 0x10 are 32 ms apart. The slop is checked on each axis separately, in 64 bits so that
        // distant points cannot overflow.
        doubleClick = m_doubleClicks && m_clickPending && m_clickButton == event.button &&
                      now - m_clickTick <= DoubleClickTime() &&
                      std::abs(int64_t{point.x} - m_clickPoint.x) <= kDoubleClickSlop &&
                      std::abs(int64_t{point.y} - m_clickPoint.y) <= kDoubleClickSlop;
        // A double click uses up both presses: a third press starts a new pair.
        m_clickPending = !doubleClick;
        m_clickButton = event.button;
        m_clickTick = now;
        m_clickPoint = point;
    }
    Message message{ButtonMessage(event.button, pressed, doubleClick)};
    // The message carries clamped coordinates, while m_mouse keeps the full 32-bit position.
    message.x = ToClientCoordinate(point.x);
    message.y = ToClientCoordinate(point.y);
    out.push_back(message);
}

void CInputTranslator::SetKeyDown(uint8_t virtualKey, bool down)
{
    m_keysDown[virtualKey] = down;
    // The side-neutral entries are derived again after every change, so ModifiersLocked can read
    // them directly.
    m_keysDown[kVkShift] = m_keysDown[kVkLeftShift] || m_keysDown[kVkRightShift];
    m_keysDown[kVkControl] = m_keysDown[kVkLeftControl] || m_keysDown[kVkRightControl];
    m_keysDown[kVkAlt] = m_keysDown[kVkLeftAlt] || m_keysDown[kVkRightAlt];
}

bool CInputTranslator::IsKeyDown(uint8_t virtualKey) const
{
    std::lock_guard guard(m_lock);
    return m_keysDown[virtualKey];
}

// The caller holds m_lock; TranslateKey already runs under it and so cannot go through
// Modifiers().
ModifierState CInputTranslator::ModifiersLocked() const
{
    return {m_keysDown[kVkControl], m_keysDown[kVkShift], m_keysDown[kVkAlt]};
}

ModifierState CInputTranslator::Modifiers() const
{
    std::lock_guard guard(m_lock);
    return ModifiersLocked();
}

Point CInputTranslator::MousePosition() const
{
    std::lock_guard guard(m_lock);
    return m_mouse;
}

bool CInputTranslator::IsButtonDown(MouseButton button) const
{
    std::lock_guard guard(m_lock);
    return m_buttonsDown[ButtonIndex(button)];
}

bool CInputTranslator::IsActive() const
{
    std::lock_guard guard(m_lock);
    return m_active;
}

void CInputTranslator::SetDoubleClicks(bool enabled)
{
    std::lock_guard guard(m_lock);
    m_doubleClicks = enabled;
    // A press made before the switch must not pair with one made after it.
    m_clickPending = false;
}

void CInputTranslator::ReleaseAll()
{
    std::lock_guard guard(m_lock);
    ReleaseAllLocked();
}

// Needs m_lock held. The pointer position and the focus state are kept.
void CInputTranslator::ReleaseAllLocked()
{
    m_keysDown.fill(false);
    m_buttonsDown.fill(false);
    m_clickPending = false;
}

} // namespace platform
