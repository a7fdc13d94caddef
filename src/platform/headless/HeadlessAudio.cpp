/*
 * Turns milliseconds or frame counts from the caller into mixed output without a real clock:
 * Advance converts time to frames, and AdvanceFrames mixes them in pieces of at most one period,
 * the size of the m_period buffer.
 */
#include "platform/headless/HeadlessAudio.h"

#include <algorithm>

namespace platform::headless
{

CHeadlessAudioDevice::CHeadlessAudioDevice(uint32_t outputRate, uint32_t periodFrames)
    : m_mixer(std::make_shared<CAudioMixer>(outputRate, periodFrames)),
      m_period(size_t{m_mixer->PeriodFrames()} * 2)
{
}

void CHeadlessAudioDevice::Advance(uint32_t milliseconds)
{
    // At 22048 Hz, 10 ms is 220480 thousandths: 220 frames with 480 carried. The next two calls
    // give 220 and 221 frames, so short steps do not drift.
    const uint64_t thousandths = uint64_t{milliseconds} * m_mixer->OutputRate() + m_carry;
    m_carry = static_cast<uint32_t>(thousandths % 1000);
    AdvanceFrames(static_cast<uint32_t>(thousandths / 1000));
}

void CHeadlessAudioDevice::AdvanceFrames(uint32_t frames)
{
    while (frames > 0)
    {
        const uint32_t now = std::min(frames, m_mixer->PeriodFrames());
        const std::span<int16_t> out(m_period.data(), size_t{now} * 2);
        m_mixer->Mix(out);
        if (m_capturing)
            m_captured.insert(m_captured.end(), out.begin(), out.end());
        m_framesMixed += now;
        frames -= now;
    }
}

} // namespace platform::headless
