// The test shard's small world played against the client's handlers in one process: the shard's own packet
// writer on one side, the client's readers on the other. Entry, a walk with a rejection, a death with the
// fade and the resurrection, the effects and light levels the player asks for, and the ambience packets the
// shard plays on request.
#include "testshard/SmallWorld.h"

#include "WorldPacketBytes.h"
#include "app/GameStep.h"
#include "gump/GumpManager.h"
#include "net/MobileStatusPackets.h"
#include "net/PacketTable.h"
#include "net/ShardSession.h"
#include "render/BackBuffer.h"
#include "render/DeathScreen.h"
#include "render/EffectSequence.h"
#include "render/GraphicEffects.h"
#include "render/Lighting.h"
#include "render/MissileGump.h"
#include "render/PointerGump.h"
#include "render/Weather.h"
#include "world/InWorldFixture.h"
#include "world/ItemPropsGump.h"
#include "world/Seasons.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

class SmallWorldTest : public InWorldTest
{
protected:
    void SetUp() override
    {
        InWorldTest::SetUp();
        SetProcessedSession(CreateShardSession(nullptr));
        g_backBuffer.ResizeGameArea(640, 480);
    }
    void TearDown() override
    {
        RemoveDeathMessage();
        if (CItemPropsGump* const popup = FindItemPropsGump())
            popup->Destroy(1);
        g_playing = false;
        DestroyEffectGumps();
        SetGlobalLightLevel(0);
        SetProcessedSession(nullptr);
        DestroyAllShardSessions();
        InWorldTest::TearDown();
    }

    // What the client sent goes to the world; what the world answers comes back, until both are quiet.
    void Exchange(testshard::CSmallWorld& world)
    {
        for (int round = 0; round < 20 && !m_sink.sent.empty(); ++round)
        {
            const std::vector<std::vector<uint8_t>> sent = std::move(m_sink.sent);
            m_sink.sent.clear();
            for (const std::vector<uint8_t>& packet : sent)
                for (const testshard::Bytes& answer : world.OnClientPacket(packet))
                    worldtest::Dispatch(answer);
        }
    }
    void Walk()
    {
        for (int tick = 0; tick < 100 && GetWalkQueueState().position < GetWalkQueueState().count; ++tick)
            StepPlayer();
    }
};

TEST_F(SmallWorldTest, TheClientEntersWalksDiesAndComesBack)
{
    testshard::SmallWorldOptions options;
    options.playerSerial = 0x1000;
    options.x = 100;
    options.y = 100;
    options.rejectStep = 6;
    options.deathAtStep = 9;
    testshard::CSmallWorld world(options);
    for (const testshard::Bytes& packet : world.EnterPackets())
        worldtest::Dispatch(packet);
    Exchange(world);

    ASSERT_NE(g_playerMobile, nullptr);
    EXPECT_EQ(g_playerMobile->GetX(), 100);
    EXPECT_TRUE(g_playing);
    EXPECT_NE(FindObjectBySerial(0x40000001), nullptr) << "the apples";
    EXPECT_EQ(FindObjectBySerial(0x40000001)->GetAmount(), 3);
    EXPECT_NE(FindObjectBySerial(0x40000010), nullptr) << "the chest";
    for (uint32_t serial = 0x2001; serial <= 0x2003; ++serial)
    {
        CItem* const mobile = FindObjectBySerial(serial);
        ASSERT_NE(mobile, nullptr);
        EXPECT_TRUE(mobile->IsMobile());
    }
    EXPECT_STREQ(g_mobileStatusRecord.name.data(), "Tamsin");

    // Ten steps south; the sixth is refused and the player is put back, the rest are acknowledged.
    for (int step = 0; step < 10; ++step)
    {
        QueueWalkStep(5, 0, 1);
        Walk();
        Exchange(world);
        Walk();
    }
    EXPECT_EQ(world.StepsRequested(), 10u);
    EXPECT_EQ(world.StepsRejected(), 1u);
    EXPECT_EQ(g_playerMobile->GetX(), world.PlayerX());
    EXPECT_EQ(g_playerMobile->GetY(), world.PlayerY());
    EXPECT_EQ(world.PlayerY(), 100 + 9) << "ten requests, one refused: nine steps south";

    // The ninth acknowledgement (the tenth request) came with the death: the fade runs, the message shows,
    // the server hears the end of it and brings the player back.
    EXPECT_TRUE(IsDeathMessageShown() || g_backBuffer.GetDeathFadeStep() != 0);
    for (int frame = 0; frame < CBackBuffer::kDeathFadeEndStep; ++frame)
        (void)StepDeathScreen();
    Exchange(world);
    EXPECT_EQ(g_backBuffer.GetDeathFadeStep(), 0);
    EXPECT_EQ(g_playerMobile->m_attributes[0], 60) << "resurrected with full hits";

    // The mobiles walk about.
    const int16_t before = FindObjectBySerial(0x2001)->GetY();
    for (uint32_t now = 0; now <= 2000; now += 1000)
        for (const testshard::Bytes& packet : world.Tick(now))
            worldtest::Dispatch(packet);
    for (int tick = 0; tick < 40; ++tick)
        UpdateWorldObjects();
    EXPECT_NE(FindObjectBySerial(0x2001)->GetY(), before);
}

TEST_F(SmallWorldTest, EveryPacketPlayedOnRequestIsFramedAsTheClientReadsIt)
{
    testshard::SmallWorldOptions options;
    options.playerSerial = 0x1000;
    std::vector<std::string> names = testshard::PlayNames();
    names.insert(names.end(), testshard::CSmallWorld::EffectRequestNames().begin(),
                 testshard::CSmallWorld::EffectRequestNames().end());
    for (const std::string& name : names)
    {
        ASSERT_TRUE(testshard::IsPlayName(name)) << name;
        testshard::SmallWorldOptions one = options;
        one.plays = {name};
        testshard::CSmallWorld played(one);
        const std::vector<testshard::Bytes> entry = testshard::CSmallWorld(options).EnterPackets();
        const std::vector<testshard::Bytes> all = played.EnterPackets();
        ASSERT_GT(all.size(), entry.size()) << name;
        for (size_t i = entry.size(); i < all.size(); ++i)
            EXPECT_EQ(GetPacketLength(all[i]), all[i].size())
                << name << " packet 0x" << std::hex << int{all[i][0]};
    }
}

TEST_F(SmallWorldTest, TheAmbienceReachesTheClientsState)
{
    InitGumpManager();
    (void)InitWeather();
    testshard::SmallWorldOptions options;
    options.playerSerial = 0x1000;
    options.x = 100;
    options.y = 100;
    options.plays = {"season-winter",  "bad-season",  "dark",     "time",
                     "personal-light", "quest-arrow", "sequence", "bad-weather",
                     "bad-light",      "bad-sound",   "bad-arrow"};
    testshard::CSmallWorld world(options);
    testing::internal::CaptureStderr();
    for (const testshard::Bytes& packet : world.EnterPackets())
        worldtest::Dispatch(packet);
    const std::string log = testing::internal::GetCapturedStderr();
    // Entry brings a fire, a dimmer light and light rain; then what was asked for, the bad ones bounded. The
    // season's reload purges the world around the player (the walking mobiles with it) and the light.
    EXPECT_EQ(GetSeason(), 0) << "winter, then 200 taken as 0";
    EXPECT_EQ(FindObjectBySerial(0x2001), nullptr);
    EXPECT_EQ(GetGlobalLightLevel(), 16) << "dark; level 31 is ignored";
    EXPECT_EQ(g_playerMobile->GetPersonalLight(), 8) << "another serial's light is ignored";
    EXPECT_EQ(g_gameClock.hour, 14);
    EXPECT_EQ(g_gameClock.minute, 5);
    EXPECT_EQ(g_weather.kind, kWeatherRain);
    EXPECT_EQ(g_weather.requested, 70) << "the count of 255 is capped";
    ASSERT_NE(g_questArrow, nullptr);
    EXPECT_EQ(g_questArrow->TargetX(), 65535);
    EXPECT_EQ(g_questArrow->m_visible, 1);
    // The sequence's bows named a mobile that had gone: only its sounds were recorded, played at its end.
    EXPECT_FALSE(IsSequencing());
    EXPECT_EQ(LiveSequenceCount(), 0);
    for (const char* line :
         {"particle count 255", "season 200", "1489 is past the sound table", "names no mobile"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    g_questArrow->Update();
    DestroyEffectSequences();
    DestroyWeatherParticles();
    ShutdownGumpManager();
    SetGlobalLightLevel(0);
    SetPersonalLightLevel(0);
    SetSeason(1);
    g_gameClock = {};
}

TEST_F(SmallWorldTest, TheWorldBurnsAFireAndPlaysEveryEffectAskedFor)
{
    testshard::SmallWorldOptions options;
    options.playerSerial = 0x1000;
    options.x = 100;
    options.y = 100;
    testshard::CSmallWorld world(options);
    for (const testshard::Bytes& packet : world.EnterPackets())
        worldtest::Dispatch(packet);
    Exchange(world);
    EXPECT_EQ(CountEffectGumps(), 1) << "the camp fire";
    EXPECT_GT(GetGlobalLightLevel(), 0) << "a dimmer day";

    // Asked for by speech: the line comes back and the effect with it.
    const std::u16string line = u"effect onmobile";
    std::vector<uint8_t> speech = {0xAD, 0, 0, 0, 0, 0x34, 0, 3, 'E', 'N', 'U', 0};
    for (const char16_t unit : line)
        speech.insert(speech.end(), {static_cast<uint8_t>(unit >> 8), static_cast<uint8_t>(unit)});
    speech.insert(speech.end(), {0, 0});
    speech[2] = static_cast<uint8_t>(speech.size());
    for (const testshard::Bytes& answer : world.OnClientPacket(speech))
        worldtest::Dispatch(answer);
    EXPECT_EQ(CountEffectGumps(), 2);
    EXPECT_NE(g_playerMobile->m_firstEffect, nullptr);
    EXPECT_EQ(world.TakeEvents().back(), "effect onmobile sent");

    for (const std::string& name : testshard::CSmallWorld::EffectRequestNames())
    {
        const int32_t before = CountEffectGumps();
        const int32_t level = GetGlobalLightLevel();
        const std::vector<testshard::Bytes> packets = world.EffectRequest(name);
        ASSERT_FALSE(packets.empty()) << name;
        for (const testshard::Bytes& packet : packets)
            worldtest::Dispatch(packet);
        if (name == "dark" || name == "light")
            EXPECT_NE(GetGlobalLightLevel(), level) << name;
        else
            EXPECT_EQ(CountEffectGumps(), before + 1) << name;
    }
    EXPECT_TRUE(world.EffectRequest("nothing such").empty());
}

} // namespace
