// MIDI through FluidSynth into the headless mix, where the sound font is installed; and the client with no
// audio device at all.
#include "MediaTestSupport.h"
#include "media/Music.h"

#include <atomic>
#include <cstdlib>

namespace
{

TEST(SynthesiserTest, APieceIsHeardAndEndsByItself)
{
    // The test needs real instruments to make sound, so a machine without a sound font skips it
    // instead of failing.
    const std::string soundFont = platform::FindGeneralMidiSoundFont();
    if (soundFont.empty())
        GTEST_SKIP() << "no General MIDI sound font installed";
    platform::headless::CHeadlessAudioDevice device;
    std::string failure;
    std::unique_ptr<platform::IMidiSequencer> synthesiser =
        platform::CreateFluidSynthSequencer(device, soundFont, failure);
    ASSERT_TRUE(synthesiser) << failure;

    datatest::DataDirectory directory(false);
    // 48 ticks at 96 ticks to the quarter is half a quarter note. At MIDI's default tempo of 500
    // ms a quarter, that is the 250 ms noted here.
    const auto file = mediatest::MidiFile(0, 96, {mediatest::OneNoteTrack(48)}); // 250 ms
    // The string is built from an iterator pair, so the zero bytes inside the MIDI data are kept.
    directory.Write("note.mid", std::string(file.begin(), file.end()));
    directory.Write("bad.mid", "MThd\0\0\0\6 and then nothing that parses");
    EXPECT_FALSE(synthesiser->Open((directory.Path() / "bad.mid").string()));
    EXPECT_FALSE(synthesiser->Open((directory.Path() / "missing.mid").string()));
    // Opens on the same sequencer that has just refused two files, so a failed Open must leave it
    // usable.
    ASSERT_TRUE(synthesiser->Open((directory.Path() / "note.mid").string()));

    // Atomic, so the count holds whichever thread the end callback runs on.
    std::atomic<int> ends = 0;
    ASSERT_TRUE(synthesiser->Play([&ends] { ++ends; }));
    EXPECT_TRUE(synthesiser->IsPlaying());
    int peak = 0;
    // The synthesiser reports the end once the last notes have rung out, a few seconds after the last event.
    for (int step = 0; step < 200 && ends == 0; ++step)
    {
        // Cleared at each step so that the capture holds only the latest 50 ms, while the peak is
        // carried across steps. With 200 steps the wait is at most 10 s of device time.
        device.ClearCaptured();
        device.Advance(50);
        for (const int16_t sample : device.Captured())
            peak = std::max(peak, std::abs(int{sample}));
    }
    // Fails both when the end was reported twice and when the loop ran out without a report.
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(synthesiser->IsPlaying());
    EXPECT_GT(peak, 300);
    device.Advance(500);
    EXPECT_EQ(ends, 1);

    // Closing a piece never reports its end.
    ASSERT_TRUE(synthesiser->Open((directory.Path() / "note.mid").string()));
    ASSERT_TRUE(synthesiser->Play([&ends] { ++ends; }));
    // 50 ms is well inside the 250 ms note, so Close cuts off a piece that is still playing. The
    // count stays at the 1 left by the first piece.
    device.Advance(50);
    synthesiser->Close();
    device.Advance(1000);
    EXPECT_EQ(ends, 1);
}

// Restores an environment variable at the end of the scope.
class EnvironmentChange
{
public:
    // Only the pointer to the name is kept, so the name must outlive the object, as a literal
    // does. A null value removes the variable for the scope.
    EnvironmentChange(const char* name, const char* value) : m_name(name)
    {
        // The old value is copied into a string before the change, because setenv and unsetenv may
        // invalidate what getenv returned.
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvironmentChange()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }
    // A copy would restore the variable a second time, at the end of its own scope.
    EnvironmentChange(const EnvironmentChange&) = delete;
    EnvironmentChange& operator=(const EnvironmentChange&) = delete;

private:
    const char* m_name;
    // Empty when the variable was not set, which the destructor must tell apart from a variable
    // set to an empty string.
    std::optional<std::string> m_old;
};

TEST(NoAudioDeviceTest, TheClientGoesOnSilentWithOneLine)
{
    ResetOptionsToDefaults();
    datatest::DataDirectory directory(false);
    datatest::UseDataDirectory(directory.Path());
    InitSoundDefaults();
    {
        const EnvironmentChange platformChoice("ZQ_PLATFORM", nullptr);
        // SDL has no driver of this name, so opening the audio device fails even on a machine that
        // has one.
        const EnvironmentChange driver("SDL_AUDIODRIVER", "no-such-driver");
        testing::internal::CaptureStderr();
        InitSound();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("no audio device"), std::string::npos) << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    }
    EXPECT_EQ(GetSoundDevice(), nullptr);
    EXPECT_EQ(PlaySoundEffect(1, 0, 0, false, 0, false), -1);
    EXPECT_EQ(SwitchLoopSound(6), -1);
    ServiceSound();
    SetSoundVolume(10);
    SetSoundEnabled(false);
    SetSoundEnabled(true);

    // Music keeps its time without a synthesiser, and says nothing more.
    testing::internal::CaptureStderr();
    InitMusic();
    const std::string musicLog = testing::internal::GetCapturedStderr();
    EXPECT_EQ(musicLog.find("plays silently"), std::string::npos) << musicLog;
    ASSERT_TRUE(g_music.sequencer);
    EXPECT_STREQ(g_music.sequencer->Name(), "silent");
    // Taken down in the reverse order of the set-up: music, sound, then the data files.
    ShutdownMusic();
    ShutdownSound();
    FileManager::Shutdown();
}

} // namespace
