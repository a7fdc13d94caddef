/*
 * Paints a scroll into the caller's pixel block from top to bottom, repeating the middle arts
 * until they reach the line where the bottom art begins. Without a middle art only the top is
 * drawn.
 */
#include "windows/character/ScrollBackground.h"

#include "gump/GumpArt.h"
#include "gump/PixelBlock.h"
#include "render/SpanRoutines.h"

void DrawScrollBackground(int32_t baseArt, int32_t middleCount, PixelBlock& frame, int32_t top,
                          int32_t bottomReserve)
{
    const Rectangle whole{0, 0, frame.width, frame.height};
    const int32_t baseWidth = GumpArtWidth(baseArt);
    const int32_t baseHeight = GumpArtHeight(baseArt);
    DrawGumpArtToBlock(CopyRowTransparent, baseArt, whole, 0, top, frame);
    const int32_t middleWidth = GumpArtWidth(baseArt + 1);
    if (middleWidth <= 0 || middleCount <= 0)
        return;
    const int32_t bottomArt = baseArt + middleCount + 1;
    const int32_t bottomWidth = GumpArtWidth(bottomArt);
    // A frame 300 high with a bottom art of 40 and a reserve of 10 puts the line at 250.
    const int32_t line = frame.height - GumpArtHeight(bottomArt) - bottomReserve;
    const int32_t middleX = middleWidth < baseWidth ? (baseWidth - middleWidth) / 2 : 0;
    const Rectangle middleClip{0, 0, frame.width, line};
    // Each end overlaps the middle by one row: the middle starts on the top art's last row, and
    // the bottom art starts at line - 1.
    int32_t y = top + baseHeight - 1;
    for (int32_t piece = 0; y < line; ++piece)
    {
        // With base 100 and count 3 the arts run 101, 102, 103, 101 and so on, and the bottom is
        // 104. The clip cuts the last piece at the line.
        const int32_t art = baseArt + 1 + piece % middleCount;
        const int32_t height = GumpArtHeight(art);
        if (height <= 0)
            break; // a missing middle piece would never move down
        DrawGumpArtToBlock(CopyRowTransparent, art, middleClip, middleX, y, frame);
        y += height;
    }
    const int32_t bottomX = bottomWidth == baseWidth ? 0 : (baseWidth - bottomWidth) / 2;
    DrawGumpArtToBlock(CopyRowTransparent, bottomArt, whole, bottomX, line - 1, frame);
}
