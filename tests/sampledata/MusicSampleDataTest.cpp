// The sample data's music and sounds, read with the client's own readers: the configuration names MIDI
// files that exist and parse, and the sounds it adds have playable records.
#include "core/FileManager.h"
#include "media/MusicConfig.h"
#include "media/MusicPlayer.h"
#include "platform/MidiFile.h"
#include "platform/headless/HeadlessAudio.h"
#include "sampledata/DigitalMusicWriter.h"
#include "sampledata/SampleData.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

namespace
{

// Checks generated game music and sounds by handing their bytes to the client's parsers and, for
// the MP3 melodies, to a player on a headless device. One build of the sample data, keyed by file
// name, is made on first use and kept unchanged for the rest of the run, so iterators and
// references into it stay valid across tests. The configuration, MIDI and sound checks work on
// those bytes in memory; the playing test also writes melodies to a temporary directory and points
// the client's file lookup there.
const std::map<std::string, sampledata::Bytes>& Files()
{
    static const std::map<std::string, sampledata::Bytes> files = []
    {
        std::map<std::string, sampledata::Bytes> byName;
        // Should two files share a name, the bytes of the later one replace the earlier.
        for (sampledata::SampleFile& file : sampledata::BuildSampleData())
            byName[file.name] = std::move(file.bytes);
        return byName;
    }();
    return files;
}

TEST(MusicSampleDataTest, TheConfigurationNamesTwoMelodiesThatParse)
{
    const auto config = Files().find("music/music.cfg");
    ASSERT_NE(config, Files().end());
    const MusicConfig parsed = ParseMusicConfig(
        std::string_view(reinterpret_cast<const char*>(config->second.data()), config->second.size()));
    std::set<std::string> named;
    // Slots 0 to 8 must each hold a name; empty slots after them are allowed and skipped below.
    for (int n = 0; n <= 8; ++n)
        EXPECT_FALSE(parsed.midiNames[static_cast<size_t>(n)].empty()) << n;
    for (const std::string& name : parsed.midiNames)
        if (!name.empty())
            named.insert(name);
    // The set folds repeats together, so the filled slots must share exactly two files.
    EXPECT_EQ(named.size(), 2u);
    for (const std::string& name : named)
    {
        const auto file = Files().find("music/" + name);
        ASSERT_NE(file, Files().end()) << name;
        const std::optional<platform::MidiFileInfo> info = platform::ReadMidiFileInfo(file->second);
        ASSERT_TRUE(info) << name;
        EXPECT_GE(info->durationMs, 3000u) << name;
        EXPECT_LE(info->durationMs, 10000u) << name;
    }
}

TEST(MusicSampleDataTest, TheDigitalMusicConfigurationNamesTheMp3Melodies)
{
    const auto config = Files().find("music/digital/CONFIG.TXT");
    ASSERT_NE(config, Files().end());
    const DigitalMusicConfig parsed = ParseDigitalMusicConfig(
        std::string_view(reinterpret_cast<const char*>(config->second.data()), config->second.size()));
    ASSERT_EQ(parsed.size(), 3u);
    // The text after the comma stays in the entry: "morning,loop" is one string, not two.
    EXPECT_EQ(parsed.at(0), std::vector<std::string>{"morning,loop"});
    EXPECT_EQ(parsed.at(1), std::vector<std::string>{"evening"});
    EXPECT_EQ(parsed.at(42), std::vector<std::string>{"evening"});
}

// lame (a package of scripts/deps) encodes the melodies; the player plays them from a data directory laid
// out as the tool writes it.
TEST(MusicSampleDataTest, TheMp3MelodiesPlay)
{
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() /
        ("zq-sample-music-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // The seed in the name can repeat between runs, so whatever a run stopped by a failed
    // assertion left behind is cleared first.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "music" / "digital");
    std::string note;
    ASSERT_TRUE(sampledata::WriteDigitalMusic(root.string(), note)) << note;
    const auto config = Files().find("music/digital/CONFIG.TXT");
    ASSERT_NE(config, Files().end());
    FileManager::Shutdown();
    const std::string argument = "-r" + root.string();
    const char* argv[] = {"client", argument.c_str()};
    FileManager::SetCommandLine(2, argv);
    FileManager::Init();
    // Number 42 is left out because it names the same melody as 1.
    for (const int32_t number : {0, 1})
    {
        // A new device for each number keeps the captured samples apart. The player is declared
        // second and so destroyed first, before the device whose mixer it was given.
        platform::headless::CHeadlessAudioDevice device(44100, 512);
        CMusicPlayer player(device.SharedMixer(),
                            ParseDigitalMusicConfig(std::string_view(
                                reinterpret_cast<const char*>(config->second.data()), config->second.size())),
                            false);
        player.SetVolume(255);
        ASSERT_NE(player.Play(number), nullptr) << number;
        for (int pass = 0; pass < 60; ++pass)
        {
            device.Advance(kMusicPassMs);
            player.StreamingPass();
        }
        const auto captured = device.Captured();
        // One sample above 1000, about 3% of the 16-bit peak of 32767, is enough; pure silence
        // fails.
        EXPECT_TRUE(std::any_of(captured.begin(), captured.end(), [](int16_t s) { return s > 1000; }))
            << number;
    }
    FileManager::Shutdown();
    std::filesystem::remove_all(root);
}

TEST(MusicSampleDataTest, TheLoopNoiseAndHighestSoundsHaveRecords)
{
    const sampledata::Bytes& index = Files().at("soundidx.mul");
    const sampledata::Bytes& data = Files().at("sound.mul");
    for (const uint32_t id : {16u, 50u, 1487u})
    {
        // Entries take 12 bytes, so id 1487 needs an index of at least 1488 * 12 = 17856 bytes; a
        // shorter one stops here, before field() reads past its end.
        ASSERT_GE(index.size(), (id + 1) * 12) << id;
        const auto field = [&index, id](size_t at)
        {
            const size_t p = id * 12 + at;
            // Little-endian. The top byte is made unsigned before the shift, as an int could
            // overflow into its sign bit; four 0xFF bytes give -1, which the offset check rejects.
            return static_cast<int32_t>(index[p] | index[p + 1] << 8 | index[p + 2] << 16 |
                                        static_cast<uint32_t>(index[p + 3]) << 24);
        };
        const int32_t offset = field(0);
        const int32_t length = field(4);
        EXPECT_GE(offset, 0) << id;
        EXPECT_GT(length, 40) << id;
        // What follows the first 40 bytes must be a whole number of 2-byte units: length 41 passes
        // the check above and fails here, 42 passes both.
        EXPECT_EQ((length - 40) % 2, 0) << id;
        EXPECT_LE(static_cast<size_t>(offset) + static_cast<size_t>(length), data.size()) << id;
    }
}

} // namespace
