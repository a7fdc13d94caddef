// Effect sequences with real effects: each recorded effect starts when the one before it has ended, the
// chain plays count times, and an effect on a mobile that has gone is skipped.
#include "InWorldFixture.h"
#include "gump/GumpManager.h"
#include "net/AmbiencePackets.h"
#include "render/EffectSequence.h"
#include "render/GraphicEffects.h"
#include "render/MissileGump.h"
#include "support/EffectGumps.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

constexpr uint16_t kFirst = 0x1000;
constexpr uint16_t kSecond = 0x1100;

class SequencedEffectsTest : public InWorldTest
{
protected:
    void SetUp() override
    {
        InWorldTest::SetUp();
        InitGumpManager();
    }
    void TearDown() override
    {
        DestroyEffectSequences();
        ShutdownGumpManager();
        InWorldTest::TearDown();
    }
    // An effect in place at a tile for `duration` updates.
    static void FixedEffect(uint16_t graphic, uint8_t duration)
    {
        EffectArgs args;
        args.graphic = graphic;
        args.sourceX = 101;
        args.sourceY = 100;
        args.speed = 10;
        args.duration = duration;
        CreateGraphicEffect(kEffectFixedAtLocation, args);
    }
    // The graphics of the effects shown now.
    static std::vector<uint16_t> Shown()
    {
        std::vector<uint16_t> graphics;
        for (const CMissileGump* effect : testsupport::EffectGumps())
            graphics.push_back(effect->m_firstGraphic);
        return graphics;
    }
};

TEST_F(SequencedEffectsTest, EffectSoundEffectTwiceShowsOneEffectAtATime)
{
    HandleSequencePacket(std::vector<uint8_t>{0x7B, 0});
    FixedEffect(kFirst, 3);
    HandlePlaySoundPacket(std::vector<uint8_t>{0x54, 1, 0, 2, 0, 0, 0, 101, 0, 100, 0, 0});
    FixedEffect(kSecond, 2);
    EXPECT_TRUE(Shown().empty()) << "recorded, not created";
    ASSERT_EQ(GetRecordingSequence()->Records().size(), 3u);
    HandleSequencePacket(std::vector<uint8_t>{0x7B, 2});

    // Never two at once; the order of what shows is first, second, first, second, then nothing.
    std::vector<uint16_t> order;
    for (int32_t pass = 0; pass < 40 && LiveSequenceCount() > 0; ++pass)
    {
        const std::vector<uint16_t> shown = Shown();
        ASSERT_LE(shown.size(), 1u) << "pass " << pass;
        if (!shown.empty() && (order.empty() || order.back() != shown[0]))
            order.push_back(shown[0]);
        UpdateGumps();
    }
    EXPECT_EQ(order, (std::vector<uint16_t>{kFirst, kSecond, kFirst, kSecond}));
    EXPECT_EQ(LiveSequenceCount(), 0);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(SequencedEffectsTest, AnEffectOnAMobileThatLeftIsSkipped)
{
    CItem* const object = UpdateObjectFromServer(Item(0x2001, 400, 102, 100));
    ASSERT_NE(object, nullptr);
    HandleSequencePacket(std::vector<uint8_t>{0x7B, 0});
    EffectArgs on;
    on.source = static_cast<CMobile*>(object);
    on.graphic = kFirst;
    on.duration = 5;
    on.speed = 10;
    CreateGraphicEffect(kEffectFixedOnObject, on);
    FixedEffect(kSecond, 2);
    ASSERT_EQ(GetRecordingSequence()->Records().size(), 2u);
    object->Release();
    HandleSequencePacket(std::vector<uint8_t>{0x7B, 1});
    EXPECT_EQ(Shown(), std::vector<uint16_t>{kSecond}) << "the first record's mobile has gone";
    UpdateGumps();
    UpdateGumps();
    UpdateGumps();
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(LiveSequenceCount(), 0);
}

} // namespace
