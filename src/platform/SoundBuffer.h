#pragma once

#include "platform/AudioFormat.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace platform
{

class CAudioMixer;

struct BufferCursors
{
    uint32_t play = 0;  // the next byte the mixer takes
    uint32_t write = 0; // the first byte that may still be written for this lap; a little ahead of play
};

struct BufferStatus
{
    bool playing = false;
    bool looping = false;
    bool lost = false;
};

// The bytes of a locked stretch of a ring: up to two pieces, the second from the ring's start. The mixer
// waits while a lock is held, so a lock is held only to copy.
class CBufferLock
{
public:
    CBufferLock(std::unique_lock<std::recursive_mutex> hold, std::span<uint8_t> first,
                std::span<uint8_t> second)
        : m_hold(std::move(hold)), m_first(first), m_second(second)
    {
    }
    CBufferLock(CBufferLock&&) noexcept = default;
    CBufferLock& operator=(CBufferLock&&) noexcept = default;

    [[nodiscard]] std::span<uint8_t> First() const { return m_first; }
    [[nodiscard]] std::span<uint8_t> Second() const { return m_second; }
    void Unlock()
    {
        m_first = {};
        m_second = {};
        if (m_hold.owns_lock())
            m_hold.unlock();
    }

private:
    std::unique_lock<std::recursive_mutex> m_hold;
    std::span<uint8_t> m_first;
    std::span<uint8_t> m_second;
};

// A ring of PCM that the mixer plays from its play cursor, with its own volume, pan and frequency. Made by
// CAudioMixer::CreateBuffer; it must be destroyed before its mixer. Any thread may call it.
class CSoundBuffer
{
public:
    CSoundBuffer(CAudioMixer& mixer, uint32_t bytes, const WaveFormat& format);
    CSoundBuffer(const CSoundBuffer&) = delete;
    CSoundBuffer& operator=(const CSoundBuffer&) = delete;
    ~CSoundBuffer();

    [[nodiscard]] uint32_t Size() const { return static_cast<uint32_t>(m_data.size()); }
    [[nodiscard]] const WaveFormat& Format() const { return m_format; }

    // False while the buffer is lost.
    [[nodiscard]] bool Play(bool looping);
    void Stop();
    [[nodiscard]] BufferStatus Status() const;
    // A lost buffer comes back silent and stopped.
    void Restore();

    // False (and nothing changes) outside -10000..0, -10000..10000, or for a frequency other than 0 outside
    // kMinFrequency..kMaxFrequency.
    [[nodiscard]] bool SetVolume(int32_t hundredths);
    [[nodiscard]] int32_t Volume() const;
    [[nodiscard]] bool SetPan(int32_t hundredths);
    [[nodiscard]] int32_t Pan() const;
    [[nodiscard]] bool SetFrequency(uint32_t hertz);
    // The rate the buffer plays at (its own rate when set to 0).
    [[nodiscard]] uint32_t Frequency() const;

    [[nodiscard]] BufferCursors Cursors() const;
    // Bytes from offset on, wrapping at the ring's end; nullopt when offset or bytes do not fit the ring.
    [[nodiscard]] std::optional<CBufferLock> Lock(uint32_t offset, uint32_t bytes);
    [[nodiscard]] CBufferLock LockWhole();

    // Tests: the buffer is lost as a device loses its memory.
    void SimulateLoss();

private:
    friend class CAudioMixer;

    // Adds this buffer's next frames into the interleaved stereo accumulator (mixer lock held).
    void MixInto(std::span<float> stereo, uint32_t outputRate);
    void UpdateGains();
    [[nodiscard]] uint32_t FrameCount() const { return Size() / m_format.BlockAlign(); }
    [[nodiscard]] uint32_t WriteLeadBytes() const;

    CAudioMixer& m_mixer;
    const WaveFormat m_format;
    std::vector<uint8_t> m_data;
    uint64_t m_position = 0; // frames in 48.16 fixed point
    uint32_t m_frequency = kFrequencyOwnRate;
    int32_t m_volume = kVolumeFull;
    int32_t m_pan = kPanCentre;
    float m_leftGain = 1.0f;
    float m_rightGain = 1.0f;
    bool m_playing = false;
    bool m_looping = false;
    bool m_lost = false;
};

} // namespace platform
