#pragma once

// The player's desktop, read at world entry and written whenever the world is left: the options files and
// the house design cache; the window layout file is still written through the saveDesktop service.

// World entry, after the world settings are applied.
void LoadDesktop();
// Logout, quit, the main window's end. The design cache is written only while the player is in the world.
void SaveDesktop();
