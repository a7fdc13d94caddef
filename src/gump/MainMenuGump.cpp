#include "gump/MainMenuGump.h"

#include "gump/GumpArt.h"
#include "gump/GumpManager.h"
#include "render/BackBuffer.h"
#include "render/SpanRoutines.h"

namespace
{

constexpr int32_t kMenuWidth = 640;
constexpr int32_t kMenuHeight = 480;

CMainMenuGump* g_mainMenu = nullptr;

CMainMenuGump* LiveMainMenu()
{
    if (g_mainMenu != nullptr && !IsLiveObject(g_mainMenu))
        g_mainMenu = nullptr;
    return g_mainMenu;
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
    g_mainMenu = new CMainMenuGump();
    AddGump(g_mainMenu, nullptr);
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
        g_mainMenu = nullptr;
        menu->Destroy(1);
    }
}
