// World entry and the player's position: the login confirmation places the player and announces the client,
// a background session only stores, and a walk of ten steps is acknowledged, rejected once and
// resynchronised.
#include "net/WorldEntryPackets.h"

#include "WorldPacketBytes.h"
#include "app/ClientState.h"
#include "app/OptionTables.h"
#include "net/ShardSession.h"
#include "render/BackBuffer.h"
#include "render/MapGump.h"
#include "world/Facets.h"
#include "world/InWorldFixture.h"
#include "world/ItemPropsGump.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

using worldtest::CPacketBytes;
using worldtest::Dispatch;
using Bytes = std::vector<uint8_t>;

// Feeds hand-built server packets to the client's dispatcher, without a connection, and checks
// both directions: what the handlers did to the player mobile, the view centre, the walk queue and
// the session, and which requests landed in m_sink. While the session's connection matches the
// current one (none), its packets act on the live world; giving it another connection turns it
// into a background session. TearDown closes the popup, unsets the processed session and destroys
// the sessions in that order, before the base takes the world down.
class WorldEntryPacketsTest : public InWorldTest
{
protected:
    void SetUp() override
    {
        InWorldTest::SetUp();
        m_session = CreateShardSession(nullptr); // no connection: the current one (none) is its own
        m_session->shardName = "Brindlemoor";
        m_session->characterName = "Aldwin";
        SetProcessedSession(m_session);
        SetToggleOption(u"ShowTips", 0);
        g_backBuffer.ResizeGameArea(640, 480);
    }
    void TearDown() override
    {
        if (CItemPropsGump* const popup = FindItemPropsGump())
            popup->Destroy(1);
        g_playing = false;
        SetProcessedSession(nullptr);
        DestroyAllShardSessions();
        g_inWorld = false;
        InWorldTest::TearDown();
    }

    // Builds the 37-byte confirmation. Z is a full 16-bit field, which lets a test set its high
    // byte.
    static Bytes LoginConfirm(uint32_t serial, uint16_t x, uint16_t y, uint16_t z, uint8_t direction)
    {
        CPacketBytes p(0x1B);
        p.U32(serial).U32(0).U16(401).U16(x).U16(y).U16(z).U8(direction).U8(0).U32(0);
        p.U16(0).U16(0).U16(7168).U16(4096).U16(0).U16(0).U16(0);
        return p.Bytes();
    }

    std::vector<uint8_t> Ids() const
    {
        std::vector<uint8_t> ids;
        // An empty packet shows up as id 0, so a comparison fails instead of reading past its end.
        for (const Bytes& packet : m_sink.sent)
            ids.push_back(packet.empty() ? 0 : packet[0]);
        return ids;
    }

    CShardSession* m_session = nullptr;
};

TEST_F(WorldEntryPacketsTest, LoginConfirmPlacesThePlayerAndAnnouncesTheClient)
{
    // Z 0x0105 has two different bytes, so the checks can tell the mobile's 5 from the session's
    // 261.
    const Bytes confirm = LoginConfirm(0x3000, 110, 120, 0x0105, 2);
    ASSERT_EQ(confirm.size(), 37u);
    g_inWorld = false;
    Dispatch(confirm);
    ASSERT_NE(g_playerMobile, nullptr);
    EXPECT_EQ(g_playerSerial, 0x3000u);
    EXPECT_EQ(g_playerMobile->GetSerial(), 0x3000u);
    EXPECT_EQ(g_playerMobile->GetGraphic(), 401);
    EXPECT_EQ(g_playerMobile->GetX(), 110);
    EXPECT_EQ(g_playerMobile->GetY(), 120);
    EXPECT_EQ(g_playerMobile->GetZ(), 5) << "the low byte of the 16-bit z";
    EXPECT_EQ(g_playerMobile->GetDirection(), 2);
    EXPECT_EQ(GetViewCentreX(), 110);
    EXPECT_EQ(GetViewCentreY(), 120);
    EXPECT_TRUE(g_inWorld);
    EXPECT_EQ(m_session->playerZ, 0x0105) << "the session keeps all 16 bits";
    EXPECT_EQ(g_playerMobile->m_lastKnownStats, (std::array<int32_t, 3>{-1, -1, -1}));

    // Status request for the player, client version, then screen size, language and installed maps.
    ASSERT_EQ(Ids(), (std::vector<uint8_t>{0x34, 0xBD, 0xBF, 0xBF, 0xBF}));
    // Type 5, then the serial 0x00003000, big end first: the request names the player just
    // confirmed, not the fixture's 0x1000.
    EXPECT_EQ(m_sink.sent[0], (Bytes{0x34, 0xED, 0xED, 0xED, 0xED, 5, 0x00, 0x00, 0x30, 0x00}));
    EXPECT_EQ(m_sink.sent[1].back(), 0) << "the version text goes with its NUL";
    // 640 x 480 from the default "GamePlayWindowSize".
    EXPECT_EQ(m_sink.sent[2], (Bytes{0xBF, 0x00, 0x0D, 0x00, 0x05, 0, 0, 0x02, 0x80, 0, 0, 0x01, 0xE0}));
    // Id, two length bytes, two for the subcommand and four of text make 9, so the subcommand's
    // low byte sits at index 4, here and in the next packet.
    ASSERT_EQ(m_sink.sent[3].size(), 9u);
    EXPECT_EQ(m_sink.sent[3][4], 0x0B);
    EXPECT_EQ(m_sink.sent[3][8], 0) << "three letters and a zero";
    ASSERT_EQ(m_sink.sent[4].size(), 10u);
    EXPECT_EQ(m_sink.sent[4][4], 0x0F);
    EXPECT_EQ(m_sink.sent[4][5], 0x0A);
}

TEST_F(WorldEntryPacketsTest, LoginCompleteStartsPlayingWithTheItemPropertyWindow)
{
    g_playing = false;
    CreateGameAreaGump();
    ASSERT_NE(g_mapGump, nullptr);
    EXPECT_EQ(g_mapGump->m_visible, 0) << "hidden while the login screens are up";
    Dispatch({0x55});
    EXPECT_TRUE(g_playing);
    ASSERT_TRUE(IsLiveObject(g_mapGump)) << "the game area stays when the other windows close";
    EXPECT_EQ(g_mapGump->m_visible, 1);
    EXPECT_EQ(GetStringOption(u"GamePlayWindowSize"), "640x480");
    // The live reference turns null when its window is destroyed, so the old popup can be asked
    // about after the second 0x55 without touching a dead pointer.
    const CLiveRef<CGump> popup(FindItemPropsGump());
    ASSERT_NE(popup.Get(), nullptr);
    // A second completion closes the windows (the popup with them) and makes the popup again: one at a time.
    Dispatch({0x55});
    EXPECT_EQ(popup.Get(), nullptr);
    EXPECT_NE(FindItemPropsGump(), nullptr);
}

TEST_F(WorldEntryPacketsTest, LoginConfirmForABackgroundSessionOnlyStores)
{
    CGameConnection* const other = NewGameConnection();
    // With a connection that is not the current one, the session counts as a background one: the
    // packet fills its fields and goes no further.
    m_session->connection = other;
    Dispatch(LoginConfirm(0x3000, 110, 120, 7, 2));
    EXPECT_EQ(m_session->playerX, 110);
    EXPECT_EQ(m_session->playerSerial, 0x3000u);
    EXPECT_EQ(g_playerMobile->GetSerial(), 0x1000u) << "the player is not touched";
    EXPECT_EQ(g_playerMobile->GetX(), 100);
    EXPECT_TRUE(m_sink.sent.empty());
    // Unhooked first, so the session does not keep a pointer to a connection that the next line
    // destroys.
    m_session->connection = nullptr;
    DestroyAllConnections();
}

TEST_F(WorldEntryPacketsTest, ShortAndForeignPlayerUpdatesAreHarmless)
{
    CPacketBytes update(0x20);
    update.U32(0x4444).U16(401).U8(0).U16(0).U8(0).U16(150).U16(150).U16(0).U8(0).U8(0);
    Dispatch(update.Bytes());
    EXPECT_EQ(g_playerMobile->GetX(), 100) << "another serial is ignored";
    Dispatch(CPacketBytes(0x20).U32(0x1000).Cut(5)); // the rest reads 0: the player at (0, 0)
    EXPECT_EQ(g_playerMobile->GetX(), 0);
    // No step is queued here, so the acknowledgement and the rejection after it answer nothing;
    // their missing fields read 0.
    Dispatch(CPacketBytes(0x22).Cut(1)); // sequence 0, notoriety 0
    Dispatch(CPacketBytes(0x21).Cut(1));
    EXPECT_EQ(g_playerMobile->GetX(), 0);
}

TEST_F(WorldEntryPacketsTest, ServerChangeMovesOnlyTheMapArea)
{
    CPacketBytes change(0x76);
    // The first two fields are a position the client must not take; the byte 3 becomes the map
    // area's key and the last field, 40, its height.
    change.U16(300).U16(300).U16(0).U8(3).U16(10).U16(20).U16(30).U16(40);
    Dispatch(change.Bytes());
    EXPECT_EQ(GetMapArea().key, 3);
    EXPECT_EQ(GetMapArea().height, 40);
    EXPECT_EQ(g_playerMobile->GetX(), 100);
    EXPECT_EQ(GetViewCentreX(), 100);
}

TEST_F(WorldEntryPacketsTest, FacetChangeAndMovementSpeed)
{
    Dispatch(CPacketBytes(0xBF).U16(0x08).U8(2).Bytes());
    EXPECT_EQ(g_currentFacet, 2);
    EXPECT_EQ(GetTerrainFacet(), 2);
    // Starting from 2 shows that a refused facet leaves the old one in place; the 0 after it shows
    // that the next valid one still gets through.
    Dispatch(CPacketBytes(0xBF).U16(0x08).U8(9).Bytes()); // no facet 9
    EXPECT_EQ(g_currentFacet, 2);
    Dispatch(CPacketBytes(0xBF).U16(0x08).U8(0).Bytes());
    EXPECT_EQ(GetTerrainFacet(), 0);
    Dispatch(CPacketBytes(0xBF).U16(0x26).U8(3).Bytes());
    EXPECT_EQ(g_playerMobile->m_speedMode, 3);
    Dispatch(CPacketBytes(0xBF).U16(0x26).Bytes()); // the byte past the end reads 0
    EXPECT_EQ(g_playerMobile->m_speedMode, 0);
}

TEST_F(WorldEntryPacketsTest, WalkKeysFromTheServerGoWithTheMoveRequests)
{
    CPacketBytes keys(0xBF);
    // A zero key marks a free slot: the slots hold A1, free, A3, free, free, so B2 from the next
    // packet fills slot 1 and the steps take A1, B2, A3.
    keys.U16(0x01).U32(0xA1).U32(0).U32(0xA3).U32(0).U32(0);
    Dispatch(keys.Bytes());
    Dispatch(CPacketBytes(0xBF).U16(0x02).U32(0xB2).Bytes()); // into the first free slot (1)
    g_playerMobile->SetDirection(2);
    // QueueWalkStep counts directions from 1 and the wire from 0: east is 3 here and 2 in the
    // request.
    QueueWalkStep(3, 0, 1);
    QueueWalkStep(3, 0, 1);
    QueueWalkStep(3, 0, 1);
    ASSERT_EQ(m_sink.sent.size(), 3u);
    // MoveRequest: id, direction, sequence, key (taken first slot first).
    EXPECT_EQ(m_sink.sent[0], (Bytes{0x02, 2, 0, 0, 0, 0, 0xA1}));
    EXPECT_EQ(m_sink.sent[1], (Bytes{0x02, 2, 1, 0, 0, 0, 0xB2}));
    EXPECT_EQ(m_sink.sent[2], (Bytes{0x02, 2, 2, 0, 0, 0, 0xA3}));
}

// Walks until every queued step is walked (a few ticks per step).
void WalkQueuedSteps()
{
    // The limit of 100 ticks keeps a step that cannot be walked from hanging the test.
    for (int tick = 0; tick < 100 && GetWalkQueueState().position < GetWalkQueueState().count; ++tick)
        StepPlayer();
}

// Ten steps east from x 100, the sixth taken back, end at 109. Each round clears the sink, so
// sent[0] is that round's request, and the answer quotes its sequence byte. The rejection empties
// the queue and restarts the numbering, so the seventh step goes out as 0 again.
TEST_F(WorldEntryPacketsTest, TenStepsAreAcknowledgedAndOneRejectionPutsThePlayerBack)
{
    g_playerMobile->SetDirection(2); // facing east: every step east is a move
    std::vector<int> sequences;
    for (int step = 0; step < 10; ++step)
    {
        SCOPED_TRACE(step);
        const int16_t xBefore = g_playerMobile->GetX();
        m_sink.sent.clear();
        QueueWalkStep(3, 0, 1); // east
        ASSERT_EQ(m_sink.sent.size(), 1u);
        const Bytes& request = m_sink.sent[0];
        ASSERT_EQ(request[0], 0x02);
        ASSERT_EQ(request[1], 2);
        sequences.push_back(request[2]);
        WalkQueuedSteps();
        EXPECT_EQ(g_playerMobile->GetX(), xBefore + 1) << "walked by prediction";
        if (step == 5)
        {
            // The server refuses the sixth step: the player stands where the server says.
            Dispatch(CPacketBytes(0x21).U8(request[2]).U16(xBefore).U16(100).U8(2).U8(0).Bytes());
            EXPECT_EQ(g_playerMobile->GetX(), xBefore);
            EXPECT_EQ(GetViewCentreX(), xBefore);
            EXPECT_EQ(GetWalkQueueState().count, 0);
            continue;
        }
        Dispatch(CPacketBytes(0x22).U8(request[2]).U8(1).Bytes());
        EXPECT_EQ(GetWalkQueueState().count, 0) << "acknowledged and walked: off the queue";
        EXPECT_EQ(GetViewCentreX(), xBefore + 1);
    }
    // Sequences start at 0, count up, and start again at 0 after the rejection.
    EXPECT_EQ(sequences, (std::vector<int>{0, 1, 2, 3, 4, 5, 0, 1, 2, 3}));
    EXPECT_EQ(g_playerMobile->GetX(), 109);
    EXPECT_EQ(g_playerMobile->GetNotoriety(), 1);
}

TEST_F(WorldEntryPacketsTest, AnAcknowledgementOutOfOrderResynchronisesThroughThePlayerUpdate)
{
    g_playerMobile->SetDirection(2);
    QueueWalkStep(3, 0, 1);
    WalkQueuedSteps();
    m_sink.sent.clear();
    Dispatch(CPacketBytes(0x22).U8(77).U8(1).Bytes()); // no step has sequence 77
    ASSERT_FALSE(m_sink.sent.empty());
    EXPECT_EQ(m_sink.sent.back(), (Bytes{0x22, 0, 0})) << "the resynchronisation request";
    // The block lasts until a 0x20 for the player arrives. A step asked for meanwhile is dropped,
    // not kept: after the update exactly one request goes out, for the step queued last.
    EXPECT_TRUE(GetWalkQueueState().walkBlocked);
    m_sink.sent.clear();
    QueueWalkStep(3, 0, 1);
    EXPECT_TRUE(m_sink.sent.empty()) << "no step while blocked";

    CPacketBytes update(0x20);
    update.U32(0x1000).U16(400).U8(0).U16(0).U8(0).U16(104).U16(101).U16(0).U8(4).U8(0);
    Dispatch(update.Bytes());
    EXPECT_FALSE(GetWalkQueueState().walkBlocked);
    EXPECT_FALSE(GetWalkQueueState().resyncRequested);
    EXPECT_EQ(g_playerMobile->GetX(), 104);
    EXPECT_EQ(g_playerMobile->GetY(), 101);
    EXPECT_EQ(g_playerMobile->GetDirection(), 4);
    EXPECT_EQ(GetViewCentreX(), 104);
    QueueWalkStep(5, 0, 1); // south, now facing south
    EXPECT_EQ(m_sink.sent.size(), 1u);
}

TEST_F(WorldEntryPacketsTest, MovePlayerStepsWithoutARequest)
{
    g_playerMobile->SetDirection(2);
    // 0x82 is direction 2 with bit 7 set for running. The server orders this step itself, so other
    // packets may go out but no 0x02.
    Dispatch(CPacketBytes(0x97).U8(0x82).Bytes()); // east, running bit
    WalkQueuedSteps();
    EXPECT_EQ(g_playerMobile->GetX(), 101);
    for (const Bytes& packet : m_sink.sent)
        EXPECT_NE(packet[0], 0x02) << "no move request";
}

} // namespace
