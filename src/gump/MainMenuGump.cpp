#include "gump/MainMenuGump.h"

namespace
{

bool g_mainMenuShown = false;

} // namespace

void ShowMainMenu()
{
    g_mainMenuShown = true;
}

bool IsMainMenuShown()
{
    return g_mainMenuShown;
}

void DestroyMainMenu()
{
    g_mainMenuShown = false;
}
