/*
 * Connects the login flow to the actual screens: InstallLoginScreens registers one object of
 * static lifetime, and the flow reaches the screens through its overrides. The object keeps no
 * state; each call looks the current screen up again, so one that is gone is simply skipped. The
 * character rows come from g_characterSlots, which has to be up to date before the selection
 * screen is opened or refreshed.
 */
#include "net/screens/LoginScreens.h"

#include "gump/GumpManager.h"
#include "gump/WaitingGump.h"
#include "net/LoginFlow.h"
#include "net/screens/AcctLoginGump.h"
#include "net/screens/CharCreationGump.h"
#include "net/screens/CreationStatsGump.h"
#include "net/screens/LoginGump.h"
#include "net/screens/MainMenuButtons.h"
#include "net/screens/MainMenuGump.h"
#include "net/screens/ServerListGump.h"
#include "net/screens/StartMapGump.h"

namespace
{

void FillRows(CLoginGump& screen)
{
    // Row and server slot can differ: with names in slots 0 and 2 only, rows 0 and 1 are filled
    // and carry slots 0 and 2.
    for (const CharacterSlot& entry : g_characterSlots)
        if (!entry.name.empty())
            screen.AddCharacter(entry.name, entry.slot);
}

class CLoginScreens final : public ILoginScreens
{
public:
    CGump* AccountLoginScreen() override { return GetAcctLoginGump(); }
    CGump* CharacterSelectionScreen() override { return GetLoginGump(); }
    CGump* CharacterCreationScreen() override
    {
        // The start map counts only while visible; otherwise the creation page wins if it exists,
        // and the stats page, possibly null, comes last.
        if (CStartMapGump* const map = GetStartMapGump(); map != nullptr && map->m_visible != 0)
            return map;
        if (CCharCreationGump* const page = GetCharCreationGump())
            return page;
        return GetCreationStatsGump();
    }
    void HideAccountLoginScreen() override
    {
        if (CAcctLoginGump* const panel = GetAcctLoginGump())
        {
            panel->m_visible = 0;
            // Focus is released only when a direct child of the panel holds it, so another gump's
            // focus survives.
            if (g_focusGump != nullptr && g_focusGump->m_parent == panel)
                ReleaseKeyboardFocus();
        }
    }
    void OpenServerListScreen() override
    {
        if (CServerListGump* const old = GetServerListGump())
            old->Destroy(1);
        auto* const screen = new CServerListGump();
        AddGump(screen, nullptr);
        AddMainMenuButtons(screen);
    }
    void OpenCharacterSelectionScreen() override
    {
        DeleteCharacterSelectionScreen();
        auto* const screen = new CLoginGump();
        FillRows(*screen);
        AddGump(screen, nullptr);
        // With no characters the new screen goes straight to creation and must not take the
        // keyboard focus afterwards.
        if (screen->GetCharacterCount() == 0)
        {
            screen->CreateNewCharacter();
            return;
        }
        SetKeyboardFocus(screen);
    }
    void DeleteCharacterSelectionScreen() override
    {
        if (CLoginGump* const screen = GetLoginGump())
            screen->Destroy(1);
    }
    void RefreshCharacterSelectionScreen() override
    {
        CLoginGump* const screen = GetLoginGump();
        if (screen == nullptr)
            return;
        // AddCharacter appends, so without clearing first the old rows would stay and the new ones
        // follow them.
        screen->ClearCharacters();
        FillRows(*screen);
        screen->m_visible = 1;
    }
    void OpenMainMenu() override { OpenNewMainMenu(); }
    void OpenLogoutSaveBox(std::u16string_view text) override
    {
        // The box without buttons: a message box whose button is hidden until the flow closes it.
        CWaitingGump* const box = ShowMessageBox(text, nullptr, false, false);
        if (box != nullptr)
            for (CGump* child = box->m_firstChild; child != nullptr; child = child->m_next)
                if (child->IsButtonGump())
                    child->m_visible = 0;
        g_loginMessageBox = box;
    }
};

CLoginScreens g_screens;

} // namespace

void InstallLoginScreens()
{
    SetLoginScreens(&g_screens);
}
