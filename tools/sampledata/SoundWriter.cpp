#include "sampledata/SoundWriter.h"

namespace sampledata
{

namespace
{

// Sine of a 16-bit phase as a value in -32767..32767, by the parabola approximation (close enough for a
// test tone, and the same on every machine).
int SineOfPhase(uint32_t phase)
{
    const int x = static_cast<int>(phase & 0xFFFF) - 32768;                  // -32768..32767 is -pi..pi
    const long long parabola = 4LL * x * (32768 - (x < 0 ? -x : x)) / 32768; // sin(-x) shaped
    return static_cast<int>(-parabola * 32767 / 32768);
}

// A fixed linear congruential generator: the same noise on every machine.
int NextNoise(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return static_cast<int>(state >> 16) - 32768;
}

} // namespace

Bytes EncodeToneSound(const ToneSound& tone)
{
    Bytes bytes;
    CByteWriter writer(bytes);
    writer.PutFixedText(tone.name, kSoundHeaderSize);
    const int sampleCount = kSoundSampleRate * tone.durationMs / 1000;
    const int fade = sampleCount / 8 + 1;
    uint32_t phase = 0;
    uint32_t noise = 0x5EED;
    for (int i = 0; i < sampleCount; ++i)
    {
        int frequency = tone.startFrequency;
        if (tone.shape == ToneShape::Chirp)
            frequency += (tone.endFrequency - tone.startFrequency) * i / sampleCount;
        phase += static_cast<uint32_t>(frequency) * 65536u / kSoundSampleRate;
        int envelope = 256; // out of 256
        if (tone.shape == ToneShape::Knock || tone.shape == ToneShape::Noise)
            envelope = 256 * (sampleCount - i) / sampleCount * (sampleCount - i) / sampleCount;
        if (tone.shape != ToneShape::Hum && i < fade)
            envelope = envelope * i / fade;
        if (tone.shape != ToneShape::Hum && sampleCount - i < fade)
            envelope = envelope * (sampleCount - i) / fade;
        int value = SineOfPhase(phase);
        if (tone.shape == ToneShape::Noise)
            value = NextNoise(noise);
        else if (tone.shape == ToneShape::Hum)
            value = value / 2 + NextNoise(noise) / 8;
        const int sample = value / 3 * envelope / 256; // about -10 dB of full scale
        writer.Put16(static_cast<uint16_t>(static_cast<int16_t>(sample)));
    }
    return bytes;
}

} // namespace sampledata
