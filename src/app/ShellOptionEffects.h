#pragma once

#include "app/OptionEffects.h"

// The option effects the shell owns: full screen, the game area's size with the window around it, sound and
// music switched through the audio services, the item-properties mode and out-of-range colouring. The others
// stay stored only until their subsystems take them over.
class CShellOptionEffects : public IOptionEffects
{
public:
    void SetFullScreen(bool on) override;
    [[nodiscard]] bool IsFullScreen() const override;
    void SetGameAreaSize(int32_t width, int32_t height) override;
    void SetSoundEnabled(bool on) override;
    void SetMusicEnabled(bool on) override;
    void SetSoundVolume(int32_t volume) override;
    void SetMusicVolume(int32_t volume) override;
    void SetItemPropsMode(int32_t mode) override;
    void OnColorOutOfRangeChanged() override;
    void TrimMultiCache(int32_t size) override;
    void SetCircleTransRadius(int32_t radius) override;
};

[[nodiscard]] CShellOptionEffects& ShellOptionEffects();
