#pragma once

#include <array>
#include <cstdint>
#include <span>

// The polyphase synthesis filter bank of MPEG audio: 32 subband samples per channel in, 32 PCM samples per
// channel out, written as 16-bit samples interleaved by channel (channel 0 first). The history is the
// standard's V vectors of the last 16 calls, kept per channel as the two halves that the windowing reads.

constexpr int32_t kSubbands = 32;
constexpr int32_t kSynthesisSlots = 16;

// The integer path's history of one channel: per ring parity, eight rows of 32 pairs of stored values.
using IntegerSynthesisHistory = int16_t[2][kSynthesisSlots / 2][2 * kSubbands];
// One form of the integer synthesis of a call (the ring index already moved); all give the same samples.
using IntegerSynthesisRoutine = void (*)(IntegerSynthesisHistory* history, uint32_t ring, int16_t* pcm,
                                         const int16_t* samples, int32_t channels);
struct IntegerSynthesisForm
{
    const char* name;
    IntegerSynthesisRoutine routine;
};
// Every form this processor can run, the one SynthesizeInteger uses first.
[[nodiscard]] std::span<const IntegerSynthesisForm> IntegerSynthesisForms();

class CSynthesisFilterBank
{
public:
    // Clears the history and sets the ring index to its opening value.
    void Reset();

    // Float subband samples laid out as channel 0's 32 values, then channel 1's; full scale is 1.0. Each
    // output is truncated toward zero and clamped to 16 bits. A null pcm only advances the history. Layers I
    // and II take this path.
    void SynthesizeFloat(int16_t* pcm, const float* samples, int32_t channels);

    // 16-bit subband samples (full scale 16384) with 16-bit tables and integer sums, laid out as for
    // SynthesizeFloat. Layer III takes this path.
    void SynthesizeInteger(int16_t* pcm, const int16_t* samples, int32_t channels);
    // The same with a chosen form.
    void SynthesizeInteger(int16_t* pcm, const int16_t* samples, int32_t channels,
                           IntegerSynthesisRoutine routine);

    [[nodiscard]] uint32_t RingIndex() const { return m_ring; }

private:
    // Per channel and ring slot: V[0..31] (read at even ages), then V[32..63] (read at odd ages).
    alignas(32) float m_history[2][kSynthesisSlots][64] = {};
    alignas(32) IntegerSynthesisHistory m_integerHistory[2] = {};
    uint32_t m_ring = 1;
};

// The standard's synthesis window D[0..511].
[[nodiscard]] const std::array<double, 512>& SynthesisWindow();
// The built-in coefficients D[0..256] x 65536.
[[nodiscard]] const std::array<int32_t, 257>& SynthesisWindowCoefficients();
