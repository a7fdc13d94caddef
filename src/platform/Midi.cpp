/*
 * Chooses the MIDI sequencer and supplies a soundless one to fall back on. CreateMidiSequencer
 * needs a device and a sound font for FluidSynth; when either is absent or the synthesiser fails,
 * it returns the silent sequencer and puts the reason in note. The silent one reads a file only
 * for its duration and measures play against Ticks. Its end handler runs from Poll, so without
 * polling the end is never reported.
 */
#include "platform/Midi.h"

#include "platform/AudioDevice.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/MidiFile.h"

#include <vector>

namespace platform
{
namespace
{

class CSilentMidiSequencer : public IMidiSequencer
{
public:
    [[nodiscard]] const char* Name() const override { return "silent"; }

    bool Open(const std::string& path) override
    {
        // Closing first means that a failed Open leaves nothing open.
        Close();
        std::vector<uint8_t> bytes;
        if (!ReadWholeFile(path, bytes))
            return false;
        const std::optional<MidiFileInfo> info = ReadMidiFileInfo(bytes);
        if (!info)
            return false;
        m_durationMs = info->durationMs;
        m_open = true;
        return true;
    }
    [[nodiscard]] bool IsOpen() const override { return m_open; }

    // Playing again restarts the clock and replaces the earlier handler without running it.
    bool Play(EndHandler onEnd) override
    {
        if (!m_open)
            return false;
        m_start = Ticks();
        m_onEnd = std::move(onEnd);
        m_playing = true;
        return true;
    }
    [[nodiscard]] bool IsPlaying() const override
    {
        // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10
        // is 32 ms.
        return m_playing && static_cast<uint32_t>(Ticks() - m_start) < m_durationMs;
    }
    void Close() override
    {
        m_open = false;
        m_playing = false;
        // Dropping the handler keeps it from running after Close.
        m_onEnd = {};
    }

    [[nodiscard]] bool SupportsVolume() const override { return true; }
    void SetVolume(uint8_t volume) override { m_volume = volume; }
    [[nodiscard]] uint8_t Volume() const override { return m_volume; }

    void Poll() override
    {
        if (!m_playing || IsPlaying())
            return;
        // The state is reset and the handler moved out before the call, so the handler may itself
        // call Open, Play or Close on this object.
        m_playing = false;
        EndHandler handler = std::move(m_onEnd);
        m_onEnd = {};
        if (handler)
            handler();
    }

private:
    EndHandler m_onEnd;
    uint32_t m_durationMs = 0;
    uint32_t m_start = 0;
    uint8_t m_volume = 255;
    bool m_open = false;
    bool m_playing = false;
};

} // namespace

std::unique_ptr<IMidiSequencer> CreateSilentMidiSequencer()
{
    return std::make_unique<CSilentMidiSequencer>();
}

std::string FindGeneralMidiSoundFont()
{
    static const char* const kCandidates[] = {
        "/usr/share/sounds/sf2/default-GM.sf2",
        "/usr/share/sounds/sf2/TimGM6mb.sf2",
        "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    };
    // The first candidate that is a non-empty regular entry wins, so the order is the preference.
    for (const char* candidate : kCandidates)
    {
        const std::optional<FileStatus> status = StatPath(candidate);
        if (status && !status->isDirectory && status->size > 0)
            return candidate;
    }
    return {};
}

std::unique_ptr<IMidiSequencer> CreateMidiSequencer(IAudioDevice* device, std::string& note)
{
    if (device == nullptr)
    {
        note = "no audio device";
        return CreateSilentMidiSequencer();
    }
    const std::string soundFont = FindGeneralMidiSoundFont();
    if (soundFont.empty())
    {
        note = "no General MIDI sound font installed";
        return CreateSilentMidiSequencer();
    }
    std::string failure;
    // On success note is left as the caller passed it.
    if (auto synthesiser = CreateFluidSynthSequencer(*device, soundFont, failure))
        return synthesiser;
    note = failure;
    return CreateSilentMidiSequencer();
}

} // namespace platform
