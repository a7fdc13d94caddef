#pragma once

#include "gump/Gump.h"

#include <cstdint>
#include <string_view>

class CInputControlGump;

// The server asks the player to type a text or a number: the question, a one-line description, an entry
// field (none for style 0), OK and, when the server allows it, Cancel. OK, Cancel, Enter and (with Cancel)
// Escape answer TextEntryReply with the field's text and close the dialog. Closing every disposable window
// leaves it open; the right button does not close it, and it does not move.
class CStringQueryGump : public CGump
{
public:
    enum Style : uint8_t
    {
        kNoField = 0,
        kTextField = 1,
        kNumberField = 2,
    };
    static constexpr int32_t kArt = 1140;
    static constexpr int32_t kFieldArt = 1141;
    static constexpr int32_t kFieldEmptyArt = 1142;
    static constexpr int32_t kFieldHoverArt = 1143;
    static constexpr int32_t kCancelArt = 1144; // pressed + 1, under the pointer + 2
    static constexpr int32_t kOkArt = 1147;
    static constexpr int32_t kX = 121;
    static constexpr int32_t kY = 102;

    // maximum: the longest text, or the largest value of a number field (held to what the field can take).
    CStringQueryGump(uint32_t serial, uint16_t id, std::string_view question, uint8_t cancelAllowed,
                     uint8_t style, uint32_t maximum, std::string_view description);
    ~CStringQueryGump() override;

    // The answers: button 1 for OK, 0 for Cancel.
    void Answer(uint8_t button);
    void Ok() { Answer(1); }
    void Cancel() { Answer(0); }

    [[nodiscard]] bool IsPointInside(int32_t x, int32_t y) override;
    void OnMouseDown(int32_t x, int32_t y) override;
    void OnMouseUp(int32_t x, int32_t y) override;
    void OnRightMouseUp(int32_t x, int32_t y) override;
    void OnChildEnter() override;
    void OnChildEscape() override;
    [[nodiscard]] bool IsDisposable() const override { return false; }

    [[nodiscard]] CInputControlGump* Field() const;
    [[nodiscard]] bool CancelAllowed() const { return (m_cancelAllowed & 1) != 0; }

private:
    uint32_t m_serial = 0;
    uint16_t m_id = 0;
    uint8_t m_style = kNoField;
    uint8_t m_cancelAllowed = 0;
    CInputControlGump* m_field = nullptr;
    int32_t m_dragging = 0;
};

// The last string query opened, cleared when it closes.
extern CGump* g_stringQueryGump;
