#pragma once

#include "render/WorldObject.h"

#include <cstdint>

// A flat land tile of a map cell, drawn from land art; taken from a pool of blocks of 128. The stretched
// kind (StretchedLandTile.h) builds on it, so every land object answers GetGraphic.
class CLandTile : public CWorldObject
{
public:
    void Init(uint16_t graphic, int32_t x, int32_t y, int32_t z);

    void Release() override;
    void Draw(const Rectangle& clip) override;
    void ComputeBounds() override;
    void InsertIntoGrid() override;
    [[nodiscard]] bool IsLand() const override { return true; }
    [[nodiscard]] bool IsRemovedWithCell() const override { return true; }
    [[nodiscard]] bool IsHidden() const override;

    [[nodiscard]] uint16_t GetGraphic() const { return m_graphic; }

protected:
    uint16_t m_graphic = 0;
};

[[nodiscard]] CLandTile* NewLandTile(uint16_t graphic, int32_t x, int32_t y, int32_t z);
// Blocks allocated so far (tests of the pool).
[[nodiscard]] size_t GetLandTilePoolBlockCount();
