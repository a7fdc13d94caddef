// Effect sequences over time: records played one after the other as each action ends, the chain repeated,
// sounds and skipped records going on at once, and the Sequence packet's switch with its bad cases.
#include "render/EffectSequence.h"

#include "gump/GumpManager.h"
#include "media/MediaTestSupport.h"
#include "net/AmbiencePackets.h"
#include "net/AnimationPackets.h"
#include "net/PacketDispatcher.h"
#include "world/ActionAnimations.h"
#include "world/Mobile.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

// Feeds sounds and the sequence switch through their packet handlers, as the server would, while
// actions are started on mobiles directly. A test may end while a sequence is still recording, so
// TearDown destroys it; otherwise the next test's begin would count as a second one. The base
// class is torn down last.
class EffectSequenceTest : public mediatest::SoundTest
{
protected:
    void TearDown() override
    {
        DestroyEffectSequences();
        DestroyAnimatedList();
        SoundTest::TearDown();
    }
    static void Sound(uint16_t id)
    {
        HandlePlaySoundPacket(std::vector<uint8_t>{0x54, 1, static_cast<uint8_t>(id >> 8),
                                                   static_cast<uint8_t>(id), 0, 0, 0, 10, 0, 10, 0, 0});
    }
    // Value 0 begins recording. Another value ends it and plays the recorded chain that many
    // times.
    static void Sequence(uint8_t value) { HandleSequencePacket(std::vector<uint8_t>{0x7B, value}); }
};

TEST_F(EffectSequenceTest, ActionSoundActionPlaysInOrderTwiceThenEnds)
{
    CMobile* const mobile = new CMobile(0x2001, 400, 0);
    Sequence(0);
    ASSERT_TRUE(IsSequencing());
    // While a sequence records, PlayAction still returns true but only stores the action. The
    // repeat count of 4 given here has no effect on the playback below.
    EXPECT_TRUE(mobile->PlayAction(20, 3, 0, 4, true, true));
    Sound(2);
    EXPECT_TRUE(mobile->PlayAction(21, 2, 0, 1, false, false));
    EXPECT_FALSE(mobile->IsActionPlaying()) << "recorded, not played";
    ASSERT_NE(GetRecordingSequence(), nullptr);
    EXPECT_EQ(GetRecordingSequence()->Records().size(), 3u);
    EXPECT_EQ(SlotsHolding(2), 0);

    Sequence(2);
    EXPECT_FALSE(IsSequencing());
    // Each recorded action plays once, forward, without bounce; a frame lasts 2 animation steps (delay 0),
    // so 3 frames end on the 6th step and 2 frames on the 4th. The sound and the second action start
    // together when the first ends.
    struct Moment
    {
        int32_t step;
        int32_t action;
        int32_t sounds;
    };
    // One pass takes 6 + 4 = 10 steps, so the second pass starts at step 10 and its sound at 16.
    // The pairs 5 and 6, 9 and 10, and 15 and 16 pin each change to its exact step. The sound
    // count only grows, because a slot keeps its sound.
    const Moment moments[] = {
        {0, 20, 0}, {5, 20, 0}, {6, 21, 1}, {9, 21, 1}, {10, 20, 1}, {15, 20, 1}, {16, 21, 2}, {19, 21, 2},
    };
    int32_t step = 0;
    for (const Moment& moment : moments)
    {
        for (; step < moment.step; ++step)
            StepAnimations();
        EXPECT_TRUE(mobile->IsActionPlaying()) << moment.step;
        EXPECT_EQ(mobile->GetActionNumber(), moment.action) << moment.step;
        EXPECT_EQ(SlotsHolding(2), moment.sounds) << moment.step;
        EXPECT_EQ(LiveSequenceCount(), 1) << moment.step;
    }
    // This is step 20, the end of the second pass: 2 x (6 + 4).
    StepAnimations();
    EXPECT_FALSE(mobile->IsActionPlaying());
    EXPECT_EQ(LiveSequenceCount(), 0) << "deleted after the last repetition";
    EXPECT_EQ(mobile->m_owningSequence, nullptr);
    mobile->Release();
}

TEST_F(EffectSequenceTest, SoundsOnlyPlayAtOnceCountTimes)
{
    Sequence(0);
    Sound(0);
    Sound(2);
    EXPECT_EQ(SlotsHolding(0) + SlotsHolding(2), 0);
    // Sounds give the sequence nothing to wait for, so all three passes run inside this call and
    // the sequence is already deleted when it returns.
    Sequence(3);
    EXPECT_EQ(SlotsHolding(0), 3);
    EXPECT_EQ(SlotsHolding(2), 3);
    EXPECT_EQ(LiveSequenceCount(), 0);
}

TEST_F(EffectSequenceTest, RecordsOfMobilesThatLeftAreSkipped)
{
    CMobile* const gone = new CMobile(0x2002, 400, 0);
    CMobile* const stays = new CMobile(0x2003, 400, 0);
    Sequence(0);
    EXPECT_TRUE(gone->PlayAction(20, 2, 0, 1, false, false));
    Sound(2);
    EXPECT_TRUE(stays->PlayAction(21, 2, 0, 1, false, false));
    // The mobile goes away between recording and playback. Records keep a serial and not a
    // pointer, so playback finds nobody and moves on to the sound.
    gone->Release();
    Sequence(1);
    EXPECT_EQ(SlotsHolding(2), 1) << "the deleted mobile's action is skipped";
    EXPECT_TRUE(stays->IsActionPlaying());

    // The mobile whose action the sequence waits for goes away: the sequence goes on past it and ends.
    Sequence(0);
    Sound(0);
    EXPECT_TRUE(stays->PlayAction(22, 9, 5, 1, false, false));
    Sound(2);
    Sequence(1);
    EXPECT_EQ(SlotsHolding(0), 1);
    EXPECT_EQ(stays->GetActionNumber(), 22);
    // The first sequence was still waiting for action 21 when the second one started 22 on the
    // same mobile. That cut 21 short and let the first sequence end, which leaves one and not two.
    EXPECT_EQ(LiveSequenceCount(), 1);
    stays->Release();
    // One slot is left from the first sequence, and one comes from the record that was waiting
    // behind action 22.
    EXPECT_EQ(SlotsHolding(2), 2);
    EXPECT_EQ(LiveSequenceCount(), 0);
}

TEST_F(EffectSequenceTest, AnActionCutShortByAnotherLetsItsSequenceGoOn)
{
    CMobile* const mobile = new CMobile(0x2004, 400, 0);
    Sequence(0);
    EXPECT_TRUE(mobile->PlayAction(20, 9, 9, 1, false, false));
    Sound(2);
    Sequence(1);
    EXPECT_EQ(SlotsHolding(2), 0);
    // The server's next animation replaces the action.
    EXPECT_TRUE(mobile->PlayAction(12, 3, 0, 1, false, false));
    EXPECT_EQ(mobile->GetActionNumber(), 12);
    EXPECT_EQ(SlotsHolding(2), 1);
    EXPECT_EQ(LiveSequenceCount(), 0);
    mobile->Release();
}

TEST_F(EffectSequenceTest, TheSwitchAndItsBadCases)
{
    InitGumpManager();
    // Message boxes are counted as top-level gumps by walking the list from its head.
    const auto topLevelGumps = []
    {
        int32_t count = 0;
        for (const CGump* gump = g_topGump; gump != nullptr; gump = gump->m_next)
            ++count;
        return count;
    };
    struct Case
    {
        const char* what;
        std::vector<std::vector<uint8_t>> packets;
        bool sequencing;
        int32_t boxes;
        int32_t sequences;
    };
    // A sequence counts as live from its begin, so the cases that leave recording on expect 1. The
    // 0x6E packet names serial 0x7777, which no mobile here has, so the end with count 4 finds an
    // empty sequence and deletes it.
    const Case cases[] = {
        {"an end without a begin shows a box", {{0x7B, 1}}, false, 1, 0},
        {"a begin", {{0x7B, 0}}, true, 0, 1},
        {"a short packet reads as a begin", {{0x7B}}, true, 0, 1},
        {"a second begin shows a box and keeps recording", {{0x7B, 0}, {0x7B, 0}}, true, 1, 1},
        {"an empty sequence is deleted at its end", {{0x7B, 0}, {0x7B, 255}}, false, 0, 0},
        {"an action of an unknown serial records nothing",
         {{0x7B, 0}, {0x6E, 0, 0, 0x77, 0x77, 0, 12, 0, 3, 0, 1, 0, 0, 0}, {0x7B, 4}},
         false,
         0,
         0},
    };
    for (const Case& c : cases)
    {
        // Boxes from earlier cases stay open, so only the difference from this count belongs to
        // the case.
        const int32_t before = topLevelGumps();
        for (const std::vector<uint8_t>& packet : c.packets)
            GetPacketHandler(packet[0])(packet);
        EXPECT_EQ(IsSequencing(), c.sequencing) << c.what;
        EXPECT_EQ(topLevelGumps() - before, c.boxes) << c.what;
        EXPECT_EQ(LiveSequenceCount(), c.sequences) << c.what;
        // Without this, a case that leaves recording on would turn the next case's begin into a
        // second begin.
        DestroyEffectSequences();
    }
    ShutdownGumpManager();
}

TEST_F(EffectSequenceTest, RecordsPastTheLimitAreDroppedWithOneLine)
{
    Sequence(0);
    testing::internal::CaptureStderr();
    for (size_t i = 0; i < kMaxSequenceRecords + 10; ++i)
        Sound(0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(GetRecordingSequence()->Records().size(), kMaxSequenceRecords);
    // The first and the last match are at the same place only if the text occurs once or not at
    // all; the next check rules out the second.
    EXPECT_EQ(log.find("effect sequence"), log.rfind("effect sequence")) << log;
    EXPECT_NE(log.find("effect sequence"), std::string::npos) << log;
}

TEST_F(EffectSequenceTest, TheFactoriesRecordIntoTheSequence)
{
    InitGumpManager();
    CMobile* const mobile = new CMobile(0x2005, 400, 0);
    EXPECT_FALSE(IsSequencing());
    Sequence(0);
    EXPECT_TRUE(IsSequencing());
    EffectArgs args;
    args.source = mobile;
    args.graphic = 0x36D4;
    CreateHuedGraphicEffect(kEffectFixedOnObject, args);
    ASSERT_EQ(GetRecordingSequence()->Records().size(), 1u);
    // This reference points into the recording sequence, so it must not be used after
    // DestroyEffectSequences below.
    const SequenceRecord& record = GetRecordingSequence()->Records()[0];
    EXPECT_EQ(record.kind, 10);
    EXPECT_EQ(record.effect.graphic, 0x36D4);
    EXPECT_EQ(record.sourceSerial, 0x2005u);
    DestroyEffectSequences();
    mobile->Release();
    ShutdownGumpManager();
}

} // namespace
