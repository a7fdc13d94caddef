/*
 * Chooses the sound output: a headless run gets the in-memory device and leaves failure untouched,
 * others get SDL.
 */
#include "platform/AudioDevice.h"

#include "platform/headless/HeadlessAudio.h"
#include "platform/posix/HeadlessSwitch.h"

namespace platform
{

std::unique_ptr<IAudioDevice> OpenAudioDevice(std::string& failure)
{
    if (posix::IsHeadlessRun())
        return std::make_unique<headless::CHeadlessAudioDevice>();
    return OpenSdlAudioDevice(failure);
}

} // namespace platform
