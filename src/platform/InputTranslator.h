#pragma once

#include "platform/Geometry.h"
#include "platform/InputEvents.h"
#include "platform/MessageQueue.h"

#include <array>
#include <mutex>
#include <vector>

namespace platform
{

struct ModifierState
{
    bool ctrl = false;
    bool shift = false;
    bool alt = false;

    friend bool operator==(const ModifierState&, const ModifierState&) = default;
};

// Turns raw events into window messages and keeps the input state they leave behind (keys and buttons
// held, the pointer). Both backends feed one of these; the state may be read from any thread.
class CInputTranslator
{
public:
    // Translates one event and posts its messages.
    void Feed(const RawEvent& event, CMessageQueue& queue);
    // The messages one event gives, without posting them.
    [[nodiscard]] std::vector<Message> Translate(const RawEvent& event);

    [[nodiscard]] bool IsKeyDown(uint8_t virtualKey) const;
    [[nodiscard]] ModifierState Modifiers() const;
    [[nodiscard]] Point MousePosition() const;
    [[nodiscard]] bool IsButtonDown(MouseButton button) const;
    [[nodiscard]] bool IsActive() const;

    // Whether a quick second press is reported as a double click (else as a second press).
    void SetDoubleClicks(bool enabled);
    // Forgets keys and buttons held (the window lost the focus and will not see them released).
    void ReleaseAll();

private:
    void TranslateKey(const RawEvent& event, bool pressed, std::vector<Message>& out);
    void TranslateText(const std::string& text, std::vector<Message>& out);
    void TranslateButton(const RawEvent& event, bool pressed, std::vector<Message>& out);
    void SetKeyDown(uint8_t virtualKey, bool down);
    [[nodiscard]] ModifierState ModifiersLocked() const;
    void ReleaseAllLocked();

    mutable std::mutex m_lock;
    std::array<bool, 256> m_keysDown{};
    std::array<bool, 3> m_buttonsDown{};
    Point m_mouse;
    bool m_active = false;
    bool m_doubleClicks = true;
    // The last press that may become the first half of a double click.
    bool m_clickPending = false;
    MouseButton m_clickButton = MouseButton::Left;
    uint32_t m_clickTick = 0;
    Point m_clickPoint;
};

// Largest distance, in pixels on each axis, between the two presses of a double click.
constexpr int32_t kDoubleClickSlop = 2;

} // namespace platform
