#pragma once

#include "gump/Gump.h"

#include <cstdint>

// The full-screen main menu (with the account login): 640 x 480 at (0, 0) over its background art. Its
// controls come with the login screens.
inline constexpr int32_t kMainMenuBackgroundArt = 5500;

class CMainMenuGump : public CGump
{
public:
    CMainMenuGump();
};

// Shows the menu unless it is shown already.
void ShowMainMenu();
[[nodiscard]] bool IsMainMenuShown();
// Exit handler and shut-down: the menu goes away when it exists.
void DestroyMainMenu();
