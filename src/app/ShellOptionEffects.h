#pragma once

#include "app/OptionEffects.h"

// The option effects the shell owns: full screen, the game area's size with the window around it, and sound
// and music switched through the audio services. The others stay stored only until their subsystems take them
// over.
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
};

[[nodiscard]] CShellOptionEffects& ShellOptionEffects();
