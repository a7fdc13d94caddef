/*
 * Keeps at most one main menu, found through a handle that reads as null once the gump is gone.
 * Showing it builds the gump with its background, stores the handle, adds it at the top level and
 * redraws the view.
 */
#include "gump/MainMenuGump.h"

#include "gump/GumpArt.h"
#include "gump/GumpManager.h"
#include "render/BackBuffer.h"
#include "render/SpanRoutines.h"

namespace
{

constexpr int32_t kMenuWidth = 640;
constexpr int32_t kMenuHeight = 480;

// A handle: the menu may be deleted by the gump manager, and a later gump may take its address.
CLiveRef<CMainMenuGump> g_mainMenu;

CMainMenuGump* LiveMainMenu()
{
    return g_mainMenu.Get();
}

} // namespace

CMainMenuGump::CMainMenuGump()
{
    m_debugName = "MainMenu gump";
    m_artId = kMainMenuBackgroundArt;
    SetSize(kMenuWidth, kMenuHeight);
    SetFrameCount(1);
    PixelBlock& block = MakeFrame(0, kMenuWidth, kMenuHeight);
    DrawGumpArtToBlock(CopyRow, kMainMenuBackgroundArt, {0, 0, kMenuWidth, kMenuHeight}, 0, 0, block);
}

void ShowMainMenu()
{
    if (LiveMainMenu() != nullptr)
        return;
    auto* const menu = new CMainMenuGump();
    g_mainMenu = CLiveRef<CMainMenuGump>(menu);
    AddGump(menu, nullptr);
    g_backBuffer.RedrawWholeView();
}

bool IsMainMenuShown()
{
    return LiveMainMenu() != nullptr;
}

void DestroyMainMenu()
{
    if (CMainMenuGump* const menu = LiveMainMenu())
    {
        // The handle is cleared first, so IsMainMenuShown already answers false while Destroy
        // runs.
        g_mainMenu = {};
        menu->Destroy(1);
    }
}
