/*
 * Moves small dialog boxes with the mouse and centres them. The anchor lives in the box and the
 * dragging flag in the caller, so a move does nothing until a press has set both.
 */
#include "net/screens/DialogDrag.h"

#include "core/Liveness.h"
#include "gump/Gump.h"
#include "gump/GumpDrawing.h"
#include "gump/GumpManager.h"

namespace
{
constexpr int32_t kLoginAreaWidth = 640;
constexpr int32_t kLoginAreaHeight = 480;
} // namespace

void BeginDialogDrag(CGump* box, int32_t x, int32_t y, int32_t& dragging)
{
    // BringToFront can end with the box destroyed, so its fields are written only if it is still
    // live.
    const CLiveRef<CGump> self(box);
    box->BringToFront(0);
    if (!IsLiveObject(self))
        return;
    dragging = 1;
    box->m_dragAnchorX = x;
    box->m_dragAnchorY = y;
}

void MoveDialogDrag(CGump* box, int32_t x, int32_t y, int32_t dragging)
{
    if (dragging != 0)
        box->MoveBy(x - box->m_dragAnchorX, y - box->m_dragAnchorY, true);
}

void EndDialogDrag(CGump* box, int32_t& dragging)
{
    dragging = 0;
    ReleaseCaptureGump(box);
}

void CentreInGameArea(CGump* box)
{
    const int32_t width = GetGumpScreenWidth() > 0 ? GetGumpScreenWidth() : kLoginAreaWidth;
    const int32_t height = GetGumpScreenHeight() > 0 ? GetGumpScreenHeight() : kLoginAreaHeight;
    const int32_t x = (width - box->m_width) / 2;
    const int32_t y = (height - box->m_height) / 2;
    // Clamped to 0, so a box larger than the area keeps its top left corner visible. In 640 by
    // 480, a 308 by 164 box lands at (166, 158).
    box->m_x = box->m_normalX = x > 0 ? x : 0;
    box->m_y = box->m_normalY = y > 0 ? y : 0;
}
