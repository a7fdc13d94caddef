/*
 * Builds the account-login panel and brings its buttons, keys and clicks together in a few steps.
 * The constructor paints the background into one 640 by 480 frame, records the panel in
 * g_acctLogin, adds the labels, the two input fields and the arrow, and puts the focus on the
 * password. The OK arrow and Enter both end in SubmitLogin, which passes the field texts to the
 * login flow. Tab and clicks move the active mark between the two fields, and Escape drops the
 * login and goes back to the main menu.
 */
#include "net/screens/AcctLoginGump.h"

#include "app/ConfigFile.h"
#include "app/MainWindow.h"
#include "core/ClientVersion.h"
#include "gump/GumpArt.h"
#include "gump/GumpArtHelpers.h"
#include "gump/GumpManager.h"
#include "gump/controls/ButtonGump.h"
#include "gump/controls/InputControlGump.h"
#include "net/GameConnection.h"
#include "net/LoginFlow.h"
#include "net/PatchNumber.h"
#include "net/screens/LoginScreenParts.h"
#include "net/screens/MainMenuButtons.h"
#include "net/screens/MainMenuGump.h"
#include "render/SpanRoutines.h"

#include <string>

namespace
{

constexpr int32_t kPanelArt = 1040;
constexpr int32_t kPictureArt = 9001;
constexpr int32_t kTitleArt = 5536;
constexpr int32_t kBackdropBase = 5054;
constexpr uint16_t kLabelHue = 847;
constexpr uint16_t kNoticeHue = 1153;
constexpr uint16_t kFieldHoverHue = 696;
constexpr uint16_t kFieldActiveHue = 35;
constexpr const char* kNoticeText = "Vantor Online belongs to its makers.";

CLiveRef<CAcctLoginGump> g_acctLogin;

// The callback gets a plain CGump pointer, so null, liveness and kind are tested in that order
// before the cast; a panel that fails any of them is ignored.
void AccountLoginOkCallback(CGump* panel)
{
    if (panel != nullptr && IsLiveObject(panel) && panel->IsAcctLoginGump())
        static_cast<CAcctLoginGump*>(panel)->SubmitLogin();
}

// Both fields share size, limit and hues and differ in place, top margin, tooltip and masking. The
// caller still has to set any text, render the field and add it to the panel.
CStyledInputControlGump* MakeField(int32_t x, int32_t y, int32_t topMargin, int32_t toolTip, bool password)
{
    auto* const field =
        new CStyledInputControlGump(x, y, 0, 210, 30, CInputControlGump::kTextMode,
                                    CAcctLoginGump::kFieldMaximum, 5, kLabelHue, true, false, true);
    field->m_leftMargin = 7;
    field->m_topMargin = static_cast<uint8_t>(topMargin);
    field->m_hoverHue = kFieldHoverHue;
    field->m_highlightHue = kFieldActiveHue;
    field->m_password = password ? 1 : 0;
    field->m_toolTipId = toolTip;
    return field;
}

} // namespace

// A null version counts as empty text. Only -1 means unknown: patch 0 gives "(Patch 0)", and "5.0"
// with 12 gives "ZQ Version 5.0 (Patch 12)".
std::string FormatVersionLine(const char* version, int32_t patchNumber)
{
    std::string line = "ZQ Version ";
    line += version != nullptr ? version : "";
    if (patchNumber == -1)
        line += " (Patch Unknown)";
    else
        line += " (Patch " + std::to_string(patchNumber) + ")";
    return line;
}

CAcctLoginGump* GetAcctLoginGump()
{
    return g_acctLogin.Get();
}

CAcctLoginGump::CAcctLoginGump()
{
    m_debugName = "AcctLogin gump";
    m_artId = kPanelArt;
    m_toolTipId = -1;
    SetSize(640, 480);
    SetFrameCount(1);
    PixelBlock& block = MakeFrame(0, 640, 480);
    const Rectangle whole{0, 0, 640, 480};
    // Drawn back to front: the picture, then the title 4 pixels down, then the framed box that
    // lies behind the fields.
    DrawGumpArtToBlock(CopyRowTransparent, kPictureArt, whole, 0, 0, block);
    DrawGumpArtToBlock(CopyRowTransparent, kTitleArt, whole, 0, 4, block);
    DrawNineSliceRect(128, 288, 451, 157, kBackdropBase, block, true);
    // From here GetAcctLoginGump finds this panel, even while its children are still being added.
    g_acctLogin = CLiveRef<CAcctLoginGump>(this);

    AddLoginLabel(this, 250, 303, 320, 30, 2, kLabelHue, "Log in to Vantor Online");
    AddLoginLabel(this, 200, 453, 360, 30, 6, kNoticeHue, kNoticeText);
    m_versionLine = FormatVersionLine(GetClientVersionText(), ReadPatchNumber());
    AddLoginLabel(this, 200, 419, 360, 30, 9, kLabelHue, m_versionLine);
    AddLoginLabel(this, 180, 343, 160, 30, 2, kLabelHue, "Account Name");

    m_accountField = MakeField(328, 343, 0, 100009, false);
    if (!g_accountName.empty())
        m_accountField->SetText(g_accountName);
    // The caret goes behind a filled-in name, so that typing continues it. The position comes from
    // the field's own length, which is 0 when no account name is known.
    m_accountField->m_caret = m_accountField->Length();
    m_accountField->Render();
    AddGump(m_accountField, this);

    AddLoginLabel(this, 180, 383, 140, 30, 2, kLabelHue, "Password");
    m_passwordField = MakeField(328, 383, 2, 100010, true);
    // Passwords are never remembered here, so the field always comes up empty.
    m_passwordField->Render();
    AddGump(m_passwordField, this);

    m_okArrow = AddLoginButton(this, 610, 435, 5540, 5542, 5541, 100008, AccountLoginOkCallback);
    m_okArrow->m_flashOffCount = 12;
    m_okArrow->m_flashOnCount = 6;
    // The arrow starts without a flash picture; Update sets one once both fields hold text.
    m_okArrow->m_flashArt = 0;

    AddMainMenuButtons(this);

    // No remember-password box: the password is not kept, and the configuration drops its keys.
    g_doNotRememberPassword = true;
    static_cast<void>(SetMainConfigValue(ConfigKeyId::RememberAcctPW, "no"));
    static_cast<void>(SetMainConfigValue(ConfigKeyId::AcctPassword, ""));
    static_cast<void>(SetMainConfigValue(ConfigKeyId::NumPassTries, "-1"));

    // This has to come after both fields exist, since it changes the active mark on each of them.
    FocusPasswordField();
}

CAcctLoginGump::~CAcctLoginGump()
{
    // Only this panel's own registration is cleared. If another panel has registered since, its
    // entry must survive the end of this one.
    if (g_acctLogin.Address() == this)
        g_acctLogin = {};
}

// Keyboard focus and the active mark are separate states, so both are moved here; changing only
// one would highlight a field that does not get the keys.
void CAcctLoginGump::FocusPasswordField()
{
    ReleaseKeyboardFocus();
    SetKeyboardFocus(m_passwordField);
    SetFieldActive(m_accountField, false);
    SetFieldActive(m_passwordField, true);
}

// The texts go out as typed, even when empty; this step makes no check of its own.
void CAcctLoginGump::SubmitLogin()
{
    const AccountLoginFields fields{m_accountField->Text(), m_passwordField->Text(), m_rememberBox != nullptr,
                                    false};
    OnAccountLoginOk(fields);
}

void CAcctLoginGump::OnMouseDown(int32_t, int32_t)
{
    BringToFront(0);
}

// Coordinates count from the panel's top left corner, and the far edges are outside: x 639 is a
// hit, x 640 is not.
bool CAcctLoginGump::IsPointInside(int32_t x, int32_t y)
{
    return x >= 0 && y >= 0 && x < m_width && y < m_height;
}

void CAcctLoginGump::OnMouseUp(int32_t, int32_t)
{
    ReleaseCaptureGump(this);
}

void CAcctLoginGump::OnRightMouseUp(int32_t, int32_t)
{
    ReleaseCaptureGump(this);
}

void CAcctLoginGump::OnChildTab()
{
    // The live reference and the old focus are taken before BringToFront, because the panel may be
    // gone or the focus moved when that call returns. No member is read until the check has
    // passed.
    const CLiveRef<CGump> self(this);
    CGump* const focus = g_focusGump;
    BringToFront(1);
    if (!IsLiveObject(self))
        return;
    CStyledInputControlGump* next = nullptr;
    // With two fields Tab simply swaps them. When the focus is elsewhere, nothing changes.
    if (focus == m_accountField)
        next = m_passwordField;
    else if (focus == m_passwordField)
        next = m_accountField;
    else
        return;
    ReleaseKeyboardFocus();
    SetFieldActive(static_cast<CStyledInputControlGump*>(focus), false);
    SetKeyboardFocus(next);
    SetFieldActive(next, true);
}

void CAcctLoginGump::OnChildClicked(CGump* child)
{
    if (child != m_accountField && child != m_passwordField)
        return;
    auto* const field = static_cast<CStyledInputControlGump*>(child);
    // A click in the field that is already active leaves both marks alone. Otherwise both are set
    // from the same child, so just one ends up active.
    if (field->m_highlight != 0)
        return;
    SetFieldActive(m_accountField, child == m_accountField);
    SetFieldActive(m_passwordField, child == m_passwordField);
}

void CAcctLoginGump::OnChildEnter()
{
    SubmitLogin();
}

void CAcctLoginGump::OnChildEscape()
{
    // The panel goes with the menu it lies in; nothing here may touch the panel afterwards.
    OpenNewMainMenu();
    g_sessionActive = false;
    g_gameLoginSent = false;
    CloseGameConnection();
    SetWindowTitle(nullptr);
}

void CAcctLoginGump::Update()
{
    // Worked out again on each update, so emptying either field stops the flash.
    if (m_okArrow != nullptr)
        m_okArrow->m_flashArt =
            m_accountField->Length() > 0 && m_passwordField->Length() > 0 ? kOkArrowFlashArt : 0;
    UpdateChildren(this);
}
