#include "net/screens/SkillChoiceGump.h"

#include "gump/GumpManager.h"
#include "gump/controls/ButtonGump.h"
#include "gump/controls/ThumbGump.h"

#include <algorithm>

CSkillChoiceGump::CSkillChoiceGump(CGump* owner, int32_t backgroundArt, int32_t width, int32_t height)
    : CScrollChoiceGump(owner, backgroundArt, 0, 0, width, height, nullptr, false, false)
{
    // This list's track starts at the top edge and ends a pixel higher than the plain list's.
    m_listRect = {20, 10, width - 20, height - 25};
    m_trackTop = 0;
    m_trackEnd = height - 21;
    const int32_t plainTrackEnd = height - 20;
    for (CGump* child = m_firstChild; child != nullptr; child = child->m_next)
    {
        if (child == m_thumb)
            continue;
        auto* const arrow = dynamic_cast<CButtonGump*>(child);
        if (arrow == nullptr)
            continue;
        const int32_t y = arrow->GetY() == plainTrackEnd ? m_trackEnd : 0;
        arrow->m_y = arrow->m_normalY = y;
    }
    if (m_thumb != nullptr)
    {
        const int32_t thumbTop = 21;
        m_thumb->m_y = m_thumb->m_normalY = m_thumb->m_minY = thumbTop;
        m_thumb->m_maxY = std::max(thumbTop, m_trackEnd - m_thumb->m_height);
    }
    Render();
}

void CSkillChoiceGump::Draw(const Rectangle& clip)
{
    if (m_visible == 0)
        return;
    CScrollChoiceGump::Draw(clip);
}

void CSkillChoiceGump::OnRightMouseUp(int32_t, int32_t)
{
    if (m_closeOnRightClick == 0)
        return;
    ReleaseCaptureGump(this);
    m_cancelled = 1;
    m_visible = 0;
}

void CSkillChoiceGump::PickAt(int32_t x, int32_t y)
{
    if (m_visible == 0)
        return;
    if (x < m_listRect.left || x > m_listRect.right || y < m_listRect.top || y > m_listRect.bottom)
        return;
    const int32_t row = m_firstVisible + (y - m_listRect.top) / RowHeight();
    if (row < 0 || row >= Count())
        return;
    m_visible = 0;
    // The release lands on whatever lies under the hidden list; the press must not pick again when the
    // list is shown next.
    m_press.Forget();
    if (m_listener == nullptr)
        return;
    m_pickedRow = row;
    m_listener->Notify(m_notifyValue);
}
