/*
 * Runs a three-face push button: the mouse handlers set m_pressed and m_hover, and FaceArt picks
 * the art from them. That art goes two ways: Render composes it into frame 0, while Draw paints it
 * straight to the screen target and takes only the size from the frame. SetFaces has to come
 * first, since it makes that frame and both return early without one.
 */
#include "gump/controls/SimpleButtonGump.h"

#include "gump/GumpArt.h"
#include "gump/GumpDrawing.h"
#include "gump/GumpInput.h"
#include "gump/GumpManager.h"
#include "gump/controls/ValueListener.h"
#include "render/SpanRoutines.h"

#include <algorithm>

namespace
{

// Where Render places the face in the picture.
constexpr int32_t kRenderX = 10;
constexpr int32_t kRenderY = 7;

} // namespace

CSimpleButtonGump::CSimpleButtonGump()
{
    m_debugName = "Simple button";
    SetFrameCount(1);
}

void CSimpleButtonGump::SetFaces(int32_t normalArt, int32_t pressedArt, int32_t hoverArt)
{
    m_normalArt = normalArt;
    m_pressedArt = pressedArt;
    m_hoverArt = hoverArt;
    int32_t width = 0;
    int32_t height = 0;
    GetGumpArtSize(normalArt, width, height);
    SetSize(width, height);
    MakeFrame(0, width, height);
}

int32_t CSimpleButtonGump::FaceArt() const
{
    // A press wins over hovering, so a held button keeps its pressed face when the pointer leaves
    // it.
    if (m_pressed != 0)
        return m_pressedArt;
    return m_hover != 0 ? m_hoverArt : m_normalArt;
}

void CSimpleButtonGump::Render()
{
    PixelBlock* const block = Frame(0);
    if (block == nullptr)
        return;
    std::fill(block->pixels.begin(), block->pixels.end(), uint16_t{0});
    DrawGumpArtToBlock(CopyRowTransparent, FaceArt(), {0, 0, block->width, block->height}, kRenderX, kRenderY,
                       *block);
}

void CSimpleButtonGump::Draw(const Rectangle& clip)
{
    const PixelBlock* const block = Frame(0);
    if (m_visible == 0 || block == nullptr)
        return;
    int32_t x = 0;
    int32_t y = 0;
    GumpToScreen(this, x, y);
    const Rectangle face = IntersectRect(clip, {x, y, x + block->width, y + block->height});
    if (face.IsEmpty())
        return;
    DrawGumpArtToTarget(CopyRowTransparent, FaceArt(), face, x, y, GetGumpScreenTarget());
}

bool CSimpleButtonGump::IsPointInside(int32_t x, int32_t y)
{
    return x > 0 && x < m_width && y > 0 && y < m_height;
}

void CSimpleButtonGump::OnMouseDown(int32_t, int32_t)
{
    m_pressed = 1;
    Render();
}

void CSimpleButtonGump::OnMouseUp(int32_t, int32_t)
{
    m_pressed = 0;
    SetCaptureGump(nullptr);
    Render();
    // The listener is told last, with the capture already given back, and no member is touched
    // after the call.
    if (m_listener != nullptr)
        m_listener->Notify(m_buttonId);
}

void CSimpleButtonGump::OnMouseOver(int32_t, int32_t)
{
    // No Render is needed here, because Draw asks FaceArt again each time it paints.
    m_hover = 1;
}

void CSimpleButtonGump::MouseLeave()
{
    m_hover = 0;
}
