// The object store driven by scripts of server update records: creation by kind, moves, containers,
// equipment, re-parenting and deletion, checked against the serial list, the grid and liveness.
#include "WorldModelFixture.h"
#include "world/DeathTable.h"
#include "world/Facets.h"
#include "world/LandTile.h"
#include "world/TileData.h"

namespace
{

constexpr uint16_t kContainerGraphic = 0xE75;
constexpr uint16_t kPlainGraphic = 0xF00;

class ObjectStoreTest : public WorldModelTest
{
protected:
    void SetUp() override
    {
        WorldModelTest::SetUp();
        m_source.staticTiles[kContainerGraphic] = StaticTileInfo{tileflag::kContainer, 4, 1, 0};
        m_source.staticTiles[kPlainGraphic] = StaticTileInfo{0, 2, 1, 0};
        m_source.staticTiles[0x7000 & 0x3FFF] = StaticTileInfo{tileflag::kMapItem, 0, 1, 0};
        EnterWorld();
    }
};

TEST(NormalizeHueTest, TableOfHues)
{
    const struct
    {
        uint16_t in, out;
    } cases[] = {
        {0, 0},       {0x8000, 0x8000}, {3000, 1}, {0x4000 | 3500, 0x4001}, {0x4000 | 12, 0x4000 | 12},
        {2999, 2999}, {0xC000, 0x8000}};
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeHue(c.in), c.out) << c.in;
}

TEST_F(ObjectStoreTest, KindRuleChoosesTheClass)
{
    CItem* const mobile = UpdateObjectFromServer(Item(0x00000010, 400, 101, 100));
    CItem* const corpse = UpdateObjectFromServer(Item(0x40000001, 0x2006, 101, 101));
    CItem* const container = UpdateObjectFromServer(Item(0x40000002, kContainerGraphic, 102, 100));
    CItem* const plain = UpdateObjectFromServer(Item(0x40000003, kPlainGraphic, 103, 100));
    CItem* const multi = UpdateObjectFromServer(Item(0x40000004, 0x4000 + 5, 104, 100));
    ASSERT_TRUE(mobile && corpse && container && plain && multi);
    EXPECT_TRUE(mobile->IsMobile());
    EXPECT_TRUE(corpse->IsCorpse());
    EXPECT_TRUE(container->IsContainer() && !container->IsCorpse());
    EXPECT_TRUE(plain->IsPooled());
    EXPECT_EQ(multi->GetGraphic(), 1);
    EXPECT_EQ(FindObjectBySerial(0x40000003), plain);
    EXPECT_EQ(FindObjectBySerial(0x1000), g_playerMobile);
    EXPECT_EQ(FindObjectBySerial(0x40009999), nullptr);
    EXPECT_TRUE(CellHolds(103, 100, plain));
}

TEST_F(ObjectStoreTest, SeamPlacesObjectsOnTheCentresSide)
{
    ClearWorld();
    SetViewCentre(10, 100, 0);
    CItem* const a = UpdateObjectFromServer(Item(0x40000001, kPlainGraphic, 5115, 100));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetX(), -5);
    SetViewCentre(5110, 100, 0);
    CItem* const b = UpdateObjectFromServer(Item(0x40000002, kPlainGraphic, 5, 100));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetX(), 5125);
    SetViewCentre(6000, 100, 0);
    CItem* const c = UpdateObjectFromServer(Item(0x40000003, kPlainGraphic, 6010, 100));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetX(), 6010);
}

TEST_F(ObjectStoreTest, ScriptCreatesMovesContainsEquipsAndDeletes)
{
    CItem* const bag = UpdateObjectFromServer(Item(0x40000001, kContainerGraphic, 101, 100));
    CItem* const coin = UpdateObjectFromServer(Item(0x40000002, kPlainGraphic, 102, 100));
    ASSERT_TRUE(bag && coin);

    // A move: out of the old cell, into the new one, still one object.
    ObjectUpdateRecord moved = Item(0x40000002, kPlainGraphic, 103, 101);
    EXPECT_EQ(UpdateObjectFromServer(moved), coin);
    EXPECT_FALSE(CellHolds(102, 100, coin));
    EXPECT_TRUE(CellHolds(103, 101, coin));

    // Into the bag: the item is made anew (the old one is released), out of the grid.
    ContainerEntryRecord entry{0x40000002, kPlainGraphic, 0, 7, 30, 40, 0x40000001, 0};
    CItem* const inBag = PutItemInContainerFromServer(entry);
    ASSERT_NE(inBag, nullptr);
    EXPECT_FALSE(GridHolds(coin == inBag ? nullptr : coin));
    EXPECT_EQ(inBag->GetOwner(), bag);
    EXPECT_EQ(static_cast<CContainerItem*>(bag)->CountContents(), 1);
    EXPECT_FALSE(GridHolds(inBag));
    EXPECT_EQ(inBag->GetAmount(), 7);

    // Re-parented to the world by a world update.
    EXPECT_EQ(UpdateObjectFromServer(Item(0x40000002, kPlainGraphic, 104, 100)), inBag);
    EXPECT_EQ(inBag->GetOwner(), nullptr);
    EXPECT_EQ(static_cast<CContainerItem*>(bag)->CountContents(), 0);
    EXPECT_TRUE(CellHolds(104, 100, inBag));

    // Equipped on a mobile: out of the world list and the grid.
    CItem* const mobileObject = UpdateObjectFromServer(Item(0x00000020, 400, 101, 101));
    auto* const mobile = static_cast<CMobile*>(mobileObject);
    ASSERT_TRUE(inBag->EquipOn(mobile, 2));
    EXPECT_TRUE(inBag->IsWorn());
    EXPECT_TRUE(mobile->HoldsItem());
    EXPECT_FALSE(GridHolds(inBag));
    for (const CStaticObject* o = GetWorldListHead(); o != nullptr; o = o->GetWorldNext())
        EXPECT_NE(o, inBag);

    // Deleting the mobile takes its equipment with it; nothing keeps a live pointer.
    const CLiveObject* const wornPointer = inBag;
    DeleteObjectFromServer(0x00000020);
    EXPECT_FALSE(IsLiveObject(mobile));
    EXPECT_FALSE(IsLiveObject(wornPointer));
    EXPECT_EQ(FindObjectBySerial(0x40000002), nullptr);
    EXPECT_FALSE(GridHolds(mobile));

    // Deleting the bag; an unknown serial is ignored.
    DeleteObjectFromServer(0x40000001);
    DeleteObjectFromServer(0x40000777);
    EXPECT_FALSE(IsLiveObject(bag));
    EXPECT_EQ(FindObjectBySerial(0x40000001), nullptr);
}

TEST_F(ObjectStoreTest, ContainerLoopsAndUnknownContainersAreRefused)
{
    CItem* const outer = UpdateObjectFromServer(Item(0x40000001, kContainerGraphic, 101, 100));
    ASSERT_NE(outer, nullptr);
    CItem* const inner =
        PutItemInContainerFromServer({0x40000002, kContainerGraphic, 0, 1, 0, 0, 0x40000001, 0});
    ASSERT_NE(inner, nullptr);
    CItem* const deepest =
        PutItemInContainerFromServer({0x40000003, kPlainGraphic, 0, 1, 0, 0, 0x40000002, 0});
    ASSERT_NE(deepest, nullptr);

    // The item itself, its own parent (which holds the container) and an unknown container.
    EXPECT_EQ(PutItemInContainerFromServer({0x40000002, kContainerGraphic, 0, 1, 0, 0, 0x40000002, 0}),
              nullptr);
    EXPECT_EQ(PutItemInContainerFromServer({0x40000001, kContainerGraphic, 0, 1, 0, 0, 0x40000002, 0}),
              nullptr);
    EXPECT_EQ(PutItemInContainerFromServer({0x40000009, kPlainGraphic, 0, 1, 0, 0, 0x40000555, 0}), nullptr);
    // A plain item is no container; the player's serial names no item to release.
    EXPECT_EQ(PutItemInContainerFromServer({0x40000009, kPlainGraphic, 0, 1, 0, 0, 0x40000003, 0}), nullptr);
    EXPECT_EQ(PutItemInContainerFromServer({0x1000, kPlainGraphic, 0, 1, 0, 0, 0x40000001, 0}), nullptr);
    EXPECT_TRUE(IsLiveObject(outer) && IsLiveObject(inner) && IsLiveObject(deepest));
    EXPECT_TRUE(IsLiveObject(g_playerMobile));
    EXPECT_EQ(inner->GetOwner(), outer);

    // Re-parenting directly into one's own child is refused too.
    EXPECT_FALSE(outer->PlaceInContainer(static_cast<CContainerItem*>(inner), 0, 0, 0));
    EXPECT_FALSE(inner->PlaceInContainer(static_cast<CContainerItem*>(inner), 0, 0, 0));
    EXPECT_EQ(inner->GetOwner(), outer);

    // Deleting the outer container releases the whole tree.
    DeleteObjectFromServer(0x40000001);
    EXPECT_FALSE(IsLiveObject(inner));
    EXPECT_FALSE(IsLiveObject(deepest));
}

TEST_F(ObjectStoreTest, LayersPastTheSlotsAreRefused)
{
    auto* const mobile = static_cast<CMobile*>(UpdateObjectFromServer(Item(0x00000020, 400, 101, 101)));
    CItem* const item = UpdateObjectFromServer(Item(0x40000002, kPlainGraphic, 102, 100));
    ASSERT_TRUE(mobile && item);
    EXPECT_FALSE(item->EquipOn(mobile, 30));
    EXPECT_FALSE(item->EquipOn(mobile, 255));
    EXPECT_EQ(item->GetOwner(), nullptr);
    EXPECT_TRUE(CellHolds(102, 100, item));
    EXPECT_EQ(mobile->GetLayerItem(30), nullptr);
    EXPECT_EQ(mobile->GetLayerItem(-1), nullptr);

    // Layer 29 is the last slot; a second item on a layer replaces (and releases) the first.
    ASSERT_TRUE(item->EquipOn(mobile, 29));
    CItem* const other = UpdateObjectFromServer(Item(0x40000003, kPlainGraphic, 103, 100));
    ASSERT_TRUE(other->EquipOn(mobile, 29));
    EXPECT_FALSE(IsLiveObject(item));
    EXPECT_EQ(mobile->GetLayerItem(29), other);

    // Mount layer.
    CItem* const mount = UpdateObjectFromServer(Item(0x40000004, kPlainGraphic, 103, 100));
    ASSERT_TRUE(mount->EquipOn(mobile, kLayerMount));
    EXPECT_TRUE(mobile->IsMounted());

    CCorpse* const corpse = static_cast<CCorpse*>(UpdateObjectFromServer(Item(0x40000005, 0x2006, 101, 100)));
    EXPECT_TRUE(corpse->SetLayerSerial(25, 7));
    EXPECT_FALSE(corpse->SetLayerSerial(26, 7));
    EXPECT_EQ(corpse->GetLayerSerial(26), 0u);
}

TEST_F(ObjectStoreTest, ObjectsOutsideTheRangeAreReleased)
{
    EXPECT_EQ(UpdateObjectFromServer(Item(0x40000001, kPlainGraphic, 100 + 19, 100)), nullptr);
    EXPECT_EQ(FindObjectBySerial(0x40000001), nullptr);

    CItem* const bag = UpdateObjectFromServer(Item(0x40000002, kContainerGraphic, 110, 100));
    CItem* const content =
        PutItemInContainerFromServer({0x40000003, kPlainGraphic, 0, 1, 0, 0, 0x40000002, 0});
    ASSERT_TRUE(bag && content);
    SetViewCentre(90, 100, 0); // the bag is now 20 tiles away
    UpdateWorldObjects();
    EXPECT_FALSE(IsLiveObject(bag));
    EXPECT_FALSE(IsLiveObject(content));
    EXPECT_EQ(FindObjectBySerial(0x40000003), nullptr);
}

TEST_F(ObjectStoreTest, CellOrderFollowsAltitude)
{
    CItem* const high = UpdateObjectFromServer(Item(0x40000001, kPlainGraphic, 101, 100, 10));
    CItem* const low = UpdateObjectFromServer(Item(0x40000002, kPlainGraphic, 101, 100, 0));
    ASSERT_TRUE(high && low);
    std::vector<const CWorldObject*> order;
    for (const CWorldObject* o = GetCellHead(101, 100); o != nullptr; o = o->GetNext())
        if (!o->IsLand())
            order.push_back(o);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], low);
    EXPECT_EQ(order[1], high);
    // Moving the low one above the other changes the order.
    EXPECT_EQ(UpdateObjectFromServer(Item(0x40000002, kPlainGraphic, 101, 100, 20)), low);
    order.clear();
    for (const CWorldObject* o = GetCellHead(101, 100); o != nullptr; o = o->GetNext())
        if (!o->IsLand())
            order.push_back(o);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], high);
    EXPECT_EQ(order[1], low);
}

TEST_F(ObjectStoreTest, MobileMoveQueue)
{
    ObjectUpdateRecord r = Item(0x00000020, 400, 101, 100);
    auto* const mobile = static_cast<CMobile*>(UpdateObjectFromServer(r));
    ASSERT_NE(mobile, nullptr);
    EXPECT_EQ(mobile->GetPendingCount(), 0); // equal to its own state
    for (int16_t i = 1; i <= 4; ++i)
    {
        r.x = static_cast<int16_t>(101 + i);
        EXPECT_EQ(UpdateObjectFromServer(r), mobile);
        if (i < 4)
        {
            EXPECT_EQ(UpdateObjectFromServer(r), mobile); // a repeat adds nothing (with 4 queued it jumps)
        }
        EXPECT_EQ(mobile->GetPendingCount(), i);
    }
    r.x = 110;
    (void)UpdateObjectFromServer(r);
    EXPECT_EQ(mobile->GetPendingCount(), 0);
    EXPECT_EQ(mobile->GetX(), 110);
    // The jump counts as one tick of a step facing north: drawn from the tile south of it meanwhile.
    EXPECT_TRUE(CellHolds(110, 101, mobile));

    // A step of one tile animates over its ticks (4 walking by default); two tiles jump.
    SetTickTime(101000, 101);
    UpdateWorldObjects(); // the jump's own tick
    r.x = 111;
    (void)UpdateObjectFromServer(r);
    UpdateWorldObjects();
    EXPECT_EQ(mobile->GetX(), 111);
    EXPECT_EQ(mobile->GetStepTicks(), 3);
    EXPECT_EQ(mobile->GetStepOffsetX(), 22 * 3 / 4); // direction 0: (22n/c, -22n/c)
    EXPECT_EQ(mobile->GetStepOffsetY(), -22 * 3 / 4);
    for (int i = 0; i < 3; ++i)
        UpdateWorldObjects();
    EXPECT_EQ(mobile->GetStepTicks(), 0);
    r.x = 113;
    (void)UpdateObjectFromServer(r);
    UpdateWorldObjects();
    EXPECT_EQ(mobile->GetX(), 113);
    EXPECT_EQ(mobile->GetStepTicks(), 0);
    EXPECT_TRUE(CellHolds(113, 100, mobile));
    EXPECT_FALSE(CellHolds(111, 100, mobile));

    // Standing after 2001 ms without a move.
    SetTickTime(101000 + 2001, 103);
    UpdateWorldObjects();
    EXPECT_TRUE(mobile->IsStanding());
    EXPECT_EQ(mobile->GetFrameCounter(), 3);
}

TEST_F(ObjectStoreTest, Body80StandsAtOnce)
{
    auto* const mobile = static_cast<CMobile*>(UpdateObjectFromServer(Item(0x00000021, 80, 101, 100)));
    ASSERT_NE(mobile, nullptr);
    UpdateWorldObjects();
    EXPECT_TRUE(mobile->IsStanding());
}

TEST_F(ObjectStoreTest, ClearWorldKeepsThePlayerAndItsBank)
{
    CItem* const bank = UpdateObjectFromServer(Item(0x40000001, kContainerGraphic, 101, 100));
    CItem* const pack = UpdateObjectFromServer(Item(0x40000002, kContainerGraphic, 101, 100));
    CItem* const ground = UpdateObjectFromServer(Item(0x40000003, kPlainGraphic, 102, 100));
    CItem* const other = UpdateObjectFromServer(Item(0x00000022, 400, 103, 100));
    ASSERT_TRUE(bank->EquipOn(g_playerMobile, 29));
    ASSERT_TRUE(pack->EquipOn(g_playerMobile, 21));
    ClearWorld();
    EXPECT_TRUE(IsLiveObject(g_playerMobile));
    EXPECT_TRUE(IsLiveObject(bank));
    EXPECT_FALSE(IsLiveObject(pack));
    EXPECT_FALSE(IsLiveObject(ground));
    EXPECT_FALSE(IsLiveObject(other));
    EXPECT_EQ(GetMobileCount(), 1);
}

TEST_F(ObjectStoreTest, PooledItemsAreReusedWithoutNewBlocks)
{
    for (uint32_t i = 0; i < 64; ++i)
        UpdateObjectFromServer(Item(0x40001000 + i, kPlainGraphic, 101, 100))->Release();
    const size_t blocks = GetItemPoolBlockCount();
    for (uint32_t i = 0; i < 1000; ++i)
    {
        CItem* const item = UpdateObjectFromServer(Item(0x40002000 + i, kPlainGraphic, 101, 100));
        const CLiveObject* const pointer = item;
        item->Release();
        EXPECT_FALSE(IsLiveObject(pointer));
    }
    EXPECT_EQ(GetItemPoolBlockCount(), blocks);
}

TEST(MapItemPinsTest, EditsAndOutOfRangeIndices)
{
    CMapItem map(0x40000001, 0x14EB, 0);
    EXPECT_EQ(map.EditPins(1, 0, 1, 1), 1);
    EXPECT_EQ(map.EditPins(2, 0, 2, 2), 2);
    EXPECT_EQ(map.GetPin(0).x, 2);
    EXPECT_EQ(map.EditPins(2, 5, 3, 3), 2); // past the end
    EXPECT_EQ(map.EditPins(4, 9, 0, 0), 2);
    EXPECT_EQ(map.EditPins(4, 1, 0, 0), 1);
    EXPECT_EQ(map.EditPins(5, 0, 0, 0), 0);
    EXPECT_EQ(map.EditPins(4, 0, 0, 0), 0);
}

TEST(TileNameTest, PluralBlocks)
{
    const char name[20] = "loa%ves/f%";
    EXPECT_EQ(ParseTileName(name, sizeof name, true), "loaves");
    EXPECT_EQ(ParseTileName(name, sizeof name, false), "loaf");
    const char full[20] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j',
                           'k', 'l', 'm', 'n', 'o', 'p', 'q', 'r', 's', '%'}; // no terminator
    EXPECT_EQ(ParseTileName(full, sizeof full, true), "abcdefghijklmnopqrs");
}

} // namespace

namespace
{

TEST(MobileTest, NotorietyReadsModulo100)
{
    CMobile mobile(0x20, 400, 0);
    mobile.SetNotoriety(101);
    EXPECT_EQ(mobile.GetNotoriety(), 1);
    EXPECT_FALSE(mobile.NotorietyIsNot1());
    mobile.SetNotoriety(5);
    EXPECT_FALSE(mobile.NotorietyOutside4To6());
    CPlayerMobile player(0x21, 400, 0);
    player.SetNotoriety(1);
    EXPECT_TRUE(player.NotorietyIsNot1());
    EXPECT_TRUE(player.NotorietyOutside4To6());
}

TEST(MobileTest, FootstepSoundsByActionAndFrame)
{
    const struct
    {
        int32_t action, frame;
        uint16_t sound;
    } cases[] = {{0, 1, 299},  {0, 6, 300}, {4, 1, 299}, {23, 6, 300}, {24, 1, 297},
                 {24, 3, 298}, {0, 2, 0},   {8, 1, 0},   {24, 6, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(FootstepSoundFor(c.action, c.frame), c.sound) << c.action << " " << c.frame;
}

TEST(MobileTest, DeadBodiesAndWarMode)
{
    CMobile ghost(0x20, 402, 0);
    EXPECT_TRUE(ghost.IsDead());
    ghost.SetStatusFlags(0x40);
    EXPECT_FALSE(ghost.IsWarMode()) << "no war mode while dead";
    CMobile living(0x21, 400, 0);
    living.SetStatusFlags(0x40);
    EXPECT_TRUE(living.IsWarMode());
    EXPECT_EQ(living.GetAnimInfoTicks(), 4);
}

} // namespace

namespace
{

class DeathTableTest : public ObjectStoreTest
{
};

TEST_F(DeathTableTest, DyingMobileStaysUntilItsRecordGoes)
{
    auto* const mobile = static_cast<CMobile*>(UpdateObjectFromServer(Item(0x20, 400, 101, 100)));
    CItem* const corpse = UpdateObjectFromServer(Item(0x40000010, 0x2006, 101, 100));
    ASSERT_TRUE(mobile && corpse);
    mobile->StartDeath(0x40000010, false);
    EXPECT_TRUE(mobile->IsDying());
    EXPECT_EQ(mobile->GetSerial(), 0x80000020u);
    EXPECT_EQ(FindCorpseOfDyingMobile(0x80000020u), corpse);
    EXPECT_EQ(AddToDeathTable(0x40000010, 0x80000020u, 0, 0), 0) << "one record per corpse";
    // A second corpse for the same mobile: both records go in one removal.
    EXPECT_EQ(AddToDeathTable(0x40000011, 0x80000020u, 3, 1), 2);
    DeleteObjectFromServer(0x80000020u);
    EXPECT_TRUE(IsLiveObject(mobile)) << "the server cannot delete a dying mobile";
    RemoveFromDeathTable(0, 0x80000020u, false);
    EXPECT_EQ(GetDeathTableCount(), 0);
    EXPECT_FALSE(IsLiveObject(mobile));
    EXPECT_EQ(corpse->GetDirection(), 0x80) << "fall flag 0 takes the second pose";
}

} // namespace

namespace
{

TEST_F(ObjectStoreTest, AnimatedItemsJoinAndLeaveTheAnimatedList)
{
    m_source.staticTiles[0x1F0] = StaticTileInfo{0x1000000, 2, 1, 0};
    CItem* const torch = UpdateObjectFromServer(Item(0x40000001, 0x1F0, 101, 100));
    ASSERT_NE(torch, nullptr);
    EXPECT_EQ(GetAnimatedListHead(), torch);
    CItem* const bag = UpdateObjectFromServer(Item(0x40000002, kContainerGraphic, 101, 100));
    ASSERT_TRUE(torch->PlaceInContainer(static_cast<CContainerItem*>(bag), 0, 0, 0));
    EXPECT_EQ(GetAnimatedListHead(), nullptr);
    EXPECT_EQ(UpdateObjectFromServer(Item(0x40000001, 0x1F0, 102, 100)), torch);
    EXPECT_EQ(GetAnimatedListHead(), torch);
    torch->Release();
    EXPECT_EQ(GetAnimatedListHead(), nullptr);
    UpdateWorldObjects(); // steps an empty list
}

} // namespace

namespace
{

// Pooled objects are handed out again without being constructed anew; a pointer kept from an earlier use
// must not pass for the new one.
TEST(PooledLivenessTest, AReleasedPooledObjectIsDeadAndItsNextUseIsANewObject)
{
    CLandTile* const tile = NewLandTile(3, 10, 10, 0);
    const CLiveRef<CLandTile> tileRef(tile);
    ASSERT_TRUE(IsLiveObject(tileRef));
    tile->Release();
    EXPECT_FALSE(IsLiveObject(tile));
    EXPECT_FALSE(IsLiveObject(tileRef));
    // The pool gives the last one back first.
    CLandTile* const again = NewLandTile(4, 11, 10, 0);
    ASSERT_EQ(again, tile);
    EXPECT_TRUE(IsLiveObject(again));
    EXPECT_FALSE(IsLiveObject(tileRef));
    again->Release();

    CStaticObject* const object = NewStaticObject(5);
    const CLiveRef<CStaticObject> objectRef(object);
    object->Release();
    EXPECT_FALSE(IsLiveObject(objectRef));
    CStaticObject* const next = NewStaticObject(6);
    EXPECT_TRUE(IsLiveObject(next));
    EXPECT_FALSE(IsLiveObject(objectRef));
    next->Release();
}

// The rule the index must keep: the player first, else the first object of the serial list.
CItem* FirstInSerialList(uint32_t serial)
{
    if (g_playerMobile != nullptr && g_playerMobile->GetSerial() == serial)
        return g_playerMobile;
    for (CItem* item = GetSerialListHead(); item != nullptr; item = item->GetSerialNext())
        if (item->GetSerial() == serial)
            return item;
    return nullptr;
}

TEST_F(ObjectStoreTest, FindingBySerialFollowsDeletionReuseAndSerialChanges)
{
    // Enough objects that the index grows several times while they come.
    std::vector<uint32_t> serials;
    for (uint32_t i = 0; i < 3000; ++i)
    {
        const uint32_t serial = i % 3 == 0 ? 0x100 + i : 0x40000000u + i * 0x10001u;
        serials.push_back(serial);
        ASSERT_NE(UpdateObjectFromServer(Item(serial, i % 3 == 0 ? 400 : kPlainGraphic, 101, 100)), nullptr);
    }
    for (const uint32_t serial : serials)
        ASSERT_EQ(FindObjectBySerial(serial), FirstInSerialList(serial)) << std::hex << serial;
    EXPECT_EQ(FindObjectBySerial(0x40000000u + 3000 * 0x10001u), nullptr);

    // Deleted serials are gone; a serial used again finds the new object, in a reused pool slot.
    for (std::size_t i = 1; i < serials.size(); i += 2)
        DeleteObjectFromServer(serials[i]);
    for (std::size_t i = 0; i < serials.size(); ++i)
        ASSERT_EQ(FindObjectBySerial(serials[i]), i % 2 == 1 ? nullptr : FirstInSerialList(serials[i]));
    CItem* const again = UpdateObjectFromServer(Item(serials[1], kPlainGraphic, 102, 100));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(FindObjectBySerial(serials[1]), again);

    // Two objects with one serial: the newer comes first in the list and is found until it goes.
    CItem* const older = FindObjectBySerial(serials[2]);
    CItem* const newer = NewItem(serials[2], kPlainGraphic, 0);
    EXPECT_EQ(GetSerialListHead(), newer);
    EXPECT_EQ(FindObjectBySerial(serials[2]), newer);
    newer->Release();
    EXPECT_EQ(FindObjectBySerial(serials[2]), older);

    // A dying mobile is found by its changed serial only; the player by its new one.
    auto* const mobile = static_cast<CMobile*>(FindObjectBySerial(serials[0]));
    ASSERT_NE(mobile, nullptr);
    mobile->StartDeath(0, false);
    EXPECT_EQ(FindObjectBySerial(serials[0]), nullptr);
    EXPECT_EQ(FindObjectBySerial(serials[0] | 0x80000000u), mobile);
    g_playerMobile->SetSerial(0x7777);
    EXPECT_EQ(FindObjectBySerial(0x7777), g_playerMobile);
    EXPECT_EQ(FindInSerialList(0x7777), FirstInSerialList(0x7777));
}

} // namespace
