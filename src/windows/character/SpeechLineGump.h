#pragma once

#include "gump/Gump.h"

#include <cstdint>

// The one-line gump at the bottom left of the game area that shows what the player is typing, with its mode
// prefix and cursor; with the FrameCounter option on, each 8-bit rendering starts with the frame rate. The
// speech entry line owns the one instance.
class CSpeechLineGump final : public CGump
{
public:
    CSpeechLineGump(const char16_t* text, uint16_t hue, uint16_t font, bool unicode);
    CSpeechLineGump(const char* text, uint16_t hue, uint16_t font);

    void SetText(const char* text, uint16_t hue, uint16_t font);
    void SetUnicodeText(const char16_t* text, uint16_t hue, uint16_t unused);

    void Draw(const Rectangle& clip) override;
    void OnMouseDown(int32_t x, int32_t y) override;
    void OnMouseUp(int32_t x, int32_t y) override;
    void OnRightMouseDown(int32_t x, int32_t y) override;
    void OnRightMouseUp(int32_t x, int32_t y) override;
    [[nodiscard]] bool IsGameAreaRelative() const override { return true; }
    [[nodiscard]] bool IsDisposable() const override { return false; }
    [[nodiscard]] bool UsesTransparency() const override { return true; }
    [[nodiscard]] GumpKindSet Kinds() const override
    {
        return CGump::Kinds() | KindSet(GumpKind::SpeechLineGump);
    }

private:
    void PrepareFrame(int32_t width, int32_t height);
};
