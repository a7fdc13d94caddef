/*
 * Predicts the player's walking: steps are queued and drawn ahead of the server's word, then
 * matched with its acknowledgements. QueueWalkStep tests a step against the surfaces of the cells,
 * appends a record and sends the request; StepPlayer plays the queue tick by tick. In the shared
 * g_walk, records before position are drawn but unacknowledged, and those from position up to
 * count are still to be drawn. The view centre moves on acknowledgement, the player object when
 * its step has been drawn. The drawn altitudes of the player and other mobiles are derived here
 * too.
 */
#include "world/Walking.h"

#include "app/ClientState.h"
#include "app/CursorState.h"
#include "app/OptionTables.h"
#include "core/ClientConfig.h"
#include "data/AnimData.h"
#include "media/SoundEffects.h"
#include "net/GameConnection.h"
#include "net/PacketBuilders.h"
#include "render/BackBuffer.h"
#include "render/CellGrid.h"
#include "render/GraphicEffects.h"
#include "render/Projection.h"
#include "render/RoofCutoff.h"
#include "render/Weather.h"
#include "windows/world/WorldWindowServices.h"
#include "world/Facets.h"
#include "world/Item.h"
#include "world/LandTile.h"
#include "world/Mobile.h"
#include "world/ObjectStore.h"
#include "world/Terrain.h"
#include "world/TerrainSource.h"
#include "world/TileData.h"

#include <algorithm>
#include <cstdlib>

namespace
{

WalkQueueState g_walk;

constexpr uint32_t kLandImpassable = 0x40;
constexpr uint32_t kModeThreeFlag = 0x80;
constexpr uint32_t kDoorFlag = 0x20000000;
constexpr int32_t kHeadroom = 16;
constexpr int32_t kStepUp = 2;
constexpr int32_t kNoWrapFrom = 5120;

void Send(std::span<const uint8_t> packet)
{
    if (!packet.empty())
        static_cast<void>(SendPacket(packet));
}

// A step the player asked for: the bank box closes, and the container windows out of reach.
void AfterPlayerStep()
{
    CloseUnreachableContainers();
}

void ShowBarkOverPlayer(const char* text, uint16_t hue, int32_t font)
{
    if (g_playerMobile != nullptr)
        g_playerMobile->AddBark(text, hue, font, nullptr, false);
}

bool IsSkippedLandGraphic(uint16_t graphic)
{
    return graphic == 2 || (graphic >= 430 && graphic <= 437) || graphic == 475;
}

bool IsGhostPassable(uint16_t graphic)
{
    return graphic == 0x692 || graphic == 0x6F5 || graphic == 0x6F6 || graphic == 0x846 || graphic == 0x873;
}

// Picks the rule set for CollectCellSurfaces: 1 for the dead and for body 0x3DB, 3 for a mount
// item 0x3EB3, otherwise 0. Death is tested first, and body 0x3DB overrides the mount.
int32_t WalkMode()
{
    const CPlayerMobile* const player = g_playerMobile;
    if (player == nullptr)
        return 0;
    if (player->IsDead())
        return 1;
    int32_t mode = 0;
    if (player->IsMounted())
        if (const CItem* const mount = player->GetLayerItem(kLayerMount))
            if (mount->GetGraphic() == 0x3EB3)
                mode = 3;
    if (player->GetGraphic() == 0x3DB)
        mode = 1;
    return mode;
}

// After 255 comes 1; 0 is left to the first step after ResetPlayerPosition has set it.
void AdvanceSequence()
{
    g_walk.sequence = static_cast<uint8_t>(g_walk.sequence >= 255 ? 1 : g_walk.sequence + 1);
}

void RemoveStep(int32_t index)
{
    for (int32_t i = index; i + 1 < g_walk.count; ++i)
        g_walk.steps[static_cast<size_t>(i)] = g_walk.steps[static_cast<size_t>(i + 1)];
    --g_walk.count;
}

// Gives up the prediction: the queue is emptied and walking stays blocked until
// ResetPlayerPosition lifts it. However often this runs, one request goes out until
// ClearResyncRequested re-arms it.
void Resynchronise()
{
    if (!g_walk.resyncRequested)
    {
        std::array<uint8_t, 16> buffer{};
        Send(BuildResyncRequestPacket(buffer));
        g_walk.resyncRequested = true;
    }
    g_walk.walkBlocked = true;
    g_walk.position = 0;
    g_walk.count = 0;
}

// Steps 2-5 of an acknowledgement.
void ApplyAcknowledgement(uint8_t sequence)
{
    int32_t i = 0;
    while (i < g_walk.count && g_walk.steps[static_cast<size_t>(i)].sequence != sequence)
        ++i;
    if (i >= g_walk.count)
    {
        Resynchronise();
        return;
    }
    WalkStep& step = g_walk.steps[static_cast<size_t>(i)];
    // A record whose direction equals the facing before it is a move; otherwise it is just a turn
    // and leaves the centre where it is.
    if (step.direction == step.facingBefore)
        MoveViewCentre(kDirDx[step.direction], kDirDy[step.direction], step.altitude);
    if (i >= g_walk.position)
    {
        step.acknowledged = 1;
        return;
    }
    // Drawn steps must be acknowledged from the front. With records 5, 6, 7 and position 3, an
    // answer for 5 removes it and leaves position 2; one for 6 means 5 was passed over, and the
    // queue is given up.
    if (i == 0)
    {
        RemoveStep(0);
        --g_walk.position;
        return;
    }
    Resynchronise();
}

uint8_t Facing()
{
    if (g_walk.count > 0)
        return g_walk.steps[static_cast<size_t>(g_walk.count - 1)].direction;
    return g_playerMobile != nullptr ? static_cast<uint8_t>(g_playerMobile->GetDirection() & 7) : 0;
}

// Fills the next record; the caller has checked there is room.
WalkStep& FillStep(int32_t direction, int32_t z, bool run)
{
    WalkStep& step = g_walk.steps[static_cast<size_t>(g_walk.count)];
    step = WalkStep{};
    step.sequence = g_walk.sequence;
    step.run = run ? 1 : 0;
    step.facingBefore = g_walk.count == 0 ? static_cast<uint8_t>(g_playerMobile->GetDirection() & 7)
                                          : g_walk.steps[static_cast<size_t>(g_walk.count - 1)].direction;
    step.altitude = static_cast<int8_t>(z);
    step.direction = static_cast<uint8_t>(direction);
    // The drop is counted from the player's present altitude: from 20 to 9 is a fall, to 10 is
    // not. Turns are excluded.
    step.fall = (step.direction == step.facingBefore && g_playerMobile->GetZ() - z >= 11) ? 1 : 0;
    ++g_walk.count;
    return step;
}

// Needs a player object. g_walk.running is set as a step ends, so the pace is that of the step
// finished before. A mount or speed bit 0x01 halves the frame count and ignores falls; on foot a
// fall of 33 adds 2 * (33 / 11) = 6 ticks.
int32_t TicksPerStep()
{
    const CPlayerMobile& player = *g_playerMobile;
    const int32_t body = player.GetGraphic() >= 1000 ? 50 : player.GetGraphic();
    const AnimInfoEntry info = GetAnimInfo(body);
    int32_t ticks = 0;
    if (player.IsMounted() || (player.m_speedMode & 0x01) != 0)
        ticks = (g_walk.running ? info.runFrames : info.walkFrames) / 2;
    else if (g_walk.falling)
        ticks = info.walkFrames + 2 * ((g_walk.fallStart - g_walk.fallEnd) / 11);
    else
        ticks = g_walk.running ? info.runFrames : info.walkFrames;
    // A count below 1 would never complete a step.
    return std::max(ticks, 1);
}

// The two top flag bits turn facing into a heading relative to the stair: 0, 1 and 7 climb, 3, 4
// and 5 descend, 2 and 6 cross at half height. With base 0 and height 20, climbing gives 15 for m
// 1 and 20 for m 2, descending 5 and 0; other values of m give 10.
int32_t StairAltitude(const CStaticObject& stair, int32_t facing, int32_t m)
{
    const int32_t h = stair.GetHeight();
    const int32_t zs = stair.GetZ();
    static constexpr int32_t kOrientation[4] = {0, -2, 2, 4};
    const int32_t o = kOrientation[(stair.GetTileFlags() >> 30) & 3];
    const int32_t r = ((facing + o) % 8 + 8) % 8;
    if (r == 0 || r == 1 || r == 7)
        return m == 1 ? zs + h - (h >> 2) : (m == 2 ? zs + h : zs + (h >> 1));
    if (r == 3 || r == 4 || r == 5)
        return m == 1 ? zs + (h >> 2) : (m == 2 ? zs : zs + (h >> 1));
    return zs + (h >> 1);
}

// The drawn altitude for a sample cell and altitude: the first object whose top is that altitude decides.
int32_t DrawnAltitude(int32_t x, int32_t y, int32_t altitude, int32_t m, int32_t facing, bool falling,
                      int32_t fallAltitude)
{
    for (const CWorldObject* object = GetCellHead(x, y); object != nullptr; object = object->GetNext())
    {
        if (object->GetX() != x || object->GetY() != y || object->GetTopZ() != altitude)
            continue;
        if (object->IsLand())
        {
            if (falling)
                return fallAltitude;
            const std::array<int32_t, 4> c = GetCornerZ(x, y);
            return InterpolateCornerZ(c, ChooseQuadDiagonal(c[0], c[1], c[2], c[3]), m, facing);
        }
        if (!object->IsStaticKind())
            continue;
        if ((object->GetTileFlags() & tileflag::kBridge) != 0)
            return StairAltitude(*static_cast<const CStaticObject*>(object), facing, m);
        return falling ? fallAltitude : object->GetTopZ();
    }
    return falling ? fallAltitude : altitude;
}

} // namespace

const WalkQueueState& GetWalkQueueState()
{
    return g_walk;
}

// Lists what the cell offers to stand on or bump into, for CanWalk and GetStandingRange. Objects
// past the limit are dropped. Land records carry their object, which GetStandingRange needs for
// the edge altitude; the others carry null.
int32_t CollectCellSurfaces(std::span<CellSurface> records, int32_t x, int32_t y, int32_t mode)
{
    size_t count = 0;
    const size_t limit = std::min(records.size(), static_cast<size_t>(kMaxCellSurfaces));
    for (const CWorldObject* object = GetTopObjectInCell(x, y); object != nullptr && count < limit;
         object = object->GetPrevious())
    {
        // The grid wraps every 64 tiles: only the objects of this very tile count.
        if (object->IsEffect() || object->GetX() != x || object->GetY() != y)
            continue;
        if (object->IsLand())
        {
            const auto* const land = static_cast<const CLandTile*>(object);
            if (IsSkippedLandGraphic(land->GetGraphic()))
                continue;
            const uint32_t flags = GetTerrainSource().GetLandTileInfo(land->GetGraphic()).flags;
            uint16_t kind = 0;
            if (mode == 3)
                kind = (flags & kModeThreeFlag) != 0 ? 7 : surface::kBlocks;
            else
                kind = (flags & kLandImpassable) != 0 ? surface::kBlocks : 7;
            const int32_t z = object->GetMinZ();
            const int32_t top = object->GetTopZ();
            records[count++] = CellSurface{kind, static_cast<int16_t>(z), static_cast<int16_t>(top),
                                           static_cast<int16_t>(top - z), object};
            continue;
        }
        if (!object->IsStaticKind() || object->IsMobile())
            continue;
        const auto* const item = dynamic_cast<const CItem*>(object);
        const auto* const stat = static_cast<const CStaticObject*>(object);
        const uint32_t f = object->GetTileFlags();
        uint16_t kind = 0;
        if (mode == 3)
        {
            if ((f & kModeThreeFlag) == 0)
                continue;
            kind = surface::kSurface | surface::kClimbable;
        }
        else
        {
            // A surface blocks as well as carries, since its underside limits the headroom below.
            // Flag 0x40 takes the carrying part away, so such an object just blocks.
            if ((f & (0x40 | tileflag::kSurface)) != 0)
                kind |= surface::kBlocks;
            if ((f & 0x40) == 0)
            {
                if ((f & tileflag::kSurface) != 0)
                    kind |= surface::kSurface;
                if ((f & tileflag::kBridge) != 0)
                    kind |= surface::kClimbable;
            }
            if (mode == 1 && (IsGhostPassable(stat->GetGraphic()) || (item != nullptr && item->IsMovable()) ||
                              (f & kDoorFlag) != 0))
                kind &= static_cast<uint16_t>(~surface::kBlocks);
            if (item != nullptr && ((item->GetGraphic() >= 0x3946 && item->GetGraphic() <= 0x3964) ||
                                    item->GetGraphic() == 0x82))
                kind &= static_cast<uint16_t>(~surface::kBlocks);
        }
        if (kind == 0)
            continue;
        records[count++] =
            CellSurface{kind, static_cast<int16_t>(object->GetZ()), static_cast<int16_t>(object->GetTopZ()),
                        static_cast<int16_t>(object->GetHeight()), nullptr};
    }
    const CPlayerMobile* const player = g_playerMobile;
    // Other living mobiles block as bodies 16 high when a mode 0 player on facet 0 is below full
    // stamina; at full stamina they get no record and the step goes through them. Status bit 0x10
    // on either side lifts the block.
    if (mode == 0 && GetTerrainFacet() == 0 && player != nullptr && (player->GetStatusFlags() & 0x10) == 0 &&
        player->GetStamina() < player->GetStaminaMax())
        for (const CMobile* mobile = GetMobileListHead(); mobile != nullptr && count < limit;
             mobile = mobile->GetMobileNext())
        {
            if (mobile == player || mobile->IsNotPlaced() || mobile->GetX() != x || mobile->GetY() != y ||
                mobile->IsDead() || (mobile->GetStatusFlags() & 0x10) != 0)
                continue;
            const int32_t z = mobile->GetZ();
            records[count++] = CellSurface{surface::kBlocks, static_cast<int16_t>(z),
                                           static_cast<int16_t>(z + 16), 16, nullptr};
        }
    return static_cast<int32_t>(count);
}

// Works out which altitudes a step can reach from the cell being left, which lies opposite d as
// seen from the target x, y. low is the highest support at or below z, high the greatest altitude
// in reach. Flat land at 0 gives 0 and 2. Standing at 5 on a climbable of base 0 and height 5
// gives a high of 5 + 5 + 2 = 12.
void GetStandingRange(int32_t& low, int32_t& high, int32_t x, int32_t y, int32_t z, int32_t d, int32_t mode)
{
    const int32_t back = (d ^ 4) & 7;
    std::array<CellSurface, kMaxCellSurfaces> records;
    const int32_t count = CollectCellSurfaces(records, x + kDirDx[back], y + kDirDy[back], mode);
    low = -128;
    high = z;
    for (int32_t i = 0; i < count; ++i)
    {
        const CellSurface& r = records[static_cast<size_t>(i)];
        if (r.land != nullptr)
        {
            if (r.top <= z)
            {
                const int32_t edge = r.land->GetEdgeZ(d);
                low = std::max(low, edge);
                high = std::max(high, edge);
            }
            continue;
        }
        if ((r.kind & surface::kBlocks) != 0 && r.top <= z)
            low = std::max<int32_t>(low, r.top);
        if ((r.kind & surface::kClimbable) != 0 && r.top == z)
        {
            high = std::max(high, z + r.height);
            low = std::min<int32_t>(low, r.z);
        }
    }
    high += kStepUp;
}

// Finds the altitude for a step in direction d onto the cell x, y. Blocking records are taken
// upwards as ceilings; reachable surfaces with 16 of headroom are candidates, and the one nearest
// the present altitude wins. A floor at 0 fits under a ceiling at 20, but not under one at 15. On
// failure newZ becomes -128.
bool CanWalk(int32_t x, int32_t y, int32_t z, int32_t d, int32_t& newZ)
{
    if (IsHouseDesignerActive())
    {
        newZ = z;
        return true;
    }
    const int32_t mode = WalkMode();
    int32_t low = 0;
    int32_t high = 0;
    GetStandingRange(low, high, x, y, z, d, mode);
    std::array<CellSurface, kMaxCellSurfaces + 1> records;
    const auto count =
        static_cast<size_t>(CollectCellSurfaces(std::span(records).first(kMaxCellSurfaces), x, y, mode));
    std::stable_sort(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(count),
                     [](const CellSurface& a, const CellSurface& b)
                     { return a.z != b.z ? a.z < b.z : a.height < b.height; });
    // A last ceiling at 128 lets the topmost surface be judged as well; the array has one extra
    // element for it.
    records[count] = CellSurface{surface::kBlocks, 128, 128, 128, nullptr};
    z = std::max(z, low);
    int32_t best = 1000000;
    int32_t result = -128;
    int32_t floor = low;
    int32_t topSoFar = -128;
    for (size_t i = 0; i <= count; ++i)
    {
        const CellSurface& r = records[i];
        if ((r.kind & surface::kBlocks) == 0)
            continue;
        if (r.z - floor >= kHeadroom)
            for (size_t j = i; j-- > 0;)
            {
                const CellSurface& s = records[j];
                const bool isSurface = (s.kind & surface::kSurface) != 0;
                const bool isClimbable = (s.kind & surface::kClimbable) != 0;
                // A surface lower than the top of a blocker already passed lies under that blocker
                // and cannot serve the gap above it.
                if (!(isSurface || isClimbable) || s.top < topSoFar || r.z - s.top < kHeadroom)
                    continue;
                // A flat surface must have its top within reach, a climbable just its base: with
                // high 2, a stair from 0 to 10 can be stepped on.
                if (!((isSurface && s.top <= high) || (isClimbable && s.z <= high)))
                    continue;
                const int32_t distance = std::abs(z - s.top);
                if (distance < best)
                {
                    best = distance;
                    result = s.top;
                }
            }
        floor = std::max<int32_t>(floor, r.top);
        topSoFar = std::max<int32_t>(topSoFar, r.top);
    }
    newZ = result;
    return result != -128;
}

bool TryWalkDirection(int32_t& direction, int32_t& z, int32_t test)
{
    const int32_t facing = Facing();
    int32_t x = GetViewCentreX();
    int32_t y = GetViewCentreY();
    z = GetViewCentreZ();
    // With test 0 no ground is examined: the request passes solely as a turn.
    if (test == 0)
        return direction != facing;
    // The view centre holds the acknowledged position; adding the moves still unacknowledged gives
    // the place from which the new step will start.
    for (int32_t i = 0; i < g_walk.count; ++i)
    {
        const WalkStep& step = g_walk.steps[static_cast<size_t>(i)];
        if (step.direction == step.facingBefore && step.acknowledged == 0)
        {
            x += kDirDx[step.direction];
            y += kDirDy[step.direction];
            z = step.altitude;
        }
    }
    // From x = 5120 on nothing wraps. Below it, -1 becomes the width minus 1 and the width itself
    // becomes 0; a width or height that is not positive leaves its coordinate alone.
    if (x < kNoWrapFrom)
    {
        const int32_t ww = GetFacetWrapWidth(GetTerrainFacet());
        const int32_t wh = GetFacetWrapHeight(GetTerrainFacet());
        if (ww > 0)
            x = x < 0 ? x + ww : (x >= ww ? x - ww : x);
        if (wh > 0)
            y = y < 0 ? y + wh : (y >= wh ? y - wh : y);
    }
    const int32_t d = direction & 7;
    // CanWalk writes -128 on failure; the separate result keeps z usable when a blocked step still
    // passes as a turn.
    int32_t result = z;
    if ((d & 1) == 0)
    {
        if (CanWalk(x + kDirDx[d], y + kDirDy[d], z, d, result))
        {
            z = result;
            return true;
        }
        return d != facing;
    }
    int32_t diagonalZ = z;
    int32_t ccwZ = z;
    int32_t cwZ = z;
    // Odd directions are the diagonals of the grid and need both neighbouring directions open too,
    // so a step cannot cut a corner. Otherwise it slides to the clockwise neighbour, or failing
    // that to the other: 1 becomes 2, or else 0.
    const int32_t ccw = (d + 7) & 7;
    const int32_t cw = (d + 1) & 7;
    const bool diagonal = CanWalk(x + kDirDx[d], y + kDirDy[d], z, d, diagonalZ);
    const bool ccwOk = CanWalk(x + kDirDx[ccw], y + kDirDy[ccw], z, ccw, ccwZ);
    const bool cwOk = CanWalk(x + kDirDx[cw], y + kDirDy[cw], z, cw, cwZ);
    if (diagonal && ccwOk && cwOk)
    {
        z = diagonalZ;
        return true;
    }
    if (cwOk)
    {
        direction = cw;
        z = cwZ;
        return true;
    }
    if (ccwOk)
    {
        direction = ccw;
        z = ccwZ;
        return true;
    }
    return d != facing;
}

// direction counts from 1 to 8 here, unlike the 0 to 7 of the records; 0 becomes 7. A run of -1
// leaves the choice to the cursor, and test 0 permits nothing but a turn.
void QueueWalkStep(int32_t direction, int32_t run, int32_t test)
{
    // Noted before the refusals below, so even a rejected request keeps FaceCombatant quiet for 3
    // seconds.
    g_walk.lastRequestSeconds = GetTickTimeSeconds();
    if (g_playerMobile == nullptr || g_walk.walkBlocked || g_walk.count >= kMaxWalkSteps ||
        !HasOpenConnection())
        return;
    int32_t d = ((direction - 1) % 8 + 8) % 8;
    int32_t z = g_playerMobile->GetZ();
    if (!TryWalkDirection(d, z, test))
        return;
    bool running = run == -1 ? !IsMouseInWalkRange() : run != 0;
    if (GetToggleOption(u"AlwaysRun") != 0)
        running = true;
    if ((g_playerMobile->m_speedMode & 0x02) != 0)
        running = false;
    if (!g_playerMobile->IsDead() && g_playerMobile->GetStamina() <= 1)
        running = false;
    const WalkStep& step = FillStep(d, z, running);
    std::array<uint8_t, 16> buffer{};
    // PopWalkKey is called after the tests have passed, so a refused step takes no key.
    Send(BuildMoveRequestPacket(buffer, static_cast<uint8_t>(step.direction | (step.run != 0 ? 0x80 : 0)),
                                step.sequence, g_playerMobile->PopWalkKey()));
    ++g_walk.requestsOutstanding;
    AdvanceSequence();
    AfterPlayerStep();
}

void RequestKeyWalk(int32_t direction, uint32_t keyFlags, bool controlDown)
{
    if (g_playerMobile != nullptr && g_playerMobile->m_following)
    {
        ShowBarkOverPlayer("Stopped following.", 0, 3);
        g_playerMobile->m_following = false;
    }
    // With this bit set the key is ignored until the queued steps are drawn; without it a step may
    // queue behind them, up to kMaxWalkSteps.
    if ((keyFlags & 0x40000000u) != 0 && (g_walk.walkBlocked || g_walk.position != g_walk.count))
        return;
    QueueWalkStep(direction, controlDown ? 1 : 0, 1);
}

void RequestMouseWalk(int32_t direction, bool run)
{
    if (g_playerMobile != nullptr && g_playerMobile->m_following)
    {
        ShowBarkOverPlayer("Stopped following.", 0, 3);
        g_playerMobile->m_following = false;
    }
    if (!g_walk.walkBlocked && g_walk.position == g_walk.count)
        QueueWalkStep(direction, run ? 1 : 0, 1);
}

// A whole step shifts the view by 22 pixels on both axes in even directions and by 44 on one axis
// in odd ones. Multiplying before dividing keeps precision: of 4 ticks, k = 3 gives 16 and 33.
void ComputeStepOffset(int32_t direction, int32_t k)
{
    const int32_t t = std::max(g_walk.ticksPerStep, 1);
    const int32_t half = 22 * k / t;
    const int32_t full = 44 * k / t;
    static constexpr int32_t kX[8][2] = {{1, 0}, {0, 1}, {1, 0}, {0, 0}, {-1, 0}, {0, -1}, {-1, 0}, {0, 0}};
    static constexpr int32_t kY[8][2] = {{-1, 0}, {0, 0}, {1, 0}, {0, 1}, {1, 0}, {0, 0}, {-1, 0}, {0, -1}};
    const size_t d = static_cast<size_t>(direction & 7);
    g_walk.offsetX = kX[d][0] * half + kX[d][1] * full;
    g_walk.offsetY = kY[d][0] * half + kY[d][1] * full;
}

// Plays one tick of the step at position. A turn ends on its first tick, a move when tick reaches
// ticksPerStep; the cell position changes at that end, and until then the offsets from
// ComputeStepOffset carry the movement.
void StepPlayer()
{
    CPlayerMobile* const player = g_playerMobile;
    if (player == nullptr || g_backBuffer.GetDeathFadeStep() != 0)
        return;
    WalkQueueState& w = g_walk;
    if (w.position < w.count && w.steps[static_cast<size_t>(w.position)].fall != 0)
    {
        w.falling = true;
        w.fallStart = player->GetZ();
        w.fallEnd = w.steps[static_cast<size_t>(w.position)].altitude;
    }
    else
        w.falling = false;
    if (player->IsInGrid())
    {
        if (w.count == 0 && !w.standing)
        {
            player->RemoveFromGrid();
            w.standing = true;
            w.animationCounter = 3;
            player->InsertIntoGrid();
        }
        else if (w.count != 0 && w.standing)
        {
            player->RemoveFromGrid();
            w.standing = false;
            player->InsertIntoGrid();
        }
    }
    if (w.position >= w.count || (w.waitForAck && w.steps[static_cast<size_t>(w.position)].acknowledged == 0))
        return;
    const int32_t oldX = player->GetX();
    const int32_t oldY = player->GetY();
    const int32_t oldZ = player->GetZ();
    player->StopAnimation();
    player->InvalidateLights();
    const bool wasInGrid = player->IsInGrid();
    if (wasInGrid)
        player->RemoveFromGrid();
    player->m_lastMoveTime = GetTickTimeMs();
    ++w.animationCounter;
    ++w.tick;
    const int32_t sx = GetViewScrollX();
    const int32_t sy = GetViewScrollY();
    w.ticksPerStep = TicksPerStep();
    // A copy, because RemoveStep below shifts the records while step is still needed.
    const WalkStep step = w.steps[static_cast<size_t>(w.position)];
    const bool isMove = step.direction == step.facingBefore;
    if (!(w.tick < w.ticksPerStep && isMove))
    {
        if (w.falling && !player->IsDead() && w.fallStart - w.fallEnd >= 22)
        {
            ShowBarkOverPlayer("ouch!", g_clientConfig.speechHue, GetFontOption(u"ChatFontNumber"));
            const uint16_t first = player->HasBody401Or606() ? 0x14B : 0x154;
            PlaySoundEffectIfEnabled(static_cast<uint16_t>(first + RandomBelow(5)), 0, 0);
        }
        w.falling = false;
        w.tick = 0;
        w.running = step.run != 0;
        player->SetDirection(step.direction);
        if (isMove)
            player->SetPosition(oldX + kDirDx[step.direction], oldY + kDirDy[step.direction], step.altitude);
        // An acknowledged record goes, and position then names the following one; otherwise
        // position moves past it and the record waits for ApplyAcknowledgement.
        if (step.acknowledged != 0)
        {
            RemoveStep(w.position);
            AfterPlayerStep();
        }
        else
            ++w.position;
    }
    // After a finished step tick is 0, so the offsets return to 0 as the cell position jumps
    // ahead. This must precede UpdateDrawnZ, which hands the offsets to the view.
    ComputeStepOffset(step.direction, w.tick);
    player->UpdateDrawnZ();
    const int32_t ddx = sx - GetViewScrollX();
    const int32_t ddy = sy - GetViewScrollY();
    ShiftWeatherParticles(ddx, ddy);
    ShiftEffectGumps(ddx, ddy);
    if (ddx != 0 || ddy != 0)
    {
        if (std::abs(ddx) < GetGameAreaWidth() && std::abs(ddy) < GetGameAreaHalfHeight())
            ScrollView(ddx, ddy);
        else
            RedrawWholeView();
    }
    if (!player->IsNotPlaced())
        player->InsertIntoGrid();
    player->InvalidateLights();
    if (player->GetX() != oldX || player->GetY() != oldY || player->GetZ() != oldZ)
        UpdateRoofCutoff();
}

void AcknowledgeWalkStep(uint8_t sequence)
{
    if (g_walk.requestsOutstanding > 0)
        --g_walk.requestsOutstanding;
    ApplyAcknowledgement(sequence);
}

// Puts the player at a settled place and forgets the queue; clearing walkBlocked ends the block
// set by Resynchronise. With sequence -1 the view centre is kept and x, y, z are ignored. Without
// a player just the queue is reset.
void ResetPlayerPosition(int32_t sequence, int32_t x, int32_t y, int32_t z)
{
    WalkQueueState& w = g_walk;
    w.requestsOutstanding = 0;
    CPlayerMobile* const player = g_playerMobile;
    if (player != nullptr && player->IsInGrid())
        player->RemoveFromGrid();
    w.tick = 0;
    w.sequence = 0;
    w.count = 0;
    w.position = 0;
    w.offsetX = 0;
    w.offsetY = 0;
    w.walkBlocked = false;
    if (player == nullptr)
        return;
    if (sequence == -1)
    {
        x = GetViewCentreX();
        y = GetViewCentreY();
        z = GetViewCentreZ();
    }
    else
        SetViewCentre(x, y, z);
    if (player->IsNotPlaced())
        player->PlaceInWorld(x, y, z);
    else
    {
        player->SetPosition(x, y, z);
        player->InsertIntoGrid();
    }
    RedrawWholeView();
    player->UpdateDrawnZ();
    UpdateRoofCutoff();
}

// Adds a step without a request: no move packet is sent and requestsOutstanding is not raised. The
// record is acknowledged on the spot, so the view centre moves at once while StepPlayer draws the
// step later.
void ForcePlayerStep(uint8_t direction)
{
    g_walk.lastRequestSeconds = GetTickTimeSeconds();
    if (g_walk.walkBlocked)
        return;
    if (g_walk.count >= kMaxWalkSteps)
        Resynchronise();
    if (!HasOpenConnection() || g_playerMobile == nullptr || g_walk.count >= kMaxWalkSteps)
        return;
    int32_t d = direction & 7;
    int32_t z = g_playerMobile->GetZ();
    if (!TryWalkDirection(d, z, 1))
        return;
    const uint8_t sequence = FillStep(d, z, !IsMouseInWalkRange()).sequence;
    AdvanceSequence();
    ApplyAcknowledgement(sequence);
}

void ResetPlayerStepState()
{
    g_walk = WalkQueueState{};
}

void ClearResyncRequested()
{
    g_walk.resyncRequested = false;
}

void SetWaitForAcknowledgement(bool on)
{
    g_walk.waitForAck = on;
}

// From tick 3 the altitude is read from the next cell, with the facing turned round and m counting
// down. Climbing onto a stair of base 0 and height 20, tick 3 gives m 1 and altitude 5, tick 4
// gives m 0 and 10.
void CPlayerMobile::UpdateDrawnZ()
{
    const WalkQueueState& w = g_walk;
    int32_t cellX = m_x;
    int32_t cellY = m_y;
    int32_t altitude = m_z;
    int32_t m = w.tick;
    int32_t facing = m_direction & 7;
    if (w.tick >= 3 && w.position < w.count)
    {
        const WalkStep& step = w.steps[static_cast<size_t>(w.position)];
        cellX += kDirDx[step.direction];
        cellY += kDirDy[step.direction];
        altitude = step.altitude;
        m = 4 - w.tick;
        facing = (step.direction + 4) & 7;
    }
    const int32_t t = std::max(w.ticksPerStep, 1);
    // A fall holds its start altitude up to tick 2 and then drops evenly: from 33 to 0 in 10
    // ticks, tick 6 gives 33 - 33 * 4 / 8 = 17 in whole numbers.
    const int32_t fallAltitude =
        w.tick < 2 ? w.fallStart
                   : w.fallStart + (w.fallEnd - w.fallStart) * (w.tick - 2) / std::max(1, t - 2);
    m_drawnZ = DrawnAltitude(cellX, cellY, altitude, m, facing, w.falling, fallAltitude);
    SetPlayerViewScroll(m_x, m_y, m_drawnZ, w.offsetX, w.offsetY);
}

// Unlike the player, a walking mobile already has its new cell as position, and m_stepTicks holds
// the ticks left. The first half reads the previous cell, the rest the new one with the facing
// reversed: of 8 ticks, 6 left means the old cell with m 2, and 3 left the new cell with m 3.
void CMobile::UpdateDrawnZ()
{
    const int32_t a = GetAnimInfoTicks();
    const int32_t b = m_stepTicks;
    int32_t cellX = m_x;
    int32_t cellY = m_y;
    int32_t altitude = m_z;
    int32_t m = 0;
    int32_t facing = m_direction & 7;
    if (b > a / 2)
    {
        cellX = m_previousX;
        cellY = m_previousY;
        altitude = m_previousZ;
        m = a - b;
    }
    else if (b > 0)
    {
        m = b;
        facing = (facing + 4) & 7;
    }
    const int32_t done = a - b;
    const int32_t start = m_z + m_fallHeight;
    const int32_t fallAltitude = done < 2 ? start : start + (m_z - start) * (done - 2) / std::max(1, a - 2);
    m_drawnZ = DrawnAltitude(cellX, cellY, altitude, m, facing, m_falling, fallAltitude);
}

// Turns the player towards the mobile in m_swungAtSerial, once no request is unanswered and more
// than 3 seconds have passed since the last one.
void FaceCombatant()
{
    CPlayerMobile* const player = g_playerMobile;
    if (player == nullptr || g_walk.requestsOutstanding > 0 ||
        GetTickTimeSeconds() - g_walk.lastRequestSeconds <= 3)
        return;
    const CItem* const target = FindObjectBySerial(player->m_swungAtSerial);
    if (target == nullptr || !target->IsMobile())
        return;
    const auto sign = [](int32_t value) { return (value > 0) - (value < 0); };
    const int32_t sx = sign(target->GetX() - player->GetX());
    const int32_t sy = sign(target->GetY() - player->GetY());
    // 7 is what remains when 0 to 6 do not fit, which includes a target on the player's own cell.
    int32_t direction = 7;
    for (int32_t i = 0; i < 7; ++i)
        if (kDirDx[static_cast<size_t>(i)] == sx && kDirDy[static_cast<size_t>(i)] == sy)
        {
            direction = i;
            break;
        }
    // QueueWalkStep counts directions from 1, and its test 0 keeps the player from walking towards
    // the target.
    if (direction != player->GetDirection())
        QueueWalkStep(direction + 1, -1, 0);
}
