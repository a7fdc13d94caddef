/*
 * Turns server records into live objects, keeps them current and releases them once they leave the
 * update range. A record finds or creates its object by serial; items take the new state at once,
 * while mobiles normally queue it as a move that UpdateWorldObjects plays out over later ticks.
 * The serial list, the world list and g_playerMobile are shared by all of this, and only shutdown
 * or replacement releases the player. Releasing an object can take its contents along, so walks
 * read a next link beforehand or start again at the head.
 */
#include "world/ObjectStore.h"

#include "app/ClientState.h"
#include "comm/SystemMessages.h"
#include "core/Log.h"
#include "net/GameConnection.h"
#include "render/CellGrid.h"
#include "world/DeathTable.h"
#include "world/Facets.h"
#include "world/Item.h"
#include "world/Mobile.h"
#include "world/MultiComponentList.h"
#include "world/ObjectInteractions.h"
#include "world/Pathfinder.h"
#include "world/Terrain.h"
#include "world/TerrainSource.h"
#include "world/TileData.h"
#include "world/Walking.h"

#include <cstdlib>

namespace
{

constexpr uint32_t kItemSerialBit = 0x40000000u;
constexpr uint16_t kCorpseGraphic = 0x2006;
constexpr uint16_t kMultiBase = 0x4000;
constexpr int32_t kSeamBand = 18;
constexpr uint32_t kStandAfterMs = 2000;

bool IsInUpdateRange(const CItem* object)
{
    return object->IsWithinUpdateRange();
}

// The kind rule of a new object: serial, then graphic and its tile flags.
CItem* CreateObjectOfKind(uint32_t serial, uint16_t graphic, uint8_t increment)
{
    // The serial alone separates mobiles from items: 0x00000123 makes a mobile whatever its
    // graphic, 0x40000123 goes on to the item kinds. UpdateObjectFromServer checks found objects
    // against the same bit.
    if ((serial & kItemSerialBit) == 0)
        return new CMobile(serial, graphic, increment);
    // Tested before the tile flags, so this graphic gives a CCorpse whatever its tile says; below,
    // the map flag likewise wins over the container flag.
    if (graphic == kCorpseGraphic)
        return new CCorpse(serial, graphic);
    const uint32_t flags = GetTerrainSource().GetStaticTileInfo(graphic & 0x3FFF).flags;
    if ((flags & tileflag::kMapItem) != 0)
        return new CMapItem(serial, graphic, increment);
    if ((flags & tileflag::kContainer) != 0)
        return new CContainerItem(serial, graphic, increment);
    return NewItem(serial, graphic, increment);
}

// An object just across the wrap seam is placed on the view centre's side of it.
void AdjustForSeam(int16_t& x, int16_t& y)
{
    // The shifted value may be negative or past the edge, which keeps plain subtraction from the
    // view centre meaningful. With a wrap width of 5120 and the centre at x 5, a record at x 5110
    // is above 5102 and becomes -10: 15 tiles away, not 5105.
    const int32_t facet = GetTerrainFacet();
    const int32_t ww = GetFacetWrapWidth(facet);
    const int32_t wh = GetFacetWrapHeight(facet);
    const int32_t cx = GetViewCentreX();
    const int32_t cy = GetViewCentreY();
    if (cx >= ww)
        return;
    if (cx < kSeamBand && x > ww - kSeamBand)
        x = static_cast<int16_t>(x - ww);
    else if (cx >= ww - kSeamBand && x <= kSeamBand)
        x = static_cast<int16_t>(x + ww);
    if (cy < kSeamBand && y > wh - kSeamBand)
        y = static_cast<int16_t>(y - wh);
    else if (cy >= wh - kSeamBand && y <= kSeamBand)
        y = static_cast<int16_t>(y + wh);
}

} // namespace

// The store's access to the move state of a mobile.
struct MobileUpdater
{
    // Applies a record at once when the move queue is full and drops the queued moves, which are
    // all older. The grid entry is removed before the position changes; a mobile that was not in
    // the grid stays out.
    static void Jump(CMobile& m, const ObjectUpdateRecord& r)
    {
        const bool inGrid = m.IsInGrid();
        if (inGrid)
            m.RemoveFromGrid();
        m.SetPosition(r.x, r.y, r.z);
        m.m_drawnZ = r.z;
        m.SetDirection(static_cast<uint8_t>(r.direction & 0x7F));
        m.SetGraphic(r.graphic, m.GetGraphicIncrement());
        m.SetHue(NormalizeHue(r.hue));
        m.SetStatusFlags(r.statusFlags);
        // One leftover tick makes the next Tick treat the mobile as active, count down to 0 and
        // clear the step offsets.
        m.m_stepTicks = 1;
        m.m_pendingCount = 0;
        m.m_standing = false;
        if (inGrid)
            m.InsertIntoGrid();
    }

    static void Queue(CMobile& m, const ObjectUpdateRecord& r)
    {
        if (m.m_standing)
        {
            m.m_standing = false;
            if (m.IsInGrid())
                m.InsertIntoGrid();
        }
        // A repeated record must not use up a queue slot. It is compared with the newest queued
        // move, the state the mobile will end in, or with the mobile itself when none is queued.
        // Queued moves hold raw values; the mobile holds converted ones, so the second comparison
        // converts the record first.
        bool same = false;
        if (m.m_pendingCount > 0)
        {
            const PendingMove& last = m.m_pendingMoves[static_cast<size_t>(m.m_pendingCount - 1)];
            same = last.x == r.x && last.y == r.y && last.z == r.z && last.direction == r.direction &&
                   last.graphic == r.graphic && last.hue == r.hue && last.statusFlags == r.statusFlags;
        }
        else
            same = m.GetX() == r.x && m.GetY() == r.y && m.GetZ() == r.z &&
                   (m.GetDirection() & 0x7F) == (r.direction & 0x7F) &&
                   m.m_running == ((r.direction & 0x80) != 0) && m.GetGraphic() == (r.graphic & 0x3FFF) &&
                   m.GetHue() == NormalizeHue(r.hue) && m.GetStatusFlags() == r.statusFlags;
        if (same)
            return;
        // There is no bounds test here: the caller must have checked that the queue has room. Hue
        // and direction are stored raw and converted when Tick takes the move.
        PendingMove& move = m.m_pendingMoves[static_cast<size_t>(m.m_pendingCount++)];
        move = PendingMove{r.x, r.y, r.z, r.graphic, r.direction, r.statusFlags, r.hue};
    }

    // Puts a new mobile straight into the record's state with no step to animate. The same record
    // then goes through Queue, whose comparison keeps it from being queued as a move too.
    static void InitNew(CMobile& m, const ObjectUpdateRecord& r)
    {
        m.SetDirection(static_cast<uint8_t>(r.direction & 0x7F));
        m.m_running = (r.direction & 0x80) != 0;
        m.m_stepOffsetX = 0;
        m.m_stepOffsetY = 0;
        m.SetHue(NormalizeHue(r.hue));
        m.m_drawnZ = r.z;
        m.PlaceInWorld(r.x, r.y, r.z);
        m.SetStatusFlags(r.statusFlags);
        m.m_standing = false;
    }

    static void ComputeOffsets(CMobile& m)
    {
        if (m.m_stepTicks <= 0)
        {
            m.m_stepOffsetX = 0;
            m.m_stepOffsetY = 0;
            return;
        }
        // Ticks left over ticks per step is the share of the tile still to go, so the offset
        // shrinks to 0. With 4 of 8 ticks left, half is 11 and full is 22: direction 2 gives (11,
        // 11), direction 1 gives (22, 0). Dividing first would lose precision, as 44 / 8 * 4 is
        // 20.
        const int32_t n = m.m_stepTicks;
        const int32_t c = m.GetAnimInfoTicks();
        const int32_t half = 22 * n / c;
        const int32_t full = 44 * n / c;
        static constexpr int32_t kX[8][2] = {{1, 0},  {0, 1},  {1, 0},  {0, 0},
                                             {-1, 0}, {0, -1}, {-1, 0}, {0, 0}};
        static constexpr int32_t kY[8][2] = {{-1, 0}, {0, 0}, {1, 0},  {0, 1},
                                             {1, 0},  {0, 0}, {-1, 0}, {0, -1}};
        const size_t d = m.GetDirection() & 7u;
        m.m_stepOffsetX = kX[d][0] * half + kX[d][1] * full;
        m.m_stepOffsetY = kY[d][0] * half + kY[d][1] * full;
    }

    // One tick of a mobile other than the player.
    static void Tick(CMobile& m, uint32_t now)
    {
        // Set only when this tick took the mobile out of the grid, so one that was not in it is
        // not inserted at the end.
        bool reinsert = false;
        const auto takeOut = [&]
        {
            if (m.IsInGrid())
            {
                m.RemoveFromGrid();
                reinsert = true;
            }
        };
        const int32_t body = m.GetGraphic();
        const bool active = m.m_stepTicks > 0 || m.m_pendingCount > 0;
        if (active)
        {
            m.m_lastMoveTime = now;
            m.InvalidateLights();
            takeOut();
            m.m_actionPlaying = false;
            ++m.m_frameCounter;
        }
        else if (m.m_standing)
        {
            if (!m.m_warMode && !m.m_actionPlaying)
            {
                // The idle action may end this mobile's life, so the live reference is checked
                // before m is touched again. Nothing has been taken out of the grid on this branch
                // yet, so returning leaves nothing to put back.
                const CLiveRef<CMobile> self(&m);
                PlayIdleAction(&m);
                if (!IsLiveObject(self))
                    return;
            }
            if (body == 13 || body == 15 || body == 16 || body == 574)
            {
                takeOut();
                ++m.m_frameCounter;
            }
        }
        else if (now - m.m_lastMoveTime > kStandAfterMs || body == 80 || body == 81)
        {
            takeOut();
            m.m_standing = true;
            m.m_frameCounter = 3;
        }

        // A queued move starts only on a tick that finds no step running, so at most one is taken
        // per tick.
        if (m.m_stepTicks > 0)
            --m.m_stepTicks;
        else if (m.m_pendingCount > 0)
        {
            const PendingMove move = m.m_pendingMoves[0];
            m.SetDirection(static_cast<uint8_t>(move.direction & 0x7F));
            // A drop from 30 to 8 counts as a fall, one from 30 to 9 does not. This needs the old
            // altitude, so it precedes SetPosition.
            m.m_falling = m.GetZ() - move.z >= 22;
            if (m.m_falling)
                m.m_fallHeight = m.GetZ() - move.z;
            m.m_running = (move.direction & 0x80) != 0;
            const int32_t dx = move.x - m.GetX();
            const int32_t dy = move.y - m.GetY();
            const bool moved = dx != 0 || dy != 0 || move.z != m.GetZ();
            m.m_previousX = m.GetX();
            m.m_previousY = m.GetY();
            m.m_previousZ = m.GetZ();
            m.SetPosition(move.x, move.y, move.z);
            m.SetGraphic(move.graphic, m.GetGraphicIncrement());
            m.SetHue(NormalizeHue(move.hue));
            m.SetStatusFlags(move.statusFlags);
            // A pure turn or a jump of two or more tiles takes effect at once; other moves are
            // animated. This tick is already the first of the step, hence the minus one: with 8
            // ticks it sets 7, the next seven count down to 0, and the eighth can start another
            // move.
            if (std::abs(dx) < 2 && std::abs(dy) < 2 && moved)
                m.m_stepTicks = m.GetAnimInfoTicks() - 1;
            for (int32_t i = 1; i < m.m_pendingCount; ++i)
                m.m_pendingMoves[static_cast<size_t>(i - 1)] = m.m_pendingMoves[static_cast<size_t>(i)];
            --m.m_pendingCount;
        }
        ComputeOffsets(m);
        if (reinsert)
        {
            m.UpdateDrawnZ();
            m.InsertIntoGrid();
            if (active)
                m.InvalidateLights();
        }
    }
};

// The low 14 bits decide the case: 0x4000 has 0 there and gives 0, 0x8BB8 has 3000 and gives
// 0x8001, 0x8BB7 has 2999 and stays as it is.
uint16_t NormalizeHue(uint16_t hue)
{
    const uint16_t low = hue & 0x3FFF;
    if (low == 0)
        return hue & 0x8000;
    if (low >= 3000)
        return static_cast<uint16_t>((hue & 0xC000) | 1);
    return hue;
}

void InitWorldStore()
{
    ShutdownWorldStore();
    ResetLiftedItem();
    ClearDeathTable();
}

void ShutdownWorldStore()
{
    // ClearWorld spares the player and finds it through g_playerMobile, so the player must be
    // released after it, not before.
    ClearWorld();
    if (g_playerMobile != nullptr)
        g_playerMobile->Release();
    g_playerMobile = nullptr;
    // Whatever is left in the serial list (items of the player's kept layers went with it).
    while (CItem* const item = GetSerialListHead())
        item->Release();
    ClearSavedBarks();
}

CPlayerMobile* CreatePlayerMobile(uint32_t serial, uint16_t body)
{
    if (g_playerMobile != nullptr)
        g_playerMobile->Release();
    g_playerMobile = new CPlayerMobile(serial, body, 0);
    return g_playerMobile;
}

CItem* FindObjectBySerial(uint32_t serial)
{
    if (g_playerMobile != nullptr && g_playerMobile->GetSerial() == serial)
        return g_playerMobile;
    return FindInSerialList(serial);
}

namespace
{

// When the player follows this mobile and it is more than 3 tiles away, a new path to where it is going.
// False when there is none.
bool RepathToFollowedMobile(const CMobile& mobile)
{
    const CPlayerMobile* const player = g_playerMobile;
    if (player == nullptr || !player->m_following || player->m_followedSerial != mobile.GetSerial() ||
        mobile.IsWithinRangeOfViewCentre(3))
        return true;
    int32_t x = mobile.GetX();
    int32_t y = mobile.GetY();
    int32_t z = mobile.GetZ();
    if (mobile.GetPendingCount() > 0)
    {
        const PendingMove& last = mobile.GetPendingMove(mobile.GetPendingCount() - 1);
        x = last.x;
        y = last.y;
        z = last.z;
    }
    if (IsPathActive())
        FreePathNodes();
    PathNode* const goal =
        FindPath(player->GetX(), player->GetY(), player->GetZ(), x, y, z, kFollowPathNodeLimit, 1);
    // The search has already freed the old nodes, so following must be switched off, or the path
    // would stay marked active with nothing to walk.
    if (goal == nullptr)
    {
        ShowSystemMessage(0, 3, "Can't get there (follow)");
        StopFollowingPath();
        return false;
    }
    StartFollowingPath(goal);
    return true;
}

} // namespace

CItem* UpdateObjectFromServer(const ObjectUpdateRecord& input)
{
    ObjectUpdateRecord r = input;
    AdjustForSeam(r.x, r.y);
    int32_t multiId = -1;
    // Graphic 0x4005 becomes multi 5, and the object itself gets graphic 1. From here on a multiId
    // of -1 means a plain object.
    if (r.graphic >= kMultiBase)
    {
        multiId = r.graphic - kMultiBase;
        r.graphic = 1;
    }
    CItem* object = FindObjectBySerial(r.serial);
    if (object != nullptr && (object->IsMobile() != ((r.serial & kItemSerialBit) == 0)))
        return nullptr; // cannot happen for a serial the kind rule placed; never reinterpret an object
    const bool isNew = object == nullptr;
    // A plain item leaves the world before its fields change and is placed again below. Mobiles
    // move through their queue, and multis are handled in the item branch further down.
    if (object != nullptr && !object->IsMobile() && object->GetComponentList() == nullptr)
        object->RemoveFromWorld();
    if (isNew)
    {
        object = CreateObjectOfKind(r.serial, r.graphic, r.increment);
        if (object == nullptr)
            return nullptr;
        if (object->IsMobile())
            MobileUpdater::InitNew(*static_cast<CMobile*>(object), r);
        else
        {
            object->SetDirection(r.direction);
            object->SetHue(NormalizeHue(r.hue));
            object->SetAmount(r.amount);
            object->SetStatusFlags(r.statusFlags);
        }
    }
    if (object->IsMobile())
    {
        auto& mobile = *static_cast<CMobile*>(object);
        mobile.m_lastMoveTime = GetTickTimeMs();
        if (mobile.m_pendingCount >= kMaxPendingMoves)
            MobileUpdater::Jump(mobile, r);
        else
            MobileUpdater::Queue(mobile, r);
        if (!RepathToFollowedMobile(mobile))
            return object;
    }
    else
    {
        object->SetGraphicIncrement(r.increment);
        object->SetDirection(r.direction);
        object->SetAmount(r.amount);
        object->SetStatusFlags(r.statusFlags);
        object->SetHue(NormalizeHue(r.hue));
        if (multiId < 0)
        {
            // A multi that becomes a plain item loses its pieces; it was left in the world above.
            if (object->GetComponentList() != nullptr)
            {
                object->SetComponentList(nullptr);
                if (!object->IsNotPlaced())
                    object->RemoveFromWorld();
            }
            object->SetGraphic(r.graphic, r.increment);
            object->PlaceInWorld(r.x, r.y, r.z);
        }
        else
            SetMultiGraphic(object, r.x, r.y, r.z, multiId);
    }
    if (isNew)
        RestoreObjectBarks(object);
    // The test comes after placing, so even a new object is fully built before it may be released
    // again. On null the caller must also forget any older pointer to this object.
    if (object == g_playerMobile || IsInUpdateRange(object) || object->IsMultiComponent())
        return object;
    object->Release();
    return nullptr;
}

CItem* PutItemInContainerFromServer(const ContainerEntryRecord& e)
{
    CItem* container = nullptr;
    if (g_playerMobile != nullptr &&
        (e.containerSerial == g_playerSerial || e.containerSerial == g_playerMobile->GetSerial()))
        container = g_playerMobile;
    else
        container = FindObjectBySerial(e.containerSerial);
    if (container == nullptr || !container->IsContainer())
        return nullptr;
    auto* const holder = static_cast<CContainerItem*>(container);
    if ((e.serial & kItemSerialBit) == 0 || e.serial == e.containerSerial)
    {
        LogError("container entry %08X into %08X refused", e.serial, e.containerSerial);
        return nullptr;
    }
    if (CItem* const existing = FindObjectBySerial(e.serial))
    {
        // Releasing the container itself or something that holds it would pull it away beneath us.
        if (existing == g_playerMobile ||
            (existing->IsContainer() && static_cast<CContainerItem*>(existing)->Holds(holder)))
        {
            LogError("container entry %08X holds its container %08X: refused", e.serial, e.containerSerial);
            return nullptr;
        }
        // An object that already has this serial is replaced, not updated, and goes first so that
        // the two never exist side by side.
        existing->Release();
    }
    CItem* const item = CreateObjectOfKind(e.serial, e.graphic, e.increment);
    if (item == nullptr)
        return nullptr;
    item->SetHue(NormalizeHue(e.hue));
    item->SetAmount(e.amount);
    // A refused item has no holder, so it is released here instead of lingering in the serial
    // list.
    if (!item->PlaceInContainer(holder, e.x, e.y, 0))
    {
        item->Release();
        return nullptr;
    }
    return item;
}

void DeleteObjectFromServer(uint32_t serial)
{
    CItem* const object = FindObjectBySerial(serial);
    if (object == nullptr || object == g_playerMobile)
        return;
    // The delete is dropped for these, not postponed: nothing here remembers it for later.
    if ((object->IsMobile() && static_cast<CMobile*>(object)->IsDying()) || IsInDeathTable(0, serial))
        return;
    // Its texts come back if the server sends it again within a few seconds.
    SaveObjectBarks(object);
    object->Release();
}

namespace
{

// Releases top-level objects outside the update range; false when the walk met a dead object.
CItem* ReleaseIfOutOfRange(CItem* q, bool& released)
{
    released = false;
    CItem* next = q->GetSerialNext();
    if (q->GetOwner() != nullptr || q == g_playerMobile || IsInUpdateRange(q))
        return next;
    // Releasing q takes its contents along, and those may follow it directly in the list. Skipping
    // owned objects gives a link that outlives the release: after q and two items inside it comes
    // a mobile, and next is that mobile.
    while (next != nullptr && next->GetOwner() != nullptr)
        next = next->GetSerialNext();
    q->Release();
    released = true;
    return next;
}

} // namespace

void UpdateWorldObjects()
{
    PlaceMultiPiecesByRange();
    const uint32_t now = GetTickTimeMs();
    uint64_t ended = GetEndedLifeCount();
    for (CItem* q = GetSerialListHead(); q != nullptr;)
    {
        // q came from a live object's link: it can only be dead if some life ended since.
        if (GetEndedLifeCount() != ended && !IsLiveObject(q))
            break;
        ended = GetEndedLifeCount();
        bool released = false;
        // The link is read before Tick and the idle actions run, and those can end lives; that is
        // why the loop head tests q when the count has changed. Objects left after a break wait
        // for the next call.
        CItem* const next = ReleaseIfOutOfRange(q, released);
        if (released)
        {
            q = next;
            continue;
        }
        // The player does not go through MobileUpdater::Tick; here it only faces its combatant or
        // plays an idle action.
        if (q == g_playerMobile)
        {
            CPlayerMobile& player = *g_playerMobile;
            if (!player.IsNotPlaced() && player.m_warMode)
                FaceCombatant();
            else if (!player.IsNotPlaced() && !player.m_actionPlaying)
                PlayIdleAction(&player);
        }
        else if (q->IsMobile() && q->GetOwner() == nullptr)
            MobileUpdater::Tick(*static_cast<CMobile*>(q), now);
        q = next;
    }
    StepAnimatedTiles();
}

void RefreshRangeAfterUpdateRangeChange()
{
    PlaceMultiPiecesByRange();
    for (CItem* q = GetSerialListHead(); q != nullptr;)
    {
        bool released = false;
        q = ReleaseIfOutOfRange(q, released);
    }
}

void ClearWorld()
{
    CPlayerMobile* const player = g_playerMobile;
    if (player != nullptr)
    {
        if (!player->IsNotPlaced())
            player->RemoveFromWorld();
        for (int32_t layer = 0; layer < 26; ++layer)
            if (CItem* const item = player->GetLayerItem(layer))
                item->Release();
    }
    // The pieces of multis go first: releasing a multi during the walk below would release pieces that the
    // walk may be about to visit, and pieces out of range lie in no list the walk sees.
    for (CItem* item = GetSerialListHead(); item != nullptr; item = item->GetSerialNext())
        if (item->GetComponentList() != nullptr)
            item->SetComponentList(nullptr);
    for (CStaticObject* object = GetWorldListHead(); object != nullptr;)
    {
        CStaticObject* const next = object->GetWorldNext();
        if (object != player)
            object->Release();
        object = next;
    }
    // Objects of the serial list that lie nowhere (never placed) go too; the player's kept layers stay.
    for (CItem* item = GetSerialListHead(); item != nullptr;)
    {
        CItem* const next = item->GetSerialNext();
        // Owned items are passed over because they go with their holder, and those on the player's
        // kept layers must stay. The restarts come to an end because each one follows the release
        // of an object.
        if (item != player && item->GetOwner() == nullptr)
        {
            item->Release();
            item = GetSerialListHead(); // contents may have gone with it
            continue;
        }
        item = next;
    }
}

int32_t GetGroundZ(int32_t x, int32_t y)
{
    const std::array<int32_t, 4> corners = GetCornerZ(x, y);
    int32_t z = (corners[1] + corners[3]) / 2;
    for (CStaticObject* object = GetWorldListHead(); object != nullptr; object = object->GetWorldNext())
        if (object->GetX() == x && object->GetY() == y && !object->IsHidden())
        {
            // An object at altitude 5 with height 20 raises the result to 25. The highest top on
            // the tile wins, not the newest object.
            const int32_t top = object->GetZ() + object->GetHeight();
            if (top > z)
                z = top;
        }
    return z == -127 ? 0 : z;
}

CWorldObject* GetTopObjectAt(int32_t viewX, int32_t viewY, bool secondPass)
{
    CWorldObject* object = PickObjectAt(viewX, viewY, true, false);
    if (object == nullptr && secondPass)
        object = PickObjectAt(viewX, viewY, true, true);
    // The picked object alone decides: when it is not of a static kind the answer is null, and
    // nothing beneath it is tried.
    return object != nullptr && object->IsStaticKind() ? object : nullptr;
}

CStaticObject* GetTopObjectAtZ(int32_t x, int32_t y, int32_t z)
{
    CStaticObject* found = nullptr;
    // The top itself is not covered: altitude 10 with height 5 matches z 10 to 14, and an object
    // of height 0 matches nothing.
    for (CStaticObject* object = GetWorldListHead(); object != nullptr; object = object->GetWorldNext())
        if (object->GetX() == x && object->GetY() == y && object->GetZ() <= z &&
            z < object->GetZ() + object->GetHeight())
            found = object; // the newest (nearest the tail) wins
    return found;
}
