#pragma once

#include "gump/Gump.h"

#include <array>
#include <cstdint>

class CInputControlGump;

// The pop-up choice list that fills in a choice field: the owner window opens it from OpenChoiceList,
// adds its rows, links it to the field and shows it with the mouse captured. Moving the mouse marks a row;
// the next button action writes the row's id and name into the field, tells the field's parent and closes
// the list. This is the framed list (picks on release); CListBoxRowGump is the plain drop-down.
class CListBoxControlGump : public CGump
{
public:
    static constexpr int32_t kMaxRows = 150;
    static constexpr size_t kNameBytes = 41;
    static constexpr int32_t kRowHeight = 14;

    CListBoxControlGump(int32_t x, int32_t y, int32_t artBase, int32_t unused1, int32_t unused2,
                        uint16_t font, uint16_t hue, int32_t visibleRows);

    // Rows are added before the first Render; the 151st is ignored and a name is cut to 40 characters.
    void AddRow(int32_t id, const char* name);
    // -1 draws everything again; a row index draws that row (the plain list).
    virtual void Render(int32_t row);

    void Draw(const Rectangle& clip) override;
    [[nodiscard]] bool IsPointInside(int32_t x, int32_t y) override;
    void OnMouseUp(int32_t x, int32_t y) override;
    void OnMouseWheel(int32_t x, int32_t y, int32_t delta) override;
    void HandleCapturedMouseMove(int32_t x, int32_t y) override;
    void OnHoverTick() override;
    [[nodiscard]] GumpKindSet Kinds() const override
    {
        return CGump::Kinds() | KindSet(GumpKind::ListBoxControl);
    }

    CInputControlGump* m_owner = nullptr;
    int32_t m_scrolling = 0;
    int32_t m_rowCount = 0;
    int32_t m_selection = -1;
    int32_t m_visibleRows = 0;
    int32_t m_firstVisible = 0;
    std::array<int32_t, kMaxRows> m_rowIds{};
    std::array<std::array<char, kNameBytes>, kMaxRows> m_rowNames{};
    uint16_t m_font = 0;
    uint16_t m_hue = 0;

protected:
    struct PlainListTag
    {
    };
    CListBoxControlGump(PlainListTag, int32_t x, int32_t y, int32_t artBase, int32_t width, int32_t height,
                        uint16_t font, uint16_t hue, int32_t visibleRows);

    // The row's id and name into the owner, its picture drawn again and its parent told.
    void HandToOwner(int32_t row);
    // Frame 0 at the list's current size, made at the first Render.
    PixelBlock* PictureForRender();
    // The name's ascent in the list's font (0 for an absent font).
    [[nodiscard]] int32_t NameAscent(int32_t row) const;
};

// The plain drop-down list of the creation windows: a bar background, the marked row in hue 33; it picks
// on press.
class CListBoxRowGump : public CListBoxControlGump
{
public:
    static constexpr uint16_t kMarkedHue = 33;

    CListBoxRowGump(int32_t x, int32_t y, int32_t artBase, int32_t width, int32_t height, int32_t unused,
                    uint16_t font, uint16_t hue, int32_t visibleRows);

    void Render(int32_t row) override;
    void OnMouseDown(int32_t x, int32_t y) override;
    void OnMouseUp(int32_t, int32_t) override {}
    void OnMouseWheel(int32_t x, int32_t y, int32_t delta) override;
    void HandleCapturedMouseMove(int32_t x, int32_t y) override;
    void OnHoverTick() override {}
};
