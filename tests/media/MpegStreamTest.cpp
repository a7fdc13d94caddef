// The MPEG stream and frame layer: headers and frame sizes, the bit reader, the first read's skip,
// rewinding, and damaged or cut files, which end the stream quietly (one log line) and never read outside
// the data.
#include "MpegTestSupport.h"
#include "platform/Files.h"

#include <filesystem>

namespace
{

using namespace mpegtest;

TEST(MpegHeader, FieldsAndFrameSizes)
{
    struct Case
    {
        const char* name;
        HeaderFields fields;
        int32_t rate;
        int32_t bitrate;
        int32_t channels;
        int32_t frameSize; // bytes after the header
    };
    const Case cases[] = {
        // 144000 x 128 / 44100 = 417.96: 417 bytes with the header.
        {"Layer III 128k 44.1k", {1, 3, 1, 9, 0, 0, 1, 2}, 44100, 128, 2, 413},
        {"the padding byte", {1, 3, 1, 9, 0, 1, 0, 0}, 44100, 128, 2, 414},
        {"single channel", {1, 3, 1, 5, 2, 0, 3, 0}, 32000, 64, 1, 284},
        // 144000 x 192 / 48000 = 576.
        {"Layer II 192k 48k", {1, 2, 0, 10, 1, 0, 0, 0}, 48000, 192, 2, 572},
        // 12000 x 384 / 32000 = 144 slots of 4 bytes.
        {"Layer I 384k 32k", {1, 1, 1, 12, 2, 0, 0, 0}, 32000, 384, 2, 572},
        {"Layer I padding adds a slot", {1, 1, 1, 12, 2, 1, 0, 0}, 32000, 384, 2, 576},
        // MPEG-2 Layer III: 144000 x 64 / 22050 = 417.96, halved to 208.
        {"MPEG-2 Layer III 64k 22.05k", {0, 3, 1, 8, 0, 0, 1, 0}, 22050, 64, 2, 204},
        // MPEG-2 Layer II is not halved: 144000 x 160 / 24000 = 960.
        {"MPEG-2 Layer II 160k 24k", {0, 2, 1, 14, 1, 0, 0, 0}, 24000, 160, 2, 956},
        // MPEG-2 Layer I: 12000 x 256 / 16000 = 192 slots.
        {"MPEG-2 Layer I 256k 16k", {0, 1, 1, 14, 2, 0, 3, 0}, 16000, 256, 1, 764},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MpegFrameHeader header;
        ASSERT_EQ(ParseMpegHeader(HeaderWord(c.fields), header), MpegHeaderResult::Accepted);
        EXPECT_EQ(header.layer, c.fields.layer);
        EXPECT_EQ(header.lowSamplingFrequency, c.fields.id == 0 ? 1 : 0);
        EXPECT_EQ(header.sampleRate, c.rate);
        EXPECT_EQ(header.bitrate, c.bitrate);
        EXPECT_EQ(header.channels, c.channels);
        EXPECT_EQ(header.samplesPerSlot, 32 * c.channels);
        EXPECT_EQ(header.frameSize, c.frameSize);
        EXPECT_EQ(header.protection, c.fields.protection);
        EXPECT_EQ(header.modeExtension, c.fields.modeExtension);
    }
}

TEST(MpegHeader, RefusedHeaders)
{
    MpegFrameHeader header;
    ASSERT_EQ(ParseMpegHeader(HeaderWord({1, 3, 1, 9, 0, 0, 0, 0}), header), MpegHeaderResult::Accepted);
    const MpegFrameHeader before = header;
    // The MPEG-2.5 sync 0xFFE and a broken sync take nothing.
    EXPECT_EQ(ParseMpegHeader(HeaderWord({1, 3, 1, 9, 0, 0, 0, 0}) & ~0x00100000u, header),
              MpegHeaderResult::BadSync);
    EXPECT_EQ(ParseMpegHeader(0x12345678u, header), MpegHeaderResult::BadSync);
    // Reserved layer bits and sampling-frequency index 3 index no table.
    EXPECT_EQ(ParseMpegHeader(HeaderWord({1, 3, 1, 9, 0, 0, 0, 0}) & ~0x00060000u, header),
              MpegHeaderResult::Reserved);
    EXPECT_EQ(ParseMpegHeader(HeaderWord({1, 3, 1, 9, 3, 0, 0, 0}), header), MpegHeaderResult::Reserved);
    EXPECT_EQ(header.frameSize, before.frameSize);
    EXPECT_EQ(header.sampleRate, before.sampleRate);
    // Free format and index 15: the fields are taken, the bitrate and the frame size stay.
    EXPECT_EQ(ParseMpegHeader(HeaderWord({1, 2, 1, 0, 1, 0, 3, 0}), header), MpegHeaderResult::BadBitrate);
    EXPECT_EQ(header.layer, 2);
    EXPECT_EQ(header.channels, 1);
    EXPECT_EQ(header.sampleRate, 48000);
    EXPECT_EQ(header.bitrate, before.bitrate);
    EXPECT_EQ(header.frameSize, before.frameSize);
    EXPECT_EQ(ParseMpegHeader(HeaderWord({1, 3, 1, 15, 0, 0, 0, 0}), header), MpegHeaderResult::BadBitrate);
}

TEST(MpegBitReader, ReadsAcrossBytesAndZerosPastTheEnd)
{
    const uint8_t bytes[] = {0xA5, 0x0F, 0xF0, 0x81};
    CBitReader bits(bytes, sizeof bytes);
    EXPECT_EQ(bits.Get(3), 0b101u);
    EXPECT_EQ(bits.Get(9), 0b001010000u);
    EXPECT_EQ(bits.Get(12), 0xFF0u);
    EXPECT_EQ(bits.Peek(8), 0x81u);
    EXPECT_EQ(bits.Get(4), 0x8u);
    // Four bits remain; everything after reads as zeros.
    EXPECT_EQ(bits.Get(12), 0x100u);
    EXPECT_EQ(bits.Get(24), 0u);
    EXPECT_EQ(bits.Position(), 64u);
    bits.SetPosition(1000);
    EXPECT_EQ(bits.Peek64(), 0u);
    CBitReader none(nullptr, 0);
    EXPECT_EQ(none.Get(24), 0u);
}

TEST(MpegStream, FirstReadSkipsTheFilterDelayAndAResetDoesNot)
{
    const Bytes bytes = TestFile("l3-cbr128-stereo.mp3");
    CMp3Stream stream;
    ASSERT_TRUE(stream.OpenMemory(bytes));
    EXPECT_EQ(stream.Decoder().OutputBytesPerFrame(), 4608);
    const std::vector<int16_t> first = ReadAll(stream, 1000);
    EXPECT_EQ(stream.Read(reinterpret_cast<uint8_t*>(const_cast<int16_t*>(first.data())), 100), 0);
    stream.Reset();
    const std::vector<int16_t> second = ReadAll(stream, 777);
    // 1105 samples per channel are skipped once; the rewound pass starts at the first frame.
    EXPECT_EQ(second.size(), first.size() + 2 * 1105);
    // The filter history carries over the loop, so the passes agree once it has moved on.
    ASSERT_GT(first.size(), 20000u);
    EXPECT_TRUE(std::equal(first.begin() + 10000, first.end(), second.begin() + 10000 + 2 * 1105));
}

TEST(MpegStream, FrameSizesOfTheLowSamplingFrequencies)
{
    const Bytes bytes = TestFile("l3-lsf-22k.mp3");
    CMp3Stream stream;
    ASSERT_TRUE(stream.OpenMemory(bytes));
    EXPECT_EQ(stream.SampleRate(), 22050);
    EXPECT_EQ(stream.Decoder().OutputBytesPerFrame(), 2304); // 576 samples of two channels
}

TEST(MpegStream, LeadingBytesAndTags)
{
    const Bytes audio = TestFile("l3-mono-44k.mp3");
    const std::vector<int16_t> plain = DecodeAll(audio);
    ASSERT_FALSE(plain.empty());
    // An ID3v2 tag of 300 bytes (and a 10-byte footer) full of 0xFF: skipped by its size.
    Bytes tagged = {'I', 'D', '3', 4, 0, 0x10, 0, 0, 2, 44};
    tagged.resize(10 + 300 + 10, 0xFF);
    tagged.insert(tagged.end(), audio.begin(), audio.end());
    CMp3Stream stream;
    ASSERT_TRUE(stream.OpenMemory(tagged));
    EXPECT_EQ(stream.SkippedBytes(), 320u);
    EXPECT_EQ(ReadAll(stream), plain);
    // Other bytes before the audio: everything up to the first 0xFF.
    Bytes prefixed = {'j', 'u', 'n', 'k', 0};
    prefixed.insert(prefixed.end(), audio.begin(), audio.end());
    EXPECT_EQ(DecodeAll(prefixed), plain);
}

TEST(MpegStream, FilesThatDoNotOpen)
{
    const std::vector<Bytes> files = {
        {},
        Bytes(5000, 'x'),               // no 0xFF at all
        {0xFF, 0xFB},                   // a header cut short
        {0xFF, 0xE3, 0x90, 0x64, 0, 0}, // the MPEG-2.5 sync
        {0xFF, 0xF9, 0x90, 0x64, 0, 0}, // reserved layer bits
        {0xFF, 0xFB, 0x9C, 0x64, 0, 0}, // sampling-frequency index 3
        {0xFF, 0xFB, 0x00, 0x64, 0, 0}, // free format
    };
    for (const Bytes& bytes : files)
    {
        CMp3Stream stream;
        EXPECT_FALSE(stream.OpenMemory(bytes)) << bytes.size();
        uint8_t buffer[64];
        EXPECT_EQ(stream.Read(buffer, sizeof buffer), 0);
    }
    CMp3Stream missing;
    EXPECT_FALSE(missing.Open("/nonexistent/music.mp3"));
}

TEST(MpegStream, DamagedFilesEndQuietly)
{
    const Bytes audio = TestFile("l3-cbr128-stereo.mp3");
    const std::vector<size_t> frames = MpegFrameOffsets(audio);
    ASSERT_GT(frames.size(), 40u);
    const size_t perFrame = 1152 * 2;
    const size_t skip = 1105 * 2;
    struct Case
    {
        const char* name;
        Bytes bytes;
        size_t samples; // what the stream gives
        bool logged;
    };
    Bytes reserved = audio;
    reserved[frames[20] + 2] |= 0x0C; // frame 20: sampling-frequency index 3
    Bytes broken = audio;
    broken[frames[30] + 1] = 0x00; // frame 30: no sync
    Bytes cut(audio.begin(), audio.begin() + static_cast<std::ptrdiff_t>(frames[25] + 100));
    Bytes tagged = audio;
    tagged.insert(tagged.end(), {'T', 'A', 'G', 't', 'i', 't', 'l', 'e'});
    Bytes trailing = audio;
    trailing.insert(trailing.end(), {'x', 'y', 'z', 0, 0, 0});
    Bytes mono = audio;
    const Bytes monoFile = TestFile("l3-mono-44k.mp3");
    mono.resize(frames[10]);
    mono.insert(mono.end(), monoFile.begin(), monoFile.end());
    const Case cases[] = {
        {"a reserved sampling frequency in frame 20", reserved, 20 * perFrame - skip, true},
        {"a broken sync in frame 30", broken, 30 * perFrame - skip, true},
        // The cut frame decodes with zeros for its missing bytes; the stream then ends.
        {"a file cut inside frame 25", cut, 26 * perFrame - skip, false},
        {"a closing ID3v1 tag", tagged, frames.size() * perFrame - skip, false},
        {"other bytes after the last frame", trailing, frames.size() * perFrame - skip, true},
        {"a single-channel frame after stereo ones", mono, 10 * perFrame - skip, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        const std::vector<int16_t> samples = DecodeAll(c.bytes);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(samples.size(), c.samples);
        const auto lines = std::count(log.begin(), log.end(), '\n');
        EXPECT_EQ(lines, c.logged ? 1 : 0) << log;
    }
}

TEST(MpegStream, GarbageInsideFramesDecodesWithoutReadingOutside)
{
    const Bytes audio = TestFile("l3-vbr.mp3");
    const std::vector<size_t> frames = MpegFrameOffsets(audio);
    ASSERT_GT(frames.size(), 20u);
    std::mt19937 random(5);
    Bytes damaged = audio;
    // Side information and main data of frames 5..15 become noise: any table, any lengths, any scalefactors.
    for (size_t f = 5; f < 15; ++f)
        for (size_t at = frames[f] + 4; at < frames[f + 1]; ++at)
            damaged[at] = static_cast<uint8_t>(random());
    testing::internal::CaptureStderr();
    const std::vector<int16_t> samples = DecodeAll(damaged);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(samples.size(), DecodeAll(audio).size());
}

TEST(MpegStream, MainDataBeforeTheStartIsSilentWithOneLogLine)
{
    const Bytes audio = TestFile("l3-vbr.mp3");
    const std::vector<size_t> frames = MpegFrameOffsets(audio);
    // A stream that starts at a frame whose main data began in the frame before.
    size_t start = 0;
    for (size_t f = 1; f + 1 < frames.size() && start == 0; ++f)
        if (((audio[frames[f] + 4] << 1) | (audio[frames[f] + 5] >> 7)) > 0)
            start = frames[f];
    ASSERT_NE(start, 0u);
    const Bytes cut(audio.begin() + static_cast<std::ptrdiff_t>(start), audio.end());
    CMpegAudioDecoder decoder;
    ASSERT_EQ(decoder.Open(cut.data(), cut.size()), 0);
    static int16_t pcm[CMpegAudioDecoder::kFrameBufferBytes / 2];
    testing::internal::CaptureStderr();
    ASSERT_EQ(decoder.DecodeFrame(pcm), 0);
    EXPECT_TRUE(std::all_of(std::begin(pcm), std::end(pcm), [](int16_t s) { return s == 0; }));
    ASSERT_EQ(decoder.DecodeFrame(pcm), 0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("main data"), std::string::npos);
}

TEST(MpegStream, OpensAMappedFile)
{
    const std::string path = TestFilePath("l2-mono-32k-32.mp2");
    CMp3Stream stream;
    ASSERT_TRUE(stream.Open(path));
    EXPECT_EQ(stream.SampleRate(), 32000);
    EXPECT_EQ(ReadAll(stream), DecodeAll(ReadBytes(path)));
}

} // namespace
