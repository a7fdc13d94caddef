#pragma once

#include "platform/AudioDevice.h"

#include <cstdint>
#include <span>
#include <vector>

namespace platform::headless
{

// The test device: nothing is heard. Time passes only when a test advances the device's clock; the mixer
// then mixes that much output, period by period, and the device keeps it for the test to read.
class CHeadlessAudioDevice : public IAudioDevice
{
public:
    static constexpr uint32_t kDefaultRate = 22048;
    static constexpr uint32_t kDefaultPeriodFrames = 256;

    explicit CHeadlessAudioDevice(uint32_t outputRate = kDefaultRate,
                                  uint32_t periodFrames = kDefaultPeriodFrames);

    [[nodiscard]] const char* Name() const override { return "headless"; }
    [[nodiscard]] std::shared_ptr<CAudioMixer> SharedMixer() override { return m_mixer; }

    // Mixes the output of that many milliseconds (fractions of a frame carry over to the next call).
    void Advance(uint32_t milliseconds);
    void AdvanceFrames(uint32_t frames);
    [[nodiscard]] uint64_t FramesMixed() const { return m_framesMixed; }

    // Interleaved stereo of everything mixed since the last clear.
    [[nodiscard]] std::span<const int16_t> Captured() const { return m_captured; }
    void ClearCaptured() { m_captured.clear(); }
    // Off: mixing goes on but the output is dropped (long runs).
    void SetCapturing(bool on) { m_capturing = on; }

private:
    std::shared_ptr<CAudioMixer> m_mixer;
    std::vector<int16_t> m_period;
    std::vector<int16_t> m_captured;
    uint64_t m_framesMixed = 0;
    uint32_t m_carry = 0; // thousandths of a frame
    bool m_capturing = true;
};

} // namespace platform::headless
