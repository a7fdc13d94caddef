#pragma once

#include "gump/Gump.h"

#include <cstdint>
#include <string>
#include <string_view>

// The message box: a text with one button; it takes the keyboard focus and becomes the modal gump (only the
// most recent box is modal; an earlier one stays on screen until closed). Pressing the button or Enter
// shows the box's owner window again and closes the box, or logs out to the main menu.
class CWaitingGump : public CGump
{
public:
    static constexpr int32_t kFrameArt = 2600;
    static constexpr int32_t kPanelArt = 3500;
    static constexpr int32_t kButtonArt = 1153;    // + 2 pressed, + 1 under the pointer
    static constexpr int32_t kAltButtonArt = 1150; // the same three faces
    // Longer texts are cut to these.
    static constexpr size_t kTextChars = 1023;
    static constexpr size_t kTextUnits = 511;

    // The place given is replaced by the centred one.
    CWaitingGump(int32_t x, int32_t y, std::string_view text, CGump* ownerGump, bool altButton, bool large,
                 bool logoutOnOk, bool innerPanel);
    CWaitingGump(int32_t x, int32_t y, std::u16string_view text, CGump* ownerGump, bool altButton, bool large,
                 bool logoutOnOk, bool innerPanel);
    ~CWaitingGump() override;

    // Replaces the text and draws it again over the composed background.
    void SetText(std::string_view text);
    void SetText(std::u16string_view text);

    [[nodiscard]] bool IsPointInside(int32_t x, int32_t y) override;
    void OnMouseDown(int32_t x, int32_t y) override;
    void OnMouseUp(int32_t x, int32_t y) override;
    void HandleCapturedMouseMove(int32_t x, int32_t y) override;
    void HandleKey(uint32_t code) override;
    [[nodiscard]] GumpKindSet Kinds() const override { return KindSet(GumpKind::WaitingGump); }
    [[nodiscard]] bool IsDisposable() const override { return false; }
    [[nodiscard]] bool IsGameAreaRelative() const override { return true; }

    // The button's action (also Enter).
    void Acknowledge();

    [[nodiscard]] std::u16string_view UnicodeText() const { return m_text16; }
    [[nodiscard]] std::string_view Text8() const { return m_text8; }

    int32_t m_dragging = 0;
    int32_t m_large = 0;
    int32_t m_logoutOnOk = 0;
    CGump* m_ownerGump = nullptr;
    CGump* m_previousFocus = nullptr;
    int32_t m_busyCursor = 0;
    uint8_t m_unicode = 0;

private:
    void Build(bool altButton, bool innerPanel);
    void RenderText();

    std::string m_text8;
    std::u16string m_text16;
};

// The box at the default place, modal and on top. 8-bit and UTF-16 texts.
CWaitingGump* ShowMessageBox(std::string_view text, CGump* ownerGump, bool large, bool logoutOnOk,
                             bool innerPanel = false);
CWaitingGump* ShowMessageBox(std::u16string_view text, CGump* ownerGump, bool large, bool logoutOnOk,
                             bool innerPanel = false);

// The boxes the login flow and the server's error messages keep; a closing box clears them.
extern CGump* g_loginMessageBox;
extern CGump* g_errorMessageBox;

// The button callback of a box (its parent).
void WaitingGumpOkCallback(CGump* box);
// A button callback many windows share: deletes the window (the button's parent); nothing for null.
void CloseParentCallback(CGump* gump);
// A window that is going away is nobody's owner any more (the gump destructor).
void ForgetMessageBoxOwner(const CGump* gone);
