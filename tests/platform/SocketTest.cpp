/*
 * Checks address lookup, UDP traffic over the loopback interface and the behaviour of closed or
 * moved socket handles. No outside network is needed, as both ends of the exchange live in the
 * test.
 */
#include "platform/Socket.h"

#include <array>
#include <gtest/gtest.h>

namespace
{

constexpr uint32_t kLoopback = 0x7F000001u;

TEST(SocketTest, NamesResolveToIpv4AndTheLocalAddressCanBeSet)
{
    EXPECT_EQ(platform::ResolveIpv4("127.0.0.1"), kLoopback);
    EXPECT_EQ(platform::ResolveIpv4("localhost"), kLoopback);
    EXPECT_FALSE(platform::ResolveIpv4(""));

    platform::SetLocalIpv4AddressForTests(0x0A000002u);
    EXPECT_EQ(platform::LocalIpv4Address(), 0x0A000002u);
    platform::SetLocalIpv4AddressForTests(std::nullopt);
}

TEST(SocketTest, DatagramsGoBothWaysWithTheirSender)
{
    platform::CSocketHandle a;
    platform::CSocketHandle b;
    ASSERT_TRUE(platform::OpenUdp(a));
    ASSERT_TRUE(platform::OpenUdp(b));
    // No port was asked for, so the sender's port has to be read back to be compared with what the
    // receiver reports.
    const uint16_t portA = platform::LocalPort(a);
    const uint16_t portB = platform::LocalPort(b);
    ASSERT_NE(portA, 0);
    ASSERT_NE(portB, 0);

    const std::array<uint8_t, 3> hello{1, 2, 3};
    const platform::IoResult sent = platform::SendDatagram(a, kLoopback, portB, hello);
    ASSERT_EQ(sent.status, platform::EIoStatus::Done);
    EXPECT_EQ(sent.bytes, hello.size());

    platform::PollEntry entry{&b};
    // Waits up to a second for the datagram to arrive. The read below does not block and could
    // otherwise come too early.
    ASSERT_EQ(platform::PollSockets({&entry, 1}, 1000), 1);
    EXPECT_TRUE(entry.readable);
    std::array<uint8_t, 2> small{}; // a datagram is cut to the buffer
    uint32_t from = 0;
    uint16_t fromPort = 0;
    const platform::IoResult got = platform::ReceiveDatagram(b, small, from, fromPort);
    ASSERT_EQ(got.status, platform::EIoStatus::Done);
    // Three bytes were sent and two fit. The third is lost with its datagram, so the next read
    // finds nothing instead of the remaining byte.
    EXPECT_EQ(got.bytes, 2u);
    EXPECT_EQ(small, (std::array<uint8_t, 2>{1, 2}));
    EXPECT_EQ(from, kLoopback);
    EXPECT_EQ(fromPort, portA);

    // Nothing more has come: a non-blocking read says so.
    EXPECT_EQ(platform::ReceiveDatagram(b, small, from, fromPort).status, platform::EIoStatus::WouldBlock);
}

TEST(SocketTest, ClosedSocketsAreNeitherPolledNorUsable)
{
    platform::CSocketHandle closed;
    platform::PollEntry entry{&closed};
    // A closed handle in the list counts as not ready and does not make the call fail.
    EXPECT_EQ(platform::PollSockets({&entry, 1}, 0), 0);
    std::array<uint8_t, 1> byte{};
    EXPECT_EQ(platform::SendBytes(closed, byte).status, platform::EIoStatus::Failed);
    EXPECT_EQ(platform::ReceiveBytes(closed, byte).status, platform::EIoStatus::Failed);
    EXPECT_FALSE(closed.SetBlocking(true));

    platform::CSocketHandle moved;
    ASSERT_TRUE(platform::OpenUdp(moved));
    platform::CSocketHandle target(std::move(moved));
    // The move must empty its source, or two handles would own and close the same descriptor.
    EXPECT_FALSE(moved.IsOpen());
    EXPECT_TRUE(target.IsOpen());
}

} // namespace
