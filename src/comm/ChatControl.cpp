/*
 * Gives the text controls their shared behaviour: most reports do nothing until a subclass
 * overrides them, while mouse, hover and tooltip calls climb to the parent. Calls that carry a
 * point go through ToParent first, which checks that the parent is live and rewrites the point in
 * place.
 */
#include "comm/ChatControl.h"

#include "core/WideString.h"
#include "gump/GumpDrawing.h"
#include "gump/GumpInput.h"
#include "render/SpanRoutines.h"

#include <algorithm>

// Climbs one text control at a time and puts itself in as source, so a receiver sees its direct
// child and not the log that was clicked.
void CChatControl::OnLineClicked(const char16_t* text, CChatControl*)
{
    if (CChatControl* const parent = ParentControl())
        parent->OnLineClicked(text, this);
}

void CChatControl::OnScrollChanged(int32_t, int32_t, int32_t) {}

int32_t CChatControl::OnLineEntered(const char16_t*, CChatControl*)
{
    return 1;
}

void CChatControl::OnThumbScrolled(int32_t, int32_t, CChatControl*) {}
void CChatControl::OnScrollArrow(int32_t, CChatControl*) {}
void CChatControl::OnPromptCancelled(CGump*) {}
void CChatControl::OnPromptAnswered(CGump*, const char16_t*, const char16_t*) {}
void CChatControl::OnFocusLost() {}

void CChatControl::Draw(const Rectangle& clip)
{
    if (m_visible == 0)
        return;
    DrawOwnPixels(*this, clip);
    // Own pixels are drawn first so that the children lie on top. The walk ends at the first child
    // that is no longer live, because its m_prev must not be read.
    for (CGump* child = m_lastChild; child != nullptr && IsLiveObject(child); child = child->m_prev)
        child->Draw(clip);
}

void CChatControl::OnRightMouseUp(int32_t x, int32_t y)
{
    if (ToParent(x, y))
        m_parent->OnRightMouseUp(x, y);
}

void CChatControl::OnHoverTick()
{
    if (IsLiveObject(m_parent))
        m_parent->OnHoverTick();
}

CWideString& CChatControl::GetToolTipString(CWideString& out, int32_t x, int32_t y)
{
    // A tooltip id of its own wins; with -1 or kToolTipFromArt the parent is asked, and without a
    // live parent the text is empty.
    if (m_toolTipId != -1 && m_toolTipId != kToolTipFromArt)
        return CGump::GetToolTipString(out, x, y);
    if (ToParent(x, y))
        return m_parent->GetToolTipString(out, x, y);
    out = u"";
    return out;
}

void CChatControl::EndKeyboardEdit()
{
    OnFocusLost();
}

void CChatControl::ForwardMouseDown(int32_t x, int32_t y)
{
    if (ToParent(x, y))
        m_parent->OnMouseDown(x, y);
}

void CChatControl::ForwardMouseUp(int32_t x, int32_t y)
{
    if (ToParent(x, y))
        m_parent->OnMouseUp(x, y);
}

void CChatControl::ForwardCapturedMouseMove(int32_t x, int32_t y)
{
    if (ToParent(x, y))
        m_parent->HandleCapturedMouseMove(x, y);
}

CChatControl* CChatControl::ParentControl() const
{
    return IsLiveObject(m_parent) ? dynamic_cast<CChatControl*>(m_parent) : nullptr;
}

bool CChatControl::ToParent(int32_t& x, int32_t& y) const
{
    if (!IsLiveObject(m_parent))
        return false;
    // Goes through screen coordinates; on false x and y stay untouched.
    GumpToScreen(this, x, y);
    ScreenToGump(m_parent, x, y);
    return true;
}

void InvertGumpRect(CGump& gump, const Rectangle& rect)
{
    PixelBlock* const block = gump.Frame(0);
    if (block == nullptr || block->pixels.empty())
        return;
    const uint16_t mask = IsUse565() ? 0xFFFF : 0x7FFF;
    const Rectangle area = IntersectRect(rect, {0, 0, block->width, block->height});
    for (int32_t y = area.top; y < area.bottom; ++y)
        for (int32_t x = area.left; x < area.right; ++x)
        {
            uint16_t& pixel = block->Row(y)[x];
            // With mask 0x7FFF, 0x1234 becomes 0x6DCB and a second pass restores it, but 0 becomes
            // 1 and then 0x7FFE.
            pixel = pixel == 0 ? uint16_t{1} : static_cast<uint16_t>(~pixel & mask);
        }
}
