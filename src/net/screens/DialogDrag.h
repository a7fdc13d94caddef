#pragma once

#include <cstdint>

class CGump;

// The drag that the small login and confirmation boxes share: a press brings the box to the front and
// grabs it, a captured move moves it by the distance from the grab point (kept on screen), a release lets
// it go.
void BeginDialogDrag(CGump* box, int32_t x, int32_t y, int32_t& dragging);
void MoveDialogDrag(CGump* box, int32_t x, int32_t y, int32_t dragging);
void EndDialogDrag(CGump* box, int32_t& dragging);
// A box's place centred in the game area.
void CentreInGameArea(CGump* box);
