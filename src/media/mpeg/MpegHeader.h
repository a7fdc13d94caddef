#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The 32-bit header that starts every MPEG audio frame (MPEG-1, and MPEG-2 at the low sampling
// frequencies), Layers I to III.

constexpr int32_t kMpegModeStereo = 0;
constexpr int32_t kMpegModeJointStereo = 1;
constexpr int32_t kMpegModeDualChannel = 2;
constexpr int32_t kMpegModeSingleChannel = 3;

struct MpegFrameHeader
{
    int32_t id = 1;         // 1 MPEG-1, 0 MPEG-2 (low sampling frequencies)
    int32_t layer = 0;      // 1..3
    int32_t protection = 1; // 0: a 16-bit CRC follows the header
    int32_t bitrateIndex = 0;
    int32_t samplingIndex = 0;
    int32_t padding = 0;
    int32_t privateBit = 0;
    int32_t mode = 0;
    int32_t modeExtension = 0;
    int32_t copyright = 0; // the two flag bits after the mode extension (not used)
    int32_t original = 0;
    int32_t emphasis = 0;
    int32_t lowSamplingFrequency = 0; // 1 when the ID bit is 0

    int32_t channels = 2;
    int32_t samplesPerSlot = 64; // output samples per subband slot over all channels
    int32_t sampleRate = 0;
    int32_t bitrate = 0;   // kbit/s
    int32_t frameSize = 0; // bytes after the 4-byte header
};

enum class MpegHeaderResult
{
    Accepted,
    BadSync,    // nothing of the header was taken
    Reserved,   // a reserved layer or sampling frequency; nothing was taken
    BadBitrate, // free format or index 15: the fields are taken, bitrate and frame size are not
};

// Parses a header read big-endian. A refused header changes the fields as the result says.
[[nodiscard]] MpegHeaderResult ParseMpegHeader(uint32_t word, MpegFrameHeader& header);

// Where the frames of a stream of back-to-back frames begin: the offset of each accepted header from the
// first byte on, up to the first that is refused or does not fit. Tools and tests cut files with it.
[[nodiscard]] std::vector<size_t> MpegFrameOffsets(std::span<const uint8_t> bytes);

// kbit/s of a bitrate index 1..14 (0 outside), by the ID bit and the layer.
[[nodiscard]] int32_t MpegBitrate(int32_t id, int32_t layer, int32_t bitrateIndex);
// Hz of a sampling-frequency index 0..2 (0 outside).
[[nodiscard]] int32_t MpegSampleRate(int32_t lowSamplingFrequency, int32_t samplingIndex);
