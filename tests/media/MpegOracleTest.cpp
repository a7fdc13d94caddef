// The decoder against libmpg123 on the files that lame and twolame made at build time, and on Layer I
// frames written here: every file within the limits of its synthesis path.
#include "MpegTestSupport.h"
#include "media/mpeg/Layer2Tables.h"

#include <cstdio>

namespace
{

using namespace mpegtest;

struct OracleCase
{
    const char* file;
    int32_t layer;
    int32_t channels;
    int32_t rate;
    int32_t sblimit = 0; // Layer II: the allocation table the first frame selects
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// OracleCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const OracleCase& c, std::ostream* out)
{
    *out << c.file;
}

class MpegOracle : public testing::TestWithParam<OracleCase>
{
};

// Both decoders get the same bytes. The properties found on opening are checked first, then the
// whole output is compared sample by sample, with a tolerance that depends on the layer.
TEST_P(MpegOracle, DecodesWithinTheLimitsOfItsSynthesisPath)
{
    const OracleCase& c = GetParam();
    const Bytes bytes = TestFile(c.file);
    CMp3Stream stream;
    ASSERT_TRUE(stream.OpenMemory(bytes));
    EXPECT_EQ(stream.Decoder().Layer(), c.layer);
    EXPECT_EQ(stream.Channels(), c.channels);
    EXPECT_EQ(stream.SampleRate(), c.rate);
    // Layer III rows leave sblimit at 0, which keeps their headers away from the Layer II table
    // selection. The check comes before ReadAll because decoding moves the header on to later
    // frames.
    if (c.sblimit != 0)
    {
        EXPECT_EQ(Layer2AllocationTableFor(SelectLayer2Table(stream.Decoder().Header())).sblimit, c.sblimit);
    }
    const std::vector<int16_t> ours = ReadAll(stream);
    const Reference reference = DecodeWithLibmpg123(bytes);
    // Channel count and rate must match before the samples are compared: with another
    // interleaving, equal indexes would no longer mean the same moment and channel.
    ASSERT_EQ(reference.channels, c.channels);
    ASSERT_EQ(reference.rate, c.rate);
    // The skip is counted per channel but the samples are interleaved, so a stereo file with a
    // skip of 1105 starts 2210 values into the reference.
    const auto skip = static_cast<size_t>(stream.Decoder().InitialSkipSamples() * c.channels);
    // The same frames: the first read starts the skip into the decoded signal and ends with the last frame.
    EXPECT_EQ(ours.size() + skip, reference.samples.size());
    const Difference difference = Compare(ours, reference.samples, skip);
    std::printf("%-26s rms %.4f, largest %d (16-bit steps) over %zu samples\n", c.file, difference.rms,
                difference.largest, difference.compared);
    // Guards against an empty pass: a comparison over few or no samples could show a tiny
    // difference and prove nothing.
    EXPECT_GT(difference.compared, 40000u);
    // Layer III is held to an rms limit alone; Layer II must also keep its single largest
    // difference within bounds.
    if (c.layer == 3)
    {
        EXPECT_LT(difference.rms, kLimitedAccuracyRms);
    }
    else
    {
        EXPECT_LT(difference.rms, kTruncatedFloatRms);
        EXPECT_LE(difference.largest, kFullAccuracyLargest);
    }
}

// Each row gives file, layer, channels and rate, and for Layer II the expected sblimit; those rows
// between them reach the limits 8, 12, 27 and 30.
INSTANTIATE_TEST_SUITE_P(
    LameAndTwolameFiles, MpegOracle,
    testing::Values(
        OracleCase{"l3-cbr128-stereo.mp3", 3, 2, 44100}, OracleCase{"l3-cbr128-joint.mp3", 3, 2, 44100},
        OracleCase{"l3-cbr320.mp3", 3, 2, 44100}, OracleCase{"l3-vbr.mp3", 3, 2, 44100},
        OracleCase{"l3-cbr32-mono-32k.mp3", 3, 1, 32000}, OracleCase{"l3-mono-44k.mp3", 3, 1, 44100},
        OracleCase{"l3-48k.mp3", 3, 2, 48000}, OracleCase{"l3-crc.mp3", 3, 2, 44100},
        OracleCase{"l3-no-reservoir.mp3", 3, 2, 44100}, OracleCase{"l3-short-blocks.mp3", 3, 2, 44100},
        OracleCase{"l3-loud.mp3", 3, 2, 44100}, OracleCase{"l3-lsf-22k.mp3", 3, 2, 22050},
        OracleCase{"l3-lsf-24k.mp3", 3, 2, 24000}, OracleCase{"l3-lsf-16k-mono.mp3", 3, 1, 16000},
        OracleCase{"l2-stereo-192.mp2", 2, 2, 44100, 30}, OracleCase{"l2-joint-128.mp2", 2, 2, 44100, 27},
        OracleCase{"l2-dual-32k.mp2", 2, 2, 32000, 30}, OracleCase{"l2-mono-48k-56.mp2", 2, 1, 48000, 27},
        OracleCase{"l2-mono-48k-32.mp2", 2, 1, 48000, 8}, OracleCase{"l2-mono-32k-32.mp2", 2, 1, 32000, 12},
        OracleCase{"l2-lsf-24k.mp2", 2, 2, 24000, 30}, OracleCase{"l2-lsf-16k-mono.mp2", 2, 1, 16000, 30},
        OracleCase{"l2-crc.mp2", 2, 2, 44100, 30}),
    [](const testing::TestParamInfo<OracleCase>& info)
    {
        // googletest accepts only letters, digits and underscores in these names and needs them
        // unique: "l3-vbr.mp3" becomes "l3_vbr_mp3". Two files that differ only in punctuation
        // would clash.
        std::string name = info.param.file;
        std::replace_if(
            name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); },
            '_');
        return name;
    });

// What the test files must exercise for the comparisons above to mean anything.
TEST(MpegOracleFiles, CoverShortBlocksJointStereoAndTheReservoir)
{
    struct Seen
    {
        bool shortBlocks = false;
        bool startStop = false;
        bool midSide = false;
        bool reservoir = false;
    };
    // Decodes a file to its end and ORs what each frame uses into the flags, so one frame is
    // enough to set a flag. The samples themselves are ignored.
    const auto scan = [](const std::string& name)
    {
        Seen seen;
        const Bytes bytes = TestFile(name);
        CMpegAudioDecoder decoder;
        if (decoder.Open(bytes.data(), bytes.size()) != 0)
            return seen;
        static int16_t pcm[CMpegAudioDecoder::kFrameBufferBytes / 2];
        while (decoder.DecodeFrame(pcm) == 0)
        {
            const Layer3SideInfo& side = decoder.Layer3Side();
            // A non-zero mainDataBegin means that the frame's main data starts in bytes carried by
            // earlier frames.
            seen.reservoir |= side.mainDataBegin != 0;
            // In Layer III, bit 2 of the mode extension turns mid/side on and bit 1 intensity
            // stereo, so 2 and 3 count here but 1 does not.
            seen.midSide |=
                decoder.Header().mode == kMpegModeJointStereo && (decoder.Header().modeExtension & 2) != 0;
            for (const auto& granule : side.granules)
                for (const Layer3Granule& g : granule)
                {
                    // Block type 2 is the short window; 1 and 3 are the start and stop windows
                    // that lead into and out of it.
                    seen.shortBlocks |= g.windowSwitching != 0 && g.blockType == 2;
                    seen.startStop |= g.windowSwitching != 0 && (g.blockType == 1 || g.blockType == 3);
                }
        }
        return seen;
    };
    const Seen clicks = scan("l3-short-blocks.mp3");
    EXPECT_TRUE(clicks.shortBlocks);
    EXPECT_TRUE(clicks.startStop);
    EXPECT_TRUE(scan("l3-cbr128-joint.mp3").midSide);
    EXPECT_TRUE(scan("l3-vbr.mp3").reservoir);
    EXPECT_FALSE(scan("l3-no-reservoir.mp3").reservoir);
    // Layer II joint stereo: frames whose bound lies below sblimit (intensity stereo above it).
    const Bytes joint = TestFile("l2-joint-128.mp2");
    CMpegAudioDecoder decoder;
    ASSERT_EQ(decoder.Open(joint.data(), joint.size()), 0);
    static int16_t pcm[CMpegAudioDecoder::kFrameBufferBytes / 2];
    int32_t bounded = 0;
    // The header is read after a successful DecodeFrame, so it belongs to the frame just decoded.
    while (decoder.DecodeFrame(pcm) == 0)
        bounded += decoder.Header().mode == kMpegModeJointStereo ? 1 : 0;
    EXPECT_GT(bounded, 50);
}

// No Debian encoder writes Layer I: random frames in every mode, beside libmpg123's decoding of them.
TEST(MpegOracleLayer1, RandomFramesInEveryMode)
{
    struct Mode
    {
        int32_t mode;
        int32_t extension;
        bool crc;
    };
    // The mode extension matters only in joint stereo (mode 1), where 0 to 3 put the bound at
    // subband 4, 8, 12 or 16; the other modes need one row each.
    for (const Mode m : {Mode{0, 0, false}, Mode{1, 0, false}, Mode{1, 1, true}, Mode{1, 2, false},
                         Mode{1, 3, false}, Mode{2, 0, false}, Mode{3, 0, true}})
    {
        SCOPED_TRACE(testing::Message() << "mode " << m.mode << " extension " << m.extension);
        // A fixed seed for each row makes a failure repeatable. Extensions stay below 4, so the
        // seeds differ: mode 1 extension 3 gives 24, mode 2 gives 25.
        std::mt19937 random(static_cast<uint32_t>(17 + 4 * m.mode + m.extension));
        Bytes file;
        for (int frame = 0; frame < 40; ++frame)
        {
            const Bytes bytes = RandomLayer1Frame(random, m.mode, m.extension, m.crc);
            file.insert(file.end(), bytes.begin(), bytes.end());
        }
        // Each mode needs a fresh stream, since the skip is taken only at a stream's first read.
        CMp3Stream stream;
        ASSERT_TRUE(stream.OpenMemory(file));
        const std::vector<int16_t> ours = ReadAll(stream);
        const Reference reference = DecodeWithLibmpg123(file);
        const int32_t channels = m.mode == 3 ? 1 : 2;
        ASSERT_EQ(reference.channels, channels);
        const auto skip = static_cast<size_t>(545 * channels);
        EXPECT_EQ(ours.size() + skip, reference.samples.size());
        const Difference difference = Compare(ours, reference.samples, skip);
        std::printf("layer I mode %d/%d: rms %.4f, largest %d over %zu samples\n", m.mode, m.extension,
                    difference.rms, difference.largest, difference.compared);
        EXPECT_LT(difference.rms, kTruncatedFloatRms);
        EXPECT_LE(difference.largest, kFullAccuracyLargest);
    }
}

} // namespace
