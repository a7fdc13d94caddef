/*
 * Builds the box that asks before a character is deleted and routes the answer. The OK button and
 * Enter both lead to ConfirmDeleteCharacter, which destroys the box and asks the server for the
 * deletion. Escape and a right click destroy it with nothing sent.
 */
#include "net/screens/DeleteCharGump.h"

#include "data/AsciiFont.h"
#include "gump/GumpArt.h"
#include "gump/GumpArtHelpers.h"
#include "gump/GumpManager.h"
#include "gump/WaitingGump.h"
#include "net/screens/DialogDrag.h"
#include "net/screens/LoginGump.h"
#include "net/screens/LoginScreenParts.h"
#include "render/DrawTarget.h"

#include <string>

namespace
{
constexpr int32_t kCancelArt = 1150;
constexpr int32_t kOkArt = 1153;
constexpr uint16_t kTextHue = 902;
} // namespace

// The inner area is 268 by 124, and the frame art's size is added once per side. With 20 by 20 art
// the box is 308 by 164.
CDeleteCharGump::CDeleteCharGump(std::string_view name)
{
    m_debugName = "DeleteChar gump";
    int32_t w0 = 0;
    int32_t h0 = 0;
    GetGumpArtSize(CLoginGump::kFrameArt, w0, h0);
    int32_t bw = 0;
    int32_t bh = 0;
    GetGumpArtSize(kCancelArt, bw, bh);
    SetSize(2 * w0 + 268, 2 * h0 + 124);
    CentreInGameArea(this);
    SetFrameCount(1);
    PixelBlock& block = MakeFrame(0, m_width, m_height);
    DrawNineSlice(CLoginGump::kFrameArt, block, true);
    const std::string text = "Permanently delete " + std::string(name) + "?";
    const CDrawTarget target(block.pixels.data(), block.stride, block.height);
    const Rectangle clip{w0, h0, w0 + 268, h0 + 124};
    static_cast<void>(
        DrawAsciiTextWrapped(60, 50, 2, kTextHue, text.c_str(), m_width - 120, target, clip, 0, 0, 1));
    const int32_t buttonY = m_height - 2 * bh;
    // Centres a group four button widths wide: OK takes the first width, cancel the fourth. With a
    // width of 308 and 60-wide buttons, OK starts at 34 and cancel at 214.
    const int32_t okX = (m_width - 4 * bw) / 2;
    AddLoginButton(this, okX, buttonY, kOkArt, kOkArt + 2, kOkArt + 1, -1, ConfirmDeleteCharacter);
    AddLoginButton(this, okX + 3 * bw, buttonY, kCancelArt, kCancelArt + 2, kCancelArt + 1, -1,
                   CloseParentCallback);
}

CDeleteCharGump::~CDeleteCharGump()
{
    // Looked up afresh because the selection screen may be gone before the box.
    if (CLoginGump* const screen = GetLoginGump())
        screen->m_visible = 1;
}

void CDeleteCharGump::OnMouseDown(int32_t x, int32_t y)
{
    BeginDialogDrag(this, x, y, m_dragging);
}

void CDeleteCharGump::OnMouseUp(int32_t, int32_t)
{
    EndDialogDrag(this, m_dragging);
}

void CDeleteCharGump::HandleCapturedMouseMove(int32_t x, int32_t y)
{
    MoveDialogDrag(this, x, y, m_dragging);
}

void CDeleteCharGump::OnRightMouseUp(int32_t, int32_t)
{
    ReleaseCaptureGump(this);
    Destroy(1);
}

void CDeleteCharGump::HandleKey(uint32_t code)
{
    if (code == 13)
        ConfirmDeleteCharacter(this);
    else if (code == 27)
        Destroy(1);
}
