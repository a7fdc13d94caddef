#pragma once

// The service entries that the gump framework and the frame drawing fill in, installed when the gump
// manager starts and removed when it shuts down.

void InstallGumpServices();
void RemoveGumpServices();

// The drawing context after every size or mode change: the window's frame as the gumps' present target.
void SelectClientGumpDC();

// One frame: the world view's dirty rectangles are drawn (cleared while the world view is not built), the
// gumps over them, and the union is presented once into the window's frame and shown.
void DrawClientFrame();

// The network's entries (pump, connection state, keep-alive, shut-down), installed with the game connection.
void InstallNetworkServices();
void RemoveNetworkServices();

// The language's entries, installed once the language is chosen.
void InstallLanguageServices();

// The world model's entries (the player's walking, the per-tick object update, the player's serial and its
// deletion at shut-down) and the hooks walking and mobiles ask of the rest of the client, installed with
// the world store.
void InstallWorldServices();
void RemoveWorldServices();
