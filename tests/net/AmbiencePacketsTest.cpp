// Packets 0x5B, 0x65, 0x54, 0x6D and 0x7B into the state they change, with short packets and out-of-range
// values.
#include "net/AmbiencePackets.h"

#include "app/GameStep.h"
#include "core/ClientConfig.h"
#include "data/DefTable.h"
#include "gump/GumpTestSupport.h"
#include "media/MediaTestSupport.h"
#include "media/Music.h"
#include "media/SoundEffects.h"
#include "net/PacketDispatcher.h"
#include "render/BackBuffer.h"
#include "render/EffectSequence.h"
#include "render/Weather.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

// The three bytes after the id go into the clock as they stand: 255 is neither wrapped nor
// refused.
TEST(AmbiencePackets, GameTimeSetsTheClock)
{
    struct Case
    {
        std::vector<uint8_t> packet;
        int32_t hour, minute, second;
    };
    // Missing fields read as 0.
    const Case cases[] = {
        {{0x5B, 13, 45, 7}, 13, 45, 7},
        {{0x5B, 9}, 9, 0, 0},
        {{0x5B}, 0, 0, 0},
        {{0x5B, 255, 255, 255}, 255, 255, 255},
    };
    for (const Case& c : cases)
    {
        // The clock starts at 1, 2, 3 so that a 0 found afterwards must have been written by the
        // handler and not left over.
        g_gameClock = {1, 2, 3};
        HandleGameTimePacket(c.packet);
        EXPECT_EQ(g_gameClock.hour, c.hour);
        EXPECT_EQ(g_gameClock.minute, c.minute);
        EXPECT_EQ(g_gameClock.second, c.second);
    }
    g_gameClock = {};
}

// Gives each weather test a game area of fixed size and freshly initialised weather. The particles
// are destroyed before the base fixture is torn down.
class WeatherPacket : public gumptest::GumpFixture
{
protected:
    void SetUp() override
    {
        GumpFixture::SetUp();
        g_backBuffer.ResizeGameArea(640, 480);
        // Set here so that a value left by another test cannot change the particle counts.
        g_clientConfig.filterWeather = false;
        (void)InitWeather();
    }
    void TearDown() override
    {
        DestroyWeatherParticles();
        GumpFixture::TearDown();
    }
};

// The bytes after the id are kind, count and temperature. Kinds 0 and 1 both end as kWeatherRain
// and differ in how many particles they start with. An unknown kind leaves the kind alone, yet its
// count and temperature are still stored.
TEST_F(WeatherPacket, KindsAndCounts)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> packet;
        uint8_t kind;
        uint8_t requested;
        // Kept apart from the requested count because the two differ: rain asked for 5 starts with
        // 23, and snow asked for 9 has none without its art.
        int32_t particles;
        uint8_t temperature;
    };
    const Case cases[] = {
        {"rain starts with 23 whatever the count", {0x65, 0, 5, 20}, kWeatherRain, 5, 23, 20},
        {"storm count 255 is capped at 70", {0x65, 1, 255, 3}, kWeatherRain, 70, 70, 3},
        {"short packet: rain, count 0", {0x65}, kWeatherRain, 0, 23, 0},
        {"unknown kind 200 changes nothing", {0x65, 200, 10, 1}, kWeatherNone, 10, 0, 1},
        {"snow without its art has no particles", {0x65, 2, 9, 0}, kWeatherSnow, 9, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The unknown kind must find kWeatherNone in place. Without this it would still see the
        // rain of the row before.
        ClearWeather();
        HandleWeatherPacket(c.packet);
        EXPECT_EQ(g_weather.kind, c.kind);
        EXPECT_EQ(g_weather.requested, c.requested);
        EXPECT_EQ(g_weather.particleCount, c.particles);
        EXPECT_EQ(g_weather.temperature, c.temperature);
    }
}

TEST_F(WeatherPacket, ReachesTheWeatherThroughTheDispatchTable)
{
    // The handler is taken from the table and not called by name, so a missing row or a null
    // handler fails the test.
    bool found = false;
    for (const DispatchRow& row : kDispatchTable)
        if (row.id == 0x65 && row.handler != nullptr)
        {
            found = true;
            const std::vector<uint8_t> packet = {0x65, 1, 12, 0};
            row.handler(packet);
        }
    ASSERT_TRUE(found);
    // Kind 1 starts with the count it was given, here 12. Had the kind byte been lost and read as
    // 0, there would be 23 particles.
    EXPECT_EQ(g_weather.particleCount, 12);
}

// Byte 1 of the packet is the mode and bytes 2 and 3 are the id, high byte first. 0x07D0 is 2000,
// well past 1487, the last id that plays, and it is still kept as the loop sound.
TEST(AmbiencePackets, PlaySoundModeZeroSwitchesTheLoop)
{
    // Both loop records are globals, so they are cleared before and after to keep other tests out
    // of the result.
    g_sound.incoming = {};
    g_sound.outgoing = {};
    // Mode 0 takes any id as the loop sound, without the range check.
    HandlePlaySoundPacket(std::vector<uint8_t>{0x54, 0, 0x07, 0xD0, 0, 0, 0, 5, 0, 6, 0, 0});
    EXPECT_EQ(g_sound.incoming.soundId, 0x07D0);
    // A single sound leaves the loop alone, also when its id is past the table or the packet is short.
    HandlePlaySoundPacket(std::vector<uint8_t>{0x54, 1, 0x05, 0xD1, 0, 0, 0, 5, 0, 6, 0, 0});
    // This packet stops straight after the id, so the position fields are missing.
    HandlePlaySoundPacket(std::vector<uint8_t>{0x54, 1, 0x00, 0x10});
    EXPECT_EQ(g_sound.incoming.soundId, 0x07D0);
    // Id 0 stands for no loop sound, so this ends the loop set above.
    HandlePlaySoundPacket(std::vector<uint8_t>{0x54, 0, 0, 0});
    EXPECT_EQ(g_sound.incoming.soundId, 0);
    g_sound.incoming = {};
    g_sound.outgoing = {};
}

TEST(AmbiencePackets, PlayMusicRequests)
{
    const bool wasEnabled = g_music.enabled;
    g_music.enabled = false; // the stack is kept, nothing is played
    g_musicStack.m_requests.clear();
    // The rows run in order on one stack and each starts from what the row before left, so they
    // can't be reordered. The one-shot pushed by the second row is what the fourth one drops.
    struct Case
    {
        std::vector<uint8_t> packet;
        size_t records;
        int32_t topKind;
        uint16_t topTrack;
    };
    // 0x0005: base music 5; 0x1007: kind 1 plays 7 once on top; 0xFFFF: kind 15, ignored; 0x1FFF: kind 1
    // with no music drops the one-shot; a short packet is word 0, base music 0.
    const Case cases[] = {
        {{0x6D, 0x00, 0x05}, 1, kMusicKindBase, 5},
        {{0x6D, 0x10, 0x07}, 2, kMusicKindOneShot, 7},
        {{0x6D, 0xFF, 0xFF}, 2, kMusicKindOneShot, 7},
        {{0x6D, 0x1F, 0xFF}, 1, kMusicKindBase, 5},
        {{0x6D}, 1, kMusicKindBase, 0},
    };
    for (const Case& c : cases)
    {
        HandlePlayMusicPacket(c.packet);
        // An assertion and not an expectation, because back() on an empty stack is undefined.
        ASSERT_EQ(g_musicStack.m_requests.size(), c.records);
        EXPECT_EQ(g_musicStack.m_requests.back().kind, c.topKind);
        EXPECT_EQ(g_musicStack.m_requests.back().track, c.topTrack);
    }
    g_musicStack.m_requests.clear();
    g_music.enabled = wasEnabled;
}

// Adds the clean-up of two globals the test fills, the sound.def table and the effect sequences,
// before the sound itself is closed.
class PlaySoundPacket : public mediatest::SoundTest
{
protected:
    void TearDown() override
    {
        g_defTables.sound.reset();
        DestroyEffectSequences();
        SoundTest::TearDown();
    }
};

TEST_F(PlaySoundPacket, RemapBeforeTheRangeCheckAndRecordWhileSequencing)
{
    // sound.def: 1600 (past the table) and 7 (absent) play as 2; 3 holds only a header and plays as 6.
    g_defTables.sound = std::make_unique<CSoundDefTable>();
    g_defTables.sound->Add(1600, {{2}, 0});
    g_defTables.sound->Add(7, {{2}, 0});
    g_defTables.sound->Add(3, {{6}, 0});
    struct Case
    {
        const char* what;
        uint16_t id;
        // Id 0 is a real sound, as the first row shows, so 0 can't mean that nothing plays.
        uint32_t plays; // the id that plays, kFreeSoundId for none
    };
    const Case cases[] = {
        {"an id with a sound of its own", 0, 0},
        {"an absent id listed in sound.def", 7, 2},
        {"an id past the table that sound.def maps into it", 1600, 2},
        {"an id with only a header", 3, 6},
        {"1487 is the last that plays", 1487, 1487},
        {"1489 is past the table", 1489, kFreeSoundId},
        {"0xFFFF is past the table", 0xFFFF, kFreeSoundId},
    };
    for (const Case& c : cases)
    {
        // Frees the slots, so that the busy count below covers this row's sound alone.
        ResetSound();
        // The id is split high byte first: 1600 is 0x0640 and goes out as 0x06, 0x40.
        HandlePlaySoundPacket(std::vector<uint8_t>{0x54, 1, static_cast<uint8_t>(c.id >> 8),
                                                   static_cast<uint8_t>(c.id), 0, 0, 0, 10, 0, 10, 0, 0});
        // Counting every busy slot catches a sound started under a wrong id, which SlotsHolding
        // alone would miss.
        int32_t busy = 0;
        for (int32_t i = 0; i < kSoundSlotCount; ++i)
            busy += Slot(i).IsFree() ? 0 : 1;
        EXPECT_EQ(busy, c.plays == kFreeSoundId ? 0 : 1) << c.what;
        if (c.plays != kFreeSoundId)
        {
            EXPECT_EQ(SlotsHolding(c.plays), 1) << c.what;
        }
    }

    // While sequencing the remapped id is recorded with its tile, and nothing plays until the end.
    ResetSound();
    // Value 0 opens a sequence that records, and value 1 further down ends it and lets the
    // recorded sound play.
    HandleSequencePacket(std::vector<uint8_t>{0x7B, 0});
    // Id 0x0640 is 1600, which sound.def turns into 2. After two bytes of zero come x 12, y 34 and
    // z 5, two bytes each. The next packet's 0x05D1 is 1489, which has no entry in sound.def and
    // so fails the range check.
    HandlePlaySoundPacket(std::vector<uint8_t>{0x54, 1, 0x06, 0x40, 0, 0, 0, 12, 0, 34, 0, 5});
    HandlePlaySoundPacket(std::vector<uint8_t>{0x54, 1, 0x05, 0xD1, 0, 0, 0, 12, 0, 34, 0, 5});
    EXPECT_EQ(SlotsHolding(2), 0);
    ASSERT_NE(GetRecordingSequence(), nullptr);
    ASSERT_EQ(GetRecordingSequence()->Records().size(), 1u) << "1489 is dropped, not recorded";
    // The record is read before the end packet goes out, while its sequence is still the one being
    // recorded.
    const SequenceSound& sound = GetRecordingSequence()->Records()[0].sound;
    EXPECT_EQ(sound.id, 2);
    EXPECT_EQ(sound.x, 12);
    EXPECT_EQ(sound.y, 34);
    EXPECT_EQ(sound.z, 5);
    HandleSequencePacket(std::vector<uint8_t>{0x7B, 1});
    EXPECT_EQ(SlotsHolding(2), 1);
}

} // namespace
