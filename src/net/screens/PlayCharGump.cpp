/*
 * Builds the password box for the selected character and turns its buttons and keys into actions.
 * OK and Enter both end in PlayWithPassword with this box as argument; cancel, Escape and a right
 * click close it. The destructor makes the selection screen visible again, so no closing path has
 * to do that itself. Dragging is left to the shared dialog helpers, with m_dragging carrying the
 * state between mouse calls.
 */
#include "net/screens/PlayCharGump.h"

#include "data/AsciiFont.h"
#include "gump/GumpArt.h"
#include "gump/GumpManager.h"
#include "gump/WaitingGump.h"
#include "gump/controls/InputControlGump.h"
#include "net/screens/DialogDrag.h"
#include "net/screens/LoginGump.h"
#include "net/screens/LoginScreenParts.h"
#include "render/DrawTarget.h"
#include "render/SpanRoutines.h"

#include <string>

namespace
{
constexpr int32_t kBackgroundArt = 1140;
constexpr int32_t kEntryArt = 1141; // + 1 under the pointer, + 2 while active
constexpr int32_t kBoxX = 121;
constexpr int32_t kBoxY = 102;
constexpr uint16_t kTextHue = 902;
constexpr int32_t kEntryMaximum = 30;
} // namespace

CPlayCharGump::CPlayCharGump(std::string_view name)
{
    m_debugName = "PlayChar gump";
    int32_t width = 0;
    int32_t height = 0;
    GetGumpArtSize(kBackgroundArt, width, height);
    m_x = m_normalX = kBoxX;
    m_y = m_normalY = kBoxY;
    SetSize(width, height);
    SetFrameCount(1);
    // Background and texts are painted into the frame once, so the name shown cannot change later.
    // The entry and buttons are children above it.
    PixelBlock& block = MakeFrame(0, m_width, m_height);
    DrawGumpArtToBlock(CopyRowTransparent, kBackgroundArt, {0, 0, m_width, m_height}, 0, 0, block);
    const CDrawTarget target(block.pixels.data(), block.stride, block.height);
    const Rectangle whole{0, 0, m_width, m_height};
    static_cast<void>(DrawAsciiText(60, 125, 2, kTextHue, "Password", target, whole));
    const std::string question = "Play as " + std::string(name) + "?";
    // The wrap width leaves 60 pixels free on either side of the question.
    static_cast<void>(
        DrawAsciiTextWrapped(60, 50, 2, kTextHue, question.c_str(), m_width - 120, target, whole, 0, 0, 0));

    int32_t entryWidth = 0;
    int32_t entryHeight = 0;
    GetGumpArtSize(kEntryArt, entryWidth, entryHeight);
    m_entry = new CInputControlGump(60, 130, 0, entryWidth, entryHeight + 1, CInputControlGump::kTextMode,
                                    kEntryMaximum, 1, kTextHue, true, false, false);
    m_entry->m_noBackground = 0;
    m_entry->m_artId = kEntryArt;
    m_entry->m_hoverArt = kEntryArt + 1;
    m_entry->m_highlightArt = kEntryArt + 2;
    m_entry->m_leftMargin = 12;
    m_entry->m_topMargin = 5;
    m_entry->m_password = 1;
    // The entry starts out active, matching the keyboard focus it gets below. Its Render comes
    // last, so the first picture already has the art, margins and password mode.
    m_entry->m_highlight = 1;
    AddGump(m_entry, this);
    // The positions are screen coordinates less the box's origin: 238 - 121 = 117 and 292 - 102 =
    // 190.
    AddLoginButton(this, 238 - kBoxX, 292 - kBoxY, 1147, 1148, 1149, -1, PlayWithPassword);
    AddLoginButton(this, 325 - kBoxX, 292 - kBoxY, 1144, 1145, 1146, -1, CloseParentCallback);
    SetKeyboardFocus(m_entry);
    m_entry->Render();
}

CPlayCharGump::~CPlayCharGump()
{
    // The screen may already be gone when the box is destroyed, hence the check.
    if (CLoginGump* const screen = GetLoginGump())
        screen->m_visible = 1;
}

void CPlayCharGump::OnMouseDown(int32_t x, int32_t y)
{
    BeginDialogDrag(this, x, y, m_dragging);
}

void CPlayCharGump::OnMouseUp(int32_t, int32_t)
{
    EndDialogDrag(this, m_dragging);
}

void CPlayCharGump::HandleCapturedMouseMove(int32_t x, int32_t y)
{
    MoveDialogDrag(this, x, y, m_dragging);
}

void CPlayCharGump::OnRightMouseUp(int32_t, int32_t)
{
    // The capture is given up while the gump still exists; after Destroy no member may be used.
    ReleaseCaptureGump(this);
    Destroy(1);
}

void CPlayCharGump::OnChildEnter()
{
    PlayWithPassword(this);
}

void CPlayCharGump::OnChildEscape()
{
    Destroy(1);
}
