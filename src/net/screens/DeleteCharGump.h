#pragma once

#include "gump/Gump.h"

#include <cstdint>
#include <string_view>

// "Permanently delete <name>?" with OK and cancel; it takes every click. Closing it shows the selection
// screen again.
class CDeleteCharGump : public CGump
{
public:
    explicit CDeleteCharGump(std::string_view name);
    ~CDeleteCharGump() override;

    [[nodiscard]] bool IsPointInside(int32_t, int32_t) override { return true; }
    void OnMouseDown(int32_t x, int32_t y) override;
    void OnMouseUp(int32_t x, int32_t y) override;
    void OnRightMouseUp(int32_t x, int32_t y) override;
    void HandleCapturedMouseMove(int32_t x, int32_t y) override;
    void HandleKey(uint32_t code) override;
    [[nodiscard]] bool IsDisposable() const override { return false; }

    int32_t m_dragging = 0;
};
