/*
 * The constructor makes the art's pixel block and prints the text straight into it, so the words
 * become part of the sign's picture.
 */
#include "gump/SignGump.h"

#include "data/AsciiFont.h"
#include "gump/ContainerArt.h"
#include "gump/GumpArtHelpers.h"
#include "render/DrawTarget.h"

CSignGump::CSignGump(int32_t x, int32_t y, int32_t artId, int32_t, const char* text, CWorldObject* owner)
{
    m_debugName = "sign gump";
    m_x = m_normalX = m_minimizedX = x;
    m_y = m_normalY = m_minimizedY = y;
    m_owner = owner;
    PixelBlock& block = MakeArtPicture(*this, artId);
    // Art without pixels leaves nothing to print into, so only the picture part is set up.
    if (text == nullptr || block.pixels.empty())
        return;
    Rectangle area;
    GetContainerDropRect(artId, area);
    const CDrawTarget target(block.pixels.data(), block.stride, block.height);
    static_cast<void>(DrawAsciiTextWrapped(area.left, area.top, kFont, kHue, text, area.Width() + 1, target,
                                           {0, 0, block.width, block.height}, 0, 0, 0));
}
