#pragma once

#include "render/Rectangle.h"

#include <span>

class CGump;

// Covers: rows of a top-level gump's picture found wholly opaque, kept from frame to frame. The world is
// not copied into the window's frame under them, since the gump's own pixels go over all of it. Each frame
// checks every cover while its gump draws its picture again; where one did not hold, the drawing of the
// gumps draws that rectangle again the plain way, world and gumps.

// This frame's covers inside the area (screen pixels); the checks start over.
[[nodiscard]] std::span<const Rectangle> CollectGumpCovers(const Rectangle& area);
// Checks are on while the gumps are drawn over the present area (where the world was copied), off while
// failed covers are drawn again.
void BeginCoverChecks(const Rectangle& area);
void EndCoverChecks();
// The cover the gump holds this frame while the checks are on, else null.
[[nodiscard]] const Rectangle* CoverToCheck(const CGump& gump);
// While the checks are on, as each top-level gump comes to be drawn: the covers of the gumps not drawn yet,
// which are drawn over it (a cover whose gump fails to draw over it fails its check). The gump's own cover
// is left out from now on.
[[nodiscard]] std::span<const Rectangle> CoversStillToDraw(const CGump& gump);
// The gump drew its picture over `drawn` inside the clip, and every row of it that crosses its cover was
// written whole with opaque pixels (held). A cover counts as checked only when all of it was drawn.
void ReportCoverDrawn(const CGump& gump, const Rectangle& clip, const Rectangle& drawn, bool held);
// This frame's covers that were not checked whole or did not hold; they are not used again until their
// gump's picture is found opaque anew.
[[nodiscard]] std::span<const Rectangle> TakeFailedCovers();
