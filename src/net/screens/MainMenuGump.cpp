/*
 * Draws the full-screen main menu once into its own frame, then adds the account-login panel and
 * the menu buttons as children. Update runs down from here to those children. A single live handle
 * names the current menu: OpenNewMainMenu replaces the old one, ShowMainMenu keeps it if it
 * exists, and DestroyMainMenu clears it.
 */
#include "net/screens/MainMenuGump.h"

#include "app/CursorState.h"
#include "gump/GumpArt.h"
#include "gump/GumpArtHelpers.h"
#include "gump/GumpManager.h"
#include "gump/GumpNeeds.h"
#include "net/GameConnection.h"
#include "net/screens/AcctLoginGump.h"
#include "net/screens/LoginScreenParts.h"
#include "net/screens/MainMenuButtons.h"
#include "render/BackBuffer.h"
#include "render/SpanRoutines.h"

namespace
{

constexpr int32_t kMenuWidth = 640;
constexpr int32_t kMenuHeight = 480;
constexpr int32_t kTitleY = 4;

// A handle: the menu may be deleted by the gump manager, and a later gump may take its address.
CLiveRef<CMainMenuGump> g_mainMenu;

} // namespace

CMainMenuGump::CMainMenuGump()
{
    m_debugName = "MainMenu gump";
    m_artId = kMainMenuBackgroundArt;
    g_playing = false;
    SetSize(kMenuWidth, kMenuHeight);
    SetFrameCount(1);
    PixelBlock& block = MakeFrame(0, kMenuWidth, kMenuHeight);
    // The order matters: the tiles cover the frame, and the background and title are laid over
    // them with their transparent pixels left out.
    TileGumpArt(kTileArt, block);
    const Rectangle whole{0, 0, kMenuWidth, kMenuHeight};
    DrawGumpArtToBlock(CopyRowTransparent, kMainMenuBackgroundArt, whole, 0, 0, block);
    DrawGumpArtToBlock(CopyRowTransparent, kTitleArt, whole, 0, kTitleY, block);

    auto* const panel = new CAcctLoginGump();
    AddGump(panel, this);
    // The debug name set above does not begin with "AcctLogin gump", so the menu gets no ratings
    // button.
    AddMainMenuButtons(this);
}

void CMainMenuGump::OnMouseDown(int32_t, int32_t)
{
    BringToFront(0);
}

bool CMainMenuGump::IsPointInside(int32_t x, int32_t y)
{
    // Coordinates are relative to the menu: (639, 479) is still inside, (640, 479) is not.
    return x >= 0 && y >= 0 && x < m_width && y < m_height;
}

void CMainMenuGump::OnMouseUp(int32_t, int32_t)
{
    ReleaseCaptureGump(this);
}

void CMainMenuGump::OnRightMouseUp(int32_t, int32_t)
{
    ReleaseCaptureGump(this);
}

void CMainMenuGump::OnMouseOver(int32_t, int32_t)
{
    ResetCursor(kCursorTypeNormal);
}

void CMainMenuGump::Update()
{
    // The controls of the login screens report no changes of their pictures, so while no world is shown
    // the screens are drawn again every frame.
    if (!g_inWorld)
        InvalidateScreenRect({0, 0, GetGameAreaWidth(), GetGameAreaHeight()});
    UpdateChildren(this);
}

CMainMenuGump* GetMainMenu()
{
    return g_mainMenu.Get();
}

void OpenNewMainMenu()
{
    DestroyMainMenu();
    auto* const menu = new CMainMenuGump();
    g_mainMenu = CLiveRef<CMainMenuGump>(menu);
    AddGump(menu, nullptr);
    g_backBuffer.RedrawWholeView();
}

void ShowMainMenu()
{
    if (GetMainMenu() != nullptr)
    {
        if (CAcctLoginGump* const panel = GetAcctLoginGump())
            panel->FocusPasswordField();
        return;
    }
    OpenNewMainMenu();
}

bool IsMainMenuShown()
{
    return GetMainMenu() != nullptr;
}

void DestroyMainMenu()
{
    if (CMainMenuGump* const menu = GetMainMenu())
    {
        // The handle is emptied before Destroy, so code running during the destruction already
        // sees no menu.
        g_mainMenu = {};
        menu->Destroy(1);
    }
}
