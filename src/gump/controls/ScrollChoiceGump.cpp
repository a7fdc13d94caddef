/*
 * Draws a framed list with its scroll track into frame 0 and turns presses, wheel turns and thumb
 * moves into picks and scrolling. The arrows and the wheel go through ScrollBy, which also moves
 * the thumb, while a thumb move arrives in OnThumbMoved; both set m_firstVisible and redraw. A
 * press stores its point and a later hover tick picks there, ending either in the linked input or
 * in the pick callback. m_cancelled carries the outcome to the destructor, which reports it in
 * server-list mode. Changes to the rows do not redraw, so the owner calls Render after them.
 */
#include "gump/controls/ScrollChoiceGump.h"

#include "app/CursorState.h"
#include "core/WideString.h"
#include "data/AsciiFont.h"
#include "data/Cliloc.h"
#include "gump/GumpArt.h"
#include "gump/GumpArtHelpers.h"
#include "gump/GumpDrawing.h"
#include "gump/GumpManager.h"
#include "gump/GumpNeeds.h"
#include "gump/controls/ButtonGump.h"
#include "gump/controls/InputControlGump.h"
#include "gump/controls/ThumbGump.h"
#include "gump/controls/UnicodeInputControlGump.h"
#include "render/DrawTarget.h"
#include "render/SpanRoutines.h"

#include <algorithm>

namespace
{

constexpr int32_t kUpArrowArt = 250;
constexpr int32_t kDownArrowArt = 252;
constexpr int32_t kThumbArt = 254;
constexpr int32_t kTrackBottomArt = 255;
constexpr int32_t kTrackMiddleArt = 256;
constexpr int32_t kTrackTopArt = 257;
constexpr int32_t kMarkerArt = 2360;
// One x for each slot of m_markedIds, so both need the same length. All three lie left of the
// server-list text, which starts at 74.
constexpr int32_t kMarkerX[] = {26, 40, 54};
constexpr int32_t kSortByText = 1044580;

// The button callback gets a plain CGump, so the cast leaves null or a gump of another kind alone.
void ScrollUpCallback(CGump* list)
{
    if (auto* const choice = dynamic_cast<CScrollChoiceGump*>(list))
        choice->ScrollBy(-1);
}

void ScrollDownCallback(CGump* list)
{
    if (auto* const choice = dynamic_cast<CScrollChoiceGump*>(list))
        choice->ScrollBy(1);
}

// The art after the given one is used too, so the up arrow takes 250 and 251, and the down arrow
// 252 and 253.
CButtonGump* AddArrow(CGump* list, int32_t x, int32_t y, int32_t art, ButtonCallback callback)
{
    auto* const arrow = new CButtonGump(x, y, 0, CButtonGump::kRepeatWhileHeld, 0, callback, art, art + 1, 0);
    arrow->m_hoverArt = art;
    AddGump(arrow, list);
    return arrow;
}

// The height starts at 0, so art whose size is not filled in counts as having no height.
int32_t ArtHeight(int32_t art)
{
    int32_t width = 0;
    int32_t height = 0;
    GetGumpArtSize(art, width, height);
    return height;
}

} // namespace

// The track fields are set before the thumb and arrows that are placed by them, and the frame is
// made before the closing Render. For a server list of 400 by 300, the first column spans x 74 to
// 250, the second 260 to 310 and the third 320 to 370, all from y 10 to 233, with the track at x
// 381 ending at y 232.
CScrollChoiceGump::CScrollChoiceGump(CGump* owner, int32_t backgroundArt, int32_t x, int32_t y, int32_t width,
                                     int32_t height, CInputControlGump* linkedInput, bool serverListMode,
                                     bool wideText)
    : m_ownerGump(owner), m_linkedInput(linkedInput), m_serverListMode(serverListMode ? 1 : 0),
      m_wideText(wideText ? 1 : 0), m_backgroundArt(backgroundArt)
{
    m_debugName = "scrollchoice gump";
    m_x = m_normalX = x;
    m_y = m_normalY = y;
    SetSize(width, height);
    SetFrameCount(1);
    static_cast<void>(MakeFrame(0, width, height));
    if (serverListMode)
    {
        m_listRect = {74, 10, width - 150, height - 67};
        m_secondColumn = {width - 140, 10, width - 90, height - 67};
        m_thirdColumn = {width - 80, 10, width - 30, height - 67};
    }
    else
        m_listRect = {20, 10, width - 20, height - 30};
    m_trackX = width - 19;
    m_trackTop = 1;
    m_trackEnd = serverListMode ? height - 68 : height - 20;

    // The thumb starts 21 pixels below the track top, leaving room for the up arrow.
    m_thumb = new CThumbGump(m_trackX - 1, m_trackTop + 21, 1, m_trackEnd, this, kThumbArt);
    AddGump(m_thumb, this);
    AddArrow(this, m_trackX - 1, m_trackTop, kUpArrowArt, ScrollUpCallback);
    AddArrow(this, m_trackX - 1, m_trackEnd, kDownArrowArt, ScrollDownCallback);
    if (serverListMode)
    {
        // The caption left of the sort buttons (which the server-list screen adds).
        auto* const caption = new CUnicodeInputControlGump(
            0, height - 40, 0, 160, 30, CUnicodeInputControlGump::kTextMode, 30, 9, 0, false, false, false);
        // White in either pixel format: all 16 bits set for 565, the low 15 bits for 555.
        caption->m_textColour = IsUse565() ? 0xFFFF : 0x7FFF;
        CWideString text;
        GetClilocString(text, kSortByText, true);
        // The view is built from the address of the first character, so an empty string is
        // skipped.
        if (!text.IsEmpty())
            caption->SetText(std::u16string_view(text.CharAt(0), static_cast<size_t>(text.GetLength())));
        caption->Render();
        AddGump(caption, this);
    }
    Render();
}

// The closed callback runs while the list is being destroyed and gets only the flag. It reports a
// cancel unless PickAt cleared m_cancelled on the way to the pick callback.
CScrollChoiceGump::~CScrollChoiceGump()
{
    if (g_modalGump == this)
        g_modalGump = nullptr;
    if (m_serverListMode != 0 && m_closedCallback != nullptr)
        m_closedCallback(m_cancelled != 0);
}

void CScrollChoiceGump::AddChoice(int32_t id, std::string_view text, uint16_t hue, std::string_view second,
                                  std::string_view third)
{
    if (m_count >= kMaxChoices)
        return;
    const auto index = static_cast<size_t>(m_count);
    m_ids[index] = id;
    m_hues[index] = hue;
    m_texts[index] = std::string(text.substr(0, kMaxTextChars));
    m_secondTexts[index] = std::string(second.substr(0, kMaxTextChars));
    m_thirdTexts[index] = std::string(third.substr(0, kMaxTextChars));
    // ClearChoices resets only the count, so a reused record could otherwise still hold the wide
    // text of an earlier row.
    m_wideTexts[index].clear();
    ++m_count;
}

void CScrollChoiceGump::SetWideText(int32_t row, std::u16string_view text)
{
    if (row < 0 || row >= m_count)
        return;
    m_wideTexts[static_cast<size_t>(row)] = std::u16string(text.substr(0, kMaxTextChars));
}

// Empties the texts only; the count, ids and hues stay. ClearChoices is the call that drops the
// rows.
void CScrollChoiceGump::ResetChoices()
{
    for (size_t i = 0; i < static_cast<size_t>(kMaxChoices); ++i)
    {
        m_texts[i].clear();
        m_secondTexts[i].clear();
        m_thirdTexts[i].clear();
        m_wideTexts[i].clear();
    }
}

// Never returns less than 1, because RowAt divides by it.
int32_t CScrollChoiceGump::RowHeight() const
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t ascent = 0;
    if (!MeasureAsciiText(m_rowFont, "Aq", width, height, ascent) || height <= 0)
        return 1;
    return height;
}

// The result is not checked against m_count, so callers must do that. With rows 20 high, a list
// top of 10 and m_firstVisible 2, y = 55 gives 2 + 45 / 20 = 4.
int32_t CScrollChoiceGump::RowAt(int32_t y) const
{
    return m_firstVisible + (y - m_listRect.top) / RowHeight();
}

void CScrollChoiceGump::Render()
{
    PixelBlock* const block = Frame(0);
    if (block == nullptr)
        return;
    std::fill(block->pixels.begin(), block->pixels.end(), uint16_t{0});
    // The frame leaves 20 pixels on the right for the track. In server-list mode it also ends 45
    // pixels early, so at height 300 it stops at 255, above the caption at 260.
    DrawNineSliceRect(0, 0, m_width - 20, m_serverListMode != 0 ? m_height - 45 : m_height, m_backgroundArt,
                      *block, true);
    // The thumb's track: the top cap under the up arrow, the bottom cap ending at the track end, tiles
    // between them.
    const int32_t trackLeft = m_trackX - 1;
    const int32_t topY = ArtHeight(kUpArrowArt);
    // Places the cap's last pixel row on m_trackEnd: an end of 280 and a cap 32 high give 249,
    // covering 249 to 280.
    const int32_t bottomY = m_trackEnd - ArtHeight(kTrackBottomArt) + 1;
    const Rectangle whole{0, 0, m_width, m_height};
    DrawGumpArtToBlock(CopyRowTransparent, kTrackTopArt, whole, trackLeft, topY, *block);
    const int32_t tile = ArtHeight(kTrackMiddleArt);
    // A tile height of 0 would keep the loop below from ever advancing.
    if (tile > 0)
    {
        // This clip ends at the bottom cap, so the last tile is cut there when the gap is not a
        // whole number of tiles.
        const Rectangle track{0, 0, m_width, std::max(bottomY, 0)};
        for (int32_t y = topY + ArtHeight(kTrackTopArt); y < bottomY; y += tile)
            DrawGumpArtToBlock(CopyRowTransparent, kTrackMiddleArt, track, trackLeft, y, *block);
    }
    DrawGumpArtToBlock(CopyRowTransparent, kTrackBottomArt, whole, trackLeft, bottomY, *block);

    const CDrawTarget target(block->pixels.data(), block->stride, block->height);
    if (!m_prompt.empty())
        static_cast<void>(DrawAsciiTextWrapped(28, m_height - 88, 6, 0, m_prompt.c_str(), m_width - 40,
                                               target, whole, 0, 14, 0));
    int32_t width = 0;
    int32_t rowHeight = 0;
    int32_t ascent = 0;
    if (!MeasureAsciiText(m_rowFont, "Aq", width, rowHeight, ascent) || rowHeight <= 0)
        return;
    int32_t row = std::max(m_firstVisible, 0);
    for (int32_t y = m_listRect.top; y <= m_listRect.bottom && row < m_count; y += rowHeight, ++row)
    {
        const auto index = static_cast<size_t>(row);
        // The slot sets both art and place: slot 1 draws art 2361 at x 40. An id held in several
        // slots gets several markers side by side.
        if (m_serverListMode != 0)
            for (size_t mark = 0; mark < m_markedIds.size(); ++mark)
                if (m_ids[index] == m_markedIds[mark])
                    DrawGumpArtToBlock(CopyRowTransparent, kMarkerArt + static_cast<int32_t>(mark), whole,
                                       kMarkerX[mark], y + 10, *block);
        const bool hovered = row == m_hoverRow;
        uint16_t hue = m_hues[index] != 0 ? m_hues[index] : kRowHue;
        if (hovered)
            hue = m_serverListMode != 0 ? kServerHoverHue : kHoverHue;
        if (m_wideText != 0)
            static_cast<void>(DrawWideTextEllipsisInAsciiFont(
                m_listRect.left, y + ascent, m_rowFont, hue, m_wideTexts[index].c_str(), target, m_listRect));
        else
            static_cast<void>(DrawAsciiTextEllipsis(m_listRect.left, y + ascent, m_rowFont, hue,
                                                    m_texts[index].c_str(), target, m_listRect));
        // A row with its own hue shows its second and third texts only while hovered; rows with
        // hue 0 show them all the time.
        if (m_serverListMode != 0 && (hovered || m_hues[index] == 0))
        {
            static_cast<void>(DrawAsciiText(m_secondColumn.left, y + ascent, m_rowFont, hue,
                                            m_secondTexts[index].c_str(), target, m_secondColumn));
            static_cast<void>(DrawAsciiText(m_thirdColumn.left, y + ascent, m_rowFont, hue,
                                            m_thirdTexts[index].c_str(), target, m_thirdColumn));
        }
    }
}

// Stops at both ends: with 40 rows, one step down from row 39 stays at 39 and returns without a
// redraw. The thumb is given the last row as its range, so row 39 of 39 is its far end.
void CScrollChoiceGump::ScrollBy(int32_t rows)
{
    const int32_t last = std::max(m_count - 1, 0);
    const int32_t first = std::clamp(m_firstVisible + rows, 0, last);
    if (first == m_firstVisible)
        return;
    m_firstVisible = first;
    Render();
    if (m_thumb != nullptr)
        m_thumb->SetPosition(m_firstVisible, last);
}

bool CScrollChoiceGump::IsPointInside(int32_t x, int32_t y)
{
    return x >= 0 && y >= 0 && x < m_width && y < m_height;
}

void CScrollChoiceGump::OnMouseDown(int32_t x, int32_t y)
{
    m_dragAnchorX = x;
    m_dragAnchorY = y;
    // BringToFront may end in the list's destruction, so the press is recorded only if the list is
    // still alive.
    const CLiveRef<CGump> self(this);
    BringToFront(0);
    if (!IsLiveObject(self))
        return;
    m_press.Press();
}

void CScrollChoiceGump::OnHoverTick()
{
    if (m_press.HoverTick())
        PickAt(m_dragAnchorX, m_dragAnchorY);
}

void CScrollChoiceGump::OnMouseUp(int32_t, int32_t)
{
    static_cast<void>(m_press.Release());
    ReleaseCaptureGump(this);
}

void CScrollChoiceGump::PickAt(int32_t x, int32_t y)
{
    if (x < m_listRect.left || x > m_listRect.right || y < m_listRect.top || y > m_listRect.bottom)
        return;
    const int32_t row = RowAt(y);
    if (row < 0 || row >= m_count)
        return;
    const auto index = static_cast<size_t>(row);
    // With a linked input the pick callback is not used. The owner hears of the input after it is
    // filled and may destroy the list in that call, so Destroy runs only on a list that is still
    // alive.
    if (m_linkedInput != nullptr && IsLiveObject(m_linkedInput))
    {
        m_linkedInput->m_value = static_cast<uint32_t>(m_ids[index]);
        m_linkedInput->SetText(m_texts[index]);
        m_linkedInput->Render();
        const CLiveRef<CGump> self(this);
        if (m_ownerGump != nullptr && IsLiveObject(m_ownerGump))
            m_ownerGump->OnChildChanged(m_linkedInput);
        if (IsLiveObject(self))
            Destroy(1);
        return;
    }
    // Cleared before the callback, because the callback may destroy the list and the destructor
    // reads this flag.
    m_cancelled = 0;
    // The picker may destroy this list with its owner; the id and text are copied first.
    const int32_t id = m_ids[index];
    const std::string text = m_texts[index];
    if (m_pickCallback != nullptr)
        m_pickCallback(id, text);
}

void CScrollChoiceGump::OnMouseOver(int32_t x, int32_t y)
{
    ResetCursor(kCursorTypeNormal);
    // In server-list mode the hover area reaches across all three columns.
    const int32_t right = m_serverListMode != 0 ? m_thirdColumn.right : m_listRect.right;
    int32_t hover = -1;
    if (x >= m_listRect.left && x <= right && y >= m_listRect.top && y <= m_listRect.bottom)
    {
        hover = RowAt(y);
        // A list with few rows leaves blank space inside the rectangle, where RowAt gives a row
        // past the end.
        if (hover >= m_count)
            hover = -1;
    }
    if (hover != m_hoverRow)
    {
        m_hoverRow = hover;
        Render();
    }
}

void CScrollChoiceGump::MouseLeave()
{
    if (m_hoverRow != -1)
    {
        m_hoverRow = -1;
        Render();
    }
    m_press.CancelClick();
}

void CScrollChoiceGump::OnThumbMoved(int32_t position, int32_t range, CGump*)
{
    // The product is made in 64 bits to avoid overflow. With 40 rows, position 50 of range 200
    // gives row 10; position 200 gives 40, which the clamp lowers to 39.
    int32_t first = range > 0 ? static_cast<int32_t>(int64_t{m_count} * position / range) : 0;
    first = std::clamp(first, 0, std::max(m_count - 1, 0));
    m_firstVisible = first;
    Render();
}

// Only the sign of delta counts, so each wheel event moves one row however large it is.
void CScrollChoiceGump::OnMouseWheel(int32_t, int32_t, int32_t delta)
{
    if (delta > 0)
        ScrollBy(-1);
    else if (delta < 0)
        ScrollBy(1);
}

void CScrollChoiceGump::OnRightMouseUp(int32_t, int32_t)
{
    if (m_closeOnRightClick == 0)
        return;
    ReleaseCaptureGump(this);
    // An earlier pick may have set this to 0 while the list stayed open, so it is set again before
    // the destructor reports it.
    m_cancelled = 1;
    Destroy(1);
}
