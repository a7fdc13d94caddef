#pragma once

#include "WorldModelFixture.h"
#include "platform/Clock.h"
#include "world/TileData.h"

#include <cstdint>

// The world model test with the player in the world (the in-world flag set), a manual tick clock starting at
// 100000 ms, and two kinds of item: a plain one and a container.
class InWorldTest : public WorldModelTest
{
protected:
    static constexpr uint16_t kPlainGraphic = 0xF00;
    static constexpr uint16_t kContainerGraphic = 0xE75;
    static constexpr uint32_t kStartTicks = 100000;

    void SetUp() override
    {
        WorldModelTest::SetUp();
        Ticks() = kStartTicks;
        platform::SetTickSource([] { return Ticks(); });
        m_source.staticTiles[kPlainGraphic] = StaticTileInfo{0, 2, 1, 0};
        m_source.staticTiles[kContainerGraphic] = StaticTileInfo{tileflag::kContainer, 4, 1, 0};
        EnterWorld();
        g_inWorld = true;
    }
    void TearDown() override
    {
        g_inWorld = false;
        platform::SetTickSource(nullptr);
        WorldModelTest::TearDown();
    }

    static uint32_t& Ticks()
    {
        static uint32_t ticks = kStartTicks;
        return ticks;
    }

    // A container lying at (x, y) with one plain item inside; false when either was refused.
    [[nodiscard]] static bool PutBagWithItem(uint32_t bagSerial, int16_t x, int16_t y, uint32_t itemSerial)
    {
        CItem* const bag = UpdateObjectFromServer(Item(bagSerial, kContainerGraphic, x, y));
        ContainerEntryRecord inside;
        inside.serial = itemSerial;
        inside.graphic = kPlainGraphic;
        inside.amount = 1;
        inside.containerSerial = bagSerial;
        return bag != nullptr && PutItemInContainerFromServer(inside) != nullptr;
    }
};
