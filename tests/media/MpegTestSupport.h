#pragma once

#include "media/mpeg/AudioStream.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <mpg123.h>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace mpegtest
{

using Bytes = std::vector<uint8_t>;

// The files that lame and twolame made at build time.
inline std::string TestFilePath(const std::string& name)
{
    return std::string(ZQ_MPEG_TEST_FILES) + "/" + name;
}

inline Bytes ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), {});
}

inline Bytes TestFile(const std::string& name)
{
    Bytes bytes = ReadBytes(TestFilePath(name));
    EXPECT_FALSE(bytes.empty()) << name << " was not made";
    return bytes;
}

// Everything the stream gives, read in pieces of `piece` bytes (odd sizes too).
inline std::vector<int16_t> ReadAll(CMp3Stream& stream, int32_t piece = 4000)
{
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> buffer(static_cast<size_t>(piece));
    while (true)
    {
        const int32_t got = stream.Read(buffer.data(), piece);
        if (got <= 0)
            break;
        bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + got);
    }
    std::vector<int16_t> samples(bytes.size() / 2);
    std::copy_n(bytes.data(), samples.size() * 2, reinterpret_cast<uint8_t*>(samples.data()));
    return samples;
}

inline std::vector<int16_t> DecodeAll(std::span<const uint8_t> bytes)
{
    CMp3Stream stream;
    if (!stream.OpenMemory(bytes))
        return {};
    return ReadAll(stream);
}

// libmpg123's decoding of the same bytes: its generic decoder in 32-bit float, from the first frame on
// (no gapless trimming), full scale 1.0.
struct Reference
{
    int32_t channels = 0;
    long rate = 0;
    std::vector<float> samples;
};

inline Reference DecodeWithLibmpg123(std::span<const uint8_t> bytes)
{
    Reference reference;
    int error = 0;
    mpg123_handle* handle = mpg123_new("generic", &error);
    if (handle == nullptr)
        handle = mpg123_new(nullptr, &error);
    if (handle == nullptr)
        return reference;
    mpg123_param(handle, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_FORCE_FLOAT | MPG123_QUIET | MPG123_IGNORE_INFOFRAME, 0);
    mpg123_format_none(handle);
    for (const long rate : {16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
        mpg123_format(handle, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    mpg123_open_feed(handle);
    mpg123_feed(handle, bytes.data(), bytes.size());
    std::vector<float> buffer(8192);
    while (true)
    {
        size_t done = 0;
        const int result =
            mpg123_read(handle, reinterpret_cast<unsigned char*>(buffer.data()), buffer.size() * 4, &done);
        reference.samples.insert(reference.samples.end(), buffer.begin(),
                                 buffer.begin() + static_cast<std::ptrdiff_t>(done / 4));
        if (result == MPG123_NEW_FORMAT)
        {
            int encoding = 0;
            mpg123_getformat(handle, &reference.rate, &reference.channels, &encoding);
            continue;
        }
        if (result != MPG123_OK)
            break;
    }
    mpg123_delete(handle);
    return reference;
}

// Our 16-bit output against the reference rounded to 16 bits (half to even) and clamped, the reference
// shifted by our initial skip. In units of the 16-bit step (2^-15 of full scale).
struct Difference
{
    double rms = 0.0;
    int32_t largest = 0;
    size_t compared = 0;
};

inline int32_t ToPcm16(float value)
{
    const double scaled = std::clamp(static_cast<double>(value) * 32768.0, -32768.0, 32767.0);
    return static_cast<int32_t>(std::nearbyint(scaled));
}

inline Difference Compare(const std::vector<int16_t>& ours, const std::vector<float>& reference, size_t skip)
{
    Difference difference;
    if (reference.size() <= skip)
        return difference;
    difference.compared = std::min(ours.size(), reference.size() - skip);
    double sum = 0.0;
    for (size_t i = 0; i < difference.compared; ++i)
    {
        const int32_t d = ours[i] - ToPcm16(reference[i + skip]);
        sum += static_cast<double>(d) * d;
        difference.largest = std::max(difference.largest, d < 0 ? -d : d);
    }
    if (difference.compared != 0)
        difference.rms = std::sqrt(sum / static_cast<double>(difference.compared));
    return difference;
}

// Limits in 16-bit steps. Layer III is synthesised with 16-bit subband samples and tables, so it is held to
// the standard's limited accuracy: RMS below 2^-11 / sqrt(12) of full scale. Layers I and II are
// synthesised in floats and truncated toward zero, which moves a sample at most one step from the rounded
// value the oracle gives: RMS below one step, and no sample more than the standard's 2^-14 off.
inline constexpr double kLimitedAccuracyRms = 4.618802153517006;
inline constexpr double kTruncatedFloatRms = 1.0;
inline constexpr int32_t kFullAccuracyLargest = 2;

// Writes bits most significant first.
class CBitWriter
{
public:
    void Put(uint32_t value, int32_t bits)
    {
        for (int32_t i = bits - 1; i >= 0; --i)
        {
            if (m_used % 8 == 0)
                m_bytes.push_back(0);
            if (((value >> i) & 1) != 0)
                m_bytes.back() |= static_cast<uint8_t>(0x80 >> (m_used % 8));
            ++m_used;
        }
    }
    [[nodiscard]] size_t BitCount() const { return m_used; }
    Bytes Take(size_t size)
    {
        m_bytes.resize(size, 0);
        return m_bytes;
    }

private:
    Bytes m_bytes;
    size_t m_used = 0;
};

struct HeaderFields
{
    int32_t id = 1;
    int32_t layer = 3;
    int32_t protection = 1;
    int32_t bitrateIndex = 9;
    int32_t samplingIndex = 0;
    int32_t padding = 0;
    int32_t mode = 0;
    int32_t modeExtension = 0;
};

inline uint32_t HeaderWord(const HeaderFields& f)
{
    return 0xFFF00000u | static_cast<uint32_t>(f.id) << 19 | static_cast<uint32_t>(4 - f.layer) << 17 |
           static_cast<uint32_t>(f.protection) << 16 | static_cast<uint32_t>(f.bitrateIndex) << 12 |
           static_cast<uint32_t>(f.samplingIndex) << 10 | static_cast<uint32_t>(f.padding) << 9 |
           static_cast<uint32_t>(f.mode) << 6 | static_cast<uint32_t>(f.modeExtension) << 4;
}

// A Layer I frame of random allocations, scalefactors (63 among them) and samples at 448 kbit/s and
// 32 kHz (672 bytes), in the given mode.
inline Bytes RandomLayer1Frame(std::mt19937& random, int32_t mode, int32_t modeExtension, bool crc)
{
    constexpr int32_t kFrameBytes = 672;
    const int32_t channels = mode == 3 ? 1 : 2;
    const int32_t bound = mode == 1 ? (modeExtension + 1) * 4 : 32;
    int32_t allocation[2][32] = {};
    std::uniform_int_distribution<int32_t> code(0, 14);
    for (int32_t sb = 0; sb < 32; ++sb)
        for (int32_t c = 0; c < (sb < bound ? channels : 1); ++c)
            allocation[c][sb] = sb < 20 && random() % 3 != 0 ? code(random) : 0;
    const auto bitsNeeded = [&]
    {
        size_t bits = 32 + (crc ? 16 : 0);
        for (int32_t sb = 0; sb < 32; ++sb)
        {
            const int32_t coded = sb < bound ? channels : 1;
            bits += 4u * static_cast<size_t>(coded);
            for (int32_t c = 0; c < coded; ++c)
                if (allocation[c][sb] != 0)
                    bits +=
                        static_cast<size_t>(12 * (allocation[c][sb] + 1) + 6 * (sb < bound ? 1 : channels));
        }
        return bits;
    };
    while (bitsNeeded() > 8 * kFrameBytes)
    {
        const int32_t sb = static_cast<int32_t>(random() % 32);
        const int32_t c = static_cast<int32_t>(random() % 2) % channels;
        if (allocation[c][sb] > 0)
            --allocation[c][sb];
    }
    if (mode != 3)
        for (int32_t sb = bound; sb < 32; ++sb)
            allocation[1][sb] = allocation[0][sb];
    CBitWriter out;
    HeaderFields header{1, 1, crc ? 0 : 1, 14, 2, 0, mode, modeExtension};
    out.Put(HeaderWord(header), 32);
    if (crc)
        out.Put(0x1234, 16);
    for (int32_t sb = 0; sb < 32; ++sb)
        for (int32_t c = 0; c < (sb < bound ? channels : 1); ++c)
            out.Put(static_cast<uint32_t>(allocation[c][sb]), 4);
    for (int32_t sb = 0; sb < 32; ++sb)
        for (int32_t c = 0; c < channels; ++c)
            if (allocation[c][sb] != 0)
                out.Put(random() % 8 == 0 ? 63u : static_cast<uint32_t>(random() % 40), 6);
    for (int32_t slot = 0; slot < 12; ++slot)
        for (int32_t sb = 0; sb < 32; ++sb)
            for (int32_t c = 0; c < (sb < bound ? channels : 1); ++c)
                if (const int32_t a = allocation[c][sb]; a != 0)
                    // All ones is not a sample code.
                    out.Put(static_cast<uint32_t>(random() % ((1u << (a + 1)) - 1)), a + 1);
    return out.Take(kFrameBytes);
}

} // namespace mpegtest
