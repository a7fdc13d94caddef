#include "windows/character/ScrollBackground.h"

#include "gump/GumpArt.h"
#include "gump/PixelBlock.h"
#include "render/SpanRoutines.h"

namespace
{

struct ArtSize
{
    int32_t width = 0;
    int32_t height = 0;
};

ArtSize SizeOf(int32_t art)
{
    ArtSize size;
    GetGumpArtSize(art, size.width, size.height);
    return size;
}

} // namespace

void DrawScrollBackground(int32_t baseArt, int32_t middleCount, PixelBlock& frame, int32_t top,
                          int32_t bottomReserve)
{
    const Rectangle whole{0, 0, frame.width, frame.height};
    const ArtSize base = SizeOf(baseArt);
    DrawGumpArtToBlock(CopyRowTransparent, baseArt, whole, 0, top, frame);
    const ArtSize firstMiddle = SizeOf(baseArt + 1);
    if (firstMiddle.width <= 0 || middleCount <= 0)
        return;
    const int32_t bottomArt = baseArt + middleCount + 1;
    const ArtSize bottom = SizeOf(bottomArt);
    const int32_t line = frame.height - bottom.height - bottomReserve;
    const int32_t middleX = firstMiddle.width < base.width ? (base.width - firstMiddle.width) / 2 : 0;
    const Rectangle middleClip{0, 0, frame.width, line};
    int32_t y = top + base.height - 1;
    for (int32_t piece = 0; y < line; ++piece)
    {
        const int32_t art = baseArt + 1 + piece % middleCount;
        const int32_t height = SizeOf(art).height;
        if (height <= 0)
            break; // a missing middle piece would never move down
        DrawGumpArtToBlock(CopyRowTransparent, art, middleClip, middleX, y, frame);
        y += height;
    }
    const int32_t bottomX = bottom.width == base.width ? 0 : (base.width - bottom.width) / 2;
    DrawGumpArtToBlock(CopyRowTransparent, bottomArt, whole, bottomX, line - 1, frame);
}
