/*
 * Plays one ring of 16-bit PCM into a shared stereo float accumulator, resampling and panning it
 * on the way. Callers fill the ring through a lock object and set state. MixInto then reads from
 * the fixed-point position, adds the scaled samples and stores the position back. The mixer's
 * recursive mutex guards the playing state, the position and the gains, so mixing never sees a
 * half-made change. A lost buffer neither plays nor mixes until Restore.
 */
#include "platform/SoundBuffer.h"

#include "platform/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform
{

// Hundredths of a decibel become an amplitude factor: -600 is -6 dB, 10^(-0.3), about 0.5. The
// floor gives exact zero rather than a tiny remainder, and positive values never amplify.
float DecibelsToGain(int32_t hundredths)
{
    if (hundredths <= kVolumeSilent)
        return 0.0f;
    if (hundredths >= 0)
        return 1.0f;
    return static_cast<float>(std::pow(10.0, hundredths / 2000.0));
}

CSoundBuffer::CSoundBuffer(CAudioMixer& mixer, uint32_t bytes, const WaveFormat& format)
    : m_mixer(mixer), m_format(format), m_data(bytes, 0)
{
    // Registering comes last, when every member the mixer reads has been built.
    m_mixer.Register(this);
}

CSoundBuffer::~CSoundBuffer()
{
    m_mixer.Unregister(this);
}

bool CSoundBuffer::Play(bool looping)
{
    std::lock_guard hold(m_mixer.m_lock);
    if (m_lost)
        return false;
    // The position is left alone, so playing after Stop resumes where it stopped, and calling this
    // on a playing buffer only changes the loop flag.
    m_playing = true;
    m_looping = looping;
    return true;
}

void CSoundBuffer::Stop()
{
    std::lock_guard hold(m_mixer.m_lock);
    m_playing = false;
}

BufferStatus CSoundBuffer::Status() const
{
    std::lock_guard hold(m_mixer.m_lock);
    return {m_playing, m_playing && m_looping, m_lost};
}

void CSoundBuffer::Restore()
{
    std::lock_guard hold(m_mixer.m_lock);
    // A buffer that is not lost keeps its data and goes on playing. Volume, pan and frequency
    // survive a restore.
    if (!m_lost)
        return;
    m_lost = false;
    m_playing = false;
    m_position = 0;
    std::fill(m_data.begin(), m_data.end(), uint8_t{0});
}

bool CSoundBuffer::SetVolume(int32_t hundredths)
{
    if (hundredths < kVolumeSilent || hundredths > kVolumeFull)
        return false;
    std::lock_guard hold(m_mixer.m_lock);
    m_volume = hundredths;
    UpdateGains();
    return true;
}

int32_t CSoundBuffer::Volume() const
{
    std::lock_guard hold(m_mixer.m_lock);
    return m_volume;
}

bool CSoundBuffer::SetPan(int32_t hundredths)
{
    if (hundredths < kPanLeft || hundredths > kPanRight)
        return false;
    std::lock_guard hold(m_mixer.m_lock);
    m_pan = hundredths;
    UpdateGains();
    return true;
}

int32_t CSoundBuffer::Pan() const
{
    std::lock_guard hold(m_mixer.m_lock);
    return m_pan;
}

bool CSoundBuffer::SetFrequency(uint32_t hertz)
{
    if (hertz != kFrequencyOwnRate && (hertz < kMinFrequency || hertz > kMaxFrequency))
        return false;
    std::lock_guard hold(m_mixer.m_lock);
    // The position counts source frames, not time, so a new rate takes effect at the next mix
    // without a jump.
    m_frequency = hertz;
    return true;
}

uint32_t CSoundBuffer::Frequency() const
{
    std::lock_guard hold(m_mixer.m_lock);
    return m_frequency != kFrequencyOwnRate ? m_frequency : m_format.samplesPerSecond;
}

// Reads m_frequency without locking, so the caller must hold the mixer lock.
uint32_t CSoundBuffer::WriteLeadBytes() const
{
    // One device period at this buffer's rate, and a frame more for the interpolation.
    const uint64_t rate = m_frequency != kFrequencyOwnRate ? m_frequency : m_format.samplesPerSecond;
    // Rounded up before the extra frame: a 480-frame period at 48000 Hz with a 22050 Hz buffer
    // needs 220.5 frames, so 221 + 1 = 222.
    const uint64_t frames =
        (uint64_t{m_mixer.PeriodFrames()} * rate + m_mixer.OutputRate() - 1) / m_mixer.OutputRate() + 1;
    const uint64_t bytes = frames * m_format.BlockAlign();
    // Capped one frame short of the ring, or the write cursor could wrap onto the play cursor or
    // past it.
    return static_cast<uint32_t>(std::min<uint64_t>(bytes, Size() - m_format.BlockAlign()));
}

BufferCursors CSoundBuffer::Cursors() const
{
    std::lock_guard hold(m_mixer.m_lock);
    // Dropping the 16 fraction bits first keeps the cursor on a frame boundary.
    const uint32_t play = static_cast<uint32_t>(m_position >> 16) * m_format.BlockAlign();
    return {play, (play + WriteLeadBytes()) % Size()};
}

std::optional<CBufferLock> CSoundBuffer::Lock(uint32_t offset, uint32_t bytes)
{
    if (offset >= Size() || bytes == 0 || bytes > Size())
        return std::nullopt;
    std::unique_lock<std::recursive_mutex> hold(m_mixer.m_lock);
    // In a 1000-byte ring, offset 900 with 300 bytes gives 100 bytes at the end and 200 from the
    // start.
    const uint32_t firstBytes = std::min(bytes, Size() - offset);
    const std::span<uint8_t> all(m_data);
    // The held mutex moves into the result, so the mixer stays out until the caller unlocks or
    // drops it.
    return CBufferLock(std::move(hold), all.subspan(offset, firstBytes), all.first(bytes - firstBytes));
}

CBufferLock CSoundBuffer::LockWhole()
{
    std::unique_lock<std::recursive_mutex> hold(m_mixer.m_lock);
    return CBufferLock(std::move(hold), std::span<uint8_t>(m_data), {});
}

void CSoundBuffer::SimulateLoss()
{
    std::lock_guard hold(m_mixer.m_lock);
    m_lost = true;
    m_playing = false;
}

// Pan only weakens the opposite side: +600 halves the left gain and leaves the right as it was.
// Must run after each change of volume or pan, as MixInto reads only the stored gains.
void CSoundBuffer::UpdateGains()
{
    const float gain = DecibelsToGain(m_volume);
    m_leftGain = gain * (m_pan > 0 ? DecibelsToGain(-m_pan) : 1.0f);
    m_rightGain = gain * (m_pan < 0 ? DecibelsToGain(m_pan) : 1.0f);
}

namespace
{

int16_t SampleAt(const uint8_t* data, uint32_t index)
{
    int16_t sample = 0;
    // Copying the bytes avoids a misaligned or wrongly typed read from the byte array. The index
    // counts samples, not bytes.
    std::memcpy(&sample, data + size_t{index} * 2, sizeof sample);
    return sample;
}

} // namespace

void CSoundBuffer::MixInto(std::span<float> stereo, uint32_t outputRate)
{
    const uint32_t frames = FrameCount();
    if (frames == 0 || !m_playing || m_lost)
        return;
    const uint64_t rate = m_frequency != kFrequencyOwnRate ? m_frequency : m_format.samplesPerSecond;
    // Source frames per output frame in 16.16 fixed point: 22050 Hz into 48000 Hz gives 30105,
    // about 0.46 of a frame.
    const uint64_t step = (rate << 16) / outputRate;
    const uint64_t end = uint64_t{frames} << 16;
    const uint32_t channels = m_format.channels;
    const uint8_t* const data = m_data.data();
    const float left = m_leftGain;
    const float right = m_rightGain;
    uint64_t position = m_position;
    for (size_t out = 0; out + 1 < stereo.size(); out += 2)
    {
        const uint32_t frame = static_cast<uint32_t>(position >> 16);
        const float fraction = static_cast<float>(position & 0xFFFF) * (1.0f / 65536.0f);
        uint32_t next = frame + 1;
        // The last frame has no successor: a loop blends into frame 0, while a single run holds
        // the last sample.
        if (next == frames)
            next = m_looping ? 0 : frame;
        if (channels == 1)
        {
            const float a = SampleAt(data, frame);
            const float b = SampleAt(data, next);
            const float value = a + (b - a) * fraction;
            // Added, not assigned, since other buffers share the accumulator. Values keep the
            // 16-bit scale and are not clipped here.
            stereo[out] += value * left;
            stereo[out + 1] += value * right;
        }
        else
        {
            const float al = SampleAt(data, frame * 2);
            const float bl = SampleAt(data, next * 2);
            const float ar = SampleAt(data, frame * 2 + 1);
            const float br = SampleAt(data, next * 2 + 1);
            stereo[out] += (al + (bl - al) * fraction) * left;
            stereo[out + 1] += (ar + (br - ar) * fraction) * right;
        }
        position += step;
        if (position >= end)
        {
            if (!m_looping)
            {
                // A finished run rewinds, so the next Play starts from the beginning. The rest of
                // the output keeps what it already held.
                m_playing = false;
                position = 0;
                break;
            }
            // Subtracting the length instead of resetting to 0 keeps the overshoot, so the loop
            // point causes no drift in pitch or timing.
            position -= end;
        }
    }
    m_position = position;
}

} // namespace platform
