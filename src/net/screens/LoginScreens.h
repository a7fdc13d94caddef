#pragma once

// Installs the login screens (main menu, server list, character selection) as the ones the login flow
// opens, hides and updates.
void InstallLoginScreens();
