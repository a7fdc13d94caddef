#pragma once

#include "gump/Gump.h"

#include <array>
#include <cstdint>

// The colour grid embedded in the character-creation windows: cells of fixed hue ranges or lists chosen by
// a kind number, one cell marked. A press picks the cell under it (the owner is told, the grid hides); the
// pointer over it previews the cell (the owner is told too, after the repaint).
class CHueControl : public CGump
{
public:
    static constexpr int32_t kMaxRows = 50;
    static constexpr int32_t kMaxColumns = 100;

    CHueControl(int32_t x, int32_t y, int32_t width, int32_t height, int32_t kind, CGump* owner,
                int32_t backgroundArt, bool randomStart);

    void RenderSwatches();
    void PickAt(int32_t x, int32_t y);
    void PreviewAt(int32_t x, int32_t y);

    void Draw(const Rectangle& clip) override;
    [[nodiscard]] bool IsPointInside(int32_t x, int32_t y) override;
    void OnMouseDown(int32_t x, int32_t y) override;
    void OnMouseUp(int32_t x, int32_t y) override;
    void OnRightMouseUp(int32_t x, int32_t y) override;
    void OnMouseOver(int32_t x, int32_t y) override;
    [[nodiscard]] GumpKindSet Kinds() const override { return CGump::Kinds() | KindSet(GumpKind::HueGump); }

    [[nodiscard]] uint16_t SelectedHue() const { return m_selectedHue; }
    [[nodiscard]] int32_t Kind() const { return m_kind; }
    [[nodiscard]] int32_t Rows() const { return m_rows; }
    [[nodiscard]] int32_t Columns() const { return m_columns; }
    [[nodiscard]] int32_t CellWidth() const { return m_cellWidth; }
    [[nodiscard]] int32_t CellHeight() const { return m_cellHeight; }
    [[nodiscard]] int32_t MarginX() const { return m_marginX; }
    [[nodiscard]] int32_t MarginY() const { return m_marginY; }
    [[nodiscard]] uint16_t Cell(int32_t row, int32_t column) const
    {
        return m_cells[static_cast<size_t>(row)][static_cast<size_t>(column)];
    }

private:
    void FillGrid();
    void SelectAt(int32_t x, int32_t y);
    // False when the owner went in the call.
    bool TellOwner();

    int32_t m_marginX = 0;
    int32_t m_marginY = 0;
    int32_t m_gridWidth = 0;
    int32_t m_gridHeight = 0;
    int32_t m_selectedRow = 0;
    int32_t m_selectedColumn = 0;
    uint16_t m_selectedHue = 0;
    int32_t m_rows = 0;
    int32_t m_columns = 0;
    int32_t m_cellWidth = 0;
    int32_t m_cellHeight = 0;
    uint16_t m_lowest = 0;
    uint16_t m_highest = 0;
    int32_t m_kind = 0;
    CLiveRef<CGump> m_ownerGump;
    int32_t m_backgroundArt = 0;
    std::array<std::array<uint16_t, kMaxColumns>, kMaxRows> m_cells{};
};
