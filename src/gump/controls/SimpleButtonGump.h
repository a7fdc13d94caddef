#pragma once

#include "gump/Gump.h"

#include <cstdint>

class CValueListener;

// A light push button of one art per face (normal, under the pointer, pressed) whose release is passed to
// a listener with the button id. Windows never close it with the disposable gumps.
class CSimpleButtonGump : public CGump
{
public:
    CSimpleButtonGump();

    // The three faces; the button takes the normal art's size and a picture of that size.
    void SetFaces(int32_t normalArt, int32_t pressedArt, int32_t hoverArt);
    // Composes the current face into the picture.
    void Render();

    void Draw(const Rectangle& clip) override;
    [[nodiscard]] bool IsPointInside(int32_t x, int32_t y) override;
    void OnMouseDown(int32_t x, int32_t y) override;
    void OnMouseUp(int32_t x, int32_t y) override;
    void OnMouseOver(int32_t x, int32_t y) override;
    void MouseLeave() override;
    [[nodiscard]] bool IsDisposable() const override { return false; }

    [[nodiscard]] int32_t FaceArt() const;

    CValueListener* m_listener = nullptr;
    int32_t m_buttonId = 0;
    uint8_t m_pressed = 0;
    uint8_t m_hover = 0;
    int32_t m_pressedArt = 0;
    int32_t m_hoverArt = 0;
    int32_t m_normalArt = 0;
};
