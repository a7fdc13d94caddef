#pragma once

#include "platform/AudioMixer.h"

#include <memory>
#include <string>

namespace platform
{

// An open sound output: its mixer plays through the system's audio (SDL) or into memory (headless).
class IAudioDevice
{
public:
    virtual ~IAudioDevice() = default;
    [[nodiscard]] virtual const char* Name() const = 0;
    [[nodiscard]] CAudioMixer& Mixer() { return *SharedMixer(); }
    // For a user that may outlive the device (a source must be removed from a mixer that still exists).
    [[nodiscard]] virtual std::shared_ptr<CAudioMixer> SharedMixer() = 0;
};

// The device of this run: headless under ZQ_PLATFORM=headless, else the system's default output through
// SDL. Null when there is none; failure then says why.
[[nodiscard]] std::unique_ptr<IAudioDevice> OpenAudioDevice(std::string& failure);

[[nodiscard]] std::unique_ptr<IAudioDevice> OpenSdlAudioDevice(std::string& failure);

} // namespace platform
