#pragma once

// The full-screen main menu (with the account login). Until the menu is built it is only a flag.
void ShowMainMenu();
[[nodiscard]] bool IsMainMenuShown();
// Exit handler and shut-down: the menu goes away when it exists.
void DestroyMainMenu();
