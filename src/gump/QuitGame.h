#pragma once

// The quit and logout flow, on a close request while the player is in the world: the layout is saved and
// the program ends through the exit list.
[[noreturn]] void QuitGame();
