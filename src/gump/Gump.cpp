/*
 * Implements the base behaviour of the gump tree: lifetime, stacking order, hit testing and
 * picture frames. Most input handlers are empty here, so a derived class overrides just those it
 * needs. Gumps are reachable through several global pointers (focus, capture, hover, walk
 * cursors), and the destructor takes the dying gump out of them before it destroys the children
 * and unlinks itself. Code that walks a list while gumps may die therefore relies on those cursors
 * or on IsLiveObject.
 */
#include "gump/Gump.h"

#include "app/CursorState.h"
#include "core/WideString.h"
#include "gump/GumpArt.h"
#include "gump/GumpInput.h"
#include "gump/GumpManager.h"
#include "gump/GumpNeeds.h"
#include "gump/WaitingGump.h"
#include "windows/character/BarkGump.h"
#include "windows/character/CharacterServices.h"
#include "world/ItemPropsGump.h"

#include <algorithm>

CGump::CGump() = default;

CGump::CGump(int32_t x, int32_t y, int32_t, CWorldObject* owner, int32_t frameCount, int32_t width,
             int32_t height)
    : m_x(x), m_y(y), m_normalX(x), m_normalY(y), m_minimizedX(x), m_minimizedY(y)
{
    m_owner = owner;
    SetSize(width, height);
    // This makes empty slots only; Frame returns null for them until MakeFrame fills one.
    SetFrameCount(frameCount);
    if (owner != nullptr && IsPlayerObject(owner))
        m_artId = 0;
}

CGump::~CGump()
{
    // The walks in progress go on past this gump.
    if (g_walkCursor == this)
        g_walkCursor = m_next;
    if (g_updateCursor == this)
        g_updateCursor = m_next;
    if (g_captureGump == this)
        g_captureGump = nullptr;
    if (g_hoverGump == this)
        g_hoverGump = nullptr;
    if (g_focusGump == this)
        ReleaseKeyboardFocus();
    if (g_modalGump == this)
        g_modalGump = nullptr;
    if (g_toolTipGump == this)
        g_toolTipGump = nullptr;
    if (g_helpTextPopup == this)
        g_helpTextPopup = nullptr;
    if (g_radarGump == this)
        g_radarGump = nullptr;
    if (g_optionsGump == this)
        g_optionsGump = nullptr;
    if (g_menubarGump == this)
        g_menubarGump = nullptr;
    ForgetMessageBoxOwner(this);
    if (m_owner != nullptr)
        DetachObjectGump(m_owner, this);

    // Children go first, through the walk cursor, so that a child that deletes a sibling cannot break the
    // walk.
    const bool wasTearingDown = g_tearingDownChildren;
    g_tearingDownChildren = true;
    CGump* const savedCursor = g_walkCursor;
    CGump* child = m_firstChild;
    while (child != nullptr && IsLiveObject(child))
    {
        // The cursor is set before the child goes, because its m_next is gone afterwards. With
        // children A, B and C, if destroying A also deletes B, B's destructor moves the cursor on
        // to C and the loop continues there.
        g_walkCursor = child->m_next;
        child->Destroy(1);
        child = g_walkCursor;
    }
    g_walkCursor = savedCursor;
    // The earlier value is put back instead of false: a child's destructor runs inside its
    // parent's loop, which is still tearing down.
    g_tearingDownChildren = wasTearingDown;
    // A child that failed the liveness test is no longer ours to follow.
    m_firstChild = nullptr;
    m_lastChild = nullptr;

    // Unlinking waits until here because the cursor updates at the top need m_next to lead to the
    // neighbour.
    UnlinkGump(this);
}

void CGump::Destroy(int32_t)
{
    delete this;
}

void CGump::BringToFront(int32_t keepFocus)
{
    if (IsCharCreationGump())
        return;
    // With keepFocus 0 the focus survives only on a direct child; a deeper descendant, or this
    // gump itself, loses it.
    if (keepFocus == 0 && IsLiveObject(g_focusGump) && g_focusGump->m_parent != this)
        ReleaseKeyboardFocus();
    // Without m_prev the gump already heads its list and need not move.
    if (m_prev != nullptr)
    {
        CGump* const parent = m_parent;
        UnlinkGump(this);
        AddGump(this, parent);
    }
    if (!IsWorldText())
    {
        // Texts anchored to this window stay above it; walk from the bottom so their order is kept.
        const CLiveRef<CGump> self(this);
        for (CGump* gump = g_bottomGump; gump != nullptr && gump != this && IsLiveObject(gump);)
        {
            // Read before the call below, which moves the text to the front and changes its links.
            // Raising the lower of two texts first leaves the upper one on top again.
            CGump* const above = gump->m_prev;
            if (gump->IsWorldText() && GetWorldTextAnchorGump(gump) == this)
            {
                gump->BringToFront(0);
                if (!IsLiveObject(self))
                    return;
            }
            gump = above;
        }
    }
}

CGump* CGump::HitTest(int32_t x, int32_t y, const CGump* exclude)
{
    if (!IsPointInside(x, y))
        return nullptr;
    // The head of the list is the top-most child, so the first hit wins. The point must already
    // lie inside this gump, so parts of a child that stick out are not hit.
    for (CGump* child = m_firstChild; child != nullptr; child = child->m_next)
    {
        if (!IsLiveObject(child))
            return nullptr;
        if (child->m_visible == 0)
            continue;
        // A button counts only in the parent state it belongs to: minimised or normal.
        if (child->IsButtonGump() && (child->m_shownWhileMinimized != 0) != (m_minimized != 0))
            continue;
        // Group 0 is hit under any group; a child of group 2 only while this gump's m_group is 2.
        if (child->m_group != 0 && child->m_group != m_group)
            continue;
        // Through absolute positions: a child placed in the game area under a parent that is not.
        int32_t cx = x;
        int32_t cy = y;
        GumpToScreen(this, cx, cy);
        ScreenToGump(child, cx, cy);
        // The exclusion covers direct children only, as null is passed further down.
        if (child != exclude && child->IsPointInside(cx, cy))
            return child->HitTest(cx, cy, nullptr);
    }
    return this;
}

uint16_t* CGump::GetPixels()
{
    PixelBlock* block = Frame(0);
    return block != nullptr && !block->pixels.empty() ? block->pixels.data() : nullptr;
}

bool CGump::IsPointInside(int32_t x, int32_t y)
{
    if (m_hitTestDisabled != 0 || x < 0 || y < 0)
        return false;
    // With an art id the art's own size and pixels decide, and m_width, m_height and
    // UsesTransparency play no part. Pixel 0 is a hole the mouse falls through.
    if (m_artId >= 0)
    {
        int32_t w = 0;
        int32_t h = 0;
        GetGumpArtSize(m_artId, w, h);
        return x < w && y < h && GetGumpArtPixel(m_artId, x, y) != 0;
    }
    if (x >= m_width || y >= m_height)
        return false;
    if (!UsesTransparency())
        return true;
    const PixelBlock* block = Frame(m_currentFrame);
    return block != nullptr && block->Contains(x, y) && block->At(x, y) != 0;
}

void CGump::OnMouseDown(int32_t, int32_t) {}
void CGump::OnMouseUp(int32_t, int32_t) {}
void CGump::OnRightMouseDown(int32_t, int32_t) {}
void CGump::OnRightMouseUp(int32_t, int32_t) {}
void CGump::OnMouseWheel(int32_t, int32_t, int32_t) {}

void CGump::OnMouseOver(int32_t, int32_t)
{
    ResetCursor(0);
}

void CGump::MouseLeave()
{
    ResetCursor(0);
    HideItemPropsPopup();
}

void CGump::HandleCapturedMouseMove(int32_t, int32_t) {}
void CGump::OnHoverTick() {}
void CGump::OnThumbMoved(int32_t, int32_t, CGump*) {}
void CGump::OnThumbReleased(int32_t, int32_t, CGump*) {}
void CGump::ResizeTo(int32_t, int32_t, int32_t) {}

CWorldObject* CGump::ObjectAtPoint(int32_t, int32_t)
{
    return nullptr;
}

void CGump::HandleKey(uint32_t) {}
void CGump::OnChildChanged(CGump*) {}
void CGump::OnChildTab() {}
void CGump::OnChildEnter() {}
void CGump::OnChildEscape() {}
void CGump::OnChildClicked(CGump*) {}
void CGump::OnChildDoubleClicked(CGump*) {}
void CGump::Update() {}

bool CGump::HandleCommand(int32_t, int32_t, int32_t)
{
    return true;
}

void CGump::OpenChoiceList(CGump*) {}

CWideString& CGump::GetToolTipString(CWideString& out, int32_t, int32_t)
{
    // With both defaults, m_toolTipId -123 and m_artId -1, textId becomes -1 and the text is
    // emptied without a lookup.
    const int32_t textId = m_toolTipId == kToolTipFromArt ? m_artId : m_toolTipId;
    if (textId == kToolTipFromArt || textId == -1 || !GetGumpText(textId, out))
        out = u"";
    return out;
}

void CGump::Restore()
{
    if (m_minimized == 0)
        return;
    m_minimizedX = m_x;
    m_minimizedY = m_y;
    m_minimized = 0;
    m_x = m_normalX;
    m_y = m_normalY;
}

void CGump::HandleButton(int32_t) {}
void CGump::EndKeyboardEdit() {}

PixelBlock* CGump::Frame(int32_t index)
{
    if (index < 0 || index >= FrameCount())
        return nullptr;
    return m_frames[static_cast<size_t>(index)].get();
}

void CGump::SetFrameCount(int32_t count)
{
    // A negative count becomes 0, and shrinking frees the frames cut off.
    m_frames.resize(static_cast<size_t>(std::clamp(count, 0, 64)));
}

PixelBlock& CGump::MakeFrame(int32_t index, int32_t width, int32_t height)
{
    if (index >= FrameCount())
        SetFrameCount(index + 1);
    // The cap of 64 frames can leave the index out of range: index 70 grows the list to 64 and
    // lands in slot 63. The slot's former block is freed, so pointers from Frame or GetPixels to
    // it end here.
    auto& slot = m_frames[static_cast<size_t>(std::clamp(index, 0, FrameCount() - 1))];
    slot = std::make_unique<PixelBlock>(width, height, StrideForWidth(width));
    return *slot;
}

void CGump::SetSize(int32_t width, int32_t height)
{
    m_width = std::clamp(width, 0, kMaxGumpSide);
    m_height = std::clamp(height, 0, kMaxGumpSide);
    // The stride follows the clamped width. Frames already made keep their old size.
    m_stride = StrideForWidth(m_width);
}
