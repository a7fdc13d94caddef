#pragma once

#include "gump/Gump.h"

#include <array>
#include <cstdint>

// The four thin frame strips around the game area while the window may be resized (top, bottom, left,
// right), tiled from gump art 2700 (top and bottom) and 2701 (the sides). Dragging one moves the game area
// inside the window.
class CGameAreaEdgeGump final : public CGump
{
public:
    static constexpr int32_t kTop = 0;
    static constexpr int32_t kBottom = 1;
    static constexpr int32_t kLeft = 2;
    static constexpr int32_t kRight = 3;
    static constexpr int32_t kHorizontalArt = 2700;
    static constexpr int32_t kVerticalArt = 2701;

    explicit CGameAreaEdgeGump(int32_t kind);
    ~CGameAreaEdgeGump() override;

    [[nodiscard]] GumpKindSet Kinds() const override;
    [[nodiscard]] bool IsGameAreaRelative() const override { return true; }
    [[nodiscard]] bool IsDisposable() const override { return false; }

    // Places and sizes the strip around the game area and fills it with its art.
    void Layout(int32_t kind);

    void OnMouseDown(int32_t x, int32_t y) override;
    void OnMouseUp(int32_t x, int32_t y) override;
    void OnRightMouseDown(int32_t x, int32_t y) override;
    void HandleCapturedMouseMove(int32_t x, int32_t y) override;

    [[nodiscard]] int32_t Kind() const { return m_kind; }

private:
    int32_t m_kind = 0;
    int32_t m_grabX = 0;
    int32_t m_grabY = 0;
    bool m_dragging = false;
};

// The four strips (null where none).
extern std::array<CGameAreaEdgeGump*, 4> g_gameAreaEdges;
void CreateGameAreaEdgeGumps();
// After a change of the game area's size.
void LayoutGameAreaEdges();
