/*
 * Ends the program or returns to the main menu.
 */
#include "gump/QuitGame.h"

#include "app/GameServices.h"
#include "gump/GumpManager.h"
#include "gump/MainMenuGump.h"
#include "platform/Exit.h"
#include "world/DataRepository.h"

void QuitGame()
{
    CallService(Services().saveDesktop);
    g_dataRepository.Clear();
    platform::ExitProgram(0);
}

void LogoutToMainMenu()
{
    // Closing comes first, or the new menu would go too.
    CloseAllGumpsExceptGameArea();
    ShowMainMenu();
}
