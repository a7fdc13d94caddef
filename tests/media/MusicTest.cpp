// Music selection over a recording sequencer on a hand-set clock: the request stack, the ten-second rule,
// one-shot pieces, combat music, the end notification and the next piece.
#include "media/Music.h"

#include "MediaTestSupport.h"
#include "MpegTestSupport.h"
#include "app/MainWindow.h"
#include "media/MusicConfig.h"
#include "media/MusicPlayer.h"
#include "media/SoundEffects.h"
#include "platform/Backend.h"
#include "platform/headless/HeadlessBackend.h"
#include "world/Facets.h"
#include "world/Mobile.h"

#include <algorithm>

namespace
{

using mediatest::ManualClock;

// What the music code did to its sequencer.
struct MidiLog
{
    std::vector<std::string> played; // file names, in order
    bool playing = false;
    // Kept so that EndPiece can report an end whenever the test wants one.
    platform::IMidiSequencer::EndHandler onEnd;
    // Differs from the 44 that a later test expects, so that value has to come from a SetVolume
    // call.
    uint8_t volume = 77;
};

// The music code owns the sequencer, so everything a test wants to see goes into a log that the
// fixture owns. The log must outlive the sequencer, which holds a reference to it.
class CRecordingSequencer : public platform::IMidiSequencer
{
public:
    explicit CRecordingSequencer(MidiLog& log) : m_log(log) {}
    [[nodiscard]] const char* Name() const override { return "recording"; }
    bool Open(const std::string& path) override
    {
        // Keeps the part after the last slash. Without a slash, rfind gives npos, npos + 1 wraps
        // to 0 and the whole path stays.
        m_open = path.substr(path.rfind('/') + 1);
        return true;
    }
    [[nodiscard]] bool IsOpen() const override { return !m_open.empty(); }
    bool Play(EndHandler onEnd) override
    {
        m_log.played.push_back(m_open);
        m_log.playing = true;
        m_log.onEnd = std::move(onEnd);
        return true;
    }
    [[nodiscard]] bool IsPlaying() const override { return m_log.playing; }
    // The end handler is dropped without being called: a piece that is closed posts no end
    // notification, unlike one that ends by itself.
    void Close() override
    {
        m_open.clear();
        m_log.playing = false;
        m_log.onEnd = {};
    }
    [[nodiscard]] bool SupportsVolume() const override { return true; }
    void SetVolume(uint8_t volume) override { m_log.volume = volume; }
    [[nodiscard]] uint8_t Volume() const override { return m_log.volume; }

private:
    MidiLog& m_log;
    std::string m_open;
};

class MusicTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // One test runs TearDown and SetUp again for each of its cases, so the log has to be
        // emptied here.
        m_log = MidiLog{};
        ResetOptionsToDefaults();
        ManualClock::Set(100000);
        // Notifications left in the queue by an earlier test would otherwise be taken for this
        // test's own.
        platform::headless::UseHeadlessBackend().Messages().Clear();
        std::string config;
        for (int n = 0; n <= 8; ++n)
            config += std::to_string(n) + " ambient" + std::to_string(n) + ".mid\n";
        // The three combat numbers share one file, so a test can name the expected piece whichever
        // of them is chosen. Numbers such as 57 and 65 are left without a file on purpose of the
        // failure tests.
        config += "10 ten.mid\n11 eleven.mid\n38 combat.mid\n39 combat.mid\n40 combat.mid\n"
                  "51 facet.mid\n66 last.mid\n";
        m_directory.Write("music/music.cfg", config);
        for (const char* name :
             {"ambient0", "ambient1", "ambient2", "ambient3", "ambient4", "ambient5", "ambient6", "ambient7",
              "ambient8", "ten", "eleven", "combat", "facet", "last"})
            m_directory.Write(std::string("music/") + name + ".mid", "not read by the recorder");
        datatest::UseDataDirectory(m_directory.Path());
    }

    void TearDown() override
    {
        ShutdownMusic();
        // Tests point this at a local player. A failed assertion leaves the test before its own
        // reset, so the pointer is cleared here as well.
        g_playerMobile = nullptr;
        g_currentFacet = 0;
        FileManager::Shutdown();
        ResetOptionsToDefaults();
    }

    // Music starts with number 0, one of the nine ambient pieces.
    void Start()
    {
        // Which ambient piece number 0 gives depends on the time, so the check looks at the start
        // of the name alone. The log is then emptied, and tests count from the first piece they
        // ask for themselves.
        InitMusicOn(std::make_unique<CRecordingSequencer>(m_log));
        ASSERT_EQ(m_log.played.size(), 1u);
        ASSERT_EQ(m_log.played[0].rfind("ambient", 0), 0u) << m_log.played[0];
        m_log.played.clear();
    }

    // The sequencer ends the piece by itself.
    void EndPiece()
    {
        // Cleared before the handler runs, so the music code finds a sequencer that has already
        // stopped.
        m_log.playing = false;
        // The handler is taken out and the field emptied before the call. If the handler started
        // another piece, that piece would store its own handler, and clearing afterwards would
        // lose it.
        auto handler = std::move(m_log.onEnd);
        m_log.onEnd = {};
        if (handler)
            handler();
    }

    // The music code looks at its requests once in kMusicCheckSteps ticks, so that many ticks are
    // enough for one check. The clock does not move meanwhile.
    static void WorldSteps(int count)
    {
        for (int i = 0; i < count; ++i)
            MusicTick();
    }

    datatest::DataDirectory m_directory{false};
    MidiLog m_log;
    ManualClock m_clock;
    // This member exists for its initializer, which creates the folder before SetUp writes into
    // it. It must stay below m_directory, because members are initialized in the order of their
    // declaration.
    bool m_musicFolder = std::filesystem::create_directories(m_directory.Path() / "music");
};

TEST_F(MusicTest, TheTenSecondRuleKeepsAPieceUnlessTheKindChanges)
{
    Start();
    ManualClock::Add(5000);
    ApplyMusicRequest(10, kMusicKindBase); // too soon, and base to base is not forced
    EXPECT_TRUE(m_log.played.empty());
    // 5000 + 5001 ms is just past ten seconds since the first piece began.
    ManualClock::Add(5001);
    ApplyMusicRequest(11, kMusicKindBase);
    EXPECT_EQ(m_log.played, (std::vector<std::string>{"eleven.mid"}));
    ApplyMusicRequest(11, kMusicKindBase); // the number already playing
    EXPECT_EQ(m_log.played.size(), 1u);

    // A one-shot piece is forced in at once; when it has ended the base piece comes back, forced again.
    ManualClock::Add(1000);
    // Kind 1 is a one-shot request. Only one second has passed since the last start, so it plays
    // because the kind changes and not because of the time.
    ApplyMusicRequest(10, 1);
    EXPECT_EQ(m_log.played.back(), "ten.mid");
    // The base request stays underneath, which is how the music code knows what to go back to.
    ASSERT_EQ(g_musicStack.m_requests.size(), 2u);
    EndPiece();
    // The end of the piece does not bring the base back by itself; the next periodic check finds
    // the one-shot finished and removes it.
    WorldSteps(kMusicCheckSteps);
    ASSERT_EQ(g_musicStack.m_requests.size(), 1u);
    EXPECT_EQ(m_log.played, (std::vector<std::string>{"eleven.mid", "ten.mid", "eleven.mid"}));
    EXPECT_EQ(g_music.currentNumber, 11);
}

TEST_F(MusicTest, AOneShotRequestForThePieceOnTopStartsItAgain)
{
    Start();
    ApplyMusicRequest(10, 1);
    // A base request for the number already playing is ignored, but a one-shot starts over. It
    // replaces the record on top, so the stack does not grow.
    ApplyMusicRequest(10, 1);
    EXPECT_EQ(m_log.played, (std::vector<std::string>{"ten.mid", "ten.mid"}));
    EXPECT_EQ(std::count_if(g_musicStack.m_requests.begin(), g_musicStack.m_requests.end(),
                            [](const MusicRequest& r) { return r.kind == kMusicKindOneShot; }),
              1);
    // Kind 1 with no track removes the one-shot record and the music stops, as the base has none.
    ApplyMusicRequest(kNoMusic, 1);
    EXPECT_FALSE(m_log.playing);
    EXPECT_EQ(g_music.currentNumber, kNoMusic);
}

TEST_F(MusicTest, WarModeBringsCombatMusicAndLeavingItRestoresTheBase)
{
    struct Case
    {
        uint8_t facet;
        int16_t x;
        int16_t y;
        const char* expected;
    };
    // Facet 0 gives combat music and facet 4 its own piece. On facet 3 the position decides: the
    // two points with x of 100 and 300 give the facet piece, the one with x of 600 gives combat
    // music.
    const Case cases[] = {
        {0, 100, 100, "combat.mid"}, {4, 100, 100, "facet.mid"},  {3, 100, 100, "facet.mid"},
        {3, 300, 1000, "facet.mid"}, {3, 600, 100, "combat.mid"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected + std::to_string(c.facet) + " " + std::to_string(c.x));
        // The framework has already run SetUp for the first case, so taking down comes first and
        // each case starts with fresh music.
        TearDown();
        SetUp();
        Start();
        // Past the ten seconds, so the base request is accepted over the ambient piece.
        ManualClock::Add(20000);
        ApplyMusicRequest(10, kMusicKindBase);
        ASSERT_EQ(m_log.played, (std::vector<std::string>{"ten.mid"}));
        CPlayerMobile player(0x1000, 400, 0);
        player.SetPosition(c.x, c.y, 0);
        g_playerMobile = &player;
        g_currentFacet = c.facet;
        player.m_warMode = true;
        // The base piece has only just started on the unmoved clock, so this change is forced.
        WorldSteps(kMusicCheckSteps);
        ASSERT_EQ(m_log.played.size(), 2u);
        EXPECT_EQ(m_log.played[1], c.expected);
        player.m_warMode = false;
        WorldSteps(kMusicCheckSteps);
        ASSERT_EQ(m_log.played.size(), 3u);
        EXPECT_EQ(m_log.played[2], "ten.mid"); // forced back within ten seconds
        // The player ends with this pass of the loop, and the next TearDown shuts the music down
        // before it clears the pointer.
        g_playerMobile = nullptr;
    }
}

TEST_F(MusicTest, ThePieceThatEndsByItselfPostsTheNotificationAndTheNextPieceFollows)
{
    Start();
    ManualClock::Add(20000);
    ASSERT_EQ(PlayMusicNumber(10, true, true), 1);
    m_log.played.clear();
    platform::CMessageQueue& queue = platform::Backend().Messages();
    // The end handler posts a message and starts nothing itself. No message loop runs here, so the
    // test calls OnMusicNotify in its place.
    EndPiece();
    platform::Message message;
    ASSERT_TRUE(queue.TryTake(message));
    EXPECT_EQ(message, platform::Message::User(kMusicNotifyMessage));
    EXPECT_FALSE(queue.TryTake(message));

    // Before the world: the counter walks the numbers; 0 is the time's ambient piece.
    OnMusicNotify();
    ASSERT_EQ(m_log.played.size(), 1u);
    EXPECT_EQ(m_log.played[0].rfind("ambient", 0), 0u);
    EXPECT_EQ(g_music.nextPieceCounter, 1);
    EndPiece();
    OnMusicNotify();
    EXPECT_EQ(m_log.played.back(), "ambient1.mid");
    EXPECT_EQ(g_music.nextPieceCounter, 2);

    // A number without a file fails with one line and the counter stays.
    g_music.nextPieceCounter = 57;
    EndPiece();
    testing::internal::CaptureStderr();
    OnMusicNotify();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_EQ(g_music.nextPieceCounter, 57);

    // 66 is the last number, so the counter wraps to 0 after it. No EndPiece is needed, since the
    // failed start left nothing playing.
    g_music.nextPieceCounter = 66;
    OnMusicNotify();
    EXPECT_EQ(m_log.played.back(), "last.mid");
    EXPECT_EQ(g_music.nextPieceCounter, 0);

    // In the world the ambient numbers wrap at 9; a one-shot piece on top holds the counter.
    CPlayerMobile player(0x1000, 400, 0);
    g_playerMobile = &player;
    // With a player present the walk covers numbers 0 to 8, so 8 is followed by 0 instead of 9.
    g_music.nextPieceCounter = 8;
    EndPiece();
    OnMusicNotify();
    EXPECT_EQ(g_music.nextPieceCounter, 0);
    // The counter is 0 from the step before, and it would be 1 now if the one-shot on top did not
    // hold it.
    ApplyMusicRequest(10, 1);
    EndPiece();
    OnMusicNotify();
    EXPECT_EQ(g_music.nextPieceCounter, 0);
    g_playerMobile = nullptr;
}

TEST_F(MusicTest, NumbersOutOfRangeAndMusicOff)
{
    Start();
    ManualClock::Add(20000);
    // One past the last valid number, 66.
    EXPECT_EQ(PlayMusicNumber(67, true, false), 0);
    EXPECT_EQ(PlayMusicNumber(65, true, false), 0); // in range, but without a file
    EXPECT_EQ(PlayMusicNumber(66, true, false), 1);
    EXPECT_EQ(PlayMusicNumber(-1, true, true), 1); // none: stops
    EXPECT_FALSE(m_log.playing);
    SetMusicEnabled(false);
    // With music off the call still reports success, but the log below shows that nothing reached
    // the sequencer.
    EXPECT_EQ(PlayMusicNumber(10, true, true), 1);
    EXPECT_EQ(m_log.played, (std::vector<std::string>{"last.mid"}));
    SetMusicEnabled(true);
    EXPECT_EQ(PlayMusicNumber(10, true, true), 1);
    EXPECT_EQ(m_log.played.back(), "ten.mid");
    SetMusicVolume(300);
    // The volume is cut to eight bits and not limited to 255: 300 arrives as 44.
    EXPECT_EQ(m_log.volume, 300 & 0xFF);
}

// With a sound device, the numbers that CONFIG.TXT names play as MP3 files; the others stay MIDI.
TEST_F(MusicTest, TheDigitalPlayerIsAskedFirst)
{
    std::filesystem::create_directories(m_directory.Path() / "music" / "digital");
    datatest::WriteFile(m_directory.Path() / "music" / "digital" / "tone.mp3",
                        mpegtest::TestFile("l3-cbr128-stereo.mp3"));
    // The fixture also gives number 10 a MIDI file, so both players could serve it and the order
    // of asking decides.
    m_directory.Write("music/digital/config.txt", "10 tone,loop\n");
    InitSoundDefaults();
    // The device is set up before Start, since the digital player needs its mixer.
    InitSoundOn(std::make_unique<platform::headless::CHeadlessAudioDevice>());
    Start(); // number 0: no digital entry, MIDI
    ASSERT_NE(GetMusicPlayer(), nullptr);
    ManualClock::Add(20000);
    ApplyMusicRequest(10, kMusicKindBase);
    EXPECT_TRUE(m_log.played.empty());
    EXPECT_FALSE(m_log.playing); // the MIDI piece was stopped
    EXPECT_TRUE(GetMusicPlayer()->IsPlaying());
    EXPECT_EQ(g_music.currentNumber, 10);
    // The ten-second rule counts the digital track as music sounding.
    ManualClock::Add(5000);
    ApplyMusicRequest(11, kMusicKindBase);
    EXPECT_TRUE(m_log.played.empty());
    ManualClock::Add(5001);
    // Number 66 has no digital entry, so the request falls through to MIDI, and the digital track
    // must give way.
    ApplyMusicRequest(66, kMusicKindBase);
    EXPECT_EQ(m_log.played, (std::vector<std::string>{"last.mid"}));
    EXPECT_FALSE(GetMusicPlayer()->IsPlaying()); // fading out
    // Music off stops the digital tracks too.
    ManualClock::Add(20000);
    ApplyMusicRequest(10, kMusicKindBase);
    EXPECT_TRUE(GetMusicPlayer()->IsPlaying());
    SetMusicVolume(128);
    EXPECT_EQ(GetMusicPlayer()->Volume(), 128);
    SetMusicEnabled(false);
    EXPECT_FALSE(GetMusicPlayer()->IsPlaying());
    // The music goes before the sound, because the digital player plays through the sound device.
    // TearDown calls ShutdownMusic again, so a second call has to be harmless.
    ShutdownMusic();
    EXPECT_EQ(GetMusicPlayer(), nullptr);
    ShutdownSound();
}

TEST_F(MusicTest, AFileTheSequencerRefusesIsSilentWithOneLine)
{
    // The text has the tag of a MIDI header chunk but no valid header after it, so the file opens
    // and then fails to parse.
    m_directory.Write("music/ten.mid", "MThd but nothing else");
    InitMusicOn(platform::CreateSilentMidiSequencer());
    ManualClock::Add(20000);
    // The capture begins after InitMusicOn, so whatever starting number 0 logs is not counted.
    testing::internal::CaptureStderr();
    EXPECT_EQ(PlayMusicNumber(10, true, true), 0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("ten.mid"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_FALSE(g_music.midiOpen);
}

TEST_F(MusicTest, TheSilentSequencerEndsAPieceWhenItsTimeHasPassed)
{
    // At MIDI's default tempo of 120 quarter notes a minute, 96 ticks at 96 per quarter note last
    // half a second.
    const auto file = mediatest::MidiFile(0, 96, {mediatest::OneNoteTrack(96)}); // 500 ms
    m_directory.Write("music/ten.mid", std::string(file.begin(), file.end()));
    InitMusicOn(platform::CreateSilentMidiSequencer());
    platform::CMessageQueue& queue = platform::Backend().Messages();
    queue.Clear();
    ManualClock::Add(20000);
    ASSERT_EQ(PlayMusicNumber(10, true, true), 1);
    platform::Message message;
    // One millisecond short of the end. The silent sequencer learns of passing time through
    // MusicTick, so the clock alone would post nothing.
    ManualClock::Add(499);
    MusicTick();
    EXPECT_FALSE(queue.TryTake(message));
    ManualClock::Add(1);
    MusicTick();
    ASSERT_TRUE(queue.TryTake(message));
    EXPECT_EQ(message, platform::Message::User(kMusicNotifyMessage));
    // A further tick must not report the same end twice.
    MusicTick();
    EXPECT_FALSE(queue.TryTake(message));
}

TEST(MusicConfigTest, LinesOfTheConfiguration)
{
    // The lines cover a carriage return, a tab, an extension in capitals, a repeated number,
    // numbers out of range, a word for a number, paths, a wrong extension, a missing name and a
    // last line without a line break.
    const MusicConfig config = ParseMusicConfig("# comment\n"
                                                "0 dawn.mid\r\n"
                                                "  12\tnight.MID   # trailing\n"
                                                "12 again.mid\n"
                                                "67 past.mid\n"
                                                "-1 minus.mid\n"
                                                "x1 word.mid\n"
                                                "13 ../escape.mid\n"
                                                "14 sub/dir.mid\n"
                                                "15 song.wav\n"
                                                "16\n"
                                                "66 last.mid");
    EXPECT_EQ(config.midiNames[0], "dawn.mid");
    // The first line for a number wins, so "12 again.mid" changes nothing.
    EXPECT_EQ(config.midiNames[12], "night.MID");
    EXPECT_EQ(config.midiNames[66], "last.mid");
    for (int n : {13, 14, 15, 16})
        EXPECT_TRUE(config.midiNames[static_cast<size_t>(n)].empty()) << n;
    // The total shows that the refused lines did not end up under some other number. "x1" is
    // dropped here, whereas the digital configuration reads a word as number 0.
    EXPECT_EQ(std::count_if(config.midiNames.begin(), config.midiNames.end(),
                            [](const std::string& name) { return !name.empty(); }),
              3);
}

TEST(MusicConfigTest, TheBuiltInTableSharesEightFiles)
{
    const MusicConfig& config = BuiltInMusicConfig();
    // Pairs of a number and the earlier number whose file it repeats.
    const std::pair<int, int> shared[] = {{49, 3}, {50, 19}, {51, 5},  {52, 2},
                                          {53, 1}, {54, 41}, {55, 40}, {56, 29}};
    for (const auto& [number, source] : shared)
        EXPECT_EQ(config.midiNames[static_cast<size_t>(number)],
                  config.midiNames[static_cast<size_t>(source)])
            << number;
    for (int n = 0; n <= 56; ++n)
        EXPECT_FALSE(config.midiNames[static_cast<size_t>(n)].empty()) << n;
    // The numbers from 57 up to the last, 66, are valid but have no file in the built-in table.
    for (int n = 57; n < kMusicNumberCount; ++n)
        EXPECT_TRUE(config.midiNames[static_cast<size_t>(n)].empty()) << n;
}

} // namespace
