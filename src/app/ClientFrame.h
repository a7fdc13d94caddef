#pragma once

// The frame as the shell draws it: the world view's dirty rectangles, the gumps over the window, one present
// into the window's frame; and the game area's place inside the window.

// The drawing context after every size or mode change: the window's frame as the gumps' present target.
void SelectClientGumpDC();

// One frame: the world view's dirty rectangles are drawn (cleared while the player is not in the world), the
// gumps over the whole window, which is presented once into the window's frame and shown.
void DrawClientFrame();

// While a movie plays: the gumps over the whole game area, presented.
void RedrawGumpsOverGameArea();

// The game area's position in the window: back to (0, 0), or kept at (0, 0) or more; the view is redrawn
// when it moved.
void ResetViewPosition();
void ClampViewPosition();
