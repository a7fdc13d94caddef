// The effect packets through the dispatcher into the effects they start: each row is a packet as the
// server sends it (or cut short, or with a type, graphic or serial the client has no use for) and the
// effect it leaves in the gump list.
#include "net/EffectPackets.h"

#include "gump/GumpManager.h"
#include "net/PacketDispatcher.h"
#include "render/GraphicEffects.h"
#include "render/MissileGump.h"
#include "support/EffectGumps.h"
#include "world/InWorldFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

constexpr uint32_t kMobileSerial = 0x2001;
constexpr uint32_t kOtherSerial = 0x2002;
constexpr uint32_t kItemSerial = 0x40000101;
constexpr uint32_t kUnknownSerial = 0x2999;

// The defaults describe a complete type 2 effect with both serials 0, graphic 0x1000, source tile
// 101,100 and target tile 104,100. A row changes only the fields it is about, so changing a
// default here shifts the expected values of the rows that rely on it.
struct EffectFields
{
    uint8_t type = 2;
    uint32_t source = 0;
    uint32_t target = 0;
    uint16_t graphic = 0x1000;
    uint16_t sx = 101;
    uint16_t sy = 100;
    int8_t sz = 0;
    uint16_t tx = 104;
    uint16_t ty = 100;
    int8_t tz = 0;
    uint8_t speed = 10;
    uint8_t duration = 20;
    uint8_t fixed = 1;
    uint32_t hue = 0;
    uint32_t mode = 0;
};

void Put8(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
}
// High byte first: 0x1000 goes out as 0x10, 0x00. The upper bits passed along by Put32 are dropped
// by the cast in Put8, so no masking is needed here.
void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    Put8(out, v >> 8);
    Put8(out, v);
}
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v >> 16);
    Put16(out, v);
}

// Builds the three effect packets from one layout. The common part is 28 bytes and is all that
// 0x70 has. 0xC0 adds hue and mode for 36 bytes, and 0xC7 is then padded to 49. The rows that cut
// packets short count on these offsets.
std::vector<uint8_t> EffectPacket(uint8_t id, const EffectFields& f)
{
    std::vector<uint8_t> out;
    Put8(out, id);
    Put8(out, f.type);
    Put32(out, f.source);
    Put32(out, f.target);
    Put16(out, f.graphic);
    Put16(out, f.sx);
    Put16(out, f.sy);
    // The altitude is signed but travels as one raw byte, so -5 is sent as 0xFB and has to come
    // back as -5 in the row that checks it.
    Put8(out, static_cast<uint8_t>(f.sz));
    Put16(out, f.tx);
    Put16(out, f.ty);
    Put8(out, static_cast<uint8_t>(f.tz));
    Put8(out, f.speed);
    Put8(out, f.duration);
    Put8(out, 0);
    Put8(out, 0);
    Put8(out, f.fixed);
    Put8(out, 0);
    if (id == 0x70)
        return out;
    Put32(out, f.hue);
    Put32(out, f.mode);
    if (id == 0xC7)
        out.resize(49, 0x5A); // the particle fields, not used
    return out;
}

// A 26-byte drag packet with fixed tiles: it leaves from 100,100 and arrives at 102,100, both at
// altitude 0. The increment is to be added to the graphic, so 0x0EED with an increment of 2 must
// show as 0x0EEF.
std::vector<uint8_t> DragPacket(uint16_t graphic, uint8_t increment, uint32_t source, uint32_t target)
{
    std::vector<uint8_t> out;
    Put8(out, 0x23);
    Put16(out, graphic);
    Put8(out, increment);
    Put16(out, 1);
    Put16(out, 0);
    Put32(out, source);
    Put16(out, 100);
    Put16(out, 100);
    Put8(out, 0);
    Put32(out, target);
    Put16(out, 102);
    Put16(out, 100);
    Put8(out, 0);
    return out;
}

// The outcomes a row can expect. KindOf derives them from an effect's flags, while Nothing stands
// for an empty effect list and is never returned by KindOf.
enum class Made
{
    Nothing,
    AtLocation,
    OnMobile,
    Lightning,
    ToLocation,
    Homing,
};

class EffectPacketsTest : public InWorldTest
{
protected:
    // Sets up the objects the rows name by serial: two mobiles at 101,101 and 103,101 and an item
    // at 99,99. kUnknownSerial is deliberately not added. The item stands away from the packets'
    // own source tiles, so a start taken from the item would not match the x a row expects.
    void SetUp() override
    {
        InWorldTest::SetUp();
        InitGumpManager();
        ObjectUpdateRecord mobile = Item(kMobileSerial, 400, 101, 101);
        ASSERT_NE(UpdateObjectFromServer(mobile), nullptr);
        mobile = Item(kOtherSerial, 400, 103, 101);
        ASSERT_NE(UpdateObjectFromServer(mobile), nullptr);
        ASSERT_NE(UpdateObjectFromServer(Item(kItemSerial, kPlainGraphic, 99, 99)), nullptr);
    }
    void TearDown() override
    {
        // The gump manager goes down before the world, the reverse of SetUp.
        ShutdownGumpManager();
        InWorldTest::TearDown();
    }
    static std::vector<CMissileGump*> Effects() { return testsupport::EffectGumps(); }
    // The first match wins, so the order matters: an effect with random gump frames counts as
    // lightning whatever IsOnMobile says, and IsHoming is asked only of an effect that is moving.
    static Made KindOf(const CMissileGump& effect)
    {
        if (effect.m_randomGumpFrames)
            return Made::Lightning;
        if (effect.IsOnMobile())
            return Made::OnMobile;
        if (!effect.IsMoving())
            return Made::AtLocation;
        return effect.IsHoming() ? Made::Homing : Made::ToLocation;
    }
};

TEST_F(EffectPacketsTest, EachPacketStartsTheEffectItDescribes)
{
    // Applies a change to a fresh copy of the defaults, so no row can affect another.
    const auto with = [](auto change)
    {
        EffectFields f;
        change(f);
        return f;
    };
    // A packet and the effect expected from it. The trailing members have defaults that match
    // EffectFields, so a row spells them out only as far as the last one that differs.
    struct Row
    {
        std::string name;
        std::vector<uint8_t> packet;
        Made made;
        uint16_t graphic = 0x1000;
        int16_t tileX = 101; // the world part's tile (none for effects on mobiles)
        int16_t tileZ = 0;
        uint32_t hue = 0;
        uint32_t mode = 0;
    };
    std::vector<uint8_t> shortPacket = EffectPacket(0x70, EffectFields{});
    // 1 byte of id, 1 of type, 4 + 4 of serials and 2 of graphic make 12. The tile fields are
    // gone, which is why the row expects x 0 instead of 101.
    shortPacket.resize(12); // up to the graphic: the place reads as 0
    const std::vector<Row> rows = {
        {"in place at the source tile", EffectPacket(0x70, with([](EffectFields& f) { f.sz = -5; })),
         Made::AtLocation, 0x1000, 101, -5},
        {"an item as the source is its location",
         EffectPacket(0x70, with([](EffectFields& f) { f.type = 0, f.source = kItemSerial; })),
         Made::ToLocation},
        {"mobile to mobile flies home",
         EffectPacket(0x70, with([](EffectFields& f)
                                 { f.type = 0, f.source = kMobileSerial, f.target = kOtherSerial; })),
         Made::Homing},
        {"on the source mobile",
         EffectPacket(0x70, with([](EffectFields& f) { f.type = 3, f.source = kMobileSerial; })),
         Made::OnMobile},
        {"on an unknown mobile",
         EffectPacket(0x70, with([](EffectFields& f) { f.type = 3, f.source = kUnknownSerial; })),
         Made::Nothing},
        {"lightning on the source mobile",
         EffectPacket(0x70, with([](EffectFields& f) { f.type = 1, f.source = kOtherSerial; })),
         Made::Lightning, 20000, 103},
        {"lightning without a mobile", EffectPacket(0x70, with([](EffectFields& f) { f.type = 1; })),
         Made::Nothing},
        {"an unknown type", EffectPacket(0x70, with([](EffectFields& f) { f.type = 4; })), Made::Nothing},
        {"a graphic past the art", EffectPacket(0x70, with([](EffectFields& f) { f.graphic = 0x4000; })),
         Made::Nothing},
        {"cut short", shortPacket, Made::AtLocation, 0x1000, 0},
        {"hued", EffectPacket(0xC0, with([](EffectFields& f) { f.hue = 0x21, f.mode = 3; })),
         Made::AtLocation, 0x1000, 101, 0, 0x21, 3},
        {"hued cut before the mode",
         [&]
         {
             auto p = EffectPacket(0xC0, with([](EffectFields& f) { f.hue = 0x21, f.mode = 3; }));
             // The 28 common bytes and the 4 of the hue remain. The hue must still arrive as 0x21
             // while the missing mode reads as 0, not as the 3 that was cut off.
             p.resize(32);
             return p;
         }(),
         Made::AtLocation, 0x1000, 101, 0, 0x21, 0},
        {"particle", EffectPacket(0xC7, with([](EffectFields& f) { f.hue = 7, f.mode = 1; })),
         Made::AtLocation, 0x1000, 101, 0, 7, 1},
        {"particle graphic 1", EffectPacket(0xC7, with([](EffectFields& f) { f.graphic = 1; })),
         Made::Nothing},
        {"particle graphic 0", EffectPacket(0xC7, with([](EffectFields& f) { f.graphic = 0; })),
         Made::Nothing},
        {"drag between places", DragPacket(0x0EED, 2, 0, 0), Made::ToLocation, 0x0EEF, 100},
        {"drag to a mobile", DragPacket(0x0EED, 0, 0, kMobileSerial), Made::Homing, 0x0EED, 100},
        {"drag from an item to an unknown serial", DragPacket(0x0EED, 0, kItemSerial, kUnknownSerial),
         Made::ToLocation, 0x0EED, 100},
    };
    // Rows share one world and one gump list, and the handler is looked up by the packet's first
    // byte as for a packet from the server. Each row has to leave the list empty, or the next one
    // would count an effect that is not its own.
    for (const Row& row : rows)
    {
        const PacketHandler handler = GetPacketHandler(row.packet[0]);
        ASSERT_NE(handler, nullptr) << row.name;
        handler(row.packet);
        const std::vector<CMissileGump*> effects = Effects();
        if (row.made == Made::Nothing)
        {
            EXPECT_TRUE(effects.empty()) << row.name;
            continue;
        }
        // Fatal rather than a mere expectation, because effects[0] is read next.
        ASSERT_EQ(effects.size(), 1u) << row.name;
        const CMissileGump& effect = *effects[0];
        EXPECT_EQ(KindOf(effect), row.made) << row.name;
        EXPECT_EQ(effect.m_firstGraphic, row.graphic) << row.name;
        EXPECT_EQ(effect.m_hue, row.hue) << row.name;
        EXPECT_EQ(effect.m_mode, row.mode) << row.name;
        // Effects without a world part have no tile of their own, so the tile columns are not
        // compared for them.
        if (effect.m_worldPart != nullptr)
        {
            EXPECT_EQ(effect.m_worldPart->GetX(), row.tileX) << row.name;
            EXPECT_EQ(effect.m_worldPart->GetZ(), row.tileZ) << row.name;
        }
        if (row.packet[0] == 0x23)
        {
            EXPECT_EQ(effect.m_angle, 0) << row.name << ": drags fly unrotated";
            // DragPacket has no speed to set, so the same factor, 16, is expected of all the drag
            // rows, whether they fly to a tile or to a mobile.
            EXPECT_EQ(effect.m_speedFactor, (5 + 3) * 2) << row.name;
        }
        DestroyEffectGumps();
    }
}

} // namespace
