#pragma once

#include "gump/Gump.h"

#include <cstdint>
#include <string>

class CButtonGump;
class CStyledInputControlGump;

// The account-login panel inside the main menu: the account and password fields, the version line and the
// OK arrow that starts the login. It covers the whole menu and carries the full set of menu buttons.
class CAcctLoginGump : public CGump
{
public:
    static constexpr int32_t kFieldMaximum = 16;
    static constexpr int32_t kOkArrowFlashArt = 5541;

    CAcctLoginGump();
    ~CAcctLoginGump() override;

    void OnMouseDown(int32_t x, int32_t y) override;
    void OnMouseUp(int32_t x, int32_t y) override;
    // The whole screen: its art number names no picture of its own.
    [[nodiscard]] bool IsPointInside(int32_t x, int32_t y) override;
    void OnRightMouseUp(int32_t x, int32_t y) override;
    void OnChildTab() override;
    void OnChildEnter() override;
    void OnChildEscape() override;
    void OnChildClicked(CGump* child) override;
    void Update() override;
    [[nodiscard]] GumpKindSet Kinds() const override
    {
        return CGump::Kinds() | KindSet(GumpKind::AcctLoginGump);
    }
    [[nodiscard]] bool IsGameAreaRelative() const override { return true; }
    [[nodiscard]] bool IsDisposable() const override { return false; }

    // The keyboard focus and the active mark to the password field.
    void FocusPasswordField();
    // Hands the typed values to the login flow's OK step (the OK arrow and Enter).
    void SubmitLogin();

    [[nodiscard]] CStyledInputControlGump* AccountField() const { return m_accountField; }
    [[nodiscard]] CStyledInputControlGump* PasswordField() const { return m_passwordField; }
    [[nodiscard]] CButtonGump* OkArrow() const { return m_okArrow; }
    [[nodiscard]] const std::string& VersionLine() const { return m_versionLine; }

private:
    CButtonGump* m_okArrow = nullptr;
    CStyledInputControlGump* m_accountField = nullptr;
    CStyledInputControlGump* m_passwordField = nullptr;
    // The panel never shows a remember-password box; the OK step reads the empty slot as not ticked.
    CGump* m_rememberBox = nullptr;
    std::string m_versionLine;
};

// The panel in the account-login pointer, or null.
[[nodiscard]] CAcctLoginGump* GetAcctLoginGump();

// The version line: "ZQ Version <version>" and " (Patch <n>)" or " (Patch Unknown)" for -1.
[[nodiscard]] std::string FormatVersionLine(const char* version, int32_t patchNumber);
