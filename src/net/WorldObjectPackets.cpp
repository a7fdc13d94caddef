/*
 * Turns the server's item and mobile packets into changes of the object store. Positions and looks
 * go through an ObjectUpdateRecord to UpdateObjectFromServer, while worn items are taken or
 * created here and equipped directly. The player is kept out of these position updates; only
 * looks, notoriety and equipment reach it. New objects are accepted only while the store has room,
 * and a list entry that cannot be used is still read in full so that the next one starts at the
 * right byte. Object markers are kept per shard session, and a copy of the current session's set
 * is shown.
 */
#include "net/WorldObjectPackets.h"

#include "app/ClientState.h"
#include "app/OptionTables.h"
#include "core/Log.h"
#include "net/GameConnection.h"
#include "net/PacketReader.h"
#include "net/ShardSession.h"
#include "render/MobileDrawing.h"
#include "world/Item.h"
#include "world/Mobile.h"
#include "world/ObjectStore.h"
#include "world/TerrainSource.h"
#include "world/TileData.h"

#include <array>
#include <set>

namespace
{

// Down to kWornHueFlag, these are bits inside a serial, graphic or coordinate. A set bit says that
// an optional field follows, and it must be masked off before the value is used.
constexpr uint32_t kAmountFlag = 0x80000000u;
constexpr uint16_t kIncrementFlag = 0x8000;
constexpr uint16_t kDirectionFlag = 0x8000;
constexpr uint16_t kHueFlag = 0x8000;
constexpr uint16_t kStatusFlagsFlag = 0x4000;
constexpr uint16_t kWornHueFlag = 0x8000;
constexpr uint8_t kHiddenFlag = 0x80;
// In a marker packet this serial clears the whole set instead of naming an object.
constexpr uint32_t kAllMarked = 0xFFFFFFFFu;

// Set once the full store has been reported and cleared when there is room again, so each full
// spell is logged once.
bool g_objectBoundLogged = false;
// What the renderer reads: a copy of the current session's marked set, owned here so that it outlives any
// session record.
std::set<uint32_t> g_shownMarks;

// The fields the mobile packets share (0x78, 0xD3, 0x77, 0xD2), in wire order.
struct MobileHeader
{
    uint32_t serial = 0;
    uint16_t body = 0;
    uint16_t x = 0;
    uint16_t y = 0;
    int8_t z = 0;
    uint8_t direction = 0;
    uint16_t hue = 0;
    uint8_t statusFlags = 0;
    uint8_t notoriety = 0;
};

// Consumes 16 bytes, in exactly this order; the reader is left at whatever follows the header.
MobileHeader ReadMobileHeader(CPacketReader& reader)
{
    MobileHeader h;
    h.serial = reader.ReadLong();
    h.body = reader.ReadShort();
    h.x = reader.ReadShort();
    h.y = reader.ReadShort();
    h.z = static_cast<int8_t>(reader.ReadByte());
    h.direction = reader.ReadByte();
    h.hue = reader.ReadShort();
    h.statusFlags = reader.ReadByte();
    h.notoriety = reader.ReadByte();
    return h;
}

// Notoriety is not copied, so the handlers set it on the mobile themselves.
ObjectUpdateRecord MobileRecord(const MobileHeader& h)
{
    ObjectUpdateRecord r;
    r.serial = h.serial;
    r.graphic = h.body;
    r.x = static_cast<int16_t>(h.x);
    r.y = static_cast<int16_t>(h.y);
    r.z = h.z;
    r.direction = h.direction;
    r.hue = h.hue;
    r.statusFlags = h.statusFlags;
    return r;
}

// A worn item the mobile packets name: the existing one taken out of the world, or a new one of its kind.
CItem* TakeOrCreateWornItem(uint32_t serial, uint16_t graphic, uint8_t increment)
{
    // The result belongs to no one yet: the caller must equip it or release it. Null means the
    // serial is a mobile's or the store is full.
    if (CItem* const existing = FindObjectBySerial(serial))
    {
        if (existing->IsMobile())
            return nullptr; // a mobile is never worn
        existing->RemoveFromWorld();
        return existing;
    }
    if (!HasRoomForNewObject(serial))
        return nullptr;
    // The tile table is asked with the low 14 bits: 0x4E75 looks up 0x0E75.
    const uint32_t flags = GetTerrainSource().GetStaticTileInfo(graphic & 0x3FFF).flags;
    // Spellbooks are containers whose kind answers by graphic.
    if ((flags & tileflag::kContainer) != 0)
        return new CContainerItem(serial, graphic, increment);
    return NewItem(serial, graphic, increment);
}

bool IsShowIncomingNamesOn()
{
    // Asked for every incoming mobile: the option is found by name once.
    static const uint8_t* const show = GetToggleOptionStorage(u"ShowIncomingNames");
    // Read through the pointer at each call, so a changed option counts at once; an option that
    // was not found is off.
    return show != nullptr && *show != 0;
}

// The player's body, hue and status flags from a mobile packet; position and direction stay the client's.
void ApplyPlayerLooks(const MobileHeader& h, bool withBodyAndHue)
{
    CPlayerMobile* const player = g_playerMobile;
    if (player == nullptr)
        return;
    // Out of the grid while the looks change, then back, but only if it was there before.
    const bool inGrid = player->IsInGrid();
    if (inGrid)
        player->RemoveFromGrid();
    player->SetStatusFlags(h.statusFlags);
    // The extended packets pass false here, so they bring the player new status flags only.
    if (withBodyAndHue)
    {
        player->SetGraphic(h.body, 0);
        player->SetHue(NormalizeHue(h.hue));
    }
    if (inGrid)
        player->InsertIntoGrid();
}

void HandleMobileIncoming(std::span<const uint8_t> packet, bool extended)
{
    CPacketReader reader(packet);
    const MobileHeader h = ReadMobileHeader(reader);
    // Three more shorts stand between the header and the worn-item list and have to be skipped.
    if (extended)
        for (int i = 0; i < 3; ++i)
            (void)reader.ReadShort();
    // Noted before the update below can create the mobile; the name request at the end is meant
    // for newcomers alone.
    const bool existedBefore = FindObjectBySerial(h.serial) != nullptr;
    const bool isPlayer = IsPlayerSerial(h.serial);
    if (!isPlayer)
    {
        // A mobile already in the store needs no room, so the limit applies to new serials only.
        if (!existedBefore && !HasRoomForNewObject(h.serial))
            return;
        (void)UpdateObjectFromServer(MobileRecord(h));
    }
    else
        ApplyPlayerLooks(h, !extended);

    // Looked up again, since the update may just have created it. When the serial is still unknown
    // or is not a mobile's, the list is read without effect.
    CItem* const object = FindObjectBySerial(h.serial);
    CMobile* const mobile = object != nullptr && object->IsMobile() ? static_cast<CMobile*>(object) : nullptr;
    // Tested before each worn item and again after the list, so that a mobile deleted meanwhile is
    // not touched.
    const CLiveRef<CMobile> mobileRef(mobile);
    if (mobile != nullptr)
    {
        mobile->StopAnimation();
        // Kept out of the grid while its equipment changes; it goes back in after the list.
        if (mobile->IsInGrid())
            mobile->RemoveFromGrid();
        mobile->SetNotoriety(h.notoriety);
    }

    bool badLayerLogged = false;
    for (int32_t entry = 0;; ++entry)
    {
        const uint32_t itemSerial = reader.ReadLong();
        if (itemSerial == 0)
            break;
        // Tested after the terminator, so a list of exactly the maximum length ends without an
        // error.
        if (entry >= kMaxWornItemEntries)
        {
            LogError("mobile %08X: worn-item list longer than %d entries; the rest is ignored", h.serial,
                     kMaxWornItemEntries);
            break;
        }
        uint16_t graphic = reader.ReadShort();
        const uint8_t layer = reader.ReadByte();
        uint16_t hue = 0;
        // The hue is there only when the top bit of the graphic is set: 0x9F00 means graphic
        // 0x1F00 with a hue behind it. Without the bit the hue is 0.
        if ((graphic & kWornHueFlag) != 0)
        {
            graphic = static_cast<uint16_t>(graphic & ~kWornHueFlag);
            hue = reader.ReadShort();
        }
        // Skipping is allowed only from here on, where the whole entry has been read.
        if (mobile == nullptr || !IsLiveObject(mobileRef))
            continue;
        if (layer >= kLayerCount)
        {
            if (!badLayerLogged)
                LogError("mobile %08X: worn item %08X on layer %u, past the %d layers; skipped", h.serial,
                         itemSerial, layer, kLayerCount);
            badLayerLogged = true;
            continue;
        }
        if (itemSerial == h.serial)
            continue; // a mobile cannot wear itself
        CItem* const item = TakeOrCreateWornItem(itemSerial, graphic, 0);
        if (item == nullptr)
            continue;
        item->SetHue(NormalizeHue(hue));
        // An item that could not be equipped has no owner, so it is released here.
        if (!item->EquipOn(mobile, layer))
            item->Release();
    }

    if (mobile != nullptr && IsLiveObject(mobileRef))
    {
        // A mobile that is not placed, or is held by an owner, has no place of its own in the
        // grid.
        if (!mobile->IsNotPlaced() && mobile->GetOwner() == nullptr)
            mobile->InsertIntoGrid();
        // A mobile that was carried as a mount and has nothing on its own mount layer is back on its feet.
        if (CContainerItem* const owner = mobile->GetOwner();
            owner != nullptr && mobile->GetLayerItem(kLayerMount) == nullptr)
        {
            if (owner->IsMobile())
                static_cast<CMobile*>(owner)->m_mounted = false;
            // Saved before the removal, so the mobile is placed at the same spot whatever the
            // removal does to its position.
            const int32_t x = mobile->GetX();
            const int32_t y = mobile->GetY();
            const int32_t z = mobile->GetZ();
            mobile->RemoveFromWorld();
            mobile->PlaceInWorld(x, y, z);
        }
    }
    // Checked for any incoming mobile, not just the player: the mobile handled above may have been
    // the player's mount.
    if (g_playerMobile != nullptr && g_playerMobile->GetLayerItem(kLayerMount) == nullptr)
        g_playerMobile->m_mounted = false;

    // Asks for the name of a mobile that is new, not hidden, has a body and is still in the store.
    if (IsShowIncomingNamesOn() && !existedBefore && (h.statusFlags & kHiddenFlag) == 0 && h.body != 0 &&
        !isPlayer && FindObjectBySerial(h.serial) != nullptr)
    {
        // The serial goes out high byte first: 0x00012345 is sent as 00 01 23 45 after the packet
        // id.
        std::array<uint8_t, 5> click{0x09, static_cast<uint8_t>(h.serial >> 24),
                                     static_cast<uint8_t>(h.serial >> 16),
                                     static_cast<uint8_t>(h.serial >> 8), static_cast<uint8_t>(h.serial)};
        (void)SendPacket(click);
    }
}

void HandleMobileMoving(std::span<const uint8_t> packet, bool extended)
{
    CPacketReader reader(packet);
    const MobileHeader h = ReadMobileHeader(reader);
    if (extended)
        for (int i = 0; i < 3; ++i)
            (void)reader.ReadShort();
    CItem* const object = FindObjectBySerial(h.serial);
    // A movement never creates a mobile; an unknown serial is ignored.
    if (object == nullptr)
        return;
    if (object->IsMobile())
        static_cast<CMobile*>(object)->SetNotoriety(h.notoriety);
    // The player's notoriety has been set by now, but its position in the packet is not used.
    if (IsPlayerSerial(h.serial))
    {
        ApplyPlayerLooks(h, !extended);
        return;
    }
    if (object->IsMobile() && !object->IsNotPlaced() && object->GetOwner() == nullptr)
        object->InsertIntoGrid();
    (void)UpdateObjectFromServer(MobileRecord(h));
}

// Needed for the object markers, which are kept per session. A session without a connection never
// matches in the search.
CShardSession* SessionOfPacket()
{
    if (CShardSession* const session = GetProcessedSession())
        return session;
    for (CShardSession* const session : ShardSessions())
        if (session->connection != nullptr && session->connection == GetCurrentConnection())
            return session;
    return nullptr;
}

} // namespace

// The player mobile's own serial decides once it exists; until then the stored player serial does.
bool IsPlayerSerial(uint32_t serial)
{
    if (g_playerMobile != nullptr)
        return serial == g_playerMobile->GetSerial();
    return serial == g_playerSerial;
}

// Callers ask this only for a serial that is not in the store yet. The count is compared before
// the object is added, so the store can reach the limit but not pass it from here.
bool HasRoomForNewObject(uint32_t serial)
{
    if (GetSerialListSize() < kMaxServerObjects)
    {
        g_objectBoundLogged = false;
        return true;
    }
    if (!g_objectBoundLogged)
        LogError("the server sent more than %zu objects; %08X and further new ones are dropped",
                 kMaxServerObjects, serial);
    g_objectBoundLogged = true;
    return false;
}

void HandleWorldItemPacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    ObjectUpdateRecord r;
    const uint32_t serial = reader.ReadLong();
    const uint16_t graphic = reader.ReadShort();
    // The top bit only announces an amount: 0xC0001234 is item 0x40001234 with an amount to read.
    // Without the bit the amount is 1.
    r.serial = serial & ~kAmountFlag;
    r.graphic = static_cast<uint16_t>(graphic & ~kIncrementFlag);
    r.amount = 1;
    // The increment comes before the amount on the wire, so these two tests cannot change places.
    if ((graphic & kIncrementFlag) != 0)
        r.increment = reader.ReadByte();
    if ((serial & kAmountFlag) != 0)
        r.amount = reader.ReadShort();
    const uint16_t x = reader.ReadShort();
    const uint16_t y = reader.ReadShort();
    // x gives up one bit to a flag and y two: y 0xC123 is 0x0123, with a hue and status flags to
    // follow.
    r.x = static_cast<int16_t>(x & 0x7FFF);
    r.y = static_cast<int16_t>(y & 0x3FFF);
    // The direction comes before z, the hue and the status flags after it.
    if ((x & kDirectionFlag) != 0)
        r.direction = reader.ReadByte();
    r.z = static_cast<int8_t>(reader.ReadByte());
    if ((y & kHueFlag) != 0)
        r.hue = reader.ReadShort();
    if ((y & kStatusFlagsFlag) != 0)
        r.statusFlags = reader.ReadByte();
    if (IsPlayerSerial(r.serial))
        return;
    if (FindObjectBySerial(r.serial) == nullptr && !HasRoomForNewObject(r.serial))
        return;
    (void)UpdateObjectFromServer(r);
}

void HandleMobileIncomingPacket(std::span<const uint8_t> packet)
{
    HandleMobileIncoming(packet, false);
}

void HandleMobileIncomingExPacket(std::span<const uint8_t> packet)
{
    HandleMobileIncoming(packet, true);
}

void HandleMobileMovingPacket(std::span<const uint8_t> packet)
{
    HandleMobileMoving(packet, false);
}

void HandleMobileMovingExPacket(std::span<const uint8_t> packet)
{
    HandleMobileMoving(packet, true);
}

void HandleEquipItemPacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    const uint32_t itemSerial = reader.ReadLong();
    const uint16_t graphic = reader.ReadShort();
    const uint8_t increment = reader.ReadByte();
    const uint8_t layer = reader.ReadByte();
    const uint32_t mobileSerial = reader.ReadLong();
    const uint16_t hue = reader.ReadShort();

    CItem* const holder = FindObjectBySerial(mobileSerial);
    // The wearer must already be known and be a mobile, and it cannot wear itself.
    if (holder == nullptr || !holder->IsMobile() || itemSerial == mobileSerial)
        return;
    // Tested before the item is fetched, since fetching takes an existing one out of the world.
    if (layer >= kLayerCount)
    {
        LogError("item %08X for mobile %08X on layer %u, past the %d layers; ignored", itemSerial,
                 mobileSerial, layer, kLayerCount);
        return;
    }
    auto* const mobile = static_cast<CMobile*>(holder);
    // Has to be asked before the next line, which may create the item.
    const bool existed = FindObjectBySerial(itemSerial) != nullptr;
    CItem* const item = TakeOrCreateWornItem(itemSerial, graphic, increment);
    if (item == nullptr)
        return;
    // Only the player's own items take the new graphic; another mobile's keep theirs.
    if (existed && mobile == g_playerMobile)
        item->SetGraphic(graphic, increment);
    item->SetHue(NormalizeHue(hue));
    // Equipping or releasing the item might end the mobile's life, so it is checked before it goes
    // back into the grid.
    const CLiveRef<CMobile> mobileRef(mobile);
    const bool inGrid = mobile->IsInGrid();
    if (inGrid)
        mobile->RemoveFromGrid();
    if (!item->EquipOn(mobile, layer))
        item->Release();
    if (inGrid && IsLiveObject(mobileRef))
        mobile->InsertIntoGrid();
}

void HandleCorpseEquipmentPacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    const uint32_t corpseSerial = reader.ReadLong();
    CItem* const object = FindObjectBySerial(corpseSerial);
    CCorpse* const corpse = object != nullptr && object->IsCorpse() ? static_cast<CCorpse*>(object) : nullptr;
    bool badLayerLogged = false;
    // Each entry is a layer and a serial, and layer 0 ends the list with no serial behind it. For
    // an unknown corpse the entries are read without effect.
    for (int32_t entry = 0; entry < kMaxCorpseEntries; ++entry)
    {
        const uint8_t layer = reader.ReadByte();
        if (layer == 0)
            break;
        const uint32_t itemSerial = reader.ReadLong();
        if (corpse == nullptr)
            continue;
        // The corpse's table has 26 slots, indexed by layer; an entry past them has no place in it.
        if (layer >= CCorpse::kLayerCount)
        {
            if (!badLayerLogged)
                LogError("corpse %08X: layer %u past the %d of its table; skipped", corpseSerial, layer,
                         CCorpse::kLayerCount);
            badLayerLogged = true;
            continue;
        }
        (void)corpse->SetLayerSerial(layer, itemSerial);
    }
    // One redraw after the whole list is enough.
    if (corpse != nullptr)
        corpse->InvalidateOwnRect();
}

void HandleDeleteObjectPacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    const uint32_t serial = reader.ReadLong();
    // The player mobile is not deleted on the server's word.
    if (IsPlayerSerial(serial))
        return;
    // Dying mobiles whose corpse is pending are kept by the store.
    DeleteObjectFromServer(serial);
}

void HandleObjectMarkerPacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    const uint32_t serial = reader.ReadLong();
    const uint8_t add = reader.ReadByte();
    CShardSession* const session = SessionOfPacket();
    if (session == nullptr)
        return;
    if (serial == kAllMarked)
    {
        // The marked objects are redrawn before the set is cleared, because the set is what names
        // them.
        for (const uint32_t marked : session->markedSerials)
            if (CItem* const object = FindObjectBySerial(marked))
                object->InvalidateOwnRect();
        session->markedSerials.clear();
    }
    else
    {
        CItem* const object = FindObjectBySerial(serial);
        // An object not in the store can be neither marked nor unmarked by its serial.
        if (object == nullptr)
            return;
        if (add != 0)
            session->markedSerials.insert(serial);
        else
            session->markedSerials.erase(serial);
        object->InvalidateOwnRect();
    }
    // Another session's set is changed but not shown; it appears when ShowMarkedSerials is called
    // for that session.
    if (session->connection == GetCurrentConnection())
        ShowMarkedSerials(*session);
}

// The copy does not follow the session's set, so this has to be called again after a change to the
// current one.
void ShowMarkedSerials(const CShardSession& session)
{
    g_shownMarks = session.markedSerials;
    g_mobileHueSources.markedSerials = &g_shownMarks;
}
