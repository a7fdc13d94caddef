// Arbitrary bytes as an MP3 file (decoded through, rewound and read again, as a looping track does) and
// as the digital music configuration: the decoder may refuse or end early, never read outside the input.

#include "media/DigitalMusicConfig.h"
#include "media/mpeg/AudioStream.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, const std::size_t size)
{
    CMp3Stream stream;
    if (stream.OpenMemory(std::span<const uint8_t>(data, size)))
    {
        static uint8_t buffer[3000];
        while (stream.Read(buffer, sizeof buffer) > 0)
        {
        }
        // Rewound, the first frames again (the state left by the end of the first pass must not matter).
        stream.Reset();
        (void)stream.Read(buffer, sizeof buffer);
        (void)stream.Read(buffer, sizeof buffer);
    }
    (void)ParseDigitalMusicConfig(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
