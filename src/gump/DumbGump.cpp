/*
 * Builds a picture once, in the constructor, and copies it to the gump screen target on each Draw.
 * Given pixels go into frame 0 first and gump art over them; Draw then blits that frame, or a
 * static art graphic instead when m_drawArt is set. Pixel value 0 is not special while the frame
 * is filled, only when it is drawn.
 */
#include "gump/DumbGump.h"

#include "gump/GumpArt.h"
#include "gump/GumpDrawing.h"
#include "gump/GumpInput.h"
#include "render/ArtCache.h"
#include "render/ArtDrawing.h"
#include "render/DrawTarget.h"
#include "render/SpanRoutines.h"

#include <algorithm>

CDumbGump::CDumbGump(int32_t x, int32_t y, int32_t, int32_t width, int32_t height, int32_t artGraphic,
                     std::span<const uint16_t> pixels, int32_t artId)
    : m_artGraphic(artGraphic)
{
    m_debugName = "dumb gump";
    m_x = m_normalX = m_minimizedX = x;
    m_y = m_normalY = m_minimizedY = y;
    m_artId = 0;
    SetSize(width, height);
    SetFrameCount(1);
    PixelBlock& block = MakeFrame(0, m_width, m_height);
    if (!pixels.empty())
        for (int32_t row = 0; row < block.height; ++row)
        {
            // Source rows are stepped by the caller's width, since SetSize may have clamped the
            // frame to a narrower one. A short span fills what it can: 5 pixels at width 3 give
            // all of row 0 and two pixels of row 1.
            const size_t from = static_cast<size_t>(row) * static_cast<size_t>(width);
            if (from >= pixels.size())
                break;
            const size_t count = std::min<size_t>(block.width, pixels.size() - from);
            std::copy_n(pixels.begin() + static_cast<ptrdiff_t>(from), count, block.Row(row));
        }
    if (artId != -1)
        DrawGumpArtToBlock(CopyRow, artId, {0, 0, block.width, block.height}, 0, 0, block);
}

void CDumbGump::Draw(const Rectangle& clip)
{
    if (m_visible == 0)
        return;
    const CDrawTarget& target = GetGumpScreenTarget();
    if (!target.IsValid())
        return;
    int32_t x = 0;
    int32_t y = 0;
    GumpToScreen(this, x, y);
    if (m_drawArt != 0)
    {
        // DrawArtClipped takes no target and draws into the current one, so that is swapped and
        // put back for whoever draws next.
        const CDrawTarget saved = GetDrawTarget();
        SetDrawTarget(target);
        DrawArtClipped(CopyRowTransparent, GetStaticArtImage(static_cast<uint32_t>(m_artGraphic)), clip, x,
                       y);
        SetDrawTarget(saved);
        return;
    }
    const PixelBlock* const block = Frame(0);
    if (block == nullptr || block->pixels.empty())
        return;
    const SpanRoutine span = m_translucent != 0 ? BlendRow75 : CopyRowTransparent;
    const Rectangle area =
        IntersectRect(IntersectRect({x, y, x + block->width, y + block->height}, clip), target.Bounds());
    for (int32_t row = area.top; row < area.bottom && area.left < area.right; ++row)
    {
        int32_t count = area.Width();
        int32_t skip = 0;
        // The source pointer has to move on by the columns cut off at the left: with x 10,
        // area.left 12 and skip 1, copying starts at source column 3.
        uint16_t* const out = target.Run(area.left, row, count, skip);
        if (out != nullptr)
            span(out, block->Row(row - y) + (area.left - x) + skip, count);
    }
}

CWeatherParticleGump::CWeatherParticleGump(int32_t x, int32_t y, std::span<const uint16_t> pixels)
    : CDumbGump(x, y, 0, kSide, kSide, 0, pixels, -1)
{
}
