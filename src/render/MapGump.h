#pragma once

#include "core/Liveness.h"
#include "gump/Gump.h"

#include <cstdint>

class CWorldObject;

// The window over the game area that turns the mouse on the world into actions: a left click selects,
// targets or follows, a double click uses or attacks, a held or moved press drags out, the right button walks
// toward the mouse. It draws nothing: the world is drawn under it. Its points are view pixels.
class CMapGump final : public CGump
{
public:
    CMapGump();
    ~CMapGump() override;

    [[nodiscard]] GumpKindSet Kinds() const override;
    [[nodiscard]] bool IsGameAreaRelative() const override { return true; }
    [[nodiscard]] bool UsesTransparency() const override { return false; }
    [[nodiscard]] bool IsDisposable() const override { return false; }
    void Draw(const Rectangle& clip) override;
    // The whole game area, whatever size it has now.
    [[nodiscard]] bool IsPointInside(int32_t x, int32_t y) override;

    void OnMouseDown(int32_t x, int32_t y) override;
    void OnMouseUp(int32_t x, int32_t y) override;
    void OnRightMouseDown(int32_t x, int32_t y) override;
    void OnRightMouseUp(int32_t x, int32_t y) override;
    void OnMouseOver(int32_t x, int32_t y) override;
    void MouseLeave() override;
    void HandleCapturedMouseMove(int32_t x, int32_t y) override;
    void OnHoverTick() override;

    void SingleClick(int32_t x, int32_t y);
    void DoubleClickAt(int32_t x, int32_t y);
    void DragObjectOut(CWorldObject* object);
    // The game area's size changed.
    void FitToGameArea();
    // War mode changed or targeting was asked about: the highlighted mobile is drawn plain again.
    void ForgetHoveredMobile();

    [[nodiscard]] int32_t LeftState() const { return m_leftState; }
    [[nodiscard]] int32_t RightState() const { return m_rightState; }
    [[nodiscard]] bool IsDragging() const { return m_dragging; }
    // What is drawn highlighted (null when nothing, or when it has gone).
    [[nodiscard]] CWorldObject* HoveredMobile() const;
    [[nodiscard]] CWorldObject* HoveredItem() const;
    // The highlighted item is forgotten (it was lifted).
    void ClearHoveredItem();

private:
    // A first press whose double-click time ran out (or the mouse left): a single click when the button is
    // up again, else a drag-out.
    void ResolveWaitingClick();
    void StartDragOut();

    int32_t m_pressX = 0;
    int32_t m_pressY = 0;
    int32_t m_leftState = 0;
    bool m_leftDown = false;
    uint32_t m_firstLeftTime = 0;
    bool m_dragging = false;
    bool m_consumed = false;
    bool m_rightDown = false;
    bool m_walkPending = false;
    int32_t m_rightState = 0;
    uint32_t m_firstRightTime = 0;
    int32_t m_rightPressX = 0;
    int32_t m_rightPressY = 0;
    int32_t m_lastMouseX = 0;
    int32_t m_lastMouseY = 0;
    // Highlighted: the mobile under the mouse in war mode or while targeting, and the movable item under it.
    CLiveRef<CWorldObject> m_hoveredMobile;
    CLiveRef<CWorldObject> m_hoveredItem;
    uint32_t m_propsSerial = 0; // the object the properties popup was last asked to show
};

// The one game-area window, made at start-up (null before and after).
extern CMapGump* g_mapGump;
void CreateGameAreaGump();
// Shown while the player is in the world; outside it the login screens take every click.
void ShowGameArea(bool shown);

// The world actions, also used by other windows and by macros.
void DoubleClickObject(CWorldObject* object);
void TargetWorldObject(CWorldObject* object);
// The double right click: a path to the object under the view point, when pathfinding is allowed.
void PathfindToClickedObject(int32_t x, int32_t y);
