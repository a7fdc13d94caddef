/*
 * Mixes sound buffers and other sources into blocks of 16-bit stereo. Both are held as plain
 * pointers in lists guarded by m_lock. Mix keeps that lock for a whole block, so once Unregister
 * or RemoveSource returns, the mixer no longer uses the object.
 */
#include "platform/AudioMixer.h"

#include <algorithm>

namespace platform
{

CAudioMixer::CAudioMixer(uint32_t outputRate, uint32_t periodFrames)
    : m_outputRate(std::clamp(outputRate, kMinFrequency, kMaxFrequency)),
      m_periodFrames(std::max(periodFrames, 1u))
{
    // Two floats per frame, so a Mix of up to one period needs no allocation.
    m_accumulator.reserve(size_t{m_periodFrames} * 2);
}

CAudioMixer::~CAudioMixer() = default;

std::unique_ptr<CSoundBuffer> CAudioMixer::CreateBuffer(uint32_t bytes, const WaveFormat& format)
{
    // Needs at least two whole frames: 16-bit stereo has 4 bytes a frame, so 8 bytes pass, while 4
    // and 10 are refused.
    if (!format.IsMixable() || bytes < 2 * format.BlockAlign() || bytes % format.BlockAlign() != 0)
        return nullptr;
    return std::make_unique<CSoundBuffer>(*this, bytes, format);
}

void CAudioMixer::Register(CSoundBuffer* buffer)
{
    std::lock_guard hold(m_lock);
    m_buffers.push_back(buffer);
}

void CAudioMixer::Unregister(CSoundBuffer* buffer)
{
    std::lock_guard hold(m_lock);
    std::erase(m_buffers, buffer);
}

void CAudioMixer::AddSource(IAudioSource* source)
{
    std::lock_guard hold(m_lock);
    // A source added twice would be rendered twice, so repeats and null are ignored.
    if (source != nullptr && std::find(m_sources.begin(), m_sources.end(), source) == m_sources.end())
        m_sources.push_back(source);
}

void CAudioMixer::RemoveSource(IAudioSource* source)
{
    std::lock_guard hold(m_lock);
    std::erase(m_sources, source);
}

void CAudioMixer::SetPrimaryFormat(const WaveFormat& format)
{
    std::lock_guard hold(m_lock);
    m_primaryFormat = format;
}

WaveFormat CAudioMixer::PrimaryFormat() const
{
    std::lock_guard hold(m_lock);
    return m_primaryFormat;
}

void CAudioMixer::PlayPrimary()
{
    std::lock_guard hold(m_lock);
    m_primaryPlaying = true;
}

void CAudioMixer::StopPrimary()
{
    std::lock_guard hold(m_lock);
    m_primaryPlaying = false;
}

bool CAudioMixer::IsPrimaryPlaying() const
{
    std::lock_guard hold(m_lock);
    return m_primaryPlaying;
}

void CAudioMixer::Mix(std::span<int16_t> stereo)
{
    std::lock_guard hold(m_lock);
    // Starts from silence with an even number of samples, rounding an odd length down.
    m_accumulator.assign(stereo.size() & ~size_t{1}, 0.0f);
    for (CSoundBuffer* buffer : m_buffers)
        buffer->MixInto(m_accumulator, m_outputRate);
    for (IAudioSource* source : m_sources)
        source->Render(m_accumulator, m_outputRate);
    // Clipping comes after the summing: two voices at 20000 add up to 40000 and are written as
    // 32767.
    for (size_t i = 0; i < m_accumulator.size(); ++i)
        stereo[i] = static_cast<int16_t>(std::clamp(m_accumulator[i], -32768.0f, 32767.0f));
    // The loop does not reach the last sample of an odd span, so it is silenced here.
    if (stereo.size() % 2 != 0)
        stereo.back() = 0;
}

} // namespace platform
