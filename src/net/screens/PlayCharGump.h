#pragma once

#include "gump/Gump.h"

#include <cstdint>
#include <string_view>

class CInputControlGump;

// "Play as <name>?" with a password entry, OK and cancel. Closing it shows the selection screen again.
class CPlayCharGump : public CGump
{
public:
    explicit CPlayCharGump(std::string_view name);
    ~CPlayCharGump() override;

    void OnMouseDown(int32_t x, int32_t y) override;
    void OnMouseUp(int32_t x, int32_t y) override;
    void OnRightMouseUp(int32_t x, int32_t y) override;
    void HandleCapturedMouseMove(int32_t x, int32_t y) override;
    void OnChildEnter() override;
    void OnChildEscape() override;
    [[nodiscard]] bool IsDisposable() const override { return false; }

    [[nodiscard]] CInputControlGump* PasswordEntry() const { return m_entry; }

    int32_t m_dragging = 0;

private:
    CInputControlGump* m_entry = nullptr;
};
