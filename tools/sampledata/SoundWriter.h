#pragma once

#include "sampledata/ByteWriter.h"

#include <string_view>

namespace sampledata
{

constexpr int kSoundSampleRate = 22048;
constexpr size_t kSoundHeaderSize = 40;

enum class ToneShape
{
    Beep,  // one steady tone
    Chirp, // rising from the first to the second frequency
    Knock, // a short, fast decaying low tone
    Noise, // a burst of white noise that decays
    Hum,   // white noise under a steady tone, without fades: it loops without a click
};

struct ToneSound
{
    std::string_view name;
    int startFrequency = 440;
    int endFrequency = 440;
    int durationMs = 150;
    ToneShape shape = ToneShape::Beep;
};

// A sound record: a 40-byte header (the sound's name, zero-padded) followed by 16-bit signed mono samples
// at 22048 per second. The tone is synthesised with integer arithmetic and a fade in and out.
[[nodiscard]] Bytes EncodeToneSound(const ToneSound& tone);

} // namespace sampledata
