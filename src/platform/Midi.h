#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform
{

class IAudioDevice;

// Plays one standard MIDI file at a time.
class IMidiSequencer
{
public:
    using EndHandler = std::function<void()>;

    virtual ~IMidiSequencer() = default;

    [[nodiscard]] virtual const char* Name() const = 0;
    // Reads the file, closing the piece open before; false (and nothing open) when the file cannot be read
    // or the sequencer refuses it.
    [[nodiscard]] virtual bool Open(const std::string& path) = 0;
    [[nodiscard]] virtual bool IsOpen() const = 0;
    // Plays the open piece from its start. onEnd runs once, on any thread, when the piece ends by itself;
    // never after Close.
    [[nodiscard]] virtual bool Play(EndHandler onEnd) = 0;
    [[nodiscard]] virtual bool IsPlaying() const = 0;
    virtual void Close() = 0;

    [[nodiscard]] virtual bool SupportsVolume() const = 0;
    // 0..255.
    virtual void SetVolume(uint8_t volume) = 0;
    [[nodiscard]] virtual uint8_t Volume() const = 0;

    // Called now and then on the main thread: a sequencer that keeps time by the clock notices an end here.
    virtual void Poll() {}
};

// Plays nothing, but keeps each piece's time on the tick clock and ends it when its length has passed.
[[nodiscard]] std::unique_ptr<IMidiSequencer> CreateSilentMidiSequencer();

// FluidSynth with the sound font, rendering into the device's mix; null (with the reason) when it cannot.
[[nodiscard]] std::unique_ptr<IMidiSequencer>
CreateFluidSynthSequencer(IAudioDevice& device, const std::string& soundFont, std::string& failure);

// The installed General MIDI sound font, or empty.
[[nodiscard]] std::string FindGeneralMidiSoundFont();

// The synthesiser where a device and a sound font serve, else the silent sequencer; note says why not.
[[nodiscard]] std::unique_ptr<IMidiSequencer> CreateMidiSequencer(IAudioDevice* device, std::string& note);

} // namespace platform
