#pragma once

#include "gump/Gump.h"

#include <cstdint>

// The quest arrow: one picture over the game area that points from the player toward a map position in one
// of eight directions, sits beside that position's screen point and stays inside the game area. Every 11th
// update draws it in the highlight hue, so it flashes. A click tells the server which button was used.
class CPointerGump final : public CGump
{
public:
    // Direction i shows art kArrowArt + i; every style shares this base.
    static constexpr int32_t kArrowArt = 4500;
    static constexpr uint16_t kFlashHue = 34;
    static constexpr int32_t kFlashUpdates = 10;

    CPointerGump(int32_t targetX, int32_t targetY, int32_t style);
    ~CPointerGump() override;

    void Draw(const Rectangle& clip) override;
    void OnMouseUp(int32_t x, int32_t y) override;
    void OnRightMouseUp(int32_t x, int32_t y) override;
    void Update() override;
    [[nodiscard]] bool IsDisposable() const override { return false; }
    [[nodiscard]] GumpKindSet Kinds() const override { return KindSet(GumpKind::PointerGump); }

    void SetTarget(int32_t x, int32_t y)
    {
        m_targetX = x;
        m_targetY = y;
    }
    [[nodiscard]] int32_t TargetX() const { return m_targetX; }
    [[nodiscard]] int32_t TargetY() const { return m_targetY; }
    // The direction shown by the last update (0..7), and whether it flashed.
    [[nodiscard]] int32_t Direction() const { return m_direction; }
    [[nodiscard]] bool Flashed() const { return m_flashed; }

private:
    void Repaint(int32_t direction, bool flash);

    int32_t m_targetX = 0;
    int32_t m_targetY = 0;
    int32_t m_flashCounter = 0;
    int32_t m_direction = 0;
    bool m_flashed = false;
    // What the picture shows now: it is painted again only when either changes.
    int32_t m_paintedDirection = -1;
    bool m_paintedFlash = false;
};

// The one arrow, or null before the first QuestArrow packet.
extern CPointerGump* g_questArrow;

// Shows the arrow pointing at (x, y), or hides it (the target stays); the first call creates it.
void ShowQuestArrow(int32_t x, int32_t y, bool active, int32_t style);

// The arrow's direction index from the 256-step angle: d / 32 (toward zero) + 1, 8 wrapping to 0; the
// angle -64 (a point past every facet) counts as 192.
[[nodiscard]] int32_t PointerDirectionFromAngle(int32_t angle);
// Its top-left (view pixels) for a target whose screen point is (sx, sy), before the game area's bounds.
void PlacePointer(int32_t direction, int32_t sx, int32_t sy, int32_t width, int32_t height, int32_t& x,
                  int32_t& y);
