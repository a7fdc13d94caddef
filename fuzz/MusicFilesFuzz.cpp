// Arbitrary bytes as a MIDI file and as a music configuration: the readers may refuse them, never read
// outside them.

#include "media/MusicConfig.h"
#include "platform/MidiFile.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, const std::size_t size)
{
    (void)platform::ReadMidiFileInfo(std::span<const uint8_t>(data, size));
    (void)ParseMusicConfig(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
