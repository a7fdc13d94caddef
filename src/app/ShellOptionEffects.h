#pragma once

#include "app/OptionEffects.h"

// The option effects the shell owns: full screen, and sound and music switched through the audio
// services. The others stay stored only until their subsystems take them over.
class CShellOptionEffects : public IOptionEffects
{
public:
    void SetFullScreen(bool on) override;
    [[nodiscard]] bool IsFullScreen() const override;
    void SetSoundEnabled(bool on) override;
    void SetMusicEnabled(bool on) override;
    void SetSoundVolume(int32_t volume) override;
    void SetMusicVolume(int32_t volume) override;
};

[[nodiscard]] CShellOptionEffects& ShellOptionEffects();
