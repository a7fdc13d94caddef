#pragma once

#include "gump/Gump.h"

#include <cstdint>

// What a button calls when it acts: the window that owns it (its parent), or null for a button without one.
using ButtonCallback = void (*)(CGump* owner);

// The button of nearly every window: a normal, a pressed, a hover and an optional flashing face of gump
// art (or two frames of its own pixels). It acts on release (mode 0), toggles its frame on release (mode
// 1, the frame is the state its parent reads in OnChildChanged), or acts on press and repeats while held
// (mode 2). Acting stores the button id into the parent's m_lastButtonId when asked, then calls the
// callback with the parent.
class CButtonGump : public CGump
{
public:
    enum Mode : int32_t
    {
        kClickOnRelease = 0,
        kToggle = 1,
        kRepeatWhileHeld = 2,
    };
    // OnHoverTick calls left after a press in mode 2 before it repeats.
    static constexpr int32_t kRepeatDelayTicks = 5;
    // The hue-table entry of a disabled face.
    static constexpr uint32_t kDisabledHueEntry = 960;

    // A button of gump art, sized from its normal art (or the pressed art when there is no normal one).
    CButtonGump(int32_t x, int32_t y, int32_t unused, int32_t mode, int32_t initialFrame,
                ButtonCallback callback, int32_t normalArt, int32_t pressedArt, int32_t shownWhileMinimized);
    // A hot rectangle without art; its width is raised to an even number.
    CButtonGump(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t unused, int32_t mode,
                int32_t initialFrame, ButtonCallback callback, int32_t shownWhileMinimized);

    void Draw(const Rectangle& clip) override;
    [[nodiscard]] bool IsPointInside(int32_t x, int32_t y) override;
    void OnMouseDown(int32_t x, int32_t y) override;
    void OnMouseUp(int32_t x, int32_t y) override;
    void OnRightMouseDown(int32_t x, int32_t y) override;
    void OnRightMouseUp(int32_t x, int32_t y) override;
    void OnMouseOver(int32_t x, int32_t y) override;
    void MouseLeave() override;
    void OnHoverTick() override;
    // The flash cycle: lit for the on count of every off + on + 1 updates.
    void Update() override;
    [[nodiscard]] GumpKindSet Kinds() const override
    {
        return CGump::Kinds() | KindSet(GumpKind::ButtonGump);
    }

    // Stores the id into the parent and calls the callback. False when the button went in the call.
    bool Activate();

    [[nodiscard]] int32_t NormalArt() const { return m_artId; }

    int32_t m_mode = kClickOnRelease;
    int32_t m_repeatCountdown = 0;
    int32_t m_buttonId = 0;
    int32_t m_pressedArt = 0;
    int32_t m_hoverArt = 0;
    int32_t m_flashOffCount = 10;
    int32_t m_flashOnCount = 1;
    int32_t m_flashArt = 0;
    int32_t m_reportsId = 0;
    int32_t m_disabled = 0;
    int32_t m_ownPixels = 0;
    int32_t m_hover = 0;
    int32_t m_pixelHitTest = 1;
    ButtonCallback m_callback = nullptr;
    int32_t m_pressed = 0;
    int32_t m_lit = 0;
    int32_t m_flashCounter = 0;

protected:
    // Whether the button's rectangle on screen meets the clip.
    [[nodiscard]] bool MeetsClip(const Rectangle& clip) const;
};
