#pragma once

#include "gump/Gump.h"
#include "render/WorldObject.h"

#include <cstdint>

class CEffectSequence;
class CMissileWorldObject;
class CMobile;

// One graphical effect: a graphic (or an animated run of graphics) that flies from a source to a target,
// plays in place on a tile or on a mobile, or flashes as a lightning bolt. The gump is updated once a frame
// by the gump pass; its position is the effect's screen point (view pixels). Its world part stands in the
// cell grid so that the effect is drawn in depth order; an effect on a mobile has none and is drawn by the
// mobile. The gump owns its world part.
class CMissileGump final : public CGump
{
public:
    CMissileGump();
    ~CMissileGump() override;

    // Moving effects, by which ends are mobiles.
    void InitLocationToLocation(uint16_t graphic, int32_t sourceX, int32_t sourceY, int32_t sourceZ,
                                int32_t targetX, int32_t targetY, int32_t targetZ, uint8_t speed,
                                bool fixedDirection, bool explode, uint32_t hue, uint32_t mode);
    void InitLocationToObject(uint16_t graphic, int32_t sourceX, int32_t sourceY, int32_t sourceZ,
                              CMobile* target, uint8_t speed, bool fixedDirection, bool explode, uint32_t hue,
                              uint32_t mode);
    void InitObjectToLocation(uint16_t graphic, CMobile* source, int32_t targetX, int32_t targetY,
                              int32_t targetZ, uint8_t speed, bool fixedDirection, bool explode, uint32_t hue,
                              uint32_t mode);
    void InitObjectToObject(uint16_t graphic, CMobile* source, CMobile* target, uint8_t speed,
                            bool fixedDirection, bool explode, uint32_t hue, uint32_t mode);
    // Effects in place: on a tile (with a world part) or on a mobile (in its list of effects).
    void InitFixedAtLocation(int32_t x, int32_t y, int32_t z, uint16_t graphic, uint8_t speed,
                             uint8_t duration, bool reverse, bool bounce, uint32_t hue, uint32_t mode);
    void InitFixedOnObject(CMobile* mobile, uint16_t graphic, uint8_t speed, uint8_t duration, bool reverse,
                           bool bounce, uint32_t hue, uint32_t mode);
    // Lightning bolts: gump art 20000..20009 at the tile for six updates.
    void InitLightningOnObject(CMobile* mobile, uint32_t hue, uint32_t mode);
    void InitLightningAtLocation(int32_t x, int32_t y, int32_t z);

    void Draw(const Rectangle&) override {}
    [[nodiscard]] bool IsPointInside(int32_t, int32_t) override { return false; }
    // Moves the effect, steps its frames and ends it; may delete this gump.
    void Update() override;
    [[nodiscard]] bool IsDisposable() const override { return false; }
    [[nodiscard]] GumpKindSet Kinds() const override { return KindSet(GumpKind::MissileGump); }

    [[nodiscard]] bool IsMoving() const { return !m_inPlace; }
    [[nodiscard]] bool IsHoming() const { return !m_inPlace && m_targetMobile != nullptr; }
    [[nodiscard]] bool IsOnMobile() const
    {
        return m_inPlace && m_targetMobile != nullptr && m_worldPart == nullptr;
    }
    // The art image number the effect shows now (gump art for lightning, else a static graphic).
    [[nodiscard]] uint16_t CurrentGraphic() const { return m_currentGraphic; }

    // Fields, in the order the effect code keeps them.
    int16_t m_targetX = 0;
    int16_t m_targetY = 0;
    int16_t m_targetZ = 0;
    CMobile* m_targetMobile = nullptr; // flown to, or played on
    CMissileWorldObject* m_worldPart = nullptr;
    int32_t m_targetScreenX = 0;
    int32_t m_targetScreenY = 0;
    double m_velocityX = 0;
    double m_velocityY = 0;
    double m_positionX = 0;
    double m_positionY = 0;
    uint8_t m_angle = 0; // 256 steps to a turn, 0 unrotated
    uint8_t m_stepsLeft = 0;
    uint8_t m_frameDelay = 0;
    uint8_t m_frameDelayCounter = 0;
    uint8_t m_speedFactor = 0; // pixels per update of a homing effect
    uint16_t m_firstGraphic = 0;
    uint16_t m_lastGraphic = 0; // or the frame index of an animated effect
    uint16_t m_currentGraphic = 0;
    bool m_explode = false;
    bool m_oriented = false;
    bool m_inPlace = false;
    bool m_backward = false;
    bool m_bounce = false;
    bool m_animated = false;
    bool m_randomGumpFrames = false;
    CMissileGump* m_nextOnMobile = nullptr;
    CEffectSequence* m_sequence = nullptr; // not owned
    uint32_t m_hue = 0;
    uint32_t m_mode = 0; // low 4 bits: the blend table, 0 opaque

private:
    void StartMoving(uint16_t graphic, int32_t startX, int32_t startY, int32_t startZ, int32_t screenX,
                     int32_t screenY, CMobile* target, int32_t targetX, int32_t targetY, int32_t targetZ,
                     uint8_t speed, bool fixedDirection, bool explode, uint32_t hue, uint32_t mode);
    // The screen point (position and exact position) and the look.
    void BeginAt(int32_t x, int32_t y, uint32_t hue, uint32_t mode);
    void SetFrames(uint16_t graphic, bool singleGraphic);
    void StartInPlace(uint16_t graphic, uint8_t speed, uint8_t duration, bool reverse, bool bounce);
    void StartLightning(int32_t x, int32_t y, int32_t z, uint32_t hue, uint32_t mode);
    void PlaceWorldPart(int32_t x, int32_t y, int32_t z);
    void AimAt(double distanceX, double distanceY, double tileDx, double tileDy, double tileDz);
    // True when the effect ended (this gump is then deleted).
    bool MoveHoming();
    bool MoveToTile();
    void StepFrame();
    void Explode(uint16_t graphic, uint8_t duration, int32_t z);
    void Reinsert();
};

// The world part of an effect: it stands in the cell of the effect's tile and draws the effect there.
class CMissileWorldObject final : public CWorldObject
{
public:
    explicit CMissileWorldObject(CMissileGump* owner) : m_owner(owner) {}
    // Leaves the grid and clears the owner's link when it still points here.
    ~CMissileWorldObject() override;

    void Draw(const Rectangle& clip) override;
    void ComputeBounds() override;
    [[nodiscard]] bool IsEffect() const override { return true; }
    [[nodiscard]] uint32_t GetTileFlags() const override { return 4; }

    CMissileGump* m_owner = nullptr;
    double m_exactX = 0;
    double m_exactY = 0;
    double m_exactZ = 0;
    double m_velocityX = 0; // tiles per update
    double m_velocityY = 0;
    double m_velocityZ = 0;
    // The unturned image's top-left (world pixels), kept by ComputeBounds.
    int32_t m_imageLeft = 0;
    int32_t m_imageTop = 0;
};
