/*
 * Flies, plays or flashes one graphical effect, a frame at a time. An Init call sets the screen
 * point, the frames and either a world part in the cell grid or a link in a mobile's effect list;
 * a gump with neither destroys itself at its next update. Update then moves the effect, steps its
 * frame and puts the object that draws it back into the grid when the tile or graphic may have
 * changed. Screen position and tile position advance side by side, each with its own velocity, so
 * the picture and its depth order stay in step. Gump and world part point at each other, and
 * whichever goes first clears the other's link.
 */
#include "render/MissileGump.h"

#include "app/ClientState.h"
#include "app/Startup.h"
#include "data/AnimData.h"
#include "gump/GumpArt.h"
#include "gump/GumpManager.h"
#include "render/ArtCache.h"
#include "render/ArtDrawing.h"
#include "render/ColourTables.h"
#include "render/EffectSequence.h"
#include "render/GraphicEffects.h"
#include "render/Projection.h"
#include "world/Mobile.h"
#include "world/TileData.h"

#include <cmath>

namespace
{

constexpr uint16_t kFirstLightningArt = 20000;
constexpr uint16_t kLightningFrames = 10;
constexpr uint8_t kLightningSteps = 6;
constexpr uint16_t kHomingExplosion = 0x36CB;
constexpr uint8_t kHomingExplosionDuration = 9;
constexpr uint16_t kTileExplosion = 0x36B1;
constexpr uint8_t kTileExplosionDuration = 13;
// StartInPlace turns this into a frame delay of 11 - 10 = 1, so an explosion without animation
// data changes its graphic at each update.
constexpr uint8_t kExplosionSpeed = 10;
constexpr double kArrivalDistance = 24.0;
// The tile's screen point lies at the bottom of its diamond.
constexpr int32_t kDiamondBottom = 43;

struct ScreenPoint
{
    int32_t x = 0;
    int32_t y = 0;
};

// Converts a tile to view pixels by taking the scroll off its projected point. Lightning asks for
// the point without the diamond offset, so its foot is 43 pixels higher than that of other effects
// on the same tile.
ScreenPoint TilePoint(int32_t x, int32_t y, int32_t z, bool diamondBottom)
{
    return {ProjectX(x, y) - GetViewScrollX(),
            ProjectY(x, y, z) - GetViewScrollY() + (diamondBottom ? kDiamondBottom : 0)};
}

// The middle of the mobile's bounds, which are in world pixels; taking off the scroll gives view
// pixels.
ScreenPoint MobilePoint(const CMobile& mobile)
{
    const Rectangle& r = mobile.GetRect();
    return {(r.left + r.right) / 2 - GetViewScrollX(), (r.top + r.bottom) / 2 - GetViewScrollY()};
}

// Half a turn is added and the cast wraps at 256. Flight straight to the left has an atan2 of pi,
// 128 steps, so 128 + 128 wraps to 0: the unturned image points left.
uint8_t AngleOf(double velocityX, double velocityY)
{
    return static_cast<uint8_t>(RadiansToAngle256(std::atan2(velocityY, velocityX)) + 128);
}

} // namespace

CMissileGump::CMissileGump()
{
    m_debugName = "missile gump";
    SetFrameCount(1);
}

CMissileGump::~CMissileGump()
{
    if (CMissileWorldObject* const part = m_worldPart)
    {
        // Both links are cut before the release, so the part's destructor does not write into this
        // half-destroyed gump, and a part that is still held elsewhere draws nothing.
        m_worldPart = nullptr;
        part->m_owner = nullptr;
        part->Release();
    }
    // A homing effect also has a target mobile but was never put in its list, hence the test of
    // m_inPlace. The pointer is not owned, so it is checked for life before it is followed.
    if (m_inPlace && m_targetMobile != nullptr && IsLiveObject(m_targetMobile))
    {
        // Walking the links rather than the gumps lets the first entry and a later one be removed
        // in the same way.
        CMissileGump** link = &m_targetMobile->m_firstEffect;
        while (*link != nullptr && *link != this)
            link = &(*link)->m_nextOnMobile;
        if (*link == this)
        {
            *link = m_nextOnMobile;
            if (!g_quitting && m_targetMobile->IsInGrid())
            {
                m_targetMobile->RemoveFromGrid();
                m_targetMobile->InsertIntoGrid();
            }
        }
    }
    // The sequence advances whichever way the effect ended, even when its target vanished, but not
    // while the program quits.
    if (m_sequence != nullptr && !g_quitting)
        AdvanceEffectSequence(m_sequence);
}

// Makes the part but leaves it out of the grid. The caller inserts it once the graphic, angle and
// position that ComputeBounds reads are set.
void CMissileGump::PlaceWorldPart(int32_t x, int32_t y, int32_t z)
{
    m_worldPart = new CMissileWorldObject(this);
    m_worldPart->SetPosition(x, y, z);
    m_worldPart->m_exactX = x;
    m_worldPart->m_exactY = y;
    m_worldPart->m_exactZ = z;
}

// Chooses between two ways of animating. With animation data, m_lastGraphic holds an index into
// the frame offsets and singleGraphic has no effect; without it, m_lastGraphic is the last graphic
// of a consecutive run.
void CMissileGump::SetFrames(uint16_t graphic, bool singleGraphic)
{
    m_firstGraphic = graphic;
    const AnimDataEntry* const entry = GetAnimDataEntry(graphic);
    if (entry != nullptr && entry->frameCount != 0)
    {
        m_animated = true;
        m_lastGraphic = 0;
        m_currentGraphic = static_cast<uint16_t>(graphic + entry->frameOffsets[0]);
        m_frameDelay = entry->startOffset;
        return;
    }
    m_currentGraphic = graphic;
    m_frameDelay = 1;
    const StaticTileData* const tile = GetStaticTileData(graphic);
    // The tile's quality serves as the number of frames: graphic 100 with quality 4 runs from 100
    // to 103. With no tile data or quality 0 the last graphic falls below the first, and a forward
    // run simply stays on the first.
    const int32_t frames = tile != nullptr ? tile->quality : 0;
    m_lastGraphic = singleGraphic ? graphic : static_cast<uint16_t>(graphic + frames - 1);
}

void CMissileGump::StartMoving(uint16_t graphic, int32_t startX, int32_t startY, int32_t startZ,
                               int32_t screenX, int32_t screenY, CMobile* target, int32_t targetX,
                               int32_t targetY, int32_t targetZ, uint8_t speed, bool fixedDirection,
                               bool explode, uint32_t hue, uint32_t mode)
{
    // Must come first: the distances below are measured from the position it sets. The world part
    // is likewise made before the velocities, because they are written into it.
    BeginAt(screenX, screenY, hue, mode);
    m_speedFactor = static_cast<uint8_t>((speed + 3) * 2);
    PlaceWorldPart(startX, startY, startZ);
    m_targetMobile = target;
    m_targetX = static_cast<int16_t>(targetX);
    m_targetY = static_cast<int16_t>(targetY);
    m_targetZ = static_cast<int16_t>(targetZ);
    const ScreenPoint aim =
        target != nullptr ? MobilePoint(*target) : TilePoint(targetX, targetY, targetZ, true);
    m_targetScreenX = aim.x;
    m_targetScreenY = aim.y;
    const double dx = aim.x - m_positionX;
    const double dy = aim.y - m_positionY;
    const double tileDx = targetX - startX;
    const double tileDy = targetY - startY;
    const double tileDz = targetZ - startZ;
    if (target != nullptr)
        AimAt(dx, dy, tileDx, tileDy, tileDz);
    else
    {
        // Flight to a tile takes a fixed number of updates. For 100 pixels at speed 5, step is 20
        // and steps is 5, giving 20 pixels an update. The count starts at 6, so the effect is on
        // its target after the fifth update and ends in the sixth. The minimum of 1 avoids
        // dividing by zero on short flights.
        const int32_t step = speed * 2 + 10;
        const int32_t steps = std::max(static_cast<int32_t>(std::sqrt(dx * dx + dy * dy)) / step, 1);
        m_velocityX = dx / steps;
        m_velocityY = dy / steps;
        m_stepsLeft = static_cast<uint8_t>(steps + 1);
        m_worldPart->m_velocityX = tileDx / steps;
        m_worldPart->m_velocityY = tileDy / steps;
        m_worldPart->m_velocityZ = tileDz / steps;
    }
    if (fixedDirection)
        m_angle = 0;
    else
    {
        m_angle = AngleOf(m_velocityX, m_velocityY);
        m_oriented = true;
    }
    SetFrames(graphic, fixedDirection);
    m_explode = explode;
    m_worldPart->InsertIntoGrid();
}

void CMissileGump::AimAt(double distanceX, double distanceY, double tileDx, double tileDy, double tileDz)
{
    // Homing: speed-factor pixels per update toward the target, the world part keeping pace in tiles.
    const double length = std::sqrt(distanceX * distanceX + distanceY * distanceY);
    // At speed 5 the factor is 16; a target 120 across and 160 down is 200 pixels away, so scale
    // is 0.08 and the velocity 9.6 and 12.8. A tile distance of 4 then gives 0.32 tiles an update,
    // and both arrive together. A zero distance gives no movement instead of a division by zero.
    const double scale = length > 0 ? m_speedFactor / length : 0;
    m_velocityX = distanceX * scale;
    m_velocityY = distanceY * scale;
    m_worldPart->m_velocityX = tileDx * scale;
    m_worldPart->m_velocityY = tileDy * scale;
    m_worldPart->m_velocityZ = tileDz * scale;
}

void CMissileGump::InitLocationToLocation(uint16_t graphic, int32_t sourceX, int32_t sourceY, int32_t sourceZ,
                                          int32_t targetX, int32_t targetY, int32_t targetZ, uint8_t speed,
                                          bool fixedDirection, bool explode, uint32_t hue, uint32_t mode)
{
    const ScreenPoint start = TilePoint(sourceX, sourceY, sourceZ, true);
    StartMoving(graphic, sourceX, sourceY, sourceZ, start.x, start.y, nullptr, targetX, targetY, targetZ,
                speed, fixedDirection, explode, hue, mode);
}

void CMissileGump::InitLocationToObject(uint16_t graphic, int32_t sourceX, int32_t sourceY, int32_t sourceZ,
                                        CMobile* target, uint8_t speed, bool fixedDirection, bool explode,
                                        uint32_t hue, uint32_t mode)
{
    const ScreenPoint start = TilePoint(sourceX, sourceY, sourceZ, true);
    StartMoving(graphic, sourceX, sourceY, sourceZ, start.x, start.y, target, target->GetX(), target->GetY(),
                target->GetZ(), speed, fixedDirection, explode, hue, mode);
}

void CMissileGump::InitObjectToLocation(uint16_t graphic, CMobile* source, int32_t targetX, int32_t targetY,
                                        int32_t targetZ, uint8_t speed, bool fixedDirection, bool explode,
                                        uint32_t hue, uint32_t mode)
{
    const ScreenPoint start = MobilePoint(*source);
    StartMoving(graphic, source->GetX(), source->GetY(), source->GetZ(), start.x, start.y, nullptr, targetX,
                targetY, targetZ, speed, fixedDirection, explode, hue, mode);
}

// The source is read once for its centre and tile and is not kept, so it may move or vanish during
// the flight. The target is kept and followed. Neither may be null.
void CMissileGump::InitObjectToObject(uint16_t graphic, CMobile* source, CMobile* target, uint8_t speed,
                                      bool fixedDirection, bool explode, uint32_t hue, uint32_t mode)
{
    const ScreenPoint start = MobilePoint(*source);
    StartMoving(graphic, source->GetX(), source->GetY(), source->GetZ(), start.x, start.y, target,
                target->GetX(), target->GetY(), target->GetZ(), speed, fixedDirection, explode, hue, mode);
}

// Keeps the position both as integers, for drawing, and as doubles, so that fractions of a pixel
// add up between updates.
void CMissileGump::BeginAt(int32_t x, int32_t y, uint32_t hue, uint32_t mode)
{
    m_x = x;
    m_y = y;
    m_positionX = x;
    m_positionY = y;
    m_hue = hue;
    m_mode = mode;
}

void CMissileGump::StartInPlace(uint16_t graphic, uint8_t speed, uint8_t duration, bool reverse, bool bounce)
{
    m_stepsLeft = duration;
    m_angle = 0;
    SetFrames(graphic, false);
    // SetFrames has just set a delay, which stands for animated effects. Otherwise speed decides:
    // 10 changes the graphic at each update, 7 at each fourth.
    if (!m_animated)
        m_frameDelay = static_cast<uint8_t>(11 - speed);
    m_backward = reverse;
    m_bounce = bounce;
    m_inPlace = true;
}

void CMissileGump::InitFixedAtLocation(int32_t x, int32_t y, int32_t z, uint16_t graphic, uint8_t speed,
                                       uint8_t duration, bool reverse, bool bounce, uint32_t hue,
                                       uint32_t mode)
{
    const ScreenPoint point = TilePoint(x, y, z, true);
    BeginAt(point.x, point.y, hue, mode);
    m_targetX = static_cast<int16_t>(x);
    m_targetY = static_cast<int16_t>(y);
    m_targetZ = static_cast<int16_t>(z);
    StartInPlace(graphic, speed, duration, reverse, bounce);
    PlaceWorldPart(x, y, z);
    m_worldPart->InsertIntoGrid();
}

void CMissileGump::InitFixedOnObject(CMobile* mobile, uint16_t graphic, uint8_t speed, uint8_t duration,
                                     bool reverse, bool bounce, uint32_t hue, uint32_t mode)
{
    const ScreenPoint point = MobilePoint(*mobile);
    BeginAt(point.x, point.y, hue, mode);
    m_targetMobile = mobile;
    StartInPlace(graphic, speed, duration, reverse, bounce);
    // Appended at the end, so effects stay in the order they were started. No world part is made,
    // which is what IsOnMobile tests for.
    CMissileGump** link = &mobile->m_firstEffect;
    while (*link != nullptr)
        link = &(*link)->m_nextOnMobile;
    *link = this;
    Reinsert();
}

// Starts on a random one of the ten images and, with a delay of 1, picks again at each update.
// m_targetMobile stays null even for a bolt on a mobile, so the bolt keeps to the tile where the
// mobile stood.
void CMissileGump::StartLightning(int32_t x, int32_t y, int32_t z, uint32_t hue, uint32_t mode)
{
    const ScreenPoint point = TilePoint(x, y, z, false);
    BeginAt(point.x, point.y, hue, mode);
    m_stepsLeft = kLightningSteps;
    m_frameDelay = 1;
    m_firstGraphic = kFirstLightningArt;
    m_lastGraphic = kFirstLightningArt + kLightningFrames - 1;
    m_currentGraphic = static_cast<uint16_t>(kFirstLightningArt + RandomBelow(kLightningFrames));
    m_randomGumpFrames = true;
    m_inPlace = true;
    PlaceWorldPart(x, y, z);
    m_worldPart->InsertIntoGrid();
}

void CMissileGump::InitLightningOnObject(CMobile* mobile, uint32_t hue, uint32_t mode)
{
    StartLightning(mobile->GetX(), mobile->GetY(), mobile->GetZ(), hue, mode);
}

void CMissileGump::InitLightningAtLocation(int32_t x, int32_t y, int32_t z)
{
    StartLightning(x, y, z, 0, 0);
}

// Starts a separate effect on the target tile with this one's hue and mode. It is given no
// sequence, so a sequence moves on when the missile ends, without waiting for the explosion. It
// reads this gump's fields and so must run before Destroy.
void CMissileGump::Explode(uint16_t graphic, uint8_t duration, int32_t z)
{
    auto* const explosion = new CMissileGump();
    explosion->InitFixedAtLocation(m_targetX, m_targetY, z, graphic, kExplosionSpeed, duration, false, false,
                                   m_hue, m_mode);
    AddGump(explosion, nullptr);
}

bool CMissileGump::MoveHoming()
{
    CMobile* const target = m_targetMobile;
    // The target may have been deleted since the last update. The effect then ends without an
    // explosion.
    if (!IsLiveObject(target))
    {
        Destroy(1);
        return true;
    }
    // Aim is taken again only when the target changes tile, from where the effect and its world
    // part are now. In between, velocity and aim point stay as they were.
    if (target->GetX() != m_targetX || target->GetY() != m_targetY)
    {
        m_targetX = target->GetX();
        m_targetY = target->GetY();
        m_targetZ = target->GetZ();
        const ScreenPoint aim = MobilePoint(*target);
        m_targetScreenX = aim.x;
        m_targetScreenY = aim.y;
        AimAt(aim.x - m_positionX, aim.y - m_positionY, m_targetX - m_worldPart->m_exactX,
              m_targetY - m_worldPart->m_exactY, m_targetZ - m_worldPart->m_exactZ);
        if (m_oriented)
            m_angle = AngleOf(m_velocityX, m_velocityY);
    }
    // Tested before moving, and on each axis separately: 20 across and 20 down counts as arrived,
    // 30 across and 0 down does not.
    if (std::abs(m_positionX - m_targetScreenX) < kArrivalDistance &&
        std::abs(m_positionY - m_targetScreenY) < kArrivalDistance)
    {
        if (m_explode)
            Explode(kHomingExplosion, kHomingExplosionDuration, m_targetZ + 1);
        Destroy(1);
        return true;
    }
    m_positionX += m_velocityX;
    m_positionY += m_velocityY;
    m_x = static_cast<int32_t>(m_positionX);
    m_y = static_cast<int32_t>(m_positionY);
    return false;
}

bool CMissileGump::MoveToTile()
{
    m_positionX += m_velocityX;
    m_positionY += m_velocityY;
    m_x = static_cast<int32_t>(m_positionX);
    m_y = static_cast<int32_t>(m_positionY);
    if (--m_stepsLeft != 0)
        return false;
    if (m_explode)
        Explode(kTileExplosion, kTileExplosionDuration, m_targetZ);
    Destroy(1);
    return true;
}

void CMissileGump::StepFrame()
{
    // A delay of 3 changes the graphic at every third update; 0 and 1 both change it at each one.
    if (++m_frameDelayCounter < m_frameDelay)
        return;
    m_frameDelayCounter = 0;
    const int32_t first = m_firstGraphic;
    const int32_t last = m_lastGraphic;
    int32_t current = m_currentGraphic;
    if (m_animated)
    {
        const AnimDataEntry* const entry = GetAnimDataEntry(first);
        if (entry == nullptr || entry->frameCount == 0)
            return;
        // The first frame was held for the entry's start offset; from here on its interval
        // applies. Reverse and bounce play no part in animated effects.
        m_frameDelay = entry->interval;
        uint16_t index = static_cast<uint16_t>(m_lastGraphic + 1);
        if (index >= entry->frameCount)
            index = 0;
        m_lastGraphic = index;
        current = first + entry->frameOffsets[index];
    }
    else if (m_randomGumpFrames)
        current =
            first + static_cast<int32_t>(RandomBelow(static_cast<uint32_t>(std::max(last - first + 1, 1))));
    else if (m_backward)
    {
        // Playback starts on the first graphic even in reverse. A run of 100 to 103 thus goes 100,
        // 103, 102, 101, 100. With bounce as well, the first step already turns round, to 101, and
        // goes forward.
        if (--current < first)
        {
            if (m_bounce)
            {
                current = first + 1;
                m_backward = false;
            }
            else
                current = last;
        }
    }
    else if (++current > last)
    {
        if (m_bounce)
        {
            // The end graphic is not shown twice: 102, 103, 102.
            current = last - 1;
            m_backward = true;
        }
        else
            current = first;
    }
    m_currentGraphic = static_cast<uint16_t>(current);
}

// Takes the object that draws the effect, its own part or the mobile it plays on, out of the grid
// and puts it back. An object outside the grid is left outside.
void CMissileGump::Reinsert()
{
    CWorldObject* const object =
        m_worldPart != nullptr ? static_cast<CWorldObject*>(m_worldPart) : m_targetMobile;
    if (object == nullptr || !object->IsInGrid())
        return;
    object->RemoveFromGrid();
    object->InsertIntoGrid();
}

void CMissileGump::Update()
{
    const uint16_t before = m_currentGraphic;
    if (m_worldPart == nullptr && !IsOnMobile())
    {
        // Its world part went with its cell.
        Destroy(1);
        return;
    }
    // When either move returns true the effect has ended and this gump may be gone, so nothing of
    // it may be touched afterwards.
    if (!m_inPlace && (m_targetMobile != nullptr ? MoveHoming() : MoveToTile()))
        return;
    StepFrame();
    if (!m_inPlace)
    {
        CMissileWorldObject& part = *m_worldPart;
        part.m_exactX += part.m_velocityX;
        part.m_exactY += part.m_velocityY;
        part.m_exactZ += part.m_velocityZ;
        // The part leaves its old cell before its coordinates change. The exact position carries
        // the fractions: at 0.32 tiles an update, whole numbers alone would never move.
        part.RemoveFromGrid();
        part.SetPosition(static_cast<int32_t>(part.m_exactX), static_cast<int32_t>(part.m_exactY),
                         static_cast<int32_t>(part.m_exactZ));
        part.InsertIntoGrid();
        return;
    }
    // Counts updates for effects in place; a flight to a tile uses the same counter in MoveToTile
    // and has returned above.
    if (--m_stepsLeft == 0)
    {
        Destroy(1);
        return;
    }
    if (m_currentGraphic != before)
        Reinsert();
}

CMissileWorldObject::~CMissileWorldObject()
{
    if (IsInGrid())
        RemoveFromGrid();
    // Tells the gump that its part is gone, which makes its next update end the effect. When the
    // gump itself releases the part, m_owner is already null.
    if (m_owner != nullptr && m_owner->m_worldPart == this)
        m_owner->m_worldPart = nullptr;
}

void CMissileWorldObject::ComputeBounds()
{
    if (m_owner == nullptr)
    {
        m_rect = {};
        return;
    }
    const int32_t x = m_owner->GetX();
    const int32_t y = m_owner->GetY();
    int32_t width = 0;
    int32_t height = 0;
    const uint16_t graphic = m_owner->CurrentGraphic();
    if (m_owner->m_randomGumpFrames)
        GetGumpArtSize(graphic, width, height);
    else if (const StaticArtImage* const image = EffectArtImage(graphic))
    {
        width = image->width;
        height = image->height;
    }
    // The effect's point is the middle of the image's bottom edge. An image 45 wide and 60 high at
    // (100, 200) covers 78 to 123 and 140 to 200; adding the full width to the left edge keeps odd
    // widths exact.
    Rectangle r{x - width / 2, y - height, x - width / 2 + width, y};
    if (m_owner->m_angle != 0 && !m_owner->m_randomGumpFrames)
    {
        // The turned bounds are relative to the unturned image's top-left corner, so they are
        // added to that corner.
        const Rectangle turned = RotateRectBounds(m_owner->m_angle, {0, 0, width, height});
        r = {r.left + turned.left, r.top + turned.top, r.left + turned.right, r.top + turned.bottom};
    }
    const int32_t sx = GetViewScrollX();
    const int32_t sy = GetViewScrollY();
    m_rect = {r.left + sx, r.top + sy, r.right + sx, r.bottom + sy};
    // Kept unturned because DrawArtImage is given the angle along with this corner.
    m_imageLeft = x - width / 2 + sx;
    m_imageTop = y - height + sy;
}

void CMissileWorldObject::Draw(const Rectangle& clip)
{
    if (m_owner == nullptr)
        return;
    // World pixels become view pixels with the scroll as it is at drawing time.
    const int32_t x = m_imageLeft - GetViewScrollX();
    const int32_t y = m_imageTop - GetViewScrollY();
    const uint16_t graphic = m_owner->CurrentGraphic();
    if (m_owner->m_randomGumpFrames)
    {
        DrawGumpArtToTarget(CopyRowTransparent, graphic, clip, x, y, GetDrawTarget());
        return;
    }
    (void)DrawArtImage(graphic, m_owner->m_angle, {x, y, x, y}, clip, m_owner->m_hue, m_owner->m_mode);
}
