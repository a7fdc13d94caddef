/*
 * Plays the output of a CAudioMixer on the default SDL audio device. The device object is made
 * first because its address is the callback's user data; SDL then asks Callback for each buffer
 * until the destructor closes the device. The SDL audio subsystem is started on opening and ended
 * either by the destructor or by the failed open.
 */
#include "platform/AudioDevice.h"

#include <SDL.h>
#include <span>

namespace platform
{
namespace
{

constexpr int kSdlOutputRate = 44100;
constexpr uint16_t kSdlPeriodFrames = 1024;

// The system's default output: SDL's callback thread pulls the mix.
class CSdlAudioDevice : public IAudioDevice
{
public:
    CSdlAudioDevice(SDL_AudioDeviceID device, uint32_t rate, uint32_t period)
        : m_device(device), m_mixer(std::make_shared<CAudioMixer>(rate, period))
    {
    }
    ~CSdlAudioDevice() override
    {
        // With no device attached, the failed open has already ended the subsystem, and a second
        // quit would upset SDL's count.
        if (m_device == 0)
            return;
        // Closing waits for a running callback, so the mixer cannot go away in the middle of Mix.
        SDL_CloseAudioDevice(m_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    CSdlAudioDevice(const CSdlAudioDevice&) = delete;
    CSdlAudioDevice& operator=(const CSdlAudioDevice&) = delete;

    [[nodiscard]] const char* Name() const override { return "sdl"; }
    [[nodiscard]] std::shared_ptr<CAudioMixer> SharedMixer() override { return m_mixer; }

    void Attach(SDL_AudioDeviceID device) { m_device = device; }

    static void Callback(void* self, Uint8* stream, int length)
    {
        auto* const device = static_cast<CSdlAudioDevice*>(self);
        // SDL counts bytes and the mixer samples: 1024 stereo frames arrive as 4096 bytes and make
        // 2048 samples.
        device->m_mixer->Mix(std::span<int16_t>(reinterpret_cast<int16_t*>(stream),
                                                static_cast<size_t>(length) / sizeof(int16_t)));
    }

private:
    SDL_AudioDeviceID m_device;
    std::shared_ptr<CAudioMixer> m_mixer;
};

} // namespace

std::unique_ptr<IAudioDevice> OpenSdlAudioDevice(std::string& failure)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        failure = SDL_GetError();
        return nullptr;
    }
    // The device is made before the callback may run: SDL starts paused, and the mixer exists first.
    auto device = std::make_unique<CSdlAudioDevice>(0, kSdlOutputRate, kSdlPeriodFrames);
    SDL_AudioSpec wanted{};
    wanted.freq = kSdlOutputRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = kSdlPeriodFrames;
    wanted.callback = &CSdlAudioDevice::Callback;
    wanted.userdata = device.get();
    SDL_AudioSpec obtained{};
    // The final 0 allows no deviations, so SDL converts to the hardware's format itself.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (id == 0)
    {
        failure = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    device->Attach(id);
    SDL_PauseAudioDevice(id, 0);
    return device;
}

} // namespace platform
