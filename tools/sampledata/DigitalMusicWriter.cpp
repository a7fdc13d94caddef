/*
 * Renders short melodies into WAVE files in memory and has the external lame encoder turn them
 * into MP3 files. WriteDigitalMusic goes through the melody table; for each entry it writes a
 * temporary WAVE file, runs lame on it and deletes it again. The music numbers in the
 * configuration text refer to the table's names, so the two must be changed together.
 */
#include "sampledata/DigitalMusicWriter.h"

#include "platform/Files.h"
#include "platform/Process.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>

namespace sampledata
{

namespace
{

constexpr MelodyNote kMorning[] = {{60, 4}, {64, 4}, {67, 4}, {72, 8}, {69, 4},
                                   {67, 4}, {64, 4}, {62, 4}, {60, 8}};
constexpr MelodyNote kEvening[] = {{57, 8}, {60, 4}, {64, 4}, {62, 8}, {0, 2}, {60, 4}, {59, 4}, {57, 12}};

constexpr SampleMelody kMelodies[] = {
    {"morning", {500000, 73, kMorning}, 2, 44100},
    {"evening", {600000, 46, kEvening}, 1, 22050},
};

} // namespace

std::span<const SampleMelody> SampleMelodies()
{
    return kMelodies;
}

Bytes RenderMelodyWave(const Melody& melody, int channels, int sampleRate)
{
    // One value per moment in time; each is repeated for every channel, so the channels come out
    // interleaved as PCM wants them.
    std::vector<int16_t> samples;
    for (const MelodyNote& note : melody.notes)
    {
        // Four sixteenths at 500000 microseconds per quarter last 0.5 s, which is 22050 samples at
        // 44100 Hz.
        const double seconds = note.sixteenths * melody.microsecondsPerQuarter / 4.0 / 1e6;
        const auto count = static_cast<size_t>(seconds * sampleRate);
        // Equal temperament around key 69 at 440 Hz: key 60 gives about 261.6 Hz.
        const double frequency = 440.0 * std::exp2((note.key - 69) / 12.0);
        // The fade is 10 ms (441 samples at 44100 Hz), but at most a quarter of the note, so that
        // the two fades never overlap.
        const size_t fade = std::min<size_t>(count / 4, static_cast<size_t>(sampleRate / 100));
        for (size_t i = 0; i < count; ++i)
        {
            double value = 0.0;
            // Key 0 is a rest: it still fills its time, with silence.
            if (note.key != 0)
            {
                const double t = static_cast<double>(i) / sampleRate;
                const double phase = 2.0 * std::numbers::pi * frequency * t;
                // A soft tone: the fundamental and two overtones, decaying a little over the note.
                value = (std::sin(phase) + 0.35 * std::sin(2 * phase) + 0.15 * std::sin(3 * phase)) *
                        std::exp(-1.5 * t) * 0.4;
                // Rises from 0 at the note's start and falls back towards 0 at its end, which
                // avoids clicks where notes meet.
                const double edge = std::min({1.0, static_cast<double>(i) / static_cast<double>(fade),
                                              static_cast<double>(count - i) / static_cast<double>(fade)});
                value *= edge;
            }
            // The partials add up to at most 1.5 x 0.4 = 0.6, so the clamp only matters if the
            // tone is made louder.
            const auto sample = static_cast<int16_t>(std::lrint(std::clamp(value, -1.0, 1.0) * 32767.0));
            for (int c = 0; c < channels; ++c)
                samples.push_back(sample);
        }
    }
    Bytes wave;
    CByteWriter out(wave);
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.PutText("RIFF");
    // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for
    // the data chunk's header make 36.
    out.Put32(36 + dataBytes);
    out.PutText("WAVEfmt ");
    out.Put32(16);
    out.Put16(1); // PCM
    out.Put16(static_cast<uint16_t>(channels));
    out.Put32(static_cast<uint32_t>(sampleRate));
    out.Put32(static_cast<uint32_t>(sampleRate * channels * 2));
    out.Put16(static_cast<uint16_t>(channels * 2));
    out.Put16(16);
    out.PutText("data");
    out.Put32(dataBytes);
    for (const int16_t sample : samples)
        out.Put16(static_cast<uint16_t>(sample));
    return wave;
}

std::string DigitalMusicConfigText()
{
    return "# music number, then its MP3 files in this folder (\",loop\": the file loops)\n"
           "0 morning,loop\n"
           "1 evening\n"
           "42 evening\n";
}

bool WriteDigitalMusic(const std::string& directory, std::string& note)
{
    const std::string folder = directory + "/music/digital";
    for (const SampleMelody& sample : SampleMelodies())
    {
        const std::string wave = folder + "/" + sample.name + ".wav";
        const std::string mp3 = folder + "/" + sample.name + ".mp3";
        if (!platform::ReplaceFileAtomically(
                wave, RenderMelodyWave(sample.melody, sample.channels, sample.sampleRate)))
        {
            note = "cannot write " + wave;
            return false;
        }
        platform::CChildProcess lame;
        const std::vector<std::string> arguments = {
            "--silent", "-b", sample.channels == 1 ? "48" : "96", "-m", sample.channels == 1 ? "m" : "j",
            wave,       mp3};
        int errorCode = 0;
        bool made = lame.Start("lame", arguments, {}, &errorCode);
        if (made)
        {
            // No status within 60 seconds counts as a failure, like a non-zero exit.
            const std::optional<int> status = lame.WaitForExit(60000);
            made = status && *status == 0;
        }
        // Removed before the result is checked, so a failed run leaves no WAVE file behind.
        std::remove(wave.c_str());
        if (!made)
        {
            note =
                "lame could not make " + mp3 + " (is Debian's lame installed?); those numbers play as MIDI";
            return false;
        }
    }
    return true;
}

} // namespace sampledata
