#pragma once

#include "render/BackBuffer.h"
#include "render/DrawTarget.h"
#include "render/Rectangle.h"

#include <cstdint>

class CGump;
struct PixelBlock;

// Gumps are drawn over the world view every frame and never into it: for each rectangle shown, the world is
// copied from the back buffer into the window's frame and the gumps are drawn over it there, bottom to top,
// so the back buffer only ever holds the world.

void InitGumpDrawing();
void ShutdownGumpDrawing();
// Between the two, gumps can be drawn.
[[nodiscard]] bool IsGumpDrawingReady();

// The window's client size and frame; the shell calls it when the back buffer is made or resized. It also
// keeps the game area inside the window, and ends the suspension of presentation.
void SelectGumpDC(int32_t screenWidth, int32_t screenHeight, const PresentTarget& frame);
[[nodiscard]] int32_t GetGumpScreenWidth();
[[nodiscard]] int32_t GetGumpScreenHeight();
// The game area's offset in the window (the world view's position).
void GetGameAreaOffset(int32_t& x, int32_t& y);

// Presents the screen rectangle (clipped to the back buffer): the world copied into the window's frame with
// every gump over it. The menu bar is made or removed first, as its option says.
void DrawGumps(const Rectangle& rect);
// The same without the menu bar: the status bars are redrawn, then the rectangle (clipped to the screen) is
// presented; nothing while presentation is suspended.
void PresentGumpArea(const Rectangle& rect);

// While DrawGumps runs: screen pixel (x, y) of the window's frame.
[[nodiscard]] const CDrawTarget& GetGumpScreenTarget();
// The gump's place on screen at its current size.
[[nodiscard]] Rectangle GumpScreenRect(const CGump& gump);

[[nodiscard]] bool RectsOverlap(const Rectangle& a, const Rectangle& b);
// For two rectangles known to overlap.
void IntersectRects(const Rectangle& a, const Rectangle& b, Rectangle& out);
// Grows a to cover b; a rectangle of four zeros is empty and becomes b.
void UnionRect(Rectangle* a, const Rectangle* b);
void CopyPixelRows(int32_t count, int32_t pixels, uint16_t* destination, const uint16_t* source,
                   int32_t destinationStep, int32_t sourceStep);

// Places a new tooltip near the mouse; false when it would start off screen (the caller deletes it).
[[nodiscard]] bool PlaceToolTip(CGump* toolTip, int32_t mouseX, int32_t mouseY, int32_t cursorWidth);
// The Ctrl+Shift name labels on or off.
void ShowNameLabels(bool on);

// The own-pixels draw and hit test that most controls share: frame 0 (its size from its picture) at the
// gump's absolute position, clipped, zero pixels transparent, no children; the hit test is true inside frame
// 0's picture whether or not the gump is visible.
void DrawOwnPixels(CGump& gump, const Rectangle& clip);
[[nodiscard]] bool IsPointInOwnPixels(CGump& gump, int32_t x, int32_t y);
// A picture with its top-left at the screen point, clipped, zero pixels transparent (while DrawGumps runs).
void DrawPixelBlockOnScreen(const PixelBlock& block, int32_t x, int32_t y, const Rectangle& clip);
