/*
 * Keeps the list of mobiles and runs their placing in the cell grid, their actions, death,
 * footsteps and idle movements, along with the player's walk keys. The constructor links a mobile
 * into a global list and the destructor unlinks it, so the list holds exactly the mobiles that
 * exist. Actions asked for through PlayAction or StartSequencedAction meet in BeginAction, which
 * sets the action's fields and then puts the mobile back into the grid. InsertIntoGrid picks the
 * cell, adds the picture slices and tests for a footstep sound, so it relies on the step and
 * action fields being current.
 */
#include "world/Mobile.h"

#include "app/ClientState.h"
#include "app/OptionTables.h"
#include "data/AnimData.h"
#include "data/MobTypes.h"
#include "data/ObjectSlice.h"
#include "media/SoundEffects.h"
#include "net/GameConnection.h"
#include "render/CellGrid.h"
#include "render/EffectSequence.h"
#include "render/GraphicEffects.h"
#include "render/MobileDrawing.h"
#include "render/Projection.h"
#include "world/ActionAnimations.h"
#include "world/DeathTable.h"
#include "world/TileData.h"
#include "world/Walking.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

CPlayerMobile* g_playerMobile = nullptr;
// Cleared by GetNotoriety on the first value of 100 or more; nothing here sets it again.
bool g_noHighNotorietySeen = true;

namespace
{

CMobile* g_mobileHead = nullptr;
int32_t g_mobileCount = 0;

constexpr uint16_t kFirstWideBody = 1000;

} // namespace

CMobile* GetMobileListHead()
{
    return g_mobileHead;
}

int32_t GetMobileCount()
{
    return g_mobileCount;
}

CMobile::CMobile(uint32_t serial, uint16_t body, uint8_t increment) : CContainerItem(serial, body, increment)
{
    // New mobiles go in at the head, so a walk of the list meets the newest first.
    m_mobileNext = g_mobileHead;
    if (g_mobileHead != nullptr)
        g_mobileHead->m_mobilePrevious = this;
    g_mobileHead = this;
    ++g_mobileCount;
    m_lastMoveTime = GetTickTimeMs();
}

CMobile::~CMobile()
{
    m_leavingWorld = true;
    DestroyEffectsOfMobile(this);
    RemoveFromDeathTable(0, m_serial, true);
    m_dying = false; // already out of the death table
    ::StopAnimation(this, 1);
    if (IsInGrid())
        RemoveFromGrid();
    // The player stops following a mobile that is going away.
    if (g_playerMobile != nullptr && g_playerMobile != this && g_playerMobile->m_followedSerial == m_serial)
        g_playerMobile->m_following = false;
    if (!m_notPlaced)
        CItem::RemoveFromWorld();
    // Each worn item is detached on both sides before its release, so that neither the slot nor
    // the owner pointer links it to this half-destroyed mobile.
    for (CItem*& slot : m_layers)
        if (CItem* const item = slot)
        {
            slot = nullptr;
            item->m_owner = nullptr;
            item->m_notPlaced = true;
            item->Release();
        }
    if (m_mobilePrevious != nullptr)
        m_mobilePrevious->m_mobileNext = m_mobileNext;
    else if (g_mobileHead == this)
        g_mobileHead = m_mobileNext;
    if (m_mobileNext != nullptr)
        m_mobileNext->m_mobilePrevious = m_mobilePrevious;
    --g_mobileCount;
}

CItem* CMobile::GetLayerItem(int32_t layer) const
{
    return layer >= 0 && layer < kLayerCount ? m_layers[static_cast<size_t>(layer)] : nullptr;
}

void CMobile::InsertIntoGrid()
{
    if (m_owner != nullptr)
        return;
    if (m_inGrid)
        RemoveFromGrid();
    // During a step the mobile is drawn from the later (in draw order) of its step's two tiles.
    int32_t column = m_x;
    int32_t row = m_y;
    // The player's offsets point forward along the step and those of other mobiles point back: the
    // player at (10, 10) stepping in direction 3 goes into cell (11, 11), and so does another
    // mobile at (10, 10) stepping in direction 7.
    if (IsPlayer())
    {
        const WalkQueueState& walk = GetWalkQueueState();
        if (walk.tick > 0 && walk.position < walk.count)
        {
            const WalkStep& step = walk.steps[static_cast<size_t>(walk.position)];
            if (step.direction == step.facingBefore)
                switch (step.direction)
                {
                case 1:
                case 2:
                    ++column;
                    break;
                case 3:
                    ++column;
                    ++row;
                    break;
                case 4:
                case 5:
                    ++row;
                    break;
                default:
                    break;
                }
        }
    }
    else if (m_stepTicks > 0)
        switch (m_direction & 7)
        {
        case 0:
        case 1:
            ++row;
            break;
        case 5:
        case 6:
            ++column;
            break;
        case 7:
            ++column;
            ++row;
            break;
        default:
            break;
        }
    // One above the mobile's own height, so it sorts after things keyed at that height.
    SetSortKeys(m_z + 1);
    InsertIntoCellAt(column, row);
    InsertMobileSlices(column, row);
    PlayFootstepSound();
}

// Creature-like pictures (the body's, or a ridden mount's) reach below the feet into the cells in front;
// human bodies on foot get no slices.
void CMobile::InsertMobileSlices(int32_t column, int32_t row)
{
    ReleaseSlices(); // a cell clear unlinks the player without its slices
    const CMobTypes& types = GetMobTypeTable();
    const CItem* const mount = GetLayerItem(kLayerMount);
    const bool mountIsCreature = mount != nullptr && types.IsCreatureLike(GetMountBody(mount->GetGraphic()));
    if (!types.IsCreatureLike(m_graphic) && !mountIsCreature)
        return;
    constexpr uint16_t kTallMounts[] = {16016, 16020, 16024, 16061, 16062};
    const bool tallMount = mountIsCreature && std::find(std::begin(kTallMounts), std::end(kTallMounts),
                                                        mount->GetGraphic()) != std::end(kTallMounts);
    if (tallMount && m_baseLine < m_rect.bottom)
    {
        auto* const slice = new CObjectSlice(column + 1, row + 1, m_baseLine - 22,
                                             std::min(m_baseLine + 22, m_rect.bottom), this);
        slice->InsertIntoCell(column + 1, row + 1);
    }
    InsertSlices(column, row);
}

bool CMobile::IsWithinRange(int32_t range, int32_t x, int32_t y) const
{
    // With moves still queued, the range is measured from where the last of them ends, not from
    // the present tile.
    if (m_pendingCount > 0)
    {
        const PendingMove& last = m_pendingMoves[static_cast<size_t>(m_pendingCount - 1)];
        return std::abs(x - last.x) <= range && std::abs(y - last.y) <= range;
    }
    return CWorldObject::IsWithinRange(range, x, y);
}

void CMobile::SetStatusFlags(uint8_t flags)
{
    // Bit 6 (0x40) is war mode, which a dead mobile cannot have. IsDead looks at the body, so the
    // body must be up to date before the flags are set.
    m_warMode = ((flags >> 6) & 1) != 0 && !IsDead();
    m_statusFlags = flags;
}

bool CMobile::IsDead() const
{
    // Four bodies count as dead whatever m_dead says, so SetDead(false) alone does not bring such
    // a mobile back to life.
    return m_graphic == 402 || m_graphic == 403 || m_graphic == 607 || m_graphic == 608 || m_dead;
}

void CMobile::SetDead(bool dead)
{
    m_dead = dead;
    InvalidateOwnRect();
}

int32_t CMobile::GetNotoriety() const
{
    // Reading has a side effect here: a stored 106 clears the flag and is returned as 6.
    if (m_notoriety >= 100)
        g_noHighNotorietySeen = false;
    return m_notoriety % 100;
}

void CMobile::SetNotoriety(int32_t value)
{
    m_notoriety = value;
    InvalidateOwnRect();
}

int32_t CMobile::GetAnimInfoTicks() const
{
    // Bodies from 1000 up share the entry of body 50.
    const int32_t body = m_graphic >= kFirstWideBody ? 50 : m_graphic;
    const AnimInfoEntry info = GetAnimInfo(body);
    // A fall lasts longer with its height: 4 walk frames and a height of 33 give 4 + 2 * 3 = 10
    // ticks.
    int32_t ticks = m_falling ? info.walkFrames + 2 * (m_fallHeight / 11)
                              : (m_running ? info.runFrames : info.walkFrames);
    // A zero or negative count would leave the move counter running below zero for ever.
    return ticks < 1 ? 1 : ticks;
}

bool CMobile::PlayAction(int32_t action, int32_t frameCount, int32_t frameDelay, int32_t repeatTotal,
                         bool reverse, bool bounce)
{
    // While a sequence is being recorded the action is only noted down, and true then means
    // recorded, not started.
    if (IsSequencing())
    {
        AppendActionRecord(
            {NameSequenceMobile(this), action, frameCount, frameDelay, repeatTotal, reverse, bounce});
        return true;
    }
    if (m_owner != nullptr)
        return false;
    BeginAction(action, frameCount, frameDelay, repeatTotal, reverse, bounce, nullptr);
    return true;
}

bool CMobile::StartSequencedAction(CEffectSequence* sequence, int32_t action, int32_t frameCount,
                                   int32_t frameDelay)
{
    if (m_owner != nullptr)
        return false;
    // Plays once and forward; the sequence is remembered so that it can be advanced if another
    // action cuts this one short.
    BeginAction(action, frameCount, frameDelay, 1, false, false, sequence);
    return true;
}

void CMobile::BeginAction(int32_t action, int32_t frameCount, int32_t frameDelay, int32_t repeatTotal,
                          bool reverse, bool bounce, CEffectSequence* sequence)
{
    // Also restarts the 15 second wait of PlayIdleAction.
    m_lastMoveTime = GetTickTimeMs();
    const bool wasInGrid = IsInGrid();
    if (wasInGrid)
        RemoveFromGrid();
    m_actionNumber = static_cast<int16_t>(action);
    m_actionPlaying = true;
    // A reversed action starts at the end: 5 frames and 3 repeats begin at frame 4 of repeat 2.
    m_actionFrame = static_cast<int16_t>(reverse ? frameCount - 1 : 0);
    m_repeatsDone = static_cast<int16_t>(reverse ? repeatTotal - 1 : 0);
    m_reverse = reverse;
    m_bounce = bounce;
    m_repeatTotal = static_cast<int16_t>(repeatTotal);
    m_frameDelay = static_cast<int16_t>(frameDelay);
    m_actionFrameCount = static_cast<int16_t>(frameCount);
    m_actionTimer = 0;
    // An action cut short by a new one counts as ended for the sequence that waited for it.
    CEffectSequence* const cutShort = m_owningSequence != sequence ? m_owningSequence : nullptr;
    m_owningSequence = sequence;
    if (!m_notPlaced)
        InsertIntoGrid();
    StartAnimation(this);
    // Comes last, when the new action is fully set up, because advancing the sequence may start
    // further actions.
    if (cutShort != nullptr)
        AdvanceEffectSequence(cutShort);
}

void CMobile::StopAnimation()
{
    m_actionPlaying = false;
    ::StopAnimation(this, 0);
}

void CMobile::StartDeath(uint32_t corpseSerial, bool fall)
{
    // Serial 0x1234 becomes 0x80001234. This precedes the table entry, so the entry carries the
    // serial the destructor later removes it by.
    SetSerial(m_serial | 0x80000000u);
    if (corpseSerial != 0)
        (void)AddToDeathTable(corpseSerial, m_serial, m_direction, fall ? 1 : 0);
    // These values stand for types other than 0, 1 and 2; type 1 has a single death action, the
    // others one for each value of fall.
    int32_t action = fall ? 21 : 22;
    int32_t frames = 5;
    switch (GetMobTypeTable().GetType(m_graphic))
    {
    case 0:
        action = fall ? 2 : 3;
        break;
    case 1:
        action = 8;
        frames = 15;
        break;
    case 2:
        action = fall ? 8 : 12;
        break;
    default:
        break;
    }
    PlayAction(action, frames, 0, 1, false, false);
    m_dying = true;
}

uint16_t FootstepSoundFor(int32_t action, int32_t frame)
{
    // A sound belongs to two frames of the cycle, one for each foot; 0 means silence.
    if ((action >= 0 && action <= 7) || action == 23)
        return frame == 1 ? 299 : (frame == 6 ? 300 : 0);
    if (action == 24)
        return frame == 1 ? 297 : (frame == 3 ? 298 : 0);
    return 0;
}

void CMobile::PlayFootstepSound()
{
    if (m_graphic >= kFirstWideBody || IsDead() || m_standing || (m_statusFlags & 0x80) != 0 ||
        !GetMobTypeTable().IsHuman(m_graphic))
        return;
    if (GetToggleOption(u"Footsteps") == 0)
        return;
    int32_t action = 0;
    int32_t frame = 0;
    if (m_actionPlaying)
    {
        // Each repeat counts as the next action number: action 22 in its second round is looked up
        // as 23.
        action = m_actionNumber + m_repeatsDone;
        frame = m_actionFrame;
    }
    else
    {
        bool torch = false;
        if (IsPlayer())
            if (const CItem* const held = m_layers[1])
                if (const StaticTileData* const tile = GetStaticTileData(held->GetGraphic()))
                    torch = (tile->flags & tileflag::kLightSource) != 0;
        action = m_running ? (torch ? 6 : 4) : (torch ? 2 : 0);
        // Walking runs on a cycle of 9 frames: counter 10 is frame 1 and gives sound 299, counter
        // 15 is frame 6 and gives 300.
        frame = m_frameCounter % 9;
    }
    const uint16_t sound = FootstepSoundFor(action, frame);
    if (sound == 0)
        return;
    if (IsPlayer())
        PlaySoundEffect(sound, 0, -1000, false, 14, true);
    else
        PlayWorldSoundEffect(sound, m_x, m_y, 1.0f, false, 14, true);
}

void PlayIdleAction(CMobile* mobile)
{
    // Idle actions need at most 20 mobiles in the world and 15 seconds without a move or action by
    // this one.
    if (!IsLiveObject(mobile) || GetMobileCount() > 20 || GetTickTimeMs() - mobile->GetLastMoveTime() < 15000)
        return;
    // Only 0 and 1 lead to an action, and they choose which of two. With 10 mobiles the draw is
    // below 160, so the chance is 2 in 160 per call, and it shrinks as mobiles are added.
    const uint32_t c = RandomBelow(static_cast<uint32_t>(4 * GetMobileCount() + 120));
    if (c > 1)
        return;
    const int32_t body = mobile->GetGraphic();
    switch (GetMobTypeTable().GetType(body))
    {
    case 0:
        (void)mobile->PlayAction(c == 0 ? 18 : 17, 5, 0, 1, false, body == 21);
        break;
    case 1:
        (void)mobile->PlayAction(c == 0 ? 4 : 3, c == 0 ? 20 : 15, 0, 1, false, false);
        break;
    case 2:
        // Bodies with flag 2 play action 9 for both draws.
        if (c == 0 && !GetMobTypeTable().HasFlag2(body))
            (void)mobile->PlayAction(10, 3, 0, 1, false, false);
        else
            (void)mobile->PlayAction(9, 5, 0, 1, false, false);
        break;
    default:
        (void)mobile->PlayAction(c == 0 ? 6 : 5, 5, 0, 1, false, c == 1);
        break;
    }
}

CPlayerMobile::CPlayerMobile(uint32_t serial, uint16_t body, uint8_t increment)
    : CMobile(serial, body, increment)
{
}

CPlayerMobile::~CPlayerMobile()
{
    // The test keeps the pointer intact when another player object has already taken its place.
    if (g_playerMobile == this)
        g_playerMobile = nullptr;
}

void CPlayerMobile::SetNotoriety(int32_t value)
{
    m_notoriety = value;
    // The player's own notoriety affects how the others are drawn, so every mobile is redrawn; the
    // player is in the list too.
    for (CMobile* mobile = GetMobileListHead(); mobile != nullptr; mobile = mobile->GetMobileNext())
        mobile->InvalidateOwnRect();
}

void CPlayerMobile::PushWalkKey(uint32_t key)
{
    // Zero marks a free slot, so a key must not be 0. When no slot is free the key is dropped.
    for (uint32_t& slot : m_walkKeys)
        if (slot == 0)
        {
            slot = key;
            return;
        }
}

void CPlayerMobile::SetWalkKey(uint32_t key, int32_t index)
{
    if (index >= 0 && index < kWalkKeyCount)
        m_walkKeys[static_cast<size_t>(index)] = key;
}

uint32_t CPlayerMobile::PopWalkKey()
{
    // Takes the key from the lowest filled slot and frees it; the other keys stay where they are.
    for (uint32_t& slot : m_walkKeys)
        if (slot != 0)
        {
            const uint32_t key = slot;
            slot = 0;
            return key;
        }
    return 0;
}
