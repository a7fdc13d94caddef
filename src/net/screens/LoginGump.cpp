/*
 * Runs the character selection screen and the actions that leave it. Rows are filled from the top,
 * and m_rowSlots keeps the server slot behind each row, because a row's position and its slot can
 * differ. The buttons, Enter and Escape, and double clicks end in the same few actions: play,
 * create, delete, return to the main menu or reconnect. An action that needs a character reads the
 * selected row first and shows a message box when its name is empty. Waiting boxes are kept in
 * g_loginMessageBox, so that a later step can replace them.
 */
#include "net/screens/LoginGump.h"

#include "app/ConfigFile.h"
#include "app/CursorState.h"
#include "app/MainWindow.h"
#include "core/ClientConfig.h"
#include "core/Log.h"
#include "gump/GumpArt.h"
#include "gump/GumpArtHelpers.h"
#include "gump/GumpDrawing.h"
#include "gump/GumpManager.h"
#include "gump/GumpNeeds.h"
#include "gump/WaitingGump.h"
#include "gump/controls/ButtonGump.h"
#include "gump/controls/InputControlGump.h"
#include "net/GameConnection.h"
#include "net/LoginFlow.h"
#include "net/PacketBuilders.h"
#include "net/screens/CreationStatsGump.h"
#include "net/screens/DeleteCharGump.h"
#include "net/screens/LoginScreenParts.h"
#include "net/screens/MainMenuButtons.h"
#include "net/screens/MainMenuGump.h"
#include "net/screens/PlayCharGump.h"
#include "render/BackBuffer.h"

#include <algorithm>
#include <array>
#include <string>

namespace
{

constexpr uint16_t kTitleHue = 847;
constexpr uint16_t kRowHue = 902;
constexpr uint16_t kRowHoverHue = 696;
constexpr uint16_t kRowActiveHue = 35;
constexpr int32_t kEmptyRowToolTip = 100023;
constexpr int32_t kFilledRowToolTip = 100022;
constexpr int32_t kRowMaximum = 30;
constexpr uint32_t kEnterKey = 13;

// The current selection screen. The constructor sets it and the destructor clears it, so
// GetLoginGump() gives null when there is none.
CLiveRef<CLoginGump> g_loginGump;

void FrameArtSize(int32_t& width, int32_t& height)
{
    GetGumpArtSize(CLoginGump::kFrameArt, width, height);
}

void PlayCallback(CGump* screen)
{
    // The button hands over its parent as a plain CGump, so the action runs only if that is still
    // the current selection screen. The New and Delete callbacks check the same way.
    if (auto* const login = GetLoginGump(); login != nullptr && login == screen)
        login->PlaySelectedCharacter();
}

void NewCallback(CGump* screen)
{
    if (auto* const login = GetLoginGump(); login != nullptr && login == screen)
        login->CreateNewCharacter();
}

void DeleteCallback(CGump* screen)
{
    if (auto* const login = GetLoginGump(); login != nullptr && login == screen)
        login->DeleteSelectedCharacter();
}

void ShowScreen(CGump* gump, bool shown)
{
    if (gump != nullptr && IsLiveObject(gump))
        gump->m_visible = shown ? 1 : 0;
}

// The configuration keys and hues of the character about to be played (the row position is DefaultChar).
void RememberPlayedCharacter(const std::string& name, int32_t row, int32_t slot)
{
    // Must run before StartPlayCharacter, so that the name, row and hues already belong to this
    // character. The row is what the constructor later reads back to preselect it.
    g_currentCharacterName = name;
    g_clientConfig.playerName = name;
    g_clientConfig.defaultChar = row;
    const std::string position = std::to_string(row);
    static_cast<void>(SetConfigValue(ConfigKeyId::PlayerName, name, false));
    static_cast<void>(SetConfigValue(ConfigKeyId::DefaultChar, position, false));
    static_cast<void>(SetMainConfigValue(ConfigKeyId::PlayerName, name));
    static_cast<void>(SetMainConfigValue(ConfigKeyId::DefaultChar, position));
    // The hues are stored per server slot, not per row. A slot outside the table leaves the
    // current hues as they are.
    if (slot >= 0 && slot < ClientConfigValues::kSlotCount)
    {
        g_clientConfig.speechHue = g_clientConfig.slotSpeechHues[static_cast<size_t>(slot)];
        g_clientConfig.emoteHue = g_clientConfig.slotEmoteHues[static_cast<size_t>(slot)];
    }
}

const CharacterSlot* FindListedCharacter(int32_t slot)
{
    // A negative slot matches nothing, since emptied rows carry -1 and must not find an unused
    // entry with the same value.
    for (const CharacterSlot& entry : g_characterSlots)
        if (entry.slot == slot && slot >= 0)
            return &entry;
    return nullptr;
}

// The box's own button hidden: a box that waits for the server.
void HideBoxButton(CGump* box)
{
    if (box == nullptr)
        return;
    for (CGump* child = box->m_firstChild; child != nullptr; child = child->m_next)
        if (child->IsButtonGump())
            child->m_visible = 0;
}

} // namespace

CLoginGump* GetLoginGump()
{
    return g_loginGump.Get();
}

CLoginGump::CLoginGump()
{
    m_debugName = "Login gump";
    m_artId = 1100;
    m_toolTipId = -1;
    // The configured row can be out of range, and m_selectedRow indexes m_rows unchecked from here
    // on, so it is clamped once.
    m_selectedRow = std::clamp(g_clientConfig.defaultChar, 0, kRowCount - 1);
    SetSize(640, 480);
    SetFrameCount(1);
    PixelBlock& block = MakeFrame(0, 640, 480);
    int32_t w0 = 0;
    int32_t h0 = 0;
    FrameArtSize(w0, h0);
    DrawNineSliceRect(160, 70, 2 * w0 + 320, 2 * h0 + 300, kFrameArt, block, true);
    g_loginGump = CLiveRef<CLoginGump>(this);

    AddLoginLabel(this, w0 + 220, h0 + 60, 320, 30, 2, kTitleHue, "Character Selection");
    // All rows are made now, hidden and read-only; AddCharacter only fills and shows them. Their
    // tops are 40 apart: 150, 190, 230 and so on.
    for (int32_t k = 0; k < kRowCount; ++k)
    {
        auto* const row =
            new CStyledInputControlGump(w0 + 180, 150 + 40 * k, 0, 280, 30, CInputControlGump::kTextMode,
                                        kRowMaximum, 5, kRowHue, false, true, true);
        row->m_hoverHue = kRowHoverHue;
        row->m_highlightHue = kRowActiveHue;
        row->m_leftMargin = 22;
        row->m_topMargin = 0;
        row->m_readOnly = 1;
        row->m_toolTipId = kEmptyRowToolTip;
        row->m_visible = 0;
        row->Render();
        AddGump(row, this);
        m_rows[static_cast<size_t>(k)] = row;
    }
    SetFieldActive(m_rows[static_cast<size_t>(m_selectedRow)], true);

    m_newButton = AddLoginButton(this, w0 + 180, 395, 5533, 5535, 5534, 100025, NewCallback);
    AddLoginButton(this, w0 + 398, 395, 5530, 5532, 5531, 100024, DeleteCallback);
    AddLoginButton(this, 610, 435, 5540, 5542, 5541, 100027, PlayCallback);
    AddLoginButton(this, 586, 435, 5537, 5539, 5538, 100026, ReconnectToLoginServer);
    AddMainMenuButtons(this);
}

CLoginGump::~CLoginGump()
{
    // A newer screen may already have registered itself; its entry must survive the destruction of
    // this one.
    if (g_loginGump.Address() == this)
        g_loginGump = {};
}

std::string CLoginGump::SelectedName() const
{
    return m_rows[static_cast<size_t>(m_selectedRow)]->Text();
}

// Puts the name in the first free row, which is row m_count, so the used rows stay 0 to m_count -
// 1 without gaps. Empty names are refused because an empty row text means "no character" to the
// play and delete actions. Once the last row is taken, the New button is hidden.
void CLoginGump::AddCharacter(std::string_view name, int32_t slot)
{
    if (name.empty() || m_count >= kRowCount)
        return;
    CStyledInputControlGump* const row = m_rows[static_cast<size_t>(m_count)];
    row->SetText(name);
    row->m_visible = 1;
    row->m_toolTipId = kFilledRowToolTip;
    row->Render();
    if (g_focusGump == row)
        row->HandleKey(0xE023);
    m_rowSlots[static_cast<size_t>(m_count)] = slot;
    ++m_count;
    if (m_count == kRowCount)
        m_newButton->m_visible = 0;
}

// Takes out the first row with this slot and closes the gap by moving later rows up. With slots 0,
// 2, 3, removing 2 puts slot 3 and its name in row 1, clears row 2 to -1 and leaves a count of 2.
// An unknown slot changes nothing. m_selectedRow stays where it is, so afterwards it may stand on
// another name or on an empty row.
void CLoginGump::RemoveCharacter(int32_t slot)
{
    int32_t found = -1;
    for (int32_t i = 0; i < m_count; ++i)
        if (m_rowSlots[static_cast<size_t>(i)] == slot)
        {
            found = i;
            break;
        }
    if (found < 0)
        return;
    for (int32_t i = found; i + 1 < m_count; ++i)
    {
        CStyledInputControlGump* const row = m_rows[static_cast<size_t>(i)];
        row->SetText(m_rows[static_cast<size_t>(i + 1)]->Text());
        row->m_toolTipId = kEmptyRowToolTip;
        row->Render();
        m_rowSlots[static_cast<size_t>(i)] = m_rowSlots[static_cast<size_t>(i + 1)];
    }
    CStyledInputControlGump* const last = m_rows[static_cast<size_t>(m_count - 1)];
    last->SetText("");
    last->Render();
    m_rowSlots[static_cast<size_t>(m_count - 1)] = -1;
    --m_count;
    last->m_readOnly = 1;
    last->m_visible = 0;
    if (m_count < kRowCount)
        m_newButton->m_visible = 1;
}

void CLoginGump::ClearCharacters()
{
    // Working from the last row avoids needless shifting. The slot passed is always found among
    // the used rows, so the count falls each time and the loop ends, even with duplicate slots.
    while (m_count > 0)
        RemoveCharacter(m_rowSlots[static_cast<size_t>(m_count - 1)]);
}

void CLoginGump::OnChildClicked(CGump* child)
{
    // Bringing the screen to the front let the keyboard go; Enter and Escape belong to the screen.
    if (g_focusGump == nullptr)
        SetKeyboardFocus(this);
    for (int32_t k = 0; k < kRowCount; ++k)
    {
        // Clicks on other children and on the row already selected change nothing, so exactly one
        // row is switched off and one on.
        if (m_rows[static_cast<size_t>(k)] != child || k == m_selectedRow)
            continue;
        SetFieldActive(m_rows[static_cast<size_t>(m_selectedRow)], false);
        m_selectedRow = k;
        SetFieldActive(m_rows[static_cast<size_t>(k)], true);
        return;
    }
}

void CLoginGump::OnChildDoubleClicked(CGump* child)
{
    // The click is handled first so that SelectedName() reads the row just double clicked, not the
    // one selected before.
    OnChildClicked(child);
    if (SelectedName().empty())
        CreateNewCharacter();
    else
        PlaySelectedCharacter();
}

void CLoginGump::HandleKey(uint32_t code)
{
    if (code == kEnterKey)
        OnChildEnter();
    else if (code == 27)
        OnChildEscape();
}

void CLoginGump::OnChildEnter()
{
    PlaySelectedCharacter();
}

void CLoginGump::OnChildEscape()
{
    // Destroys this screen, so no member may be used after the call.
    ReturnToMainMenu(this);
}

void CLoginGump::OnMouseOver(int32_t, int32_t)
{
    for (CStyledInputControlGump* const row : m_rows)
        row->Render();
    ResetCursor(kCursorTypeNormal);
}

bool CLoginGump::IsPointInside(int32_t x, int32_t y)
{
    return x >= 0 && y >= 0 && x < m_width && y < m_height;
}

void CLoginGump::OnMouseUp(int32_t, int32_t)
{
    ReleaseCaptureGump(this);
}

// Has three outcomes: an empty row gives a message, a character with a stored password opens the
// password box, and any other starts play at once. In the password case PlayWithPassword later
// does the remembering and starting that are skipped here.
void CLoginGump::PlaySelectedCharacter()
{
    ReleaseKeyboardFocus();
    const std::string name = SelectedName();
    if (name.empty())
    {
        m_visible = 0;
        static_cast<void>(ShowMessageBox(kNoCharacterToPlayText, this, false, false));
        return;
    }
    const int32_t slot = SelectedSlot();
    const CharacterSlot* const listed = FindListedCharacter(slot);
    if (listed != nullptr && !listed->password.empty())
    {
        auto* const box = new CPlayCharGump(name);
        AddGump(box, nullptr);
        m_visible = 0;
        return;
    }
    RememberPlayedCharacter(name, m_selectedRow, slot);
    // Starting play can destroy this screen, so the reference is checked before m_visible is
    // written.
    const CLiveRef<CGump> self(this);
    StartPlayCharacter(name, slot);
    if (IsLiveObject(self))
        m_visible = 0;
}

void CLoginGump::CreateNewCharacter()
{
    // The New button is hidden when the rows are full, but this method can also be reached by a
    // double click, so the count is checked here too.
    if (m_count >= kRowCount)
    {
        static_cast<void>(ShowMessageBox(kTooManyCharactersText, nullptr, false, false));
        return;
    }
    m_visible = 0;
    static_cast<void>(OpenCreationStatsPage());
}

void CLoginGump::DeleteSelectedCharacter()
{
    m_visible = 0;
    const std::string name = SelectedName();
    if (!name.empty())
    {
        auto* const box = new CDeleteCharGump(name);
        AddGump(box, nullptr);
        // The box needs the keyboard for its own HandleKey, which takes Enter as OK and Escape as
        // cancel.
        SetKeyboardFocus(box);
        return;
    }
    static_cast<void>(ShowMessageBox(kNoCharacterToDeleteText, this, false, false));
}

// Serves both the box's OK button and its Enter key. The selection is read from the screen, not
// from the box, so the selected row must not change while the box is open.
void ConfirmDeleteCharacter(CGump* deleteBox)
{
    CLoginGump* const screen = GetLoginGump();
    if (screen == nullptr || screen->SelectedName().empty())
    {
        static_cast<void>(ShowMessageBox(kNoCharacterToDeleteText, nullptr, false, false));
        if (deleteBox != nullptr && IsLiveObject(deleteBox))
            deleteBox->Destroy(1);
        return;
    }
    const int32_t slot = screen->SelectedSlot();
    // An older message box is closed before its pointer is overwritten below.
    if (IsLiveObject(g_loginMessageBox))
        g_loginMessageBox->Destroy(1);
    if (deleteBox != nullptr && IsLiveObject(deleteBox))
        deleteBox->Destroy(1);
    CWaitingGump* const box = ShowMessageBox(kDeletingCharacterText, screen, false, false);
    // Without its button the player cannot dismiss the box while the request is pending.
    HideBoxButton(box);
    g_loginMessageBox = box;
    std::array<uint8_t, 64> buffer{};
    const PacketSpan packet =
        BuildDeleteCharacterPacket(buffer, "", static_cast<uint32_t>(slot), GetLocalIPv4Address());
    if (!packet.empty())
        static_cast<void>(SendPacket(packet));
    // Hiding comes last because the delete box's destructor makes the screen visible again.
    ShowScreen(screen, false);
}

// Continues what PlaySelectedCharacter began when it opened the password box. The name and slot
// come from the screen's selected row, and the box supplies only the password.
void PlayWithPassword(CGump* passwordBox)
{
    auto* const box = dynamic_cast<CPlayCharGump*>(passwordBox);
    CLoginGump* const screen = GetLoginGump();
    if (box == nullptr || !IsLiveObject(box))
        return;
    if (screen == nullptr || screen->SelectedName().empty())
    {
        box->m_visible = 0;
        static_cast<void>(ShowMessageBox(kNoCharacterToPlayText, box, false, false));
        return;
    }
    const std::string name = screen->SelectedName();
    const int32_t slot = screen->SelectedSlot();
    // The text is copied out before the box, which owns the entry field, is destroyed.
    g_clientConfig.characterPassword = box->PasswordEntry()->Text();
    RememberPlayedCharacter(name, screen->SelectedRow(), slot);
    // Destroying the box may affect other gumps, so the screen is reached through a live reference
    // afterwards.
    const CLiveRef<CLoginGump> screenRef(screen);
    box->Destroy(1);
    ShowScreen(screenRef.Get(), false);
    StartPlayCharacter(name, slot);
}

// Leaves the session in a fixed order: the notice needs the open connection, so it is sent and
// flushed before CloseGameConnection. The screen may be null or already destroyed, and the rest
// still runs.
void ReturnToMainMenu(CGump* screen)
{
    if (screen != nullptr && IsLiveObject(screen))
        screen->Destroy(1);
    std::array<uint8_t, 16> buffer{};
    const PacketSpan notice = BuildDisconnectNoticePacket(buffer);
    if (!notice.empty())
        static_cast<void>(SendPacket(notice));
    // The notice leaves the socket before it closes (bounded by the connect timeout).
    if (CGameConnection* const connection = GetCurrentConnection())
        static_cast<void>(connection->FlushOutput());
    OpenNewMainMenu();
    g_sessionActive = false;
    g_gameLoginSent = false;
    CloseGameConnection();
    SetWindowTitle(nullptr);
}

// Drops the game connection and goes back to the login server with the account already entered. On
// failure the screen stays hidden behind a message; on success the account is verified again.
void ReconnectToLoginServer(CGump* current)
{
    CloseGameConnection();
    if (!IsConnectionOpen())
    {
        ShowScreen(current, false);
        CWaitingGump* const box = ShowMessageBox("Connecting... ", GetMainMenu(), false, false);
        g_loginMessageBox = box;
        // The connection attempt holds up this thread until it has a result, so the gumps are
        // drawn by hand first; otherwise the "Connecting" box would not appear in time.
        if (IsGumpDrawingReady())
            DrawGumps({0, 0, GetGumpScreenWidth(), GetGumpScreenHeight()});
        const bool connected = ConnectToLoginServer() != 0;
        // The box may have been destroyed during the attempt, so it is checked before it is
        // closed.
        if (IsLiveObject(box))
            box->Destroy(1);
        if (!connected)
        {
            ShowScreen(current, false);
            g_loginMessageBox = ShowMessageBox(kCouldNotConnectText, current, false, false);
            return;
        }
    }
    // Reuses the stored account name, password and login key, so the player need not type them
    // again.
    ShowVerifyingAccount(g_accountName, g_accountPassword, g_nextLoginKey);
}
