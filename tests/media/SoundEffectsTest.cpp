// Sound effects on the headless device: slot choice, the ring's bytes, level and pan, the loop sound,
// master volume and the switch, and bad records.
#include "MediaTestSupport.h"
#include "world/Mobile.h"

namespace
{

using mediatest::Gain;
using mediatest::kLevel;
using mediatest::SoundTest;

// Frames a new sound waits before it is heard: the write cursor's lead of one 256-frame period and one
// frame, at the slots' own rate.
constexpr size_t kLeadFrames = 257;

TEST_F(SoundTest, SlotChoice)
{
    struct Play
    {
        int32_t id;
        int32_t volume = 0;
        bool allowDuplicate = true;
        bool loop = false; // through SwitchLoopSound
    };
    struct Case
    {
        const char* name;
        std::vector<Play> before;
        Play request;
        int32_t expected;
    };
    const std::vector<Play> eightBusy = {{1, -100}, {1, -400}, {1, -200}, {1, -400},
                                         {1, 0},    {1, -300}, {1, -50},  {1, -10}};
    const Case cases[] = {
        {"the first free slot", {}, {1}, 0},
        {"the next free slot", {{1}}, {1}, 1},
        {"a sound still playing keeps its slot", {{0}, {1}}, {1, 0, false}, 1},
        {"a duplicate when asked for", {{0}, {1}}, {1, 0, true}, 2},
        {"the quietest, the later one on a tie", eightBusy, {0}, 3},
        {"never the incoming loop sound's slot",
         {{6, 0, false, true}, {1, -100}, {1, -100}, {1, -100}, {1, -100}, {1, -100}, {1, -100}, {1, -100}},
         {0},
         7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ResetSound();
        for (const Play& play : c.before)
        {
            if (play.loop)
                ASSERT_EQ(SwitchLoopSound(play.id), 0);
            else
                ASSERT_NE(PlaySoundEffect(play.id, 0, play.volume, false, 0, play.allowDuplicate), -1);
        }
        EXPECT_EQ(PlaySoundEffect(c.request.id, 0, c.request.volume, false, 0, c.request.allowDuplicate),
                  c.expected);
    }
}

TEST_F(SoundTest, ANewSlotIsFreeSoSoundZeroPlaysAtOnce)
{
    for (int32_t i = 0; i < kSoundSlotCount; ++i)
        EXPECT_TRUE(Slot(i).IsFree()) << i;
    ASSERT_EQ(PlaySoundEffect(0, 0, 0, false, 0, false), 0);
    EXPECT_EQ(Slot(0).SoundId(), 0u);
    m_device->Advance(50);
    EXPECT_EQ(m_device->Captured()[(kLeadFrames + 10) * 2], kLevel);
}

TEST_F(SoundTest, TheSampleIsStreamedFromTheWriteCursorThenTheSlotFreesOnceItsRingIsSilent)
{
    ASSERT_EQ(PlaySoundEffect(2, 0, 0, false, 0, false), 0);
    // 1000 ramp samples, then silence: the mix at full volume and centre carries them unchanged.
    size_t passes = 0;
    while (!Slot(0).IsFree() && passes < 200)
    {
        m_device->AdvanceFrames(64);
        ServiceSound();
        ++passes;
    }
    ASSERT_TRUE(Slot(0).IsFree());
    const auto captured = m_device->Captured();
    for (size_t frame = 0; frame < kLeadFrames; ++frame)
        ASSERT_EQ(captured[frame * 2], 0) << frame;
    for (size_t i = 0; i < 1000; ++i)
    {
        ASSERT_EQ(captured[(kLeadFrames + i) * 2], static_cast<int16_t>(10 * i + 1)) << i;
        ASSERT_EQ(captured[(kLeadFrames + i) * 2 + 1], static_cast<int16_t>(10 * i + 1)) << i;
    }
    EXPECT_TRUE(SilentFrom(kLeadFrames + 1000));
    // Freed at the first pass after the last sample was played, not before.
    EXPECT_GE(m_device->FramesMixed(), kLeadFrames + 1000);
    EXPECT_LT(m_device->FramesMixed(), kLeadFrames + 1000 + 64);
}

TEST_F(SoundTest, WorldSoundsTakeLevelAndPanFromDistanceAndDirection)
{
    struct Case
    {
        const char* name;
        int32_t dx;
        int32_t dy;
        bool reverse;
        int32_t volume; // worked by hand: trunc(min(d / 18, 1) x -2500)
        int32_t pan;    // trunc(clamp(((dx) - (dy)) / 36, -1, 1) x 2500)
    };
    const Case cases[] = {
        {"on the player's tile", 0, 0, false, 0, 0},
        {"east, near", 4, 0, false, -555, 277},
        {"west, near", -4, 0, false, -555, -277},
        {"east, far", 30, 0, false, -2500, 2083},
        {"west, far", -30, 0, false, -2500, -2083},
        {"south, half way", 0, 9, false, -1250, -625},
        {"far to the north-east", 40, -40, false, -2500, 2500},
        {"east, near, speakers reversed", 4, 0, true, -555, -277},
    };
    CPlayerMobile player(0x1000, 400, 0);
    player.SetPosition(100, 100, 0);
    g_playerMobile = &player;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ResetSound();
        StoreSecondToggleOption("ReverseSpeakers", c.reverse);
        ASSERT_EQ(PlayWorldSoundEffect(0, 100 + c.dx, 100 + c.dy, 1.0f, false, 0, false), 0);
        m_device->Advance(100);
        // A positive pan takes its level off the left channel, a negative one off the right.
        const double left = kLevel * Gain(c.volume) * (c.pan > 0 ? Gain(-c.pan) : 1.0);
        const double right = kLevel * Gain(c.volume) * (c.pan < 0 ? Gain(c.pan) : 1.0);
        EXPECT_NEAR(Mean(0, kLeadFrames, 1000), left, left * 0.003 + 1);
        EXPECT_NEAR(Mean(1, kLeadFrames, 1000), right, right * 0.003 + 1);
    }
    g_playerMobile = nullptr;
}

TEST_F(SoundTest, TheLoopSoundFadesInLoopsAndFadesOutWhenReplaced)
{
    ASSERT_EQ(SwitchLoopSound(0), 0); // 0 is no loop sound: nothing plays
    EXPECT_TRUE(Slot(0).IsFree());
    const int32_t slot = SwitchLoopSound(6);
    ASSERT_EQ(slot, 0);
    EXPECT_EQ(SwitchLoopSound(6), 6); // the same sound again changes nothing
    EXPECT_EQ(g_sound.incoming.slot, 0);
    EXPECT_NEAR(SlotVolume(0), -5000, 1);
    ServiceSound();
    EXPECT_NEAR(SlotVolume(0), -4980, 1);
    for (int pass = 1; pass < 140; ++pass)
        ServiceSound();
    EXPECT_NEAR(SlotVolume(0), -2200, 1);
    ServiceSound();
    EXPECT_NEAR(SlotVolume(0), -2200, 1); // it stays at the top

    // The 0.1 s sample goes on looping for a second.
    m_device->ClearCaptured();
    Run(1000);
    EXPECT_NEAR(Mean(0, 20000, 1000), 8000 * Gain(-2200), 8000 * Gain(-2200) * 0.01);

    // A new loop sound takes another slot; the old one fades out by 20 a pass and its slot is freed.
    ASSERT_EQ(SwitchLoopSound(1), 1);
    EXPECT_EQ(g_sound.outgoing.slot, 0);
    for (int pass = 0; pass < 139; ++pass)
        ServiceSound();
    EXPECT_NEAR(SlotVolume(0), -4980, 1);
    EXPECT_FALSE(Slot(0).IsFree());
    ServiceSound();
    EXPECT_EQ(g_sound.outgoing.slot, -1);
    EXPECT_TRUE(Slot(0).IsFree());
    // Later passes do not bring it back.
    for (int pass = 0; pass < 10; ++pass)
        ServiceSound();
    EXPECT_TRUE(Slot(0).IsFree());
}

TEST_F(SoundTest, SwitchingBackWhileFadingOutFadesTheSameSoundBackIn)
{
    ASSERT_EQ(SwitchLoopSound(6), 0);
    for (int pass = 0; pass < 140; ++pass)
        ServiceSound();
    ASSERT_EQ(SwitchLoopSound(1), 1);
    for (int pass = 0; pass < 50; ++pass)
        ServiceSound();
    EXPECT_EQ(g_sound.outgoing.volume, -3200);
    EXPECT_EQ(SwitchLoopSound(6), 6);
    EXPECT_EQ(g_sound.incoming.soundId, 6);
    EXPECT_EQ(g_sound.incoming.slot, 0);
    EXPECT_EQ(g_sound.outgoing.soundId, 1);
    EXPECT_EQ(g_sound.outgoing.slot, 1);
    ServiceSound();
    EXPECT_NEAR(SlotVolume(0), -3180, 1);
}

TEST_F(SoundTest, AMasterVolumeChangeSetsTheLevelWithoutCompounding)
{
    ASSERT_EQ(PlaySoundEffect(1, 0, -1000, false, 0, false), 0);
    EXPECT_NEAR(SlotVolume(0), -1000, 1);
    // f x (v + 5000) - 5000 with f = 128/255: 0.50196 x 4000 - 5000.
    SetSoundVolume(128);
    EXPECT_NEAR(SlotVolume(0), -2992, 1);
    SetSoundVolume(255);
    EXPECT_NEAR(SlotVolume(0), -1000, 1);
    SetSoundVolume(128);
    SetSoundVolume(128);
    EXPECT_NEAR(SlotVolume(0), -2992, 1);
    SetSoundVolume(0);
    for (int32_t i = 0; i < kSoundSlotCount; ++i)
        EXPECT_EQ(SlotVolume(i), -5000) << i;
    // A sound started now takes the new factor too.
    ASSERT_EQ(PlaySoundEffect(0, 0, 0, false, 0, false), 1);
    EXPECT_EQ(SlotVolume(1), -5000);
}

TEST_F(SoundTest, SwitchingSoundOffStopsEveryBufferAndOnPlaysTheHeldSoundsAgain)
{
    ASSERT_EQ(PlaySoundEffect(1, 0, 0, false, 0, false), 0);
    SetSoundEnabled(false);
    EXPECT_FALSE(m_device->Mixer().IsPrimaryPlaying());
    for (int32_t i = 0; i < kSoundSlotCount; ++i)
        EXPECT_FALSE(Slot(i).Buffer()->Status().playing) << i;
    EXPECT_EQ(PlaySoundEffect(0, 0, 0, false, 0, false), -1);
    m_device->ClearCaptured();
    Run(100);
    EXPECT_TRUE(SilentFrom(0));

    SetSoundEnabled(true);
    EXPECT_TRUE(m_device->Mixer().IsPrimaryPlaying());
    ServiceSound();
    EXPECT_TRUE(Slot(0).Buffer()->Status().playing);
    EXPECT_EQ(Slot(0).SoundId(), 1u);
    m_device->ClearCaptured();
    m_device->Advance(50);
    EXPECT_EQ(m_device->Captured()[(kLeadFrames + 50) * 2], kLevel); // from where it was held
}

TEST_F(SoundTest, ALostBufferIsRestoredAndItsSoundDropped)
{
    ASSERT_EQ(PlaySoundEffect(1, 0, 0, false, 0, false), 0);
    Slot(0).Buffer()->SimulateLoss();
    ServiceSound();
    EXPECT_TRUE(Slot(0).IsFree());
    const platform::BufferStatus status = Slot(0).Buffer()->Status();
    EXPECT_FALSE(status.lost);
    EXPECT_TRUE(status.playing);
    m_device->ClearCaptured();
    Run(100);
    EXPECT_TRUE(SilentFrom(0));
}

TEST_F(SoundTest, RandomPitchStaysWithinItsPercent)
{
    std::srand(7);
    for (int i = 0; i < 50; ++i)
    {
        const int32_t slot = PlaySoundEffect(1, 0, 0, false, 14, true);
        ASSERT_NE(slot, -1);
        const uint32_t frequency = Slot(slot).Buffer()->Frequency();
        EXPECT_GE(frequency, 22048u - 2866u);
        EXPECT_LE(frequency, 22048u + 2866u);
    }
}

TEST_F(SoundTest, IdsAndRecordsThatCannotPlay)
{
    EXPECT_NE(PlaySoundEffect(1487, 0, 0, false, 0, false), -1);
    EXPECT_EQ(PlaySoundEffect(1488, 0, 0, false, 0, false), -1);
    EXPECT_EQ(PlaySoundEffect(-1, 0, 0, false, 0, false), -1);
    EXPECT_EQ(PlaySoundEffect(3, 0, 0, false, 0, false), -1); // only its header
    EXPECT_EQ(PlaySoundEffect(7, 0, 0, false, 0, false), -1); // no record

    testing::internal::CaptureStderr();
    EXPECT_EQ(PlaySoundEffect(5, 0, 0, false, 0, false), -1);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("past the end"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;

    // An odd length loses its half sample, with a line, and plays the rest.
    testing::internal::CaptureStderr();
    const int32_t slot = PlaySoundEffect(4, 0, 0, true, 0, false);
    log = testing::internal::GetCapturedStderr();
    ASSERT_NE(slot, -1);
    EXPECT_NE(log.find("odd"), std::string::npos) << log;
    m_device->ClearCaptured();
    Run(500);
    // Looping 1000 whole samples keeps every sample in place: the level never breaks up.
    for (size_t frame = 2600; frame < 9000; ++frame)
        ASSERT_EQ(m_device->Captured()[frame * 2], kLevel) << frame;
}

class ShortSoundIndexTest : public SoundTest
{
protected:
    void SetUp() override { Open(mediatest::StandardSounds(), 10); }
};

TEST_F(ShortSoundIndexTest, AnIdPastTheIndexIsSilentWithOneLine)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(PlaySoundEffect(1200, 0, 0, false, 0, false), -1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("past the end of the sound index"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(PlaySoundEffect(1, 0, 0, false, 0, false), -1);
}

TEST(SoundVolumeToDbTest, TheMasterFactorScalesTheDistanceAboveTheFloor)
{
    struct Case
    {
        int32_t volume;
        float factor;
        int32_t expected; // f x (v + 5000) - 5000, within a hundredth
    };
    const Case cases[] = {
        {0, 1.0f, 0},         {-1000, 1.0f, -1000}, {-5000, 1.0f, -5000}, {0, 0.0f, -5000},
        {-2500, 0.0f, -5000}, {0, 0.5f, -2500},     {-1000, 0.5f, -3000}, {-2200, 1.0f, -2200},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(SoundVolumeToDb(c.volume, c.factor), c.expected, 1) << c.volume << " " << c.factor;
}

} // namespace
