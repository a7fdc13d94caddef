/*
 * Keeps the rows as parallel arrays and draws them into frame 0. Adding a row or setting its wide
 * text changes the stored records only, so the owner calls Render afterwards. A press stores its
 * point, and the hover ticks that follow pick at that stored point. Hover and thumb changes alter
 * the state Render reads, then redraw the whole picture. A call to the owner may destroy the
 * panel, so its liveness is checked before members are used again.
 */
#include "gump/controls/PanelChoiceGump.h"

#include "app/CursorState.h"
#include "data/AsciiFont.h"
#include "gump/GumpManager.h"
#include "gump/controls/InputControlGump.h"
#include "render/DrawTarget.h"

#include <algorithm>

namespace
{

constexpr int32_t kPromptFont = 6;
constexpr int32_t kPromptLineHeight = 14;

} // namespace

// The list rectangle starts as the whole panel. The frame has to be made before Render, which
// returns at once without one.
CPanelChoiceGump::CPanelChoiceGump(int32_t x, int32_t y, int32_t width, int32_t height, CGump* owner,
                                   CInputControlGump* linkedInput, int32_t backgroundArt, bool wideText)
    : m_listRect{0, 0, width, height}, m_ownerGump(owner), m_linkedInput(linkedInput),
      m_wideText(wideText ? 1 : 0)
{
    m_debugName = "CPanelChoiceGump";
    m_artId = backgroundArt;
    m_x = m_normalX = x;
    m_y = m_normalY = y;
    SetSize(width, height);
    SetFrameCount(1);
    static_cast<void>(MakeFrame(0, width, height));
    Render();
}

// Clears the global modal pointer if it names this panel, so it does not outlive the object.
CPanelChoiceGump::~CPanelChoiceGump()
{
    if (g_modalGump == this)
        g_modalGump = nullptr;
}

void CPanelChoiceGump::AddChoice(int32_t id, std::string_view text, uint16_t hue)
{
    if (m_count >= kMaxChoices)
        return;
    const auto index = static_cast<size_t>(m_count);
    m_ids[index] = id;
    m_hues[index] = hue;
    m_texts[index] = std::string(text.substr(0, kMaxTextChars));
    m_wideTexts[index].clear();
    ++m_count;
}

void CPanelChoiceGump::SetWideText(int32_t row, std::u16string_view text)
{
    if (row < 0 || row >= m_count)
        return;
    m_wideTexts[static_cast<size_t>(row)] = std::u16string(text.substr(0, kMaxTextChars));
}

// The fallback of 1 keeps RowAt from dividing by zero when the font cannot be measured.
int32_t CPanelChoiceGump::RowHeight() const
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t ascent = 0;
    if (!MeasureAsciiText(kRowFont, "Aq", width, height, ascent) || height <= 0)
        return 1;
    return height;
}

// With rows 14 high, a list top of 0 and m_firstVisible 3, y = 30 gives 3 + 30 / 14 = 5. Callers
// test the list rectangle first, because the division truncates toward zero and a y just above the
// top would pass as the first visible row.
int32_t CPanelChoiceGump::RowAt(int32_t y) const
{
    const int32_t row = m_firstVisible + (y - m_listRect.top) / RowHeight();
    return row >= 0 && row < m_count ? row : -1;
}

void CPanelChoiceGump::Render()
{
    PixelBlock* const block = Frame(0);
    if (block == nullptr)
        return;
    std::fill(block->pixels.begin(), block->pixels.end(), uint16_t{0});
    const CDrawTarget target(block->pixels.data(), block->stride, block->height);
    const Rectangle whole{0, 0, m_width, m_height};
    if (!m_prompt.empty())
        static_cast<void>(DrawAsciiTextWrapped(28, m_height - 88, kPromptFont, 0, m_prompt.c_str(),
                                               m_width - 40, target, whole, 0, kPromptLineHeight, 0));
    int32_t width = 0;
    int32_t rowHeight = 0;
    int32_t ascent = 0;
    if (!MeasureAsciiText(kRowFont, "Aq", width, rowHeight, ascent) || rowHeight <= 0)
        return;
    // m_firstVisible is public, so a negative value is raised to 0 before it becomes an array
    // index.
    int32_t row = std::max(m_firstVisible, 0);
    for (int32_t y = m_listRect.top; y <= m_listRect.bottom && row < m_count; y += rowHeight, ++row)
    {
        const auto index = static_cast<size_t>(row);
        uint16_t hue = m_hues[index] != 0 ? m_hues[index] : kRowHue;
        if (m_hover != 0 || row == m_hoverRow)
            hue = kHoverHue;
        if (m_wideText != 0)
            static_cast<void>(DrawWideTextEllipsisInAsciiFont(
                m_listRect.left, y + ascent, kRowFont, hue, m_wideTexts[index].c_str(), target, m_listRect));
        else
            static_cast<void>(DrawAsciiText(m_listRect.left, y + ascent, kRowFont, hue,
                                            m_texts[index].c_str(), target, m_listRect));
    }
}

bool CPanelChoiceGump::IsPointInside(int32_t x, int32_t y)
{
    return x >= 0 && y >= 0 && x < m_width && y < m_height;
}

// Also returns true when there is no live owner to tell. The reference is taken before the call so
// that it can show afterwards whether the panel survived.
bool CPanelChoiceGump::TellOwner(CGump* child)
{
    if (m_ownerGump == nullptr || !IsLiveObject(m_ownerGump))
        return true;
    const CLiveRef<CGump> self(this);
    m_ownerGump->OnChildChanged(child);
    return IsLiveObject(self);
}

void CPanelChoiceGump::OnMouseDown(int32_t x, int32_t y)
{
    m_dragAnchorX = x;
    m_dragAnchorY = y;
    const CLiveRef<CGump> self(this);
    BringToFront(0);
    if (!IsLiveObject(self))
        return;
    m_press.Press();
    static_cast<void>(TellOwner(this));
}

void CPanelChoiceGump::OnHoverTick()
{
    if (m_press.HoverTick())
        PickAt(m_dragAnchorX, m_dragAnchorY);
}

void CPanelChoiceGump::OnMouseUp(int32_t, int32_t)
{
    static_cast<void>(m_press.Release());
    ReleaseCaptureGump(this);
}

// The rectangle's edges count as inside. The input gets its id, text and picture before the owner
// is told, so the owner finds the new choice in it.
void CPanelChoiceGump::PickAt(int32_t x, int32_t y)
{
    if (x < m_listRect.left || x > m_listRect.right || y < m_listRect.top || y > m_listRect.bottom)
        return;
    const int32_t row = RowAt(y);
    if (row < 0)
        return;
    const auto index = static_cast<size_t>(row);
    if (m_linkedInput != nullptr && IsLiveObject(m_linkedInput))
    {
        m_linkedInput->m_value = static_cast<uint32_t>(m_ids[index]);
        m_linkedInput->SetText(m_texts[index]);
        m_linkedInput->Render();
        if (!TellOwner(m_linkedInput))
            return;
    }
    static_cast<void>(TellOwner(this));
}

void CPanelChoiceGump::OnMouseOver(int32_t x, int32_t y)
{
    ResetCursor(kCursorTypeNormal);
    if (m_hover == 0)
    {
        m_hover = 1;
        Render();
    }
    int32_t hover = -1;
    if (x >= m_listRect.left && x <= m_listRect.right && y >= m_listRect.top && y <= m_listRect.bottom)
        hover = RowAt(y);
    if (hover != m_hoverRow)
    {
        m_hoverRow = hover;
        Render();
    }
}

void CPanelChoiceGump::MouseLeave()
{
    if (m_hover != 0)
    {
        m_hover = 0;
        Render();
    }
    if (m_hoverRow != -1)
    {
        m_hoverRow = -1;
        Render();
    }
    m_press.CancelClick();
}

void CPanelChoiceGump::OnRightMouseUp(int32_t, int32_t)
{
    ReleaseCaptureGump(this);
}

void CPanelChoiceGump::OnThumbMoved(int32_t position, int32_t range, CGump*)
{
    // A track no longer than its thumb has a range of 0: the first row then stays on top.
    int32_t first = range > 0 ? static_cast<int32_t>(int64_t{m_count} * position / range) : 0;
    // With 40 choices, position 50 of range 200 gives row 10. Position 200 gives 40, which the
    // clamp brings back to 39, the last row; an empty list gives 0.
    first = std::clamp(first, 0, std::max(m_count - 1, 0));
    m_firstVisible = first;
    Render();
}
