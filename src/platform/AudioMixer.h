#pragma once

#include "platform/AudioFormat.h"
#include "platform/SoundBuffer.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace platform
{

// Something that renders its own stereo sound into the mix (the MIDI synthesiser). Render is called on the
// mixing thread with the mixer's lock held.
class IAudioSource
{
public:
    virtual ~IAudioSource() = default;
    // Adds frames of interleaved stereo, full scale +-32767, into the accumulator.
    virtual void Render(std::span<float> stereo, uint32_t outputRate) = 0;
};

// The software mixer behind every audio device: it sums the playing buffers, each resampled from its own
// frequency with linear interpolation, and the sources, into 16-bit stereo. One lock guards all of its
// state; the device's thread mixes under it, and buffer calls from any thread take it.
class CAudioMixer
{
public:
    // periodFrames: how many output frames the device takes at a time (the write cursors lead by that).
    CAudioMixer(uint32_t outputRate, uint32_t periodFrames);
    CAudioMixer(const CAudioMixer&) = delete;
    CAudioMixer& operator=(const CAudioMixer&) = delete;
    ~CAudioMixer();

    [[nodiscard]] uint32_t OutputRate() const { return m_outputRate; }
    [[nodiscard]] uint32_t PeriodFrames() const { return m_periodFrames; }

    // Null when the size is not a whole number of frames or the format cannot be mixed.
    [[nodiscard]] std::unique_ptr<CSoundBuffer> CreateBuffer(uint32_t bytes, const WaveFormat& format);

    // The source stays in the mix until removed; it must be removed before it is destroyed.
    void AddSource(IAudioSource* source);
    void RemoveSource(IAudioSource* source);

    // The primary buffer: its format and whether it was started. Secondary buffers play either way, as a
    // device's own mixer keeps the primary running while anything plays.
    void SetPrimaryFormat(const WaveFormat& format);
    [[nodiscard]] WaveFormat PrimaryFormat() const;
    void PlayPrimary();
    void StopPrimary();
    [[nodiscard]] bool IsPrimaryPlaying() const;

    // Fills interleaved stereo frames (the device's thread, or a test's clock).
    void Mix(std::span<int16_t> stereo);

    // Held by code that must not run while the mixer mixes (changes to a source's state).
    [[nodiscard]] std::unique_lock<std::recursive_mutex> Hold() const
    {
        return std::unique_lock<std::recursive_mutex>(m_lock);
    }

private:
    friend class CSoundBuffer;

    void Register(CSoundBuffer* buffer);
    void Unregister(CSoundBuffer* buffer);

    const uint32_t m_outputRate;
    const uint32_t m_periodFrames;
    mutable std::recursive_mutex m_lock;
    std::vector<CSoundBuffer*> m_buffers;
    std::vector<IAudioSource*> m_sources;
    std::vector<float> m_accumulator;
    WaveFormat m_primaryFormat{2, 22050, 16};
    bool m_primaryPlaying = false;
};

} // namespace platform
