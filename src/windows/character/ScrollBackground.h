#pragma once

#include <cstdint>

struct PixelBlock;

// The scroll-shaped background of the skill window, the text windows and the framed list box: the top art
// B at (0, top); the middle arts B + 1 .. B + count in turn down the middle, centred against B and cut at
// the bottom line; the bottom art B + count + 1 above the reserve at the frame's foot.
void DrawScrollBackground(int32_t baseArt, int32_t middleCount, PixelBlock& frame, int32_t top,
                          int32_t bottomReserve);
