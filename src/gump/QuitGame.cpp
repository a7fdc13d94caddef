#include "gump/QuitGame.h"

#include "app/GameServices.h"
#include "gump/GumpManager.h"
#include "gump/MainMenuGump.h"
#include "platform/Exit.h"

void QuitGame()
{
    CallService(Services().saveDesktop);
    platform::ExitProgram(0);
}

void LogoutToMainMenu()
{
    CloseAllGumpsExceptGameArea();
    ShowMainMenu();
}
