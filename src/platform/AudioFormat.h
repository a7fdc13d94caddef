#pragma once

#include <cstdint>

namespace platform
{

// Volumes and pans are in hundredths of a decibel: volume 0 is full and -10000 silent; a negative pan takes
// that much off the right channel, a positive one off the left.
constexpr int32_t kVolumeFull = 0;
constexpr int32_t kVolumeSilent = -10000;
constexpr int32_t kPanLeft = -10000;
constexpr int32_t kPanCentre = 0;
constexpr int32_t kPanRight = 10000;

// Frequencies a buffer may be set to; 0 means the buffer's own rate.
constexpr uint32_t kFrequencyOwnRate = 0;
constexpr uint32_t kMinFrequency = 100;
constexpr uint32_t kMaxFrequency = 200000;

// Interleaved signed 16-bit PCM.
struct WaveFormat
{
    uint16_t channels = 1; // 1 or 2
    uint32_t samplesPerSecond = 22050;
    uint16_t bitsPerSample = 16; // only 16 is mixed

    [[nodiscard]] uint32_t BlockAlign() const { return channels * bitsPerSample / 8u; }
    [[nodiscard]] uint32_t BytesPerSecond() const { return samplesPerSecond * BlockAlign(); }
    [[nodiscard]] bool IsMixable() const
    {
        return (channels == 1 || channels == 2) && bitsPerSample == 16 && samplesPerSecond >= kMinFrequency &&
               samplesPerSecond <= kMaxFrequency;
    }

    friend bool operator==(const WaveFormat&, const WaveFormat&) = default;
};

// The amplitude factor of a level in hundredths of a decibel (0 for -10000 and below).
[[nodiscard]] float DecibelsToGain(int32_t hundredths);

} // namespace platform
