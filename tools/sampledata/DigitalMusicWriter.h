#pragma once

#include "sampledata/MidiWriter.h"

#include <span>
#include <string>

namespace sampledata
{

// The sample melodies, which play as MIDI files and, made into MP3 files by lame, as digital music.
struct SampleMelody
{
    const char* name; // the file name without its extension
    Melody melody;
    int channels;   // of the MP3 file
    int sampleRate; // Hz
};
[[nodiscard]] std::span<const SampleMelody> SampleMelodies();

// The melody played on a small additive synthesiser: a RIFF WAVE file of 16-bit PCM (the same sound in
// each channel), with a short fade at each note's ends.
[[nodiscard]] Bytes RenderMelodyWave(const Melody& melody, int channels, int sampleRate);

// "music/digital/CONFIG.TXT": the numbers that play the MP3 files.
[[nodiscard]] std::string DigitalMusicConfigText();

// Writes the melodies' MP3 files into DIR/music/digital through Debian's lame encoder. False, with a
// note, when lame is missing or fails: the client then plays those numbers as MIDI.
[[nodiscard]] bool WriteDigitalMusic(const std::string& directory, std::string& note);

} // namespace sampledata
