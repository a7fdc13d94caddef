/*
 * Plays a MIDI file held in memory through FluidSynth and adds its sound to the mixer's buffer.
 * Start comes first: it makes the synthesiser and registers the object as a mixer source, and the
 * factory hands a sequencer out only once that has succeeded. Open stores the file's bytes, Play
 * builds a new player over them, and the mixer then calls Render, which pulls samples and reports
 * the end of the piece. The player, the bytes, the end handler and the volume are shared between
 * Render and the other calls.
 */
#include "platform/AudioDevice.h"
#include "platform/Files.h"
#include "platform/Midi.h"
#include "platform/MidiFile.h"

#include <algorithm>
#include <array>
#include <fluidsynth.h>
#include <vector>

namespace platform
{
namespace
{

// The length of m_left and m_right, so the most frames a single fluid_synth_write_float call may
// produce.
constexpr size_t kRenderChunkFrames = 512;

// The synthesiser renders on the mixing thread, inside the mixer's lock; every call from the main thread
// that touches the synthesiser or its player takes that lock too.
class CFluidSynthSequencer : public IMidiSequencer, public IAudioSource
{
public:
    explicit CFluidSynthSequencer(std::shared_ptr<CAudioMixer> mixer) : m_mixer(std::move(mixer)) {}
    ~CFluidSynthSequencer() override
    {
        // The source leaves the mixer before anything is deleted, because Render uses the player
        // and the synthesiser.
        m_mixer->RemoveSource(this);
        // Deletion runs against the order of creation: the player uses the synthesiser, which uses
        // the settings. Any of them may be null after a Start that failed part way.
        if (m_player != nullptr)
        {
            fluid_player_stop(m_player);
            delete_fluid_player(m_player);
        }
        if (m_synth != nullptr)
            delete_fluid_synth(m_synth);
        if (m_settings != nullptr)
            delete_fluid_settings(m_settings);
    }
    CFluidSynthSequencer(const CFluidSynthSequencer&) = delete;
    CFluidSynthSequencer& operator=(const CFluidSynthSequencer&) = delete;

    // On false, failure holds the reason and the object is not a mixer source; whatever was
    // already made stays in the members for the destructor.
    [[nodiscard]] bool Start(const std::string& soundFont, std::string& failure)
    {
        // Only errors reach standard error; the library's notes and warnings are not the player's business.
        fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
        fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
        fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
        m_settings = new_fluid_settings();
        if (m_settings == nullptr)
        {
            failure = "FluidSynth has no settings";
            return false;
        }
        // Rendering at the mixer's own rate is what lets Render ignore its rate argument. The
        // settings must be filled in before new_fluid_synth reads them.
        fluid_settings_setnum(m_settings, "synth.sample-rate", m_mixer->OutputRate());
        fluid_settings_setint(m_settings, "synth.cpu-cores", 1);
        m_synth = new_fluid_synth(m_settings);
        if (m_synth == nullptr)
        {
            failure = "FluidSynth could not make a synthesiser";
            return false;
        }
        if (fluid_synth_sfload(m_synth, soundFont.c_str(), 1) == FLUID_FAILED)
        {
            failure = "FluidSynth could not load the sound font " + soundFont;
            return false;
        }
        // Comes last because Render may be called from here on, and it uses m_synth without a null
        // check.
        m_mixer->AddSource(this);
        return true;
    }

    [[nodiscard]] const char* Name() const override { return "fluidsynth"; }

    // The old piece is closed first, so a failed Open leaves nothing open. Reading and checking
    // the file happen outside the lock, so a slow disk does not hold up mixing.
    bool Open(const std::string& path) override
    {
        Close();
        std::vector<uint8_t> bytes;
        if (!ReadWholeFile(path, bytes) || !ReadMidiFileInfo(bytes))
            return false;
        auto hold = m_mixer->Hold();
        m_file = std::move(bytes);
        return true;
    }
    [[nodiscard]] bool IsOpen() const override
    {
        auto hold = m_mixer->Hold();
        return !m_file.empty();
    }

    // Starts the piece from its beginning, replacing one that still plays; the replaced piece's
    // handler is dropped without being called.
    bool Play(EndHandler onEnd) override
    {
        auto hold = m_mixer->Hold();
        if (m_file.empty())
            return false;
        StopPlayer();
        m_player = new_fluid_player(m_synth);
        if (m_player == nullptr)
            return false;
        if (fluid_player_add_mem(m_player, m_file.data(), m_file.size()) != FLUID_OK ||
            fluid_player_play(m_player) != FLUID_OK)
        {
            StopPlayer();
            return false;
        }
        // Stored only after the player has started, so a Play that returns false never calls
        // onEnd.
        m_onEnd = std::move(onEnd);
        return true;
    }
    [[nodiscard]] bool IsPlaying() const override
    {
        auto hold = m_mixer->Hold();
        return m_player != nullptr && fluid_player_get_status(m_player) == FLUID_PLAYER_PLAYING;
    }
    void Close() override
    {
        auto hold = m_mixer->Hold();
        StopPlayer();
        m_file.clear();
    }

    [[nodiscard]] bool SupportsVolume() const override { return true; }
    void SetVolume(uint8_t volume) override
    {
        auto hold = m_mixer->Hold();
        // Render reads this when it computes its gain, so a change is heard from the next Render
        // on.
        m_volume = volume;
    }
    [[nodiscard]] uint8_t Volume() const override
    {
        auto hold = m_mixer->Hold();
        return m_volume;
    }

    // Adds to what stereo already holds, as interleaved left and right samples on the 16-bit
    // scale.
    void Render(std::span<float> stereo, uint32_t /*outputRate*/) override
    {
        const int status = m_player != nullptr ? fluid_player_get_status(m_player) : FLUID_PLAYER_DONE;
        // The handler is moved out and the member emptied before the call, so an end is reported
        // once and nothing here overwrites a handler set during the call. The status was read
        // earlier, so it still describes the finished piece below.
        if (m_onEnd && status == FLUID_PLAYER_DONE)
        {
            EndHandler handler = std::move(m_onEnd);
            m_onEnd = {};
            handler();
        }
        // An idle synthesiser costs nothing: it renders only while a piece plays or its notes ring out.
        if (status != FLUID_PLAYER_PLAYING && fluid_synth_get_active_voice_count(m_synth) == 0)
            return;
        // FluidSynth's samples have a nominal range of -1 to 1. Volume 255 scales them by 32767,
        // volume 128 by about 16448, and volume 0 silences them while the piece still advances.
        const float gain = 32767.0f * static_cast<float>(m_volume) / 255.0f;
        size_t done = 0;
        const size_t frames = stereo.size() / 2;
        while (done < frames)
        {
            // A request for 600 frames is rendered as 512 and then 88.
            const size_t now = std::min(kRenderChunkFrames, frames - done);
            fluid_synth_write_float(m_synth, static_cast<int>(now), m_left.data(), 0, 1, m_right.data(), 0,
                                    1);
            for (size_t i = 0; i < now; ++i)
            {
                stereo[(done + i) * 2] += m_left[i] * gain;
                stereo[(done + i) * 2 + 1] += m_right[i] * gain;
            }
            done += now;
        }
    }

private:
    // Mixer lock held.
    void StopPlayer()
    {
        // Cleared first, so a piece that is stopped is not reported as ended.
        m_onEnd = {};
        if (m_player == nullptr)
            return;
        fluid_player_stop(m_player);
        delete_fluid_player(m_player);
        m_player = nullptr;
        // Channel -1 means all channels. Without this, notes of the old piece could sound on into
        // the next one and keep Render busy through the voice count.
        fluid_synth_all_sounds_off(m_synth, -1);
    }

    // Shared: the mixer outlives the device when the sequencer goes last.
    std::shared_ptr<CAudioMixer> m_mixer;
    fluid_settings_t* m_settings = nullptr;
    fluid_synth_t* m_synth = nullptr;
    fluid_player_t* m_player = nullptr;
    // Empty means that no piece is open.
    std::vector<uint8_t> m_file;
    EndHandler m_onEnd;
    std::array<float, kRenderChunkFrames> m_left{};
    std::array<float, kRenderChunkFrames> m_right{};
    uint8_t m_volume = 255;
};

} // namespace

// Returns null with the reason in failure; the half-started sequencer is then destroyed here.
std::unique_ptr<IMidiSequencer> CreateFluidSynthSequencer(IAudioDevice& device, const std::string& soundFont,
                                                          std::string& failure)
{
    auto sequencer = std::make_unique<CFluidSynthSequencer>(device.SharedMixer());
    if (!sequencer->Start(soundFont, failure))
        return nullptr;
    return sequencer;
}

} // namespace platform
