/*
 * Fills a grid of hue numbers, paints it once into frame 0 and turns pointer positions into a
 * selected cell; Draw only copies the finished picture. Press and hover both go through SelectAt
 * and TellOwner, but in a different order around the repaint. The owner may destroy the control
 * while it is being told, so code that runs after TellOwner must heed its result before touching a
 * member.
 */
#include "gump/controls/HueControl.h"

#include "app/ClientState.h"
#include "gump/GumpArtHelpers.h"
#include "gump/GumpDrawing.h"
#include "gump/GumpManager.h"
#include "render/SpanRoutines.h"

#include <algorithm>

namespace
{

constexpr std::array<uint16_t, 32> kElfSkinHues = {
    1245, 1899, 2100, 1071, 588, 589, 590, 190, 1190, 864, 884, 870, 999,  989, 850,  2306,
    1900, 899,  1400, 1000, 883, 904, 900, 885, 1342, 896, 897, 898, 1898, 996, 1308, 997};
// Read row by row as 9 rows of 6, so the length must match the counts FillGrid passes. 901, 902
// and 903 occur twice and fill two cells each.
constexpr std::array<uint16_t, 54> kElfHairHues = {
    51,  52,  53,  54,  55,  56,  256, 1719, 518, 528, 619, 706, 712,  483, 568, 872, 1436, 2130,
    141, 142, 143, 144, 145, 344, 345, 346,  347, 348, 349, 444, 1828, 87,  295, 302, 498,  592,
    796, 797, 798, 799, 800, 801, 802, 803,  804, 805, 901, 902, 903,  904, 905, 901, 902,  903};
constexpr uint16_t kElfSkinStartHue = 904;
constexpr uint16_t kMarkColour = 0x7FFF;

// Moves the upper ten bits up by one and keeps the low five, which leaves the lowest green bit 0:
// 0x7FFF becomes 0xFFDF.
uint16_t To565(const uint16_t p)
{
    return static_cast<uint16_t>((p & 0xFFE0) << 1 | (p & 0x1F));
}

} // namespace

CHueControl::CHueControl(const int32_t x, const int32_t y, const int32_t width, const int32_t height,
                         const int32_t kind, CGump* owner, const int32_t backgroundArt,
                         const bool randomStart)
    : m_kind(kind), m_ownerGump(owner), m_backgroundArt(backgroundArt)
{
    m_debugName = "hue control";
    m_artId = 2310;
    m_x = x;
    m_y = y;
    // Must come before the cell sizes, which divide by the row and column counts set here.
    FillGrid();
    const int32_t w = std::max(width, 1);
    const int32_t h = std::max(height, 1);
    // Whole pixels per cell, with the remainder split as margins: a width of 100 over 6 columns
    // gives cells of 16 and a left margin of 2. The minimum of 1 keeps SelectAt from dividing by
    // zero.
    m_cellWidth = std::max(w / m_columns, 1);
    m_cellHeight = std::max(h / m_rows, 1);
    m_marginX = (w % m_columns) / 2;
    m_marginY = std::max((h - m_rows * m_cellHeight) / 2, 0);
    m_gridWidth = m_columns * m_cellWidth;
    m_gridHeight = m_rows * m_cellHeight;
    if (randomStart)
    {
        m_selectedRow = static_cast<int32_t>(RandomBelow(static_cast<uint32_t>(m_rows)));
        m_selectedColumn = static_cast<int32_t>(RandomBelow(static_cast<uint32_t>(m_columns)));
        m_selectedHue = Cell(m_selectedRow, m_selectedColumn);
    }
    else
        m_selectedHue = kind == 6 ? kElfSkinStartHue : Cell(0, 0);
    SetSize(w, h);
    SetFrameCount(1);
    MakeFrame(0, w, h);
    RenderSwatches();
}

void CHueControl::FillGrid()
{
    const auto fromList = [this](const auto& list, int32_t rows, int32_t columns)
    {
        m_rows = rows;
        m_columns = columns;
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < columns; ++c)
                m_cells[static_cast<size_t>(r)][static_cast<size_t>(c)] =
                    list[static_cast<size_t>(r * columns + c)];
    };
    switch (m_kind)
    {
    case 1:
    case 2:
        m_rows = 8;
        m_columns = 6;
        // Hues run down each column, 8 to a column: row 2, column 3 holds 1101 + 2 + 24 = 1127.
        for (int32_t r = 0; r < m_rows; ++r)
            for (int32_t c = 0; c < m_columns; ++c)
                m_cells[static_cast<size_t>(r)][static_cast<size_t>(c)] =
                    static_cast<uint16_t>(1101 + r + 8 * c);
        break;
    case 3:
    case 4:
    case 5:
    {
        static constexpr std::array<int32_t, 4> kBases = {200, 400, 800, 101};
        m_rows = 50;
        m_columns = 20;
        for (int32_t r = 0; r < m_rows; ++r)
            for (int32_t c = 0; c < m_columns; ++c)
            {
                // Four hue ranges are interleaved by row, and every fourth row steps its range by
                // one: row 6, column 2 gives 800 + 1 + 1 + 10 = 812. A column advances by only 5,
                // so hues repeat: row 0, column 1 and row 20, column 0 are both 206.
                const int32_t value = kBases[static_cast<size_t>(r % 4)] + r / 4 + 1 + 5 * c;
                m_cells[static_cast<size_t>(r)][static_cast<size_t>(c)] =
                    static_cast<uint16_t>(std::min(value, 1001));
            }
        break;
    }
    case 6:
        fromList(kElfSkinHues, 8, 4);
        break;
    case 7:
        fromList(kElfHairHues, 9, 6);
        break;
    default:
        m_rows = 8;
        m_columns = 8;
        // The cap makes the whole last column 1057, since its first cell already reaches 1001 +
        // 56.
        for (int32_t r = 0; r < m_rows; ++r)
            for (int32_t c = 0; c < m_columns; ++c)
                m_cells[static_cast<size_t>(r)][static_cast<size_t>(c)] =
                    static_cast<uint16_t>(std::min(1001 + r + 8 * c, 1057));
        break;
    }
    // Starts at the opposite extremes so the first cell replaces both. Only the cells in use are
    // scanned; the unused rest of the array is 0 and would spoil the minimum.
    m_lowest = 0xFFFF;
    m_highest = 0;
    for (int32_t r = 0; r < m_rows; ++r)
        for (int32_t c = 0; c < m_columns; ++c)
        {
            m_lowest = std::min(m_lowest, Cell(r, c));
            m_highest = std::max(m_highest, Cell(r, c));
        }
}

void CHueControl::RenderSwatches()
{
    PixelBlock* const block = Frame(0);
    if (block == nullptr)
        return;
    std::fill(block->pixels.begin(), block->pixels.end(), uint16_t{0});
    TileGumpArt(m_backgroundArt, *block);
    const bool use565 = IsUse565();
    for (int32_t r = 0; r < m_rows; ++r)
        for (int32_t c = 0; c < m_columns; ++c)
        {
            const uint16_t colour = HueRamp(Cell(r, c))[16];
            const uint16_t pixel = use565 ? To565(colour) : colour;
            const int32_t left = m_marginX + c * m_cellWidth;
            const int32_t top = m_marginY + r * m_cellHeight;
            // The limits cut off cells outside the picture: 50 rows in a height of 30 still get
            // one pixel each, and the last 20 are not painted.
            for (int32_t y = top; y < top + m_cellHeight && y < block->height; ++y)
                for (int32_t x = left; x < left + m_cellWidth && x < block->width; ++x)
                    block->Row(y)[x] = pixel;
        }
    // The mark is one pixel near the middle of the cell: margin 2, column 1 and width 16 give 2 +
    // 16 + 8 - 1 = 25. With cells one pixel wide and no margin this can be -1, hence the bounds
    // test.
    const int32_t markX = m_marginX + m_selectedColumn * m_cellWidth + m_cellWidth / 2 - 1;
    const int32_t markY = m_marginY + m_selectedRow * m_cellHeight + m_cellHeight / 2;
    if (block->Contains(markX, markY))
        block->Row(markY)[markX] = kMarkColour;
}

void CHueControl::SelectAt(const int32_t x, const int32_t y)
{
    // A point in a margin or outside the grid selects the nearest edge cell, so the indices stay
    // valid for Cell.
    m_selectedRow = std::clamp((y - m_marginY) / m_cellHeight, 0, m_rows - 1);
    m_selectedColumn = std::clamp((x - m_marginX) / m_cellWidth, 0, m_columns - 1);
    m_selectedHue = Cell(m_selectedRow, m_selectedColumn);
}

bool CHueControl::TellOwner()
{
    CGump* const owner = m_ownerGump.Get();
    if (owner == nullptr)
        return true;
    // The reference is taken before the call because the owner may delete this control in it.
    // Afterwards only the local reference is asked, and the result says whether the control still
    // lives.
    const CLiveRef<CGump> self(this);
    owner->OnChildChanged(this);
    return IsLiveObject(self);
}

void CHueControl::PickAt(const int32_t x, const int32_t y)
{
    SelectAt(x, y);
    if (!TellOwner())
        return;
    m_visible = 0;
    RenderSwatches();
}

void CHueControl::PreviewAt(const int32_t x, const int32_t y)
{
    SelectAt(x, y);
    // Repainting comes first, so nothing of the control is touched after the owner was told and
    // the result can be dropped.
    RenderSwatches();
    (void)TellOwner();
}

void CHueControl::Draw(const Rectangle& clip)
{
    if (m_visible != 0)
        DrawOwnPixels(*this, clip);
}

bool CHueControl::IsPointInside(const int32_t x, const int32_t y)
{
    // Tests the plain rectangle, so margins count as inside; a hidden grid takes no pointer.
    return m_visible != 0 && x >= 0 && y >= 0 && x < m_width && y < m_height;
}

void CHueControl::OnMouseDown(const int32_t x, const int32_t y)
{
    PickAt(x, y);
}

void CHueControl::OnMouseUp(int32_t, int32_t)
{
    ReleaseCaptureGump(this);
}

void CHueControl::OnRightMouseUp(int32_t, int32_t)
{
    ReleaseCaptureGump(this);
}

void CHueControl::OnMouseOver(const int32_t x, const int32_t y)
{
    PreviewAt(x, y);
}
