// Random bytes under the ids of the world, entry and status packets: whatever arrives, the client goes on
// (the sanitizers catch a read or write out of bounds or a released object touched).
#include "WorldPacketBytes.h"
#include "net/ShardSession.h"
#include "net/WorldObjectPackets.h"
#include "render/BackBuffer.h"
#include "render/DeathScreen.h"
#include "world/Facets.h"
#include "world/InWorldFixture.h"
#include "world/ItemPropsGump.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace
{

class WorldPacketNoiseTest : public InWorldTest
{
protected:
    void TearDown() override
    {
        RemoveDeathMessage();
        if (CItemPropsGump* const popup = FindItemPropsGump())
            popup->Destroy(1);
        g_playing = false;
        SetFacet(0);
        SetProcessedSession(nullptr);
        DestroyAllShardSessions();
        InWorldTest::TearDown();
    }
};

TEST_F(WorldPacketNoiseTest, RandomPacketsNeverBreakTheStore)
{
    SetProcessedSession(CreateShardSession(nullptr));
    const uint8_t ids[] = {0x1A, 0x78, 0xD3, 0x77, 0xD2, 0x2E, 0x89, 0x1D, 0xC4, 0x1B, 0x20, 0x21, 0x22, 0x76,
                           0x97, 0xBF, 0x11, 0x2D, 0xA1, 0xA2, 0xA3, 0x2C, 0x30, 0x2F, 0x72, 0x15, 0x39};
    std::mt19937 random(18);
    // Serials near the player's and the first items', so that the packets name known objects often.
    const uint32_t serials[] = {0x1000, 0x2000, 0x2001, 0x40000001, 0x40000002, 0x40000003};
    for (int round = 0; round < 3000; ++round)
    {
        const uint8_t id = ids[random() % std::size(ids)];
        std::vector<uint8_t> packet{id};
        const size_t length = random() % 64;
        if (IsVariableLengthPacket(id))
            packet.insert(packet.end(), {0, 0});
        const uint32_t serial = serials[random() % std::size(serials)];
        for (int shift = 24; shift >= 0; shift -= 8)
            packet.push_back(static_cast<uint8_t>(serial >> shift));
        for (size_t i = 0; i < length; ++i)
            packet.push_back(static_cast<uint8_t>(random() % 4 == 0 ? 0 : random()));
        if (!IsVariableLengthPacket(id))
            packet.resize(std::min<size_t>(packet.size(), FixedPacketLength(id)));
        else
        {
            packet[1] = static_cast<uint8_t>(packet.size() >> 8);
            packet[2] = static_cast<uint8_t>(packet.size());
        }
        worldtest::Dispatch(packet);
        StepPlayer();
        UpdateWorldObjects();
        (void)StepDeathScreen();
        ASSERT_NE(g_playerMobile, nullptr);
    }
    EXPECT_LE(GetSerialListSize(), kMaxServerObjects);
}

} // namespace
