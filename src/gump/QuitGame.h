#pragma once

// The quit and logout flow, on a close request while the player is in the world: the layout is saved and
// the program ends through the exit list.
[[noreturn]] void QuitGame();

// Back to the main menu from anywhere. Until the login flow is built this closes every window but the game
// area and opens a new main menu.
void LogoutToMainMenu();
