/*
 * Implements two drop-down lists that fill an input field with the chosen row's id and text. Rows
 * should be added before the first render, because AddRow grows the size and the picture is made
 * once at the size of that moment. Captured mouse moves set m_selection, which the plain list
 * counts from the first visible row and CListBoxRowGump counts from row 0. The plain list picks on
 * release, the row list on press; both go through HandToOwner and then destroy themselves.
 */
#include "gump/controls/ListBoxControlGump.h"

#include "data/AsciiFont.h"
#include "gump/GumpArt.h"
#include "gump/GumpArtHelpers.h"
#include "gump/GumpDrawing.h"
#include "gump/GumpInput.h"
#include "gump/GumpManager.h"
#include "gump/controls/InputControlGump.h"
#include "platform/Backend.h"
#include "render/DrawTarget.h"
#include "render/SpanRoutines.h"
#include "windows/character/ScrollBackground.h"

#include <algorithm>
#include <cstring>

namespace
{

constexpr int32_t kSelectionBarArt = 5109;
constexpr int32_t kUpMarkArt = 2435;
constexpr int32_t kDownMarkArt = 2437;
constexpr int32_t kMiddleArtCount = 3;

// A three-piece bar (left cap, repeated middle, right cap) across [x, x + width) at y.
void DrawBarAt(int32_t baseArt, int32_t x, int32_t y, int32_t width, PixelBlock& block)
{
    const int32_t left = GumpArtWidth(baseArt);
    const int32_t middle = GumpArtWidth(baseArt + 1);
    const int32_t right = GumpArtWidth(baseArt + 2);
    // A middle piece without width would never advance the loop below.
    if (left <= 0 || middle <= 0 || right <= 0 || width <= 0)
        return;
    const Rectangle clip = IntersectRect({x, y, x + width, block.height}, {0, 0, block.width, block.height});
    DrawGumpArtToBlock(CopyRowTransparent, baseArt, clip, x, y, block);
    // The middle repeats and is cut where the right cap starts: with caps of 10, a middle of 30
    // and a width of 100, pieces start at 10, 40 and 70, the last cut at 90.
    for (int32_t at = x + left; at < x + width - right; at += middle)
        DrawGumpArtToBlock(CopyRowTransparent, baseArt + 1,
                           {clip.left, clip.top, x + width - right, clip.bottom}, at, y, block);
    DrawGumpArtToBlock(CopyRowTransparent, baseArt + 2, clip, x + width - right, y, block);
}

} // namespace

// Starts with only the top and bottom art as height; AddRow adds the space for the rows.
CListBoxControlGump::CListBoxControlGump(int32_t x, int32_t y, int32_t artBase, int32_t, int32_t,
                                         uint16_t font, uint16_t hue, int32_t visibleRows)
    : CListBoxControlGump(PlainListTag{}, x, y, artBase, GumpArtWidth(artBase),
                          GumpArtHeight(artBase) + GumpArtHeight(artBase + 4), font, hue, visibleRows)
{
}

CListBoxControlGump::CListBoxControlGump(PlainListTag, int32_t x, int32_t y, int32_t artBase, int32_t width,
                                         int32_t height, uint16_t font, uint16_t hue, int32_t visibleRows)
    : m_visibleRows(visibleRows & 0xFF), m_font(font), m_hue(hue)
{
    m_debugName = "ListBoxControl gump";
    m_x = m_normalX = x;
    m_y = m_normalY = y;
    m_artId = artBase;
    m_scrolling = m_visibleRows != 0 ? 1 : 0;
    SetFrameCount(1);
    SetSize(width, height);
    m_visible = 0;
}

void CListBoxControlGump::AddRow(int32_t id, const char* name)
{
    // Rows beyond the fixed arrays are dropped silently.
    if (m_rowCount >= kMaxRows)
        return;
    const auto row = static_cast<size_t>(m_rowCount);
    m_rowIds[row] = id;
    std::array<char, kNameBytes>& stored = m_rowNames[row];
    stored.fill('\0');
    // strncpy adds no terminator when the name fills its limit; the zero fill and the spare last
    // byte ensure one.
    if (name != nullptr)
        std::strncpy(stored.data(), name, kNameBytes - 1);
    ++m_rowCount;
    // A scrolling list stops growing at its visible rows: with 8 visible and 20 added, the height
    // grows 8 times.
    if (m_scrolling == 0 || m_rowCount <= m_visibleRows)
        m_height += kRowHeight;
    if (m_y < 0)
        m_y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t ascent = 0;
    if (MeasureAsciiText(m_font, stored.data(), width, height, ascent) && width > m_width - 12)
    {
        // The list widens around its centre.
        const int32_t wider = width + 12;
        // Must use the old width, so it comes before the assignment: a name of 120 in a list of
        // 100 gives a width of 132 and moves the list 16 to the left.
        m_x -= (wider - m_width) / 2;
        m_width = wider;
    }
}

PixelBlock* CListBoxControlGump::PictureForRender()
{
    PixelBlock* block = Frame(0);
    // An existing picture is reused at its old size, even if AddRow has since changed the list's
    // width or height.
    if (block == nullptr || block->pixels.empty())
        block = &MakeFrame(0, m_width, m_height);
    return block;
}

int32_t CListBoxControlGump::NameAscent(int32_t row) const
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t ascent = 0;
    // A name that cannot be measured counts as ascent 0, so only its row's position places it.
    if (!MeasureAsciiText(m_font, m_rowNames[static_cast<size_t>(row)].data(), width, height, ascent))
        return 0;
    return ascent;
}

// Ignores the row argument and repaints everything, since a change of selection or scroll moves
// the bar or the names.
void CListBoxControlGump::Render(int32_t)
{
    PixelBlock* const block = PictureForRender();
    std::fill(block->pixels.begin(), block->pixels.end(), uint16_t{0});
    const int32_t artBase = m_artId;
    const int32_t top = GumpArtHeight(artBase);
    const int32_t bottom = GumpArtHeight(artBase + 4);
    const int32_t middleWidth = GumpArtWidth(artBase + 1);
    // Centres on the middle art when the picture is wider: a picture of 132 over art of 120 gives
    // an offset of 6 and text at 12.
    const int32_t offset = middleWidth < block->width ? (block->width - middleWidth) / 2 : 0;
    const int32_t textLeft = offset + 6;
    DrawScrollBackground(artBase, kMiddleArtCount, *block, 0, 0);
    // Background, selection bar and names are drawn in this order so the names stay on top.
    if (m_selection >= 0)
        DrawBarAt(kSelectionBarArt, textLeft, top + kRowHeight * m_selection, block->width - 2 * textLeft,
                  *block);

    const CDrawTarget target(block->pixels.data(), block->stride, block->height);
    const Rectangle clip{textLeft, top, block->width - 6, block->height - bottom};
    const int32_t first = m_scrolling != 0 ? m_firstVisible : 0;
    // With 20 rows, 8 visible and the first at 3, this draws rows 3 to 10, row 3 at the top; the
    // minimum stops a short list at its last row.
    const int32_t last = m_scrolling != 0 ? std::min(m_rowCount, m_firstVisible + m_visibleRows) : m_rowCount;
    for (int32_t row = first; row < last; ++row)
        static_cast<void>(
            DrawAsciiTextEllipsis(textLeft, top + kRowHeight * (row - first) + NameAscent(row) + 1, m_font,
                                  m_hue, m_rowNames[static_cast<size_t>(row)].data(), target, clip));
    if (m_scrolling == 0)
        return;
    const Rectangle whole{0, 0, block->width, block->height};
    // The marks appear only on a side that still has hidden rows.
    if (m_firstVisible > 0)
        DrawGumpArtToBlock(CopyRowTransparent, kUpMarkArt, whole,
                           block->width - 12 - GumpArtWidth(kUpMarkArt), top, *block);
    if (m_firstVisible + m_visibleRows < m_rowCount)
        DrawGumpArtToBlock(CopyRowTransparent, kDownMarkArt, whole,
                           block->width - 12 - GumpArtWidth(kDownMarkArt),
                           block->height - bottom - GumpArtHeight(kDownMarkArt), *block);
}

void CListBoxControlGump::Draw(const Rectangle& clip)
{
    DrawOwnPixels(*this, clip);
}

bool CListBoxControlGump::IsPointInside(int32_t x, int32_t y)
{
    return IsPointInOwnPixels(*this, x, y);
}

void CListBoxControlGump::HandToOwner(int32_t row)
{
    CInputControlGump* const owner = m_owner;
    // The field may be gone while its list is open; the choice is then dropped.
    if (!IsLiveObject(owner))
        return;
    // The field gets its value, text and picture before its parent is told, because the parent
    // reads the field in that call.
    owner->m_value = static_cast<uint32_t>(m_rowIds[static_cast<size_t>(row)]);
    owner->SetText(m_rowNames[static_cast<size_t>(row)].data());
    owner->Render();
    if (IsLiveObject(owner->m_parent))
        owner->m_parent->OnChildChanged(owner);
}

void CListBoxControlGump::HandleCapturedMouseMove(int32_t x, int32_t y)
{
    const int32_t top = GumpArtHeight(m_artId);
    const int32_t bottom = GumpArtHeight(m_artId + 4);
    // The top and bottom art are not rows and give -1. The index is relative to the first visible
    // row, so users of it add m_firstVisible.
    m_selection = x >= 0 && x < m_width && y >= top && y < m_height - bottom ? (y - top) / kRowHeight : -1;
    Render(-1);
}

void CListBoxControlGump::OnMouseUp(int32_t, int32_t)
{
    ReleaseCaptureGump(this);
    const int32_t row = m_selection + m_firstVisible;
    // The selection is tested by itself because -1 plus a scrolled first row would look like a
    // valid row: -1 + 3 is row 2.
    if (m_selection >= 0 && row < m_rowCount)
        HandToOwner(row);
    // The list goes whether or not a row was under the pointer.
    Destroy(0);
}

void CListBoxControlGump::OnMouseWheel(int32_t, int32_t, int32_t delta)
{
    // A positive delta scrolls towards the start. With 20 rows, 8 visible and the first at 11, a
    // delta of -3 asks for 14 and gets 12. The limit of 0 comes last, as fewer rows than visible
    // ones make the other limit negative.
    const int32_t first = std::min(m_firstVisible - delta, m_rowCount - m_visibleRows);
    m_firstVisible = std::max(first, 0);
    Render(-1);
    SetCaptureGump(this);
}

void CListBoxControlGump::OnHoverTick()
{
    if (m_scrolling == 0)
        return;
    // The tick carries no position, so the pointer is read from the platform and converted to list
    // coordinates.
    const platform::Point mouse = platform::Backend().Input().MousePosition();
    int32_t x = mouse.x;
    int32_t y = mouse.y;
    ScreenToGump(this, x, y);
    const int32_t before = m_firstVisible;
    // A pointer above or below the list scrolls one row per tick until the first or last row
    // shows.
    if (y < 0 && m_firstVisible > 0)
        --m_firstVisible;
    else if (y > m_height && m_firstVisible + m_visibleRows < m_rowCount)
        ++m_firstVisible;
    if (m_firstVisible != before)
        Render(-1);
}

CListBoxRowGump::CListBoxRowGump(int32_t x, int32_t y, int32_t artBase, int32_t width, int32_t height,
                                 int32_t, uint16_t font, uint16_t hue, int32_t visibleRows)
    : CListBoxControlGump(PlainListTag{}, x, y, artBase, width, height, font, hue, visibleRows)
{
}

void CListBoxRowGump::Render(int32_t row)
{
    PixelBlock* const block = PictureForRender();
    const CDrawTarget target(block->pixels.data(), block->stride, block->height);
    const Rectangle clip{0, 0, block->width, block->height};
    // A negative row repaints the bar and all names in the plain hue, without marking the
    // selection; rows outside the picture fall to the clip.
    if (row < 0)
    {
        std::fill(block->pixels.begin(), block->pixels.end(), uint16_t{0});
        DrawThreePieceBar(m_artId, *block);
        for (int32_t i = 0; i < m_rowCount; ++i)
            static_cast<void>(DrawAsciiTextEllipsis(0, kRowHeight * (i - m_firstVisible) + NameAscent(i) + 1,
                                                    m_font, m_hue, m_rowNames[static_cast<size_t>(i)].data(),
                                                    target, clip));
        return;
    }
    if (row >= m_rowCount)
        return;
    // A single row is drawn over its old text without clearing, so only the hue changes. It
    // depends on m_selection, which must be updated before this call.
    const uint16_t hue = row == m_selection ? kMarkedHue : m_hue;
    static_cast<void>(DrawAsciiTextEllipsis(0, kRowHeight * (row - m_firstVisible) + NameAscent(row) + 1,
                                            m_font, hue, m_rowNames[static_cast<size_t>(row)].data(), target,
                                            clip));
}

void CListBoxRowGump::HandleCapturedMouseMove(int32_t x, int32_t y)
{
    const int32_t old = m_selection;
    if (x >= 0 && x < m_width && y >= 0 && y < m_height && m_rowCount > 0)
    {
        // Space below the last name selects the last row: with 5 rows and no scroll, a pointer at
        // row position 7 gives 4.
        m_selection = std::min(m_firstVisible + y / kRowHeight, m_rowCount - 1);
        if (m_selection == old)
            return;
        // The selection has already moved, so the old row is redrawn in the plain hue before the
        // new one is marked.
        if (old >= 0)
            Render(old);
        Render(m_selection);
        return;
    }
    m_selection = -1;
    if (old >= 0)
        Render(old);
}

void CListBoxRowGump::OnMouseDown(int32_t, int32_t)
{
    ReleaseCaptureGump(this);
    // Choosing the id the field already holds skips the hand-over, so the parent is not told of a
    // change. The owner's liveness is tested before its value is read.
    if (m_selection >= 0 && IsLiveObject(m_owner) &&
        static_cast<uint32_t>(m_rowIds[static_cast<size_t>(m_selection)]) != m_owner->m_value)
        HandToOwner(m_selection);
    Destroy(0);
}

void CListBoxRowGump::OnMouseWheel(int32_t, int32_t, int32_t)
{
    // The wheel does not scroll this list; it only takes the mouse capture again.
    SetCaptureGump(this);
}
