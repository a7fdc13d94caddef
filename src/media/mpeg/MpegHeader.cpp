/*
 * Decodes the 32-bit MPEG audio frame header and works out from it how far away the next frame is.
 * ParseMpegHeader splits the word into fields, refuses values the tables have no entry for, and
 * computes a frame size that excludes the header's own four bytes. MpegFrameOffsets uses that size
 * to walk from header to header.
 */
#include "media/mpeg/MpegHeader.h"

namespace
{

// kbit/s by bitrate index: MPEG-1 Layers I, II, III, then MPEG-2 Layer I and Layers II and III.
constexpr int32_t kBitrates[5][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
};

// Hz by sampling-frequency index + 3 x the low-sampling-frequency flag.
constexpr int32_t kSampleRates[6] = {44100, 48000, 32000, 22050, 24000, 16000};

} // namespace

int32_t MpegBitrate(int32_t id, int32_t layer, int32_t bitrateIndex)
{
    if (layer < 1 || layer > 3 || bitrateIndex < 1 || bitrateIndex > 14)
        return 0;
    // MPEG-2 Layers II and III share the last row, so id 0 with layer 3 and index 8 gives 64
    // kbit/s.
    const int32_t row = id == 1 ? layer - 1 : (layer == 1 ? 3 : 4);
    return kBitrates[row][bitrateIndex];
}

int32_t MpegSampleRate(int32_t lowSamplingFrequency, int32_t samplingIndex)
{
    if (samplingIndex < 0 || samplingIndex > 2)
        return 0;
    return kSampleRates[samplingIndex + 3 * (lowSamplingFrequency != 0 ? 1 : 0)];
}

MpegHeaderResult ParseMpegHeader(uint32_t word, MpegFrameHeader& header)
{
    if ((word >> 20) != 0xFFF)
        return MpegHeaderResult::BadSync;
    const auto field = [word](int shift, uint32_t mask)
    { return static_cast<int32_t>((word >> shift) & mask); };
    // Layer bits 00 and sampling-frequency index 3 are reserved: no table has a row for them.
    if (field(17, 3) == 0 || field(10, 3) == 3)
        return MpegHeaderResult::Reserved;
    // From here on the header is overwritten, even when the bitrate is then refused; the two
    // earlier refusals leave it untouched.
    header.id = field(19, 1);
    header.layer = 4 - field(17, 3);
    header.protection = field(16, 1);
    header.bitrateIndex = field(12, 15);
    header.samplingIndex = field(10, 3);
    header.padding = field(9, 1);
    header.privateBit = field(8, 1);
    header.mode = field(6, 3);
    header.modeExtension = field(4, 3);
    header.copyright = field(3, 1);
    header.original = field(2, 1);
    header.emphasis = field(0, 3);
    header.lowSamplingFrequency = header.id == 0 ? 1 : 0;
    header.channels = header.mode == kMpegModeSingleChannel ? 1 : 2;
    header.samplesPerSlot = header.channels * 32;
    header.sampleRate = MpegSampleRate(header.lowSamplingFrequency, header.samplingIndex);
    if (header.bitrateIndex == 0 || header.bitrateIndex == 15)
        return MpegHeaderResult::BadBitrate;
    header.bitrate = MpegBitrate(header.id, header.layer, header.bitrateIndex);
    const int32_t rate = header.sampleRate;
    if (header.layer == 1)
        header.frameSize = (header.bitrate * 12000 / rate + header.padding) * 4 - 4;
    else
    {
        // The division truncates, and padding is added after the halving: 64 kbit/s Layer III at
        // 22050 Hz gives 417, then 208, then 204 bytes without padding.
        int32_t size = header.bitrate * 144000 / rate;
        if (header.layer == 3 && header.lowSamplingFrequency != 0)
            size /= 2;
        header.frameSize = size + header.padding - 4;
    }
    return MpegHeaderResult::Accepted;
}

std::vector<size_t> MpegFrameOffsets(std::span<const uint8_t> bytes)
{
    std::vector<size_t> offsets;
    size_t at = 0;
    // Only the four header bytes must lie inside the block, so a last frame that is cut short is
    // still listed.
    while (at + 4 <= bytes.size())
    {
        MpegFrameHeader header;
        const uint32_t word = uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 |
                              uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
        if (ParseMpegHeader(word, header) != MpegHeaderResult::Accepted)
            break;
        offsets.push_back(at);
        // An accepted header has a positive frameSize, so the walk moves forward each time and
        // ends.
        at += 4 + static_cast<size_t>(header.frameSize);
    }
    return offsets;
}
