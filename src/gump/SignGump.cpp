#include "gump/SignGump.h"

#include "data/AsciiFont.h"
#include "gump/ContainerArt.h"
#include "gump/GumpArt.h"
#include "render/DrawTarget.h"
#include "render/SpanRoutines.h"

CSignGump::CSignGump(int32_t x, int32_t y, int32_t artId, int32_t, const char* text, CWorldObject* owner)
{
    m_debugName = "sign gump";
    m_x = m_normalX = m_minimizedX = x;
    m_y = m_normalY = m_minimizedY = y;
    m_owner = owner;
    m_artId = artId;
    int32_t width = 0;
    int32_t height = 0;
    GetGumpArtSize(artId, width, height);
    SetSize(width, height);
    SetFrameCount(1);
    PixelBlock& block = MakeFrame(0, m_width, m_height);
    DrawGumpArtToBlock(CopyRowTransparent, artId, {0, 0, block.width, block.height}, 0, 0, block);
    if (text == nullptr || block.pixels.empty())
        return;
    Rectangle area;
    GetContainerDropRect(artId, area);
    const CDrawTarget target(block.pixels.data(), block.stride, block.height);
    static_cast<void>(DrawAsciiTextWrapped(area.left, area.top, kFont, kHue, text, area.Width() + 1, target,
                                           {0, 0, block.width, block.height}, 0, 0, 0));
}
