#pragma once

#include "net/GameConnection.h"
#include "render/CellGrid.h"
#include "render/RoofCutoff.h"
#include "render/WorldObject.h"
#include "render/WorldView.h"
#include "support/FakeTerrainSource.h"
#include "support/RecordingPacketSink.h"
#include "world/Item.h"
#include "world/Mobile.h"
#include "world/ObjectStore.h"
#include "world/StaticObject.h"
#include "world/Terrain.h"
#include "world/Walking.h"

#include <gtest/gtest.h>
#include <vector>

// An in-memory world around (100, 100) on facet 0: flat land at z 0 unless a test changes the map, the
// player placed at the centre, and the packets walking sends captured.
class WorldModelTest : public testing::Test
{
protected:
    // Takes what walking sends while the test runs (a test can close it).
    testsupport::CRecordingPacketSink m_sink;

    void SetUp() override
    {
        SetTerrainSource(&m_source);
        InitWorldView();
        InitTerrainState();
        ResetRoofCutoffState();
        SetTickTime(100000, 100);
        InitWorldStore();
        ResetPlayerStepState();
    }

    void TearDown() override
    {
        ShutdownWorldStore();
        ResetStaticsWindow();
        ClearCellGrid();
        InitTerrainState();
        SetTerrainSource(nullptr);
    }

    // Builds the land (after the map function is set) and puts the player at the centre.
    CPlayerMobile* EnterWorld(int32_t x = 100, int32_t y = 100, int32_t z = 0)
    {
        SetViewCentre(x, y, z);
        CPlayerMobile* const player = CreatePlayerMobile(0x1000, 400);
        ResetPlayerPosition(-1, 0, 0, 0);
        return player;
    }

    static ObjectUpdateRecord Item(uint32_t serial, uint16_t graphic, int16_t x, int16_t y, int8_t z = 0)
    {
        ObjectUpdateRecord r;
        r.serial = serial;
        r.graphic = graphic;
        r.amount = 1;
        r.x = x;
        r.y = y;
        r.z = z;
        return r;
    }

    static bool CellHolds(int32_t x, int32_t y, const CWorldObject* object)
    {
        for (const CWorldObject* o = GetCellHead(x, y); o != nullptr; o = o->GetNext())
            if (o == object)
                return true;
        return false;
    }
    static bool GridHolds(const void* object)
    {
        for (int32_t i = 0; i < kGridCells; ++i)
            for (const CWorldObject* o = CellHead(i); o != nullptr; o = o->GetNext())
                if (o == object)
                    return true;
        return false;
    }

    CFakeTerrainSource m_source;
};
