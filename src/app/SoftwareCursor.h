#pragma once

#include "app/CursorState.h"
#include "render/BackBuffer.h"
#include "render/ImageFormats.h"
#include "render/Rectangle.h"

#include <cstdint>
#include <span>

// The game's own cursor: the 39 cursor images decoded once from the static art (hot spots marked by green
// pixels inside them, the war set tinted with CombatHueColor, peace images recoloured on facets other than
// 0), drawn into the window's frame last in every present, over the world and the gumps, so the back buffer
// never holds a cursor. The window system's cursor stays hidden over the window.

// Decodes the images, finds the records' hot spots and sizes, and installs the cursor as the present's top
// overlay.
void LoadCursorImages();
// Exit handler: frees the images and removes the overlay.
void FreeCursorImages();
// Whether the pointer and the arrows have images: without them the window system's own cursor stays shown.
[[nodiscard]] bool HasCursorImages();

// Once per loop pass on the main thread: reads the pointer, chooses the cursor, and when its place or image
// changed, redraws the old and the new rectangle so the cursor shows at its new place.
void PollMouse();

// The present's top overlay: the cursor drawn into the frame inside the presented area.
void DrawCursorOverPresent(const PresentTarget& target, const Rectangle& area);

// The 25 ms mouse timer (MouseThread on): between frames it keeps the pointer position current; choosing and
// drawing wait for the main thread's next pass.
void MouseTimerProc();

// A decoded image: width (even) x height pixels, 0 transparent. Empty when the art is missing.
struct CursorPixels
{
    int32_t width = 0;
    int32_t height = 0;
    std::span<const uint16_t> pixels;
};
// The normal or the facet-coloured pixels of a cursor art id.
[[nodiscard]] CursorPixels GetCursorPixels(int32_t artId, bool facet);
// Row 0's first run holds the x marker (pure green); the first row whose first run starts with the marker
// gives y. A value not found is left as it is.
void FindCursorHotSpot(const StaticArtImage& image, CursorRecord& record);
// Whether the cursor is drawn from the facet buffers now: peace mode on a facet other than 0.
[[nodiscard]] bool UsesFacetCursor();
