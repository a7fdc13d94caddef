// The world object packets against the object store: field order and flag bits, short packets, counts and
// layers out of range, unknown serials, the player's own serial, and a flood of objects.
#include "net/WorldObjectPackets.h"

#include "WorldPacketBytes.h"
#include "net/ShardSession.h"
#include "render/MobileDrawing.h"
#include "world/InWorldFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using worldtest::CPacketBytes;
using worldtest::Dispatch;

// Sends object packets through the dispatcher and compares the object store with what the bytes
// say. Incoming builds the common mobile header, to which a test adds its worn list; Mobile looks
// the result up again. The store carries over from one packet to the next within a test, so order
// counts: a mobile or corpse has to exist before equipment for it is taken. Cut shortens a packet,
// and fields past its end read 0.
constexpr uint32_t kPlayer = 0x1000;
constexpr uint32_t kMobile = 0x2000;
constexpr uint16_t kBody = 400;

class WorldObjectPacketsTest : public InWorldTest
{
protected:
    void TearDown() override
    {
        DestroyAllShardSessions();
        InWorldTest::TearDown();
    }

    // Returns null for an unknown serial and for an object that is not a mobile, so the cast is
    // made only after IsMobile agrees.
    static CMobile* Mobile(uint32_t serial)
    {
        CItem* const object = FindObjectBySerial(serial);
        return object != nullptr && object->IsMobile() ? static_cast<CMobile*>(object) : nullptr;
    }

    // 0x78 header for a mobile at (x, y); the worn list follows.
    static CPacketBytes Incoming(uint32_t serial, uint16_t body, uint16_t x, uint16_t y, uint8_t id = 0x78)
    {
        // Writes z 0, direction 2, hue 0x0033, flags 0 and notoriety 3; 0xD3 has three more 16-bit
        // fields before the list. The caller adds the list, and its zero serial where it should
        // end.
        CPacketBytes p(id);
        p.U32(serial).U16(body).U16(x).U16(y).U8(0).U8(2).U16(0x0033).U8(0).U8(3);
        if (id == 0xD3)
            p.U16(0).U16(0).U16(0);
        return p;
    }
};

// One packet and the item it must leave behind. The graphic has no column because each created
// item is expected to have 0x0F00.
struct WorldItemCase
{
    const char* name;
    std::vector<uint8_t> packet;
    uint32_t serial;
    // False when the serial already belongs to the player: the packet must then make nothing, and
    // the columns below are not compared.
    bool created;
    int16_t x, y, z;
    uint16_t amount;
    uint8_t increment, direction;
    uint16_t hue;
    uint8_t flags;
};

// The first case sets the bits together: serial 0xC0000010 is 0x40000010 with an amount, 0x8F00 is
// 0x0F00 with an increment, x 0x8065 is 101 with a direction, and y 0xC066 is 102 with hue and
// flags. A missing amount becomes 1, the other missing fields 0. The short case keeps 13 bytes:
// id, two of length, four of serial and two each of graphic, x and y.
TEST_F(WorldObjectPacketsTest, WorldItemReadsItsOptionalFieldsByTheFlagBits)
{
    // Worked from the field table: serial bit 31 adds the amount, graphic bit 15 the increment (first on the
    // wire), x bit 15 the direction, y bit 15 the hue and y bit 14 the status flags.
    const std::vector<WorldItemCase> cases = {
        {"every flag",
         CPacketBytes(0x1A)
             .U32(0xC0000010)
             .U16(0x8F00)
             .U8(2)
             .U16(5)
             .U16(0x8065)
             .U16(0xC066)
             .U8(3)
             .U8(4)
             .U16(0x21)
             .U8(0x20)
             .Bytes(),
         0x40000010, true, 101, 102, 4, 5, 2, 3, 0x21, 0x20},
        {"no flag", CPacketBytes(0x1A).U32(0x40000011).U16(0x0F00).U16(101).U16(102).U8(0).Bytes(),
         0x40000011, true, 101, 102, 0, 1, 0, 0, 0, 0},
        {"status flags alone",
         CPacketBytes(0x1A).U32(0x40000012).U16(0x0F00).U16(101).U16(0x4066).U8(7).U8(0x80).Bytes(),
         0x40000012, true, 101, 102, 7, 1, 0, 0, 0, 0x80},
        // Cut after y: z past the end reads 0 and the handler goes on.
        {"short", CPacketBytes(0x1A).U32(0x40000013).U16(0x0F00).U16(99).U16(98).U8(9).Cut(13), 0x40000013,
         true, 99, 98, 0, 1, 0, 0, 0, 0},
        {"the player's serial", CPacketBytes(0x1A).U32(kPlayer).U16(0x0F00).U16(90).U16(90).U8(0).Bytes(),
         kPlayer, false, 100, 100, 0, 0, 0, 0, 0, 0},
    };
    for (const WorldItemCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Dispatch(c.packet);
        CItem* const item = FindObjectBySerial(c.serial);
        ASSERT_NE(item, nullptr);
        if (!c.created)
        {
            EXPECT_EQ(item, g_playerMobile);
            EXPECT_EQ(item->GetX(), 100) << "the player is never moved by a ground item";
            EXPECT_EQ(item->GetY(), 100);
            continue;
        }
        EXPECT_FALSE(item->IsMobile());
        EXPECT_EQ(item->GetGraphic(), 0x0F00);
        EXPECT_EQ(item->GetX(), c.x);
        EXPECT_EQ(item->GetY(), c.y);
        EXPECT_EQ(item->GetZ(), c.z);
        EXPECT_EQ(item->GetAmount(), c.amount);
        EXPECT_EQ(item->GetGraphicIncrement(), c.increment);
        EXPECT_EQ(item->GetDirection(), c.direction);
        EXPECT_EQ(item->GetHue(), c.hue);
        EXPECT_EQ(item->GetStatusFlags(), c.flags);
    }
}

TEST_F(WorldObjectPacketsTest, MobileIncomingDressesTheMobileAndSkipsLayersPastTheSlots)
{
    // The entry on layer 40 makes no item, but its bytes must still be read past, or the entry for
    // layer 6 would start in the wrong place.
    Dispatch(Incoming(kMobile, kBody, 102, 101)
                 .U32(0x40000100)
                 .U16(0x8F00)
                 .U8(5)
                 .U16(0x0044) // bit 15: a hue follows
                 .U32(0x40000101)
                 .U16(0x0F00)
                 .U8(40) // layer 40: past the 30 slots
                 .U32(0x40000102)
                 .U16(0x0F00)
                 .U8(6) // no hue field: hue 0
                 .U32(0)
                 .Bytes());
    CMobile* const mobile = Mobile(kMobile);
    ASSERT_NE(mobile, nullptr);
    EXPECT_EQ(mobile->GetNotoriety(), 3);
    ASSERT_NE(mobile->GetLayerItem(5), nullptr);
    EXPECT_EQ(mobile->GetLayerItem(5)->GetSerial(), 0x40000100u);
    EXPECT_EQ(mobile->GetLayerItem(5)->GetHue(), 0x44);
    EXPECT_EQ(mobile->GetLayerItem(5)->GetGraphic(), 0x0F00);
    ASSERT_NE(mobile->GetLayerItem(6), nullptr);
    EXPECT_EQ(mobile->GetLayerItem(6)->GetHue(), 0);
    EXPECT_EQ(FindObjectBySerial(0x40000101), nullptr);
    EXPECT_TRUE(GridHolds(mobile));
}

TEST_F(WorldObjectPacketsTest, MobileIncomingCutsAnEndlessWornListAndShortListsEndAtOnce)
{
    CPacketBytes endless = Incoming(kMobile, kBody, 102, 101);
    // The entries carry no hue (bit 15 is clear) and no zero serial follows them, so only the
    // limit can end the list before the packet does.
    for (uint32_t i = 0; i < 500; ++i)
        endless.U32(0x40001000 + i).U16(0x0F00).U8(1 + i % 20);
    Dispatch(endless.Bytes());
    ASSERT_NE(Mobile(kMobile), nullptr);
    // Entries count from 0, so this is the first one past the limit; the check has force only
    // while kMaxWornItemEntries is below the 500 sent.
    EXPECT_EQ(FindObjectBySerial(0x40001000 + kMaxWornItemEntries), nullptr) << "the list is cut";

    // A header cut after y: z, direction, hue, flags and notoriety read 0 and the (absent) list ends at once.
    Dispatch(Incoming(0x2001, kBody, 103, 101).U32(0x40002000).U16(0x0F00).U8(3).U32(0).Cut(13));
    CMobile* const cut = Mobile(0x2001);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->GetX(), 103);
    EXPECT_EQ(cut->GetY(), 101);
    EXPECT_EQ(cut->GetNotoriety(), 0);
    EXPECT_EQ(FindObjectBySerial(0x40002000), nullptr);
}

// Three packets name the player in turn, each checked against what the one before left. 0x78 sets
// body 401 and hue 0x33; 0xD3 brings 402 and 0x55, which must not show, and flags 0x40, which
// must; 0x77 sets the body back to 400. Each carries another position, and x stays 100.
TEST_F(WorldObjectPacketsTest, ThePlayersOwnSerialChangesLooksButNeverPosition)
{
    CPlayerMobile* const player = g_playerMobile;
    // 0x78 with another body and hue: both taken, the position stays.
    Dispatch(Incoming(kPlayer, 401, 120, 130).U32(0).Bytes());
    EXPECT_EQ(player->GetGraphic(), 401);
    EXPECT_EQ(player->GetHue(), 0x33);
    EXPECT_EQ(player->GetX(), 100);
    EXPECT_EQ(player->GetY(), 100);
    EXPECT_EQ(g_playerMobile, player) << "no second object for the player's serial";

    // 0xD3 takes only the status flags.
    CPacketBytes ex(0xD3);
    ex.U32(kPlayer).U16(402).U16(1).U16(1).U8(0).U8(2).U16(0x55).U8(0x40).U8(3).U16(0).U16(0).U16(0).U32(0);
    Dispatch(ex.Bytes());
    EXPECT_EQ(player->GetGraphic(), 401);
    EXPECT_EQ(player->GetHue(), 0x33);
    EXPECT_EQ(player->GetStatusFlags(), 0x40);

    // 0x77 likewise leaves the position alone.
    CPacketBytes moving(0x77);
    moving.U32(kPlayer).U16(400).U16(140).U16(140).U8(0).U8(1).U16(0).U8(0).U8(1);
    Dispatch(moving.Bytes());
    EXPECT_EQ(player->GetGraphic(), 400);
    EXPECT_EQ(player->GetX(), 100);
}

// None of the five packets may add an object, so the store ends with the one it began with. The
// equip packet's own item is new as well, but without its wearer it must not be made.
TEST_F(WorldObjectPacketsTest, UnknownSerialsStopTheHandlersSilently)
{
    CPacketBytes moving(0x77);
    moving.U32(0x2222).U16(kBody).U16(101).U16(101).U8(0).U8(1).U16(0).U8(0).U8(1);
    Dispatch(moving.Bytes());
    EXPECT_EQ(FindObjectBySerial(0x2222), nullptr) << "a move never creates";

    CPacketBytes equip(0x2E);
    equip.U32(0x40000200).U16(0x0F00).U8(0).U8(5).U32(0x2223).U16(0);
    Dispatch(equip.Bytes());
    EXPECT_EQ(FindObjectBySerial(0x40000200), nullptr);

    Dispatch(CPacketBytes(0x1D).U32(0x2224).Bytes());
    Dispatch(CPacketBytes(0x89).U32(0x40000300).U8(1).U32(0x40000301).U8(0).Bytes());
    Dispatch(CPacketBytes(0xC4).U32(0x2225).U8(1).Bytes());
    EXPECT_EQ(GetSerialListSize(), 1u) << "only the player";
}

TEST_F(WorldObjectPacketsTest, EquipItemBoundsItsLayerAndDressesKnownMobiles)
{
    Dispatch(Incoming(kMobile, kBody, 102, 101).U32(0).Bytes());
    CPacketBytes bad(0x2E);
    bad.U32(0x40000200).U16(0x0F00).U8(0).U8(31).U32(kMobile).U16(0);
    Dispatch(bad.Bytes());
    EXPECT_EQ(FindObjectBySerial(0x40000200), nullptr) << "layer 31 has no slot";

    CPacketBytes good(0x2E);
    good.U32(0x40000201).U16(0x0F00).U8(1).U8(7).U32(kMobile).U16(0x0012);
    Dispatch(good.Bytes());
    CMobile* const mobile = Mobile(kMobile);
    ASSERT_NE(mobile, nullptr);
    ASSERT_NE(mobile->GetLayerItem(7), nullptr);
    EXPECT_EQ(mobile->GetLayerItem(7)->GetGraphicIncrement(), 1);
    EXPECT_EQ(mobile->GetLayerItem(7)->GetHue(), 0x12);

    // The player's own item: an existing one takes the new graphic.
    CPacketBytes mine(0x2E);
    // The item the mobile wears is now given to the player: the serial is the same, so the object
    // is updated and moved to the new wearer's layer 8, and the old slot has to be emptied.
    mine.U32(0x40000201).U16(0x0F01).U8(0).U8(8).U32(kPlayer).U16(0);
    Dispatch(mine.Bytes());
    ASSERT_NE(g_playerMobile->GetLayerItem(8), nullptr);
    EXPECT_EQ(g_playerMobile->GetLayerItem(8)->GetGraphic(), 0x0F01);
    EXPECT_EQ(mobile->GetLayerItem(7), nullptr) << "moved, not copied";
}

TEST_F(WorldObjectPacketsTest, CorpseEquipmentStopsAtFortyEntriesAndSkipsLayersPastTheTable)
{
    Dispatch(CPacketBytes(0x1A).U32(0x40000400).U16(0x2006).U16(101).U16(101).U8(0).Bytes());
    CItem* const object = FindObjectBySerial(0x40000400);
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(object->IsCorpse());
    auto* const corpse = static_cast<CCorpse*>(object);

    CPacketBytes table(0x89);
    table.U32(0x40000400);
    table.U8(27).U32(0x40000500); // past the 26 layers
    // With the one above that makes 46 entries and no terminator, so the handler has to stop by
    // itself.
    for (uint32_t i = 0; i < 45; ++i)
        table.U8(1 + i % 26).U32(0x40000600 + i); // no terminating 0
    Dispatch(table.Bytes());
    // 40 entries: the bad one and 39 more; entry i (0-based) of the loop lands on layer 1 + i % 26, so the
    // last one read is i = 38 on layer 13, and layer 14's last write was i = 13.
    EXPECT_EQ(corpse->GetLayerSerial(13), 0x40000600u + 38);
    // This shows the cut: a 41st entry, i = 39, would also land on layer 14 and leave 39 there
    // instead of 13.
    EXPECT_EQ(corpse->GetLayerSerial(14), 0x40000600u + 13);
}

TEST_F(WorldObjectPacketsTest, DeleteObjectKeepsThePlayerAndRemovesTheRest)
{
    Dispatch(CPacketBytes(0x1A).U32(0x40000700).U16(0x0F00).U16(101).U16(101).U8(0).Bytes());
    ASSERT_NE(FindObjectBySerial(0x40000700), nullptr);
    Dispatch(CPacketBytes(0x1D).U32(kPlayer).Bytes());
    EXPECT_EQ(FindObjectBySerial(kPlayer), g_playerMobile);
    Dispatch(CPacketBytes(0x1D).U32(0x40000700).Bytes());
    EXPECT_EQ(FindObjectBySerial(0x40000700), nullptr);
    Dispatch(CPacketBytes(0x1D).Cut(3)); // serial past the end: 0, no object
    EXPECT_EQ(FindObjectBySerial(kPlayer), g_playerMobile);
}

TEST_F(WorldObjectPacketsTest, ObjectMarkerAddsRemovesAndEmptiesTheSessionSet)
{
    CShardSession* const session = CreateShardSession(nullptr);
    // The marks live in the session, so the handler needs a processed one; the test unsets it at
    // the end, before TearDown destroys it.
    SetProcessedSession(session);
    Dispatch(Incoming(kMobile, kBody, 102, 101).U32(0).Bytes());
    Dispatch(CPacketBytes(0xC4).U32(kMobile).U8(1).Bytes());
    Dispatch(CPacketBytes(0xC4).U32(0x7777).U8(1).Bytes()); // unknown: nothing
    EXPECT_EQ(session->markedSerials, (std::set<uint32_t>{kMobile}));
    ASSERT_NE(g_mobileHueSources.markedSerials, nullptr);
    EXPECT_EQ(*g_mobileHueSources.markedSerials, (std::set<uint32_t>{kMobile})) << "the renderer sees it";
    Dispatch(CPacketBytes(0xC4).U32(kMobile).U8(0).Bytes());
    EXPECT_TRUE(session->markedSerials.empty());
    // Planted directly, because a packet does not mark a serial the store does not know. Serial
    // 0xFFFFFFFF with 0 then has to empty the set, even of serials no object has.
    session->markedSerials = {0x9990, 0x9991}; // neither known
    Dispatch(CPacketBytes(0xC4).U32(0xFFFFFFFF).U8(0).Bytes());
    EXPECT_TRUE(session->markedSerials.empty());
    EXPECT_TRUE(g_mobileHueSources.markedSerials->empty());
    SetProcessedSession(nullptr);
}

TEST_F(WorldObjectPacketsTest, TenThousandItemsOnOneTileAreBounded)
{
    for (uint32_t i = 0; i < 10000; ++i)
        Dispatch(CPacketBytes(0x1A).U32(0x40010000 + i).U16(0x0F00).U16(101).U16(101).U8(0).Bytes());
    // The player counts too, so the items fill kMaxServerObjects - 1 places.
    EXPECT_EQ(GetSerialListSize(), kMaxServerObjects);
    EXPECT_NE(FindObjectBySerial(0x40010000), nullptr);
    // Once full, the store turns new serials away and keeps the old ones; an object it already
    // holds can still be updated.
    EXPECT_EQ(FindObjectBySerial(0x40010000 + 9999), nullptr);
    // An update of a known object still passes.
    Dispatch(CPacketBytes(0x1A).U32(0x40010000).U16(0x0F00).U16(102).U16(101).U8(0).Bytes());
    EXPECT_EQ(FindObjectBySerial(0x40010000)->GetX(), 102);
}

} // namespace
