// The digital music player on the headless device with a hand-set clock: CONFIG.TXT, starting tracks,
// the fades, the end of a file, looping, single-channel files, and the worker thread.
#include "media/MusicPlayer.h"

#include "MediaTestSupport.h"
#include "MpegTestSupport.h"
#include "media/mpeg/AudioStream.h"

#include <filesystem>
#include <thread>

namespace
{

using mediatest::ManualClock;
using mpegtest::Bytes;

// Each row is parsed on its own and compared as a whole map, so a key or entry too many fails as
// surely as one that is lost.
TEST(DigitalMusicConfig, ParseTable)
{
    struct Case
    {
        const char* name;
        std::string text;
        DigitalMusicConfig expected;
        // Rows that leave this out demand that the parser writes nothing to stderr.
        int32_t logLines = 0;
    };
    // The number, the blank and 9998 letters make 10,000 characters. With 511 kept, 509 letters
    // remain and b.mp3 is cut off, while "7 c" shows that reading resumes after the line break.
    const std::string longLine = "6 " + std::string(9998, 'a') + " b.mp3\n7 c";
    const Case cases[] = {
        {"a number and its entries", "12 a.mp3 b,loop\n", {{12, {"a.mp3", "b,loop"}}}},
        {"comments, blank lines and a number alone add nothing", "# 3 x.mp3\n\n   \n5\n", {}},
        {"a tab is part of a token", "3 x\ty.mp3\n", {{3, {"x\ty.mp3"}}}},
        {"entries accumulate over lines", "7 a\n8 c\n7 b\n", {{7, {"a", "b"}}, {8, {"c"}}}},
        {"runs of blanks separate once", "8   a    b  \n", {{8, {"a", "b"}}}},
        {"trailing control bytes and bytes above 127 go",
         "9 a.mp3\r\n9 caf\xC3\xA9\x01\n",
         {{9, {"a.mp3", "caf"}}}},
        {"the number is read as atoi reads it",
         "10x a\nabc b\n-3 c\n",
         {{10, {"a"}}, {0, {"b"}}, {-3, {"c"}}}},
        {"names outside the folder are refused",
         "4 ../x.mp3 /etc/x.mp3 C:\\x.mp3 sub/../../x.mp3 ok\\y.mp3 .\\z\n",
         {{4, {"ok\\y.mp3"}}},
         5},
        // The first 511 characters stay; the rest of that line is not read as another line.
        {"a line of 10,000 characters", longLine, {{6, {std::string(509, 'a')}}, {7, {"c"}}}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The capture encloses the parse alone, so the line count below belongs to this row.
        testing::internal::CaptureStderr();
        const DigitalMusicConfig config = ParseDigitalMusicConfig(c.text);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(config, c.expected);
        // One line is expected for each refused name: in the row of names outside the folder, five
        // of the six are refused and ok\y.mp3 stays.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), c.logLines) << log;
    }
}

TEST(DigitalMusicConfig, NamesAndOptions)
{
    EXPECT_EQ(DigitalMusicFileName("b"), "b.mp3");
    EXPECT_EQ(DigitalMusicFileName("a.mp3"), "a.mp3");
    EXPECT_EQ(DigitalMusicFileName("song.wav"), "song.wav");
    EXPECT_EQ(DigitalMusicFileName("abc.mp"), "abc.mp");
    EXPECT_EQ(DigitalMusicFileName("ab.c.d"), "ab.c.d");
    EXPECT_EQ(DigitalMusicFileName("long.name"), "long.name.mp3");
    EXPECT_TRUE(IsMp3Name("LOUD.MP3"));
    EXPECT_TRUE(IsMp3Name("x.Mp3"));
    EXPECT_FALSE(IsMp3Name("song.wav"));
    EXPECT_FALSE(IsMp3Name("abc.mp"));
    EXPECT_FALSE(IsMp3Name("mp3"));
    // The split is at the first comma. Later commas stay in the option, which then no longer
    // counts as a loop option, as the last check shows.
    const DigitalMusicEntry entry = SplitDigitalMusicEntry("b,loop,x");
    EXPECT_EQ(entry.name, "b");
    EXPECT_EQ(entry.option, "loop,x");
    EXPECT_TRUE(IsLoopOption("loop"));
    // The test is looser than equality with "loop", but it minds capitals and trailing text.
    EXPECT_TRUE(IsLoopOption("lop"));
    EXPECT_FALSE(IsLoopOption("LOOP"));
    EXPECT_FALSE(IsLoopOption("loop,x"));
}

// The first frames of a file whose frames need no reservoir: a short piece that ends cleanly.
Bytes FirstFrames(const Bytes& bytes, size_t count)
{
    // The offset at index count is where the first unwanted frame begins, so it is the end of the
    // kept part: 12 frames end where the thirteenth starts. A file with no more frames than count
    // is returned whole.
    const std::vector<size_t> offsets = MpegFrameOffsets(bytes);
    const size_t end = count < offsets.size() ? offsets[count] : bytes.size();
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(end));
}

// Tests run against a data folder of prepared files, with a player that has no worker. Time,
// mixing and streaming move when the test moves them, which makes exact volumes and track counts
// possible.
class MusicPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ManualClock::Set(50000);
        const std::filesystem::path folder = m_directory.Path() / "MUSIC" / "DIGITAL";
        std::filesystem::create_directories(folder);
        const auto put = [&](const std::string& name, const Bytes& bytes)
        { datatest::WriteFile(folder / name, bytes); };
        put("tone.mp3", mpegtest::TestFile("l3-cbr128-stereo.mp3"));
        put("other.mp3", mpegtest::TestFile("l3-vbr.mp3"));
        put("LOUD.MP3", mpegtest::TestFile("l3-loud.mp3"));
        put("mono.mp3", mpegtest::TestFile("l3-cbr32-mono-32k.mp3"));
        put("short.mp3", FirstFrames(mpegtest::TestFile("l3-no-reservoir.mp3"), 12));
        // This file exists, so number 6 fails because of its extension and not because nothing is
        // found.
        put("song.wav", Bytes(1000, 1));
        put("empty.mp3", {});
        // No byte here is 0xFF, so there is no MPEG frame sync to be found.
        put("garbage.mp3", Bytes(3000, 0x5A));
        datatest::UseDataDirectory(m_directory.Path());
        // The configuration is passed as text, so no CONFIG.TXT is needed. The final false leaves
        // out the worker thread, which would otherwise stream in between the passes made by Run.
        m_player = std::make_unique<CMusicPlayer>(m_device.SharedMixer(),
                                                  ParseDigitalMusicConfig("1 tone,loop\n"
                                                                          "2 other,loop\n"
                                                                          "3 LOUD.MP3\n"
                                                                          "4 mono,loop\n"
                                                                          "5 short\n"
                                                                          "6 song.wav\n"
                                                                          "7 missing\n"
                                                                          "8 empty garbage\n"
                                                                          "9 short,loop\n"),
                                                  false);
    }

    void TearDown() override
    {
        // Tests may leave looping tracks behind. They go with the player while the file manager is
        // still up.
        m_player.reset();
        FileManager::Shutdown();
    }

    // The worker's rhythm, by hand: time passes, the device mixes, a streaming pass runs.
    void Run(uint32_t milliseconds, uint32_t step = kMusicPassMs)
    {
        // Time is rounded up to whole steps: with 15 ms steps, Run(1000) would take 67 passes and
        // 1005 ms. The clock and the device move before the pass, so the pass sees the new time
        // and the new cursors together.
        for (uint32_t done = 0; done < milliseconds; done += step)
        {
            ManualClock::Add(step);
            m_device.Advance(step);
            m_player->StreamingPass();
        }
    }

    [[nodiscard]] static int32_t VolumeOf(const CMusicTrack* track) { return track->Buffer()->Volume(); }

    datatest::DataDirectory m_directory{false};
    ManualClock m_clock;
    // Declared before the player, which uses its mixer, so that it is destroyed after the player.
    platform::headless::CHeadlessAudioDevice m_device{44100, 256};
    std::unique_ptr<CMusicPlayer> m_player;
};

// Numbers 0 and 66 have no entry, 6 is not an MP3 name, 7 has no file, and 8 names two files that
// hold no MPEG data, so it fails whichever is picked.
TEST_F(MusicPlayerTest, NumbersThatDoNotPlay)
{
    for (const int32_t number : {0, 6, 7, 8, 66})
        EXPECT_EQ(m_player->Play(number), nullptr) << number;
    // A failed start must not leave a track behind.
    EXPECT_EQ(m_player->TrackCount(), 0u);
    EXPECT_FALSE(m_player->IsPlaying());
    ASSERT_NE(m_player->Play(3), nullptr); // an extension in capitals plays
    EXPECT_TRUE(m_player->IsPlaying());
}

TEST_F(MusicPlayerTest, ATrackTakesTheFilesRateAndItsLoopOption)
{
    const CMusicTrack* track = m_player->Play(4);
    ASSERT_NE(track, nullptr);
    // The buffer runs at the file's 32000 Hz and not at the device's 44100, so converting the rate
    // is left to the mixer.
    EXPECT_EQ(track->Buffer()->Frequency(), 32000u);
    EXPECT_TRUE(track->StreamSource()->Loops());
    EXPECT_EQ(track->Buffer()->Volume(), platform::kVolumeSilent); // muted until the first pass
    const CMusicTrack* once = m_player->Play(5);
    ASSERT_NE(once, nullptr);
    EXPECT_FALSE(once->StreamSource()->Loops());
    EXPECT_EQ(once->Buffer()->Frequency(), 44100u);
}

// The four values fit -2500 + 2500 * volume / 256 with the quotient rounded down: 128 adds 1250,
// 255 adds 2490 and 1 adds 9. Full volume therefore stops at -10, short of 0.
TEST_F(MusicPlayerTest, VolumeFormula)
{
    EXPECT_EQ(MusicTrackBaseVolume(255), -10);
    EXPECT_EQ(MusicTrackBaseVolume(0), -2500);
    EXPECT_EQ(MusicTrackBaseVolume(128), -1250);
    EXPECT_EQ(MusicTrackBaseVolume(1), -2491);
}

// With e as half the elapsed milliseconds, the fade-in is base - 1000 + e and the fade-out is base
// - 10 * e. Both last about two seconds, but the way out falls ten times as steeply.
TEST_F(MusicPlayerTest, FadeInThenOutWhenTheNextTrackStarts)
{
    m_player->SetVolume(255);
    CMusicTrack* first = m_player->Play(1);
    ASSERT_NE(first, nullptr);
    m_player->StreamingPass(); // the fade's clock starts at the first pass
    EXPECT_EQ(VolumeOf(first), -10 - 1000);
    Run(1005); // 67 passes: 1005 ms, e = 502
    EXPECT_EQ(VolumeOf(first), -10 + 502 - 1000);
    Run(1005); // 2010 ms: the fade-in is over
    EXPECT_EQ(first->GetState(), CMusicTrack::kPlaying);
    EXPECT_EQ(VolumeOf(first), -10);
    // A player volume change reaches a playing track at its next pass.
    m_player->SetVolume(128);
    Run(15);
    EXPECT_EQ(VolumeOf(first), -1250);

    CMusicTrack* second = m_player->Play(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetState(), CMusicTrack::kStopping);
    EXPECT_EQ(m_player->CurrentTrack(), second);
    Run(1005);
    // The fade-out is counted from the moment Play(2) was called: 1005 ms give e = 502.
    EXPECT_EQ(VolumeOf(first), -1250 - 10 * 502);
    // One pass of 15 ms less leaves 990 ms, so e = 495.
    EXPECT_EQ(VolumeOf(second), -1250 + 495 - 1000); // its clock started one pass later
    EXPECT_TRUE(m_player->IsPlaying());
    EXPECT_EQ(m_player->TrackCount(), 2u);
    Run(1005);
    EXPECT_EQ(m_player->TrackCount(), 1u); // the first is gone after 2002 ms
    EXPECT_TRUE(m_player->IsPlaying());
    EXPECT_EQ(m_player->CurrentTrack(), second);
}

// A stopping track still counts in TrackCount until its fade is over, but IsPlaying and
// CurrentTrack disregard it from the moment of the call.
TEST_F(MusicPlayerTest, StopAllIsNotPlayingAtOnceWhileTheFadeIsStillHeard)
{
    m_player->SetVolume(255);
    ASSERT_NE(m_player->Play(1), nullptr);
    Run(3000);
    m_player->StopAll();
    EXPECT_FALSE(m_player->IsPlaying());
    EXPECT_EQ(m_player->CurrentTrack(), nullptr);
    // Sound from before the stop is dropped, so what is captured next can come from the fade
    // alone.
    m_device.ClearCaptured();
    Run(300);
    EXPECT_EQ(m_player->TrackCount(), 1u);
    const auto captured = m_device.Captured();
    EXPECT_TRUE(std::any_of(captured.begin(), captured.end(), [](int16_t s) { return s != 0; }));
    // 300 + 1800 ms is past the two seconds of the fade.
    Run(1800);
    EXPECT_EQ(m_player->TrackCount(), 0u);
}

TEST_F(MusicPlayerTest, AFileThatDoesNotLoopEndsAfterItsLastSampleIsPlayed)
{
    const Bytes piece = FirstFrames(mpegtest::TestFile("l3-no-reservoir.mp3"), 12);
    // The decoded samples are interleaved in pairs, so half their number is the count of frames
    // the device mixes.
    const size_t frames = mpegtest::DecodeAll(piece).size() / 2;
    // Keeps the lower bound below from being met trivially by a piece that decoded to almost
    // nothing.
    ASSERT_GT(frames, 10000u);
    ASSERT_NE(m_player->Play(5), nullptr);
    uint64_t mixedAtEnd = 0;
    // The limit of 200 passes, three seconds, turns a track that does not end into a failure
    // instead of a hang.
    for (int pass = 0; pass < 200 && m_player->TrackCount() != 0; ++pass)
    {
        Run(15);
        mixedAtEnd = m_device.FramesMixed();
    }
    EXPECT_EQ(m_player->TrackCount(), 0u);
    EXPECT_EQ(m_player->CurrentTrack(), nullptr);
    EXPECT_FALSE(m_player->IsPlaying());
    // Every decoded frame was heard (the ring starts one write lead in), and the track went soon after.
    EXPECT_GE(mixedAtEnd, frames);
    // A tenth of a second, 4410 frames, is allowed for the write lead and for the pass that
    // notices the end.
    EXPECT_LT(mixedAtEnd, frames + 44100 / 10);
}

TEST_F(MusicPlayerTest, ALoopingFileGoesOnPastItsEnd)
{
    ASSERT_NE(m_player->Play(9), nullptr);
    // Nearly five times the length of the piece, so the track has been rewound several times.
    Run(1500); // the piece lasts about 0.3 s
    EXPECT_EQ(m_player->TrackCount(), 1u);
    m_device.ClearCaptured();
    Run(300);
    const auto captured = m_device.Captured();
    EXPECT_TRUE(std::any_of(captured.begin(), captured.end(), [](int16_t s) { return s != 0; }));
}

TEST_F(MusicPlayerTest, ASingleChannelFileFillsBothChannelsAtItsOwnSpeed)
{
    CMusicTrack* track = m_player->Play(4);
    ASSERT_NE(track, nullptr);
    // Read before the first pass, which starts writing at this position. The device is not
    // advanced in this test, so the data stays where it was put.
    const uint32_t start = track->Buffer()->Cursors().write;
    m_player->StreamingPass();
    // The ring holds the file's samples, each in both channels, from the write cursor on.
    const Bytes file = mpegtest::TestFile("l3-cbr32-mono-32k.mp3");
    CMp3Stream reference;
    ASSERT_TRUE(reference.OpenMemory(file));
    std::vector<int16_t> mono(20000);
    // 40000 bytes are 20000 samples of 16 bits, as the stream itself delivers one channel.
    ASSERT_EQ(reference.Read(reinterpret_cast<uint8_t*>(mono.data()), 40000), 40000);
    platform::CBufferLock lock = track->Buffer()->LockWhole();
    const std::span<const uint8_t> ring = lock.First();
    for (size_t i = 0; i < mono.size(); ++i)
    {
        // One mono sample becomes four bytes in the ring, so sample i lies 4 * i bytes after the
        // start, wrapped at the ring's end. The right half is wrapped separately below.
        const size_t at = (start + 4 * i) % ring.size();
        int16_t left = 0;
        int16_t right = 0;
        std::memcpy(&left, ring.data() + at, 2);
        std::memcpy(&right, ring.data() + (at + 2) % ring.size(), 2);
        ASSERT_EQ(left, mono[i]) << i;
        ASSERT_EQ(right, mono[i]) << i;
    }
}

// A looping stream with nothing in it.
class CEmptyStream : public CAudioStream
{
public:
    bool Open(const std::string&) override { return true; }
    // Zero bytes means the end of the stream, and here it is the answer even straight after Reset.
    int32_t Read(uint8_t*, int32_t) override { return 0; }
    void Reset() override { ++resets; }
    [[nodiscard]] int32_t Channels() const override { return 2; }
    int32_t resets = 0;
};

TEST_F(MusicPlayerTest, ALoopingStreamWithNothingInItEnds)
{
    platform::headless::CHeadlessAudioDevice device{44100, 256};
    CMusicTrack track(device.Mixer());
    auto stream = std::make_unique<CEmptyStream>();
    // The track takes ownership, so this pointer is good for as long as the track lives.
    CEmptyStream* empty = stream.get();
    track.OpenStream(std::move(stream), true);
    // The first pass finds it empty even right after its rewind: it ends instead of rewinding for ever, and
    // goes once the write cursor's lead of old silence has been played.
    EXPECT_FALSE(track.Stream());
    // One rewind was tried. The later check shows that the finished track does not try again.
    EXPECT_EQ(empty->resets, 1);
    device.Advance(15);
    // Stream returns true once the track is done and can be dropped.
    EXPECT_TRUE(track.Stream());
    EXPECT_EQ(empty->resets, 1);
}

TEST(MusicPlayerWorker, StreamsOnItsOwnThread)
{
    // Nothing moves this clock during the test, so the fade stays at its first step: quiet, but
    // not silent.
    ManualClock clock;
    datatest::DataDirectory directory{false};
    // The folder names are in lower case here and in capitals in the fixture, so the lookup has to
    // find both.
    const std::filesystem::path folder = directory.Path() / "music" / "digital";
    std::filesystem::create_directories(folder);
    datatest::WriteFile(folder / "tone.mp3", mpegtest::TestFile("l3-cbr128-stereo.mp3"));
    datatest::WriteFile(folder / "CONFIG.TXT", std::string_view("1 tone,loop\n"));
    datatest::UseDataDirectory(directory.Path());
    platform::headless::CHeadlessAudioDevice device{44100, 256};
    ASSERT_TRUE(CreateMusicPlayer(device.SharedMixer()));
    CMusicPlayer* player = GetMusicPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->HasWorker());
    EXPECT_EQ(player->Config().at(1), std::vector<std::string>{"tone,loop"});
    player->SetVolume(255);
    ASSERT_NE(player->Play(1), nullptr);
    // The worker fills the ring while this thread mixes; the fade starts at its first pass.
    for (int i = 0; i < 40; ++i)
    {
        // The real sleeps give the worker about 200 ms to run, while 400 ms of sound are mixed.
        // The check below asks for just one sample that is not zero, as the exact timing is up to
        // the scheduler.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        device.Advance(10);
    }
    const auto captured = device.Captured();
    EXPECT_TRUE(std::any_of(captured.begin(), captured.end(), [](int16_t s) { return s != 0; }));
    // This must come before the file manager is shut down and the device goes out of scope,
    // because the worker uses both while it runs.
    DestroyMusicPlayer();
    EXPECT_EQ(GetMusicPlayer(), nullptr);
    FileManager::Shutdown();
}

} // namespace
