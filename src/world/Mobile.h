#pragma once

#include "world/Item.h"

#include <array>
#include <cstdint>

class CGump;
class CMissileGump;

// One queued server move of a mobile.
struct PendingMove
{
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
    uint16_t graphic = 0;
    uint8_t direction = 0; // bit 7 running
    uint8_t statusFlags = 0;
    uint16_t hue = 0;
};

inline constexpr int32_t kLayerCount = 30;
inline constexpr int32_t kMaxPendingMoves = 4;
inline constexpr uint8_t kLayerMount = 25;

// A character or creature. It holds its equipment in 30 layer slots and walks the moves the server sends
// through a queue of four. It is drawn from its animation frames with its mount and equipment
// (render/MobileDrawing.cpp), seated on a chair when it sits (data/SittingRenderer.cpp).
class CEffectSequence;

class CMobile : public CContainerItem
{
public:
    CMobile(uint32_t serial, uint16_t body, uint8_t increment);
    ~CMobile() override;

    void Release() override { delete this; }
    void Draw(const Rectangle& clip) override;
    void ComputeBounds() override;
    void InsertIntoGrid() override;
    [[nodiscard]] bool IsMobile() const override { return true; }
    [[nodiscard]] uint32_t GetTileFlags() const override { return 0; }
    [[nodiscard]] bool IsMovable() const override { return false; }
    [[nodiscard]] int32_t GetHeight() const override { return 15; }
    [[nodiscard]] bool IsHidden() const override;
    [[nodiscard]] const StaticArtImage* GetImage() const override { return nullptr; }
    [[nodiscard]] bool HitTest(int32_t dx, int32_t dy) const override;
    // The drawn rectangle of the body, its mount and equipment (world pixels); only the base line and the
    // cell shift are stored.
    void ComputeDrawRect(Rectangle& rectangle);
    // A mobile on a chair: drawn, bounded and picked through the sitting canvas. The player's own mobile
    // differs in a few rules, which these (and Draw and ComputeBounds) follow for it.
    void DrawSitting(const Rectangle& clip);
    void ComputeSittingBounds();
    // The canvas pixel under a point (world pixels), 0 for none.
    [[nodiscard]] uint16_t HitTestSitting(int32_t x, int32_t y);
    [[nodiscard]] bool IsWithinRange(int32_t range, int32_t x, int32_t y) const override;
    void SetStatusFlags(uint8_t flags) override;

    [[nodiscard]] virtual bool IsDead() const;
    virtual void SetNotoriety(int32_t value);
    [[nodiscard]] virtual bool NotorietyIsNot1() const { return GetNotoriety() != 1; }
    [[nodiscard]] virtual bool NotorietyOutside4To6() const
    {
        const int32_t n = GetNotoriety();
        return n < 4 || n > 6;
    }
    virtual void UpdateDrawnZ();
    // The footstep of the current pose; called after every grid insertion.
    virtual void PlayFootstepSound();
    [[nodiscard]] int32_t GetNotoriety() const;

    // Starts an action animation; false for a mobile held by something.
    bool PlayAction(int32_t action, int32_t frameCount, int32_t frameDelay, int32_t repeatTotal, bool reverse,
                    bool bounce);
    // An action record of an effect sequence: played once, forward, without bounce; the sequence goes on
    // when it ends. False (nothing started) for a mobile held by something.
    bool StartSequencedAction(CEffectSequence* sequence, int32_t action, int32_t frameCount,
                              int32_t frameDelay);
    void StopAnimation();
    void StartDeath(uint32_t corpseSerial, bool fall);
    void SetDead(bool dead);
    // World steps per tile step (at least 1).
    [[nodiscard]] int32_t GetAnimInfoTicks() const;

    // Marks the light of every lit item of its first 26 layers dirty, and the player's circle of
    // transparency while it is on (render/Lighting.cpp).
    void InvalidateLights() const;

    [[nodiscard]] CItem* GetLayerItem(int32_t layer) const;
    [[nodiscard]] const std::array<CItem*, kLayerCount>& GetLayers() const { return m_layers; }
    // The frame of the action that plays, -1 while none does.
    [[nodiscard]] int32_t GetActionFrame() const { return m_actionPlaying ? m_actionFrame : -1; }
    [[nodiscard]] int32_t GetActionOffset() const { return m_repeatsDone; }
    [[nodiscard]] bool IsMounted() const { return m_mounted; }
    [[nodiscard]] bool HoldsItem() const { return m_holdsItem; }
    [[nodiscard]] int32_t GetPendingCount() const { return m_pendingCount; }
    [[nodiscard]] const PendingMove& GetPendingMove(int32_t i) const { return m_pendingMoves[i]; }
    [[nodiscard]] int32_t GetStepTicks() const { return m_stepTicks; }
    [[nodiscard]] int32_t GetStepOffsetX() const { return m_stepOffsetX; }
    [[nodiscard]] int32_t GetStepOffsetY() const { return m_stepOffsetY; }
    [[nodiscard]] bool IsRunning() const { return m_running; }
    [[nodiscard]] bool IsStanding() const { return m_standing; }
    [[nodiscard]] bool IsWarMode() const { return m_warMode; }
    [[nodiscard]] bool IsActionPlaying() const { return m_actionPlaying; }
    [[nodiscard]] int32_t GetActionNumber() const { return m_actionNumber; }
    [[nodiscard]] int32_t GetFrameCounter() const { return m_frameCounter; }
    [[nodiscard]] int32_t GetDrawnZ() const { return m_drawnZ; }
    [[nodiscard]] bool IsDying() const { return m_dying; }
    [[nodiscard]] uint32_t GetLastMoveTime() const { return m_lastMoveTime; }
    [[nodiscard]] CMobile* GetMobileNext() const { return m_mobileNext; }
    [[nodiscard]] int32_t GetStamina() const { return m_attributes[4]; }
    [[nodiscard]] int32_t GetStaminaMax() const { return m_attributes[5]; }
    void SetStamina(int32_t value, int32_t maximum)
    {
        m_attributes[4] = value;
        m_attributes[5] = maximum;
    }

protected:
    void InsertMobileSlices(int32_t column, int32_t row);
    void BeginAction(int32_t action, int32_t frameCount, int32_t frameDelay, int32_t repeatTotal,
                     bool reverse, bool bounce, CEffectSequence* sequence);
    friend class CItem;
    friend struct MobileUpdater;
    void SetLayerSlot(uint8_t layer, CItem* item) { m_layers[layer] = item; }

    CMobile* m_mobileNext = nullptr;
    CMobile* m_mobilePrevious = nullptr;
    std::array<CItem*, kLayerCount> m_layers{};

public:
    // The move state the store's per-tick update and server updates work on.
    int32_t m_stepTicks = 0;
    int32_t m_frameCounter = 0;
    bool m_running = false;
    bool m_standing = false;
    uint32_t m_lastMoveTime = 0;
    bool m_warMode = false;
    std::array<PendingMove, kMaxPendingMoves> m_pendingMoves{};
    int16_t m_previousX = 0;
    int16_t m_previousY = 0;
    int16_t m_previousZ = 0;
    int32_t m_pendingCount = 0;
    int32_t m_stepOffsetX = 0;
    int32_t m_stepOffsetY = 0;
    int32_t m_drawnZ = 0;
    bool m_mounted = false;
    bool m_falling = false;
    int32_t m_fallHeight = 0;
    bool m_holdsItem = false;
    bool m_actionPlaying = false;
    int16_t m_actionFrame = 0;
    int16_t m_actionFrameCount = 0;
    int16_t m_actionNumber = 0;
    int16_t m_frameDelay = 0;
    bool m_reverse = false;
    bool m_bounce = false;
    int16_t m_repeatTotal = 0;
    int16_t m_repeatsDone = 0;
    int16_t m_actionTimer = 0;
    int32_t m_animatedMarker = -1; // 1 while in the animated list (world/ActionAnimations.h)
    // The effect sequence that waits for the end of this action (render/EffectSequence.h).
    CEffectSequence* m_owningSequence = nullptr;
    // Set as the destructor starts: sequences and effects no longer take this mobile.
    bool m_leavingWorld = false;
    int32_t m_notoriety = 0;
    bool m_dying = false;
    std::array<int32_t, 6> m_attributes{0, 0, 0, 0, 10, 0}; // hits, max, mana, max, stamina, max
    bool m_dead = false;
    // The effects playing on the mobile (render/GraphicEffects.h), first first; not owned.
    CMissileGump* m_firstEffect = nullptr;
    // How far attached effects widen the screen rectangle.
    int32_t m_effectGrowthX = 0;
    int32_t m_effectGrowthY = 0;
};

// The player's own mobile: walk keys, update range, speed mode and follow state.
class CPlayerMobile final : public CMobile
{
public:
    static constexpr int32_t kWalkKeyCount = 5;
    CPlayerMobile(uint32_t serial, uint16_t body, uint8_t increment);
    ~CPlayerMobile() override;

    [[nodiscard]] bool IsPlayer() const override { return true; }
    // Never hidden while in the grid.
    [[nodiscard]] bool IsHidden() const override { return !IsInGrid(); }
    [[nodiscard]] bool IsWithinRange(int32_t, int32_t, int32_t) const override { return true; }
    void SetNotoriety(int32_t value) override;
    [[nodiscard]] bool NotorietyIsNot1() const override { return true; }
    [[nodiscard]] bool NotorietyOutside4To6() const override { return true; }
    void UpdateDrawnZ() override;

    void PushWalkKey(uint32_t key);
    void SetWalkKey(uint32_t key, int32_t index);
    [[nodiscard]] uint32_t PopWalkKey();
    [[nodiscard]] uint8_t GetUpdateRange() const { return m_updateRange; }
    void SetUpdateRange(uint8_t value) { m_updateRange = value; }
    void ResetUpdateRange() { m_updateRange = 18; }
    [[nodiscard]] bool HasBody401Or606() const { return m_graphic == 401 || m_graphic == 606; }

    bool m_following = false;
    uint32_t m_followedSerial = 0;
    // Where the player stood from the followed mobile when following began.
    int32_t m_followOffsetX = 0;
    int32_t m_followOffsetY = 0;
    uint8_t m_speedMode = 0;
    // Strength, dexterity and intelligence as the server's status packet last reported them; -1 none yet.
    std::array<int32_t, 3> m_lastKnownStats{-1, -1, -1};
    // The mobile that a status bar or list under the mouse stands for: it is drawn highlighted. The gump that
    // set it is only compared, never followed.
    uint32_t m_hoveredSerial = 0;
    const CGump* m_hoverGump = nullptr;
    // The current combatant (0 none), the mobile last swung at (the player turns to face it in war mode) and
    // the server's player value of the full status.
    uint32_t m_combatantSerial = 0;
    uint32_t m_swungAtSerial = 0;
    uint32_t m_playerValue = 0;

private:
    std::array<uint32_t, kWalkKeyCount> m_walkKeys{};
    uint8_t m_updateRange = 18;
};

extern CPlayerMobile* g_playerMobile;
// Cleared for the rest of the run once a notoriety of 100 or more is read: the criminal warning then says
// that the action lowers notoriety.
extern bool g_noHighNotorietySeen;

// The mobile list (new mobiles at its head) and the count of constructed mobiles.
[[nodiscard]] CMobile* GetMobileListHead();
[[nodiscard]] int32_t GetMobileCount();

// Idle actions of mobiles that stood still for 15 s, by chance.
void PlayIdleAction(CMobile* mobile);
// The footstep sound of an action at a frame (0 when none).
[[nodiscard]] uint16_t FootstepSoundFor(int32_t action, int32_t frame);
