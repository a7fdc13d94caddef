#pragma once

#include "gump/PixelBlock.h"

#include <cstdint>

class CGump;

// Windows compose their backgrounds once, when built or resized, from small pieces of gump art: a tile
// repeated over an area, a bar of three pieces, or a frame of nine pieces whose art numbers follow each
// other. Pieces are drawn transparently (source pixel 0 skipped) and clipped to the area; a missing art
// (size 0 x 0) is skipped.

void TileGumpArt(int32_t art, PixelBlock& block);
// A window pictured by one gump art: the window takes the art's id and size, and its one frame holds the art.
PixelBlock& MakeArtPicture(CGump& window, int32_t art);
// Nine pieces from baseArt + 0 .. + 8 over the block, and unless noDecorations, random decorations from
// baseArt + 11 .. + 18 along the edges.
void DrawNineSlice(int32_t baseArt, PixelBlock& block, bool noDecorations);
void DrawNineSliceRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t baseArt,
                       PixelBlock& block, bool noDecorations);
void TileGumpArtClipped(int32_t x, int32_t y, int32_t width, int32_t height, int32_t art, PixelBlock& block,
                        bool checkerboard);
// A bar over the block's top: baseArt, baseArt + 1 repeated, baseArt + 2 at the right end; nothing unless all
// three exist.
void DrawThreePieceBar(int32_t baseArt, PixelBlock& block);
// Lightens (a 50 % blend with white) a strip shaped by the caps capArt (left) and capArt + 1 (right).
void HighlightStrip(int32_t x, int32_t y, int32_t width, int32_t capArt, PixelBlock& block);

// The decorations' random numbers: 0 .. n - 1 (n > 0). Tests install their own; null restores the default.
using GumpRandomFunction = uint32_t (*)(uint32_t n);
void SetGumpRandomFunction(GumpRandomFunction function);
