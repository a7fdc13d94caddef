// Packet 0x6E into the mobile's action: its six values, serials that name an item or nothing, short packets,
// and recording while an effect sequence is.
#include "WorldModelFixture.h"
#include "net/AnimationPackets.h"
#include "render/EffectSequence.h"
#include "world/ActionAnimations.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

// Feeds raw animation packets to the handler and reads the outcome off one mobile, serial 0x2010.
// The fixture puts that mobile and an item, 0x40000020, in the world, so a packet can name a right
// serial, one of the wrong kind or an unknown one. Outside a sequence the handler changes the
// mobile straight away; between BeginSequencing and EndSequencing it only leaves a record, and the
// action starts once the sequence plays it.
class MobileAnimationPacketTest : public WorldModelTest
{
protected:
    void SetUp() override
    {
        WorldModelTest::SetUp();
        EnterWorld();
        m_mobile = UpdateObjectFromServer(Item(0x2010, 400, 101, 100));
        (void)UpdateObjectFromServer(Item(0x40000020, 0xF00, 102, 100));
    }
    // A recorded action points at its mobile, so the sequences and the animated list go before the
    // base fixture takes the world down.
    void TearDown() override
    {
        DestroyEffectSequences();
        DestroyAnimatedList();
        WorldModelTest::TearDown();
    }
    CItem* m_mobile = nullptr;
};

TEST_F(MobileAnimationPacketTest, ValuesReachTheActionAndBadSerialsDoNothing)
{
    ASSERT_NE(m_mobile, nullptr);
    ASSERT_TRUE(m_mobile->IsMobile());
    auto& mobile = static_cast<CMobile&>(*m_mobile);
    struct Case
    {
        const char* what;
        std::vector<uint8_t> packet;
        bool playing;
        int32_t action, frame, frameCount, repeatTotal, delay;
        bool reverse, bounce;
    };
    // After the id come four serial bytes, high byte first, then action, frame count and repeat
    // count in two bytes each, and one byte each for backward, bounce and delay. In the first row
    // 0, 12 is action 12 and the closing 0, 1, 3 means forward, bounce, delay 3. The rows share
    // one mobile and run in order: an ignored packet must leave the second row's 13, 6, 7, 1
    // standing, so moving a row changes what its neighbours should expect.
    const Case cases[] = {
        {"a forward action",
         {0x6E, 0, 0, 0x20, 0x10, 0, 12, 0, 5, 0, 2, 0, 1, 3},
         true,
         12,
         0,
         5,
         2,
         3,
         false,
         true},
        {"backward starts at the last frame",
         {0x6E, 0, 0, 0x20, 0x10, 0, 13, 0, 7, 0, 1, 1, 0, 0},
         true,
         13,
         6,
         7,
         1,
         0,
         true,
         false},
        {"an item's serial does nothing",
         {0x6E, 0x40, 0, 0, 0x20, 0, 14, 0, 5, 0, 1, 0, 0, 0},
         true,
         13,
         6,
         7,
         1,
         0,
         true,
         false},
        {"an unknown serial does nothing",
         {0x6E, 0, 0, 0x77, 0x77, 0, 14, 0, 5, 0, 1, 0, 0, 0},
         true,
         13,
         6,
         7,
         1,
         0,
         true,
         false},
        {"a short packet names serial 0", {0x6E, 0, 0}, true, 13, 6, 7, 1, 0, true, false},
        {"fields past the end read as 0",
         {0x6E, 0, 0, 0x20, 0x10, 0, 15},
         true,
         15,
         0,
         0,
         0,
         0,
         false,
         false},
    };
    for (const Case& c : cases)
    {
        HandleMobileAnimationPacket(c.packet);
        EXPECT_EQ(mobile.IsActionPlaying(), c.playing) << c.what;
        EXPECT_EQ(mobile.GetActionNumber(), c.action) << c.what;
        EXPECT_EQ(mobile.GetActionFrame(), c.frame) << c.what;
        EXPECT_EQ(mobile.m_actionFrameCount, c.frameCount) << c.what;
        EXPECT_EQ(mobile.m_repeatTotal, c.repeatTotal) << c.what;
        EXPECT_EQ(mobile.m_frameDelay, c.delay) << c.what;
        EXPECT_EQ(mobile.m_reverse, c.reverse) << c.what;
        EXPECT_EQ(mobile.m_bounce, c.bounce) << c.what;
    }
    // Three of the packets started an action, yet the mobile is listed once: a restart does not
    // add it again.
    EXPECT_EQ(AnimatedCount(), 1);
}

TEST_F(MobileAnimationPacketTest, WhileSequencingTheActionIsRecorded)
{
    auto& mobile = static_cast<CMobile&>(*m_mobile);
    BeginSequencing();
    // Two repeats, backward and bounce are all set, so that the playback below has something to
    // override.
    HandleMobileAnimationPacket(std::vector<uint8_t>{0x6E, 0, 0, 0x20, 0x10, 0, 12, 0, 5, 0, 2, 1, 1, 3});
    EXPECT_FALSE(mobile.IsActionPlaying());
    ASSERT_EQ(GetRecordingSequence()->Records().size(), 1u);
    // This refers into the recording sequence, so its fields are read before EndSequencing. The
    // record keeps the packet's values as sent.
    const SequenceAction& action = GetRecordingSequence()->Records()[0].action;
    EXPECT_EQ(action.mobile.mobile, &mobile);
    EXPECT_EQ(action.mobile.serial, 0x2010u);
    EXPECT_EQ(action.action, 12);
    EXPECT_EQ(action.frameCount, 5);
    EXPECT_EQ(action.repeatTotal, 2);
    EXPECT_EQ(action.frameDelay, 3);
    EXPECT_TRUE(action.reverse);
    EXPECT_TRUE(action.bounce);
    // Played from the sequence: once, forward, without bounce.
    EndSequencing(1);
    EXPECT_TRUE(mobile.IsActionPlaying());
    EXPECT_EQ(mobile.GetActionFrame(), 0);
    EXPECT_EQ(mobile.m_repeatTotal, 1);
    EXPECT_FALSE(mobile.m_reverse);
    EXPECT_FALSE(mobile.m_bounce);
    EXPECT_NE(mobile.m_owningSequence, nullptr);
}

} // namespace
