/*
 * Checks that CPauseQueue holds packets back between a pause and its release and hands them on in
 * arrival order. DeliverPacket passes a packet to the dispatch callback or keeps it; the fixture's
 * callback records what it gets and calls Pause on the same queue from inside that call. A
 * release, or a backlog that would pass the byte limit, flushes the held packets. A callback that
 * returns false stops the flow, and DeliverPacket returns false as well.
 */
#include "net/PauseQueue.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

using Packet = std::vector<uint8_t>;

const Packet kPause{0x33, 0x01};
const Packet kRelease{0x33, 0x00};

// A dispatcher that records what reaches it and pauses on a pause packet, as the real one does.
class PauseQueueTest : public testing::Test
{
protected:
    explicit PauseQueueTest(const std::size_t loginLimit = kRawReceiveBufferSize,
                            const std::size_t gameLimit = kDecompressedBufferSize)
        : m_queue(loginLimit, gameLimit)
    {
    }

    bool Deliver(const std::vector<Packet>& packets, const bool gamePhase = false)
    {
        for (const Packet& packet : packets)
            if (!m_queue.DeliverPacket(packet, gamePhase, m_dispatch))
                return false;
        return true;
    }

    CPauseQueue m_queue;
    std::vector<Packet> m_dispatched;
    std::size_t m_closeAfter = SIZE_MAX;
    CPauseQueue::Dispatch m_dispatch = [this](const std::span<const uint8_t> packet)
    {
        m_dispatched.emplace_back(packet.begin(), packet.end());
        // The id test must come first, as one-byte packets such as 0x29 have no packet[1].
        if (packet[0] == CPauseQueue::kPauseControlId && packet[1] != 0)
            m_queue.Pause();
        // The packet that reaches m_closeAfter is still recorded; the default SIZE_MAX keeps the
        // connection open.
        return m_dispatched.size() < m_closeAfter;
    };
};

TEST_F(PauseQueueTest, HeldPacketsFollowTheReleaseInArrivalOrder)
{
    const Packet a{0x1D, 0, 0, 0, 1};
    const Packet b{0x1C, 0x00, 0x04, 'x'};
    const Packet c{0x29};
    ASSERT_TRUE(Deliver({a, kPause, b, c, b}));
    EXPECT_EQ(m_dispatched, (std::vector<Packet>{a, kPause}));
    EXPECT_EQ(m_queue.HeldCount(), 3u);
    ASSERT_TRUE(Deliver({kRelease, c}));
    // The release ends the pause without being dispatched itself, unlike one that arrives when
    // nothing is paused.
    EXPECT_EQ(m_dispatched, (std::vector<Packet>{a, kPause, b, c, b, c}));
    EXPECT_FALSE(m_queue.IsPaused());
    EXPECT_EQ(m_queue.HeldCount(), 0u);
}

TEST_F(PauseQueueTest, AReleaseWhileNotPausedReachesTheDispatcher)
{
    ASSERT_TRUE(Deliver({kRelease}));
    EXPECT_EQ(m_dispatched, std::vector<Packet>{kRelease});
}

TEST_F(PauseQueueTest, ASecondPauseIsDropped)
{
    const Packet a{0x29};
    // If the second pause were held, flushing it would make the callback pause the queue again.
    ASSERT_TRUE(Deliver({kPause, a, Packet{0x33, 0x07}, a, kRelease}));
    EXPECT_EQ(m_dispatched, (std::vector<Packet>{kPause, a, a}));
}

TEST_F(PauseQueueTest, AClosedConnectionStopsTheFlush)
{
    const Packet a{0x29};
    m_closeAfter = 2; // the first held packet closes the connection
    ASSERT_TRUE(Deliver({kPause, a, a, a}));
    EXPECT_FALSE(Deliver({kRelease}));
    EXPECT_EQ(m_dispatched.size(), 2u);
}

class SmallPauseQueueTest : public PauseQueueTest
{
protected:
    SmallPauseQueueTest() : PauseQueueTest(10, 6) {}
};

TEST_F(SmallPauseQueueTest, ABacklogThatWouldOverflowIsHandedOnFirst)
{
    const Packet two{0x2C, 0x01};
    const Packet five{0x1D, 0, 0, 0, 2};
    ASSERT_TRUE(Deliver({kPause, two, two, two, two, five}));
    // 8 bytes held; 5 more would pass 10, so the four go first and the pause ends.
    EXPECT_EQ(m_dispatched, (std::vector<Packet>{kPause, two, two, two, two, five}));
    EXPECT_FALSE(m_queue.IsPaused());

    // The overflow ended the pause, so the next kPause is dispatched rather than dropped. Three
    // packets fill the 6 bytes; the fourth would make 8, so those three go first and the fourth
    // follows directly.
    m_dispatched.clear();
    ASSERT_TRUE(Deliver({kPause, two, two, two, two}, true)); // the game phase holds 6 bytes at most
    EXPECT_EQ(m_dispatched, (std::vector<Packet>{kPause, two, two, two, two}));
    EXPECT_EQ(m_queue.HeldCount(), 0u);
}

} // namespace
