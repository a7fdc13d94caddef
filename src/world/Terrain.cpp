/*
 * Keeps the land and statics around the view centre loaded from the facet's blocks. SetViewCentre
 * and MoveViewCentre change the centre held in g_terrain and, once the player is placed, run
 * RebuildTerrainAroundCentre, which scrolls the cell grid, refreshes the window of statics blocks,
 * fills in absent land and sets the underground cut-off. Objects may stand past the edge of the
 * wrap band while their data is read from the wrapped cell, so the loading helpers take both a
 * position and a data cell. InitTerrainState has to run first, since the bounds checks rest on the
 * facet sizes it takes.
 */
#include "world/Terrain.h"

#include "core/Log.h"
#include "gump/GumpManager.h"
#include "render/BackBuffer.h"
#include "render/CellGrid.h"
#include "render/Projection.h"
#include "render/RoofCutoff.h"
#include "render/WorldObject.h"
#include "world/Facets.h"
#include "world/LandTile.h"
#include "world/MapBlockCheck.h"
#include "world/Seasons.h"
#include "world/StaticObject.h"
#include "world/StretchedLandTile.h"
#include "world/TerrainSource.h"
#include "world/TileData.h"
#include "world/UpdateRange.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{

// Far from any window start that a centre on the map can give, so the next LoadStaticsWindow sees
// a change and reads its blocks.
constexpr int32_t kNoWindow = -9999;

// Sizes and centre are in cells, apart from widthBlocks and heightBlocks. The window start and the
// slots count blocks of 8 cells, unwrapped, so they can be negative or lie past the seam.
struct TerrainState
{
    int32_t facet = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t widthBlocks = 0;
    int32_t heightBlocks = 0;
    int32_t wrapWidth = 0;
    int32_t wrapHeight = 0;
    int32_t centreX = 0;
    int32_t centreY = 0;
    int32_t centreZ = 0;
    int32_t windowX = kNoWindow;
    int32_t windowY = kNoWindow;
    std::array<StaticsWindowSlot, kStaticsWindowBlocks * kStaticsWindowBlocks> slots{};
};

TerrainState g_terrain;

bool AlwaysPlaced()
{
    return true;
}
bool (*g_isPlayerPlaced)() = AlwaysPlaced;

// The index is not checked here: SetFacet tests it first and InitTerrainState passes 0.
void TakeFacetSizes(int32_t facet)
{
    const FacetInfo& info = g_facets[facet];
    g_terrain.facet = facet;
    g_terrain.width = info.width;
    g_terrain.height = info.height;
    g_terrain.widthBlocks = info.width / 8;
    g_terrain.heightBlocks = info.height / 8;
    g_terrain.wrapWidth = info.wrapWidth;
    g_terrain.wrapHeight = info.wrapHeight;
    SetProjectionFacetWidth(info.width);
}

bool IsInsideFacet(int32_t x, int32_t y)
{
    return x >= 0 && x < g_terrain.width && y >= 0 && y < g_terrain.height;
}

// The column of the centre alone decides; the whole area around it is then wrapped or not.
bool IsCentreInsideWrapBand()
{
    return g_terrain.centreX < g_terrain.wrapWidth;
}

// One wrap into the band.
int32_t WrapOnce(int32_t v, int32_t size)
{
    // Enough for values less than one size outside: with size 100, -3 gives 97 and 102 gives 2,
    // but 205 still gives 105.
    if (v < 0)
        return v + size;
    if (v >= size)
        return v - size;
    return v;
}

int32_t PositiveModulo(int32_t v, int32_t size)
{
    // The remainder keeps the sign of v: -1 % 100 is -1 and becomes 99. size must not be 0.
    const int32_t r = v % size;
    return r < 0 ? r + size : r;
}

// The cell of a block as {graphic, altitude}; false without the block.
int32_t BlockNumberOfCell(int32_t x, int32_t y)
{
    // Blocks are numbered down each column: with 50 blocks to a column, cell (17, 9) lies in block
    // 2 * 50 + 1 = 101. The cell must be inside the facet, since a y past the bottom would name a
    // block of the next column.
    return (x / 8) * g_terrain.heightBlocks + y / 8;
}

// Cell (x, y) of the facet read from its block's bytes.
bool ReadBlockCell(std::span<const uint8_t> block, int32_t x, int32_t y, uint16_t& graphic, int8_t& z)
{
    if (block.size() < kMapBlockBytes)
        return false;
    // After 4 leading bytes come the cells row by row, 3 bytes each. Cell (3, 2) is number 19 and
    // starts at byte 4 + 57 = 61: graphic with the low byte first, then the signed altitude.
    const size_t at = 4 + static_cast<size_t>((y % 8) * 8 + (x % 8)) * 3;
    graphic = static_cast<uint16_t>(block[at] | (block[at + 1] << 8));
    z = static_cast<int8_t>(block[at + 2]);
    return true;
}

bool ReadMapCell(int32_t x, int32_t y, uint16_t& graphic, int8_t& z)
{
    return ReadBlockCell(GetMapBlock(BlockNumberOfCell(x, y)), x, y, graphic, z);
}

void ReleaseWindowStatics(bool (*outside)(int32_t blockX, int32_t blockY))
{
    for (CStaticObject* object = GetWorldListHead(); object != nullptr;)
    {
        // After Release the object may no longer be linked, so its successor is read first.
        CStaticObject* const next = object->GetWorldNext();
        // The shift rounds down, so cell -1 belongs to block -1, as in the window; a division
        // would put it in block 0.
        if (!object->IsRemovedWithCell() && !object->IsMultiComponent() &&
            outside(object->GetX() >> 3, object->GetY() >> 3))
            object->Release();
        object = next;
    }
}

bool IsOutsideWindow(int32_t blockX, int32_t blockY)
{
    return blockX < g_terrain.windowX || blockX >= g_terrain.windowX + kStaticsWindowBlocks ||
           blockY < g_terrain.windowY || blockY >= g_terrain.windowY + kStaticsWindowBlocks;
}

void EmptyStaticsWindow()
{
    // Statics stay linked when cells are cleared; with the window emptied they would be read a second time,
    // so they leave with it.
    ReleaseWindowStatics([](int32_t, int32_t) { return true; });
    g_terrain.windowX = kNoWindow;
    g_terrain.windowY = kNoWindow;
    g_terrain.slots.fill({});
}

bool HasLandAt(int32_t x, int32_t y)
{
    for (CWorldObject* object = GetCellHead(x, y); object != nullptr; object = object->GetNext())
        if (object->IsLand() && object->GetX() == static_cast<int16_t>(x) &&
            object->GetY() == static_cast<int16_t>(y))
            return true;
    return false;
}

// True when a textured cell must be stretched: its corners differ, or some cell of the 4 x 4 block around it
// has another altitude than its first corner (cells without a block count as equal; the first cell outside
// the facet ends the scan with a flat tile).
bool NeedsStretching(int32_t dataX, int32_t dataY, const std::array<int32_t, 4>& corners)
{
    if (corners[0] != corners[1] || corners[0] != corners[2] || corners[0] != corners[3])
        return true;
    // These 4 x 4 cells hold the corner altitudes of the 3 x 3 neighbourhood that lights the tile,
    // so a level cell beside a slope is stretched as well and gets its vertex lights.
    for (int32_t y = dataY - 1; y <= dataY + 2; ++y)
        for (int32_t x = dataX - 1; x <= dataX + 2; ++x)
        {
            if (!IsInsideFacet(x, y))
                return false;
            uint16_t graphic = 0;
            int8_t z = 0;
            if (ReadMapCell(x, y, graphic, z) && z != corners[0])
                return true;
        }
    return false;
}

// Corners at the very ends of the altitude range are taken as damaged data.
bool HasExtremeCorner(const std::array<int32_t, 4>& corners)
{
    return std::any_of(corners.begin(), corners.end(), [](int32_t z) { return z <= -128 || z >= 127; });
}

// The land object of a cell: flat at its first corner's altitude, or stretched over its corners. The corners
// and the neighbourhood come from the data cell, the position is the unwrapped cell.
void MakeLandTile(int32_t x, int32_t y, uint16_t graphic, int32_t dataX, int32_t dataY)
{
    graphic = static_cast<uint16_t>(graphic & 0x7FFF);
    // For a data cell outside the facet these are four zeros, and the cell becomes flat land at
    // altitude 0.
    const std::array<int32_t, 4> corners = GetCornerZ(dataX, dataY);
    CLandTile* tile = nullptr;
    if (GetTerrainSource().GetLandTileInfo(graphic).texture != 0 && IsInsideFacet(dataX, dataY) &&
        NeedsStretching(dataX, dataY, corners))
    {
        if (HasExtremeCorner(corners))
        {
            static bool reported = false;
            if (!reported)
                LogError("land cell (%d, %d) has a corner altitude at the end of the range (%d, %d, %d, %d); "
                         "drawn flat, and later such cells without a report",
                         dataX, dataY, corners[0], corners[1], corners[2], corners[3]);
            reported = true;
        }
        else
        {
            LandNeighbourhood around{};
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx)
                    around[static_cast<size_t>((dy + 1) * 3 + dx + 1)] = GetCornerZ(dataX + dx, dataY + dy);
            // The shift rounds the mean down: corners 0, 0, 0, -1 give -1, not 0.
            const int32_t z = (corners[0] + corners[1] + corners[2] + corners[3]) >> 2;
            tile = NewStretchedLandTile(graphic, x, y, z, corners, around);
        }
    }
    if (tile == nullptr)
        tile = NewLandTile(graphic, x, y, corners[0]);
    tile->InsertIntoGrid();
}

void LoadStaticsBlock(int32_t blockX, int32_t blockY, int32_t dataBlockX, int32_t dataBlockY)
{
    const int32_t block = dataBlockX * g_terrain.heightBlocks + dataBlockY;
    const std::span<const uint8_t> records = GetStaticsBlock(block);
    bool reported = false;
    for (size_t at = 0; at + kStaticsRecordBytes <= records.size(); at += kStaticsRecordBytes)
    {
        uint16_t graphic = static_cast<uint16_t>(records[at] | (records[at + 1] << 8));
        const uint8_t cellX = records[at + 2];
        const uint8_t cellY = records[at + 3];
        const auto z = static_cast<int8_t>(records[at + 4]);
        const auto hue = static_cast<uint16_t>(records[at + 5] | (records[at + 6] << 8));
        if (cellX > 7 || cellY > 7)
        {
            if (!reported)
                LogError("statics block %d holds a record at (%u, %u), outside its 8 x 8 cells; skipped",
                         block, cellX, cellY);
            reported = true;
            continue;
        }
        if (graphic >= 0x4000)
            graphic = 1;
        CStaticObject* const object = NewStaticObject(RemapStaticForSeason(graphic));
        // Looked up by the object's graphic, after the season's remap, so the light number fits
        // the static that is placed and not the one in the record.
        if (const StaticTileData* const tile = GetStaticTileData(object->GetGraphic());
            tile != nullptr && (tile->flags & tileflag::kLightSource) != 0)
            object->SetLightIndex(tile->quality);
        object->SetHue(hue);
        // Placed by the window's block, not by the block the data came from, so statics past the
        // seam stand on the land shown there.
        object->PlaceInWorld(blockX * 8 + cellX, blockY * 8 + cellY, z);
    }
}

} // namespace

void InitTerrainState()
{
    // The sizes are taken directly because SetFacet(0) would return early, as g_terrain.facet
    // starts at 0. The slots are emptied without releasing statics, so this belongs before the
    // first load.
    g_currentFacet = 0;
    TakeFacetSizes(0);
    g_terrain.centreX = 0;
    g_terrain.centreY = 0;
    g_terrain.centreZ = 0;
    g_terrain.windowX = kNoWindow;
    g_terrain.windowY = kNoWindow;
    g_terrain.slots.fill({});
}

void SetFacet(int32_t facet)
{
    if (!IsValidFacet(facet))
    {
        LogError("Unknown facet %d.", facet);
        return;
    }
    g_currentFacet = static_cast<uint8_t>(facet);
    if (facet == g_terrain.facet)
        return;
    // Nothing is loaded here; the land and statics of the new facet appear with the next
    // RebuildTerrainAroundCentre.
    EmptyStaticsWindow();
    TakeFacetSizes(facet);
    ClearAllCells();
}

int32_t GetTerrainFacet()
{
    return g_terrain.facet;
}

void SetViewCentre(int32_t x, int32_t y, int32_t z)
{
    RedrawWholeView();
    // An x of -1 asks for a redraw only and leaves the centre where it was.
    if (x == -1)
        return;
    g_terrain.centreX = x;
    g_terrain.centreY = y;
    g_terrain.centreZ = z;
    if (g_isPlayerPlaced())
    {
        RebuildTerrainAroundCentre();
        // Effects belong to the place the view left.
        DestroyEffectGumps();
    }
}

void MoveViewCentre(int32_t dx, int32_t dy, int32_t z)
{
    TerrainState& t = g_terrain;
    if (t.centreX < t.wrapWidth)
    {
        t.centreX += dx;
        t.centreY += dy;
        // The centre and the objects move by the same amount, so they keep their places relative
        // to each other. With a band of 100, a step from 99 to 100 makes the centre 0, and the
        // land standing at 100, which was read from column 0, moves to 0. Steps across the right
        // edge therefore stay in the band; SetViewCentre can place the centre beyond it.
        if (t.centreX >= t.wrapWidth)
        {
            t.centreX -= t.wrapWidth;
            ShiftWorldObjects(-t.wrapWidth, 0);
        }
        if (t.centreX < 0)
        {
            t.centreX += t.wrapWidth;
            ShiftWorldObjects(t.wrapWidth, 0);
        }
        if (t.centreY >= t.wrapHeight)
        {
            t.centreY -= t.wrapHeight;
            ShiftWorldObjects(0, -t.wrapHeight);
        }
        if (t.centreY < 0)
        {
            t.centreY += t.wrapHeight;
            ShiftWorldObjects(0, t.wrapHeight);
        }
    }
    else
    {
        t.centreX += dx;
        t.centreY += dy;
    }
    t.centreZ = z;
    if (g_isPlayerPlaced())
    {
        RebuildTerrainAroundCentre();
        UpdateRangeColoring();
    }
}

int32_t GetViewCentreX()
{
    return g_terrain.centreX;
}
int32_t GetViewCentreY()
{
    return g_terrain.centreY;
}
int32_t GetViewCentreZ()
{
    return g_terrain.centreZ;
}

void SetPlayerPlacedTest(bool (*isPlayerPlaced)())
{
    // Null brings back the default, so the pointer can be called without a test.
    g_isPlayerPlaced = isPlayerPlaced != nullptr ? isPlayerPlaced : AlwaysPlaced;
}

void ResetStaticsWindow()
{
    EmptyStaticsWindow();
    ClearAllCells();
}

void ShiftWorldObjects(int32_t dx, int32_t dy)
{
    RedrawWholeView();
    // Every object exactly once: all are taken out first, then put back in their former order. Slices are
    // left out: their parent releases them when it leaves the grid and makes them anew when it comes back.
    std::vector<CWorldObject*> objects;
    for (int32_t i = 0; i < kGridCells; ++i)
        for (CWorldObject* object = CellHead(i); object != nullptr; object = object->GetNext())
            if (!object->IsSlice())
                objects.push_back(object);
    // Taking objects out while walking the cells would break the walk, and putting them back at
    // once could bring them up again in a later cell.
    for (CWorldObject* object : objects)
        object->RemoveFromGrid();
    for (CWorldObject* object : objects)
    {
        object->SetPosition(object->GetX() + dx, object->GetY() + dy, object->GetZ());
        object->InsertIntoGrid();
    }
    // The statics window moves with its statics (wrap sizes are whole blocks).
    if (g_terrain.windowX != kNoWindow)
    {
        g_terrain.windowX += dx / 8;
        g_terrain.windowY += dy / 8;
    }
    // Otherwise the slots would be freed as outside the new window while their statics stay, and
    // the same blocks would be read a second time.
    for (StaticsWindowSlot& slot : g_terrain.slots)
        if (slot.used)
        {
            slot.blockX += dx / 8;
            slot.blockY += dy / 8;
        }
}

void LoadStaticsWindow()
{
    TerrainState& t = g_terrain;
    const int32_t startX = (t.centreX - kLandRadius) >> 3;
    const int32_t startY = (t.centreY - kLandRadius) >> 3;
    if (startX == t.windowX && startY == t.windowY)
        return;
    // Set before the release, because IsOutsideWindow reads the new start. Blocks that stay inside
    // keep both their statics and their slot, so a step over a block border loads just the blocks
    // that are new.
    t.windowX = startX;
    t.windowY = startY;
    ReleaseWindowStatics(IsOutsideWindow);
    for (StaticsWindowSlot& slot : t.slots)
        if (slot.used && IsOutsideWindow(slot.blockX, slot.blockY))
            slot.used = false;
    const bool wrap = IsCentreInsideWrapBand();
    for (int32_t by = startY; by < startY + kStaticsWindowBlocks; ++by)
        for (int32_t bx = startX; bx < startX + kStaticsWindowBlocks; ++bx)
        {
            // Inside the band, blocks past the seam are read from the wrapped block, as land is.
            const int32_t dataX = wrap ? WrapOnce(bx, t.wrapWidth / 8) : bx;
            const int32_t dataY = wrap ? WrapOnce(by, t.wrapHeight / 8) : by;
            if (dataX < 0 || dataX >= t.widthBlocks || dataY < 0 || dataY >= t.heightBlocks)
                continue;
            bool held = false;
            StaticsWindowSlot* freeSlot = nullptr;
            for (StaticsWindowSlot& slot : t.slots)
            {
                if (slot.used && slot.blockX == bx && slot.blockY == by)
                    held = true;
                if (!slot.used && freeSlot == nullptr)
                    freeSlot = &slot;
            }
            // There are as many slots as blocks in the window, and each used one holds a different
            // block inside it, so a block not yet held finds a free slot.
            if (held || freeSlot == nullptr)
                continue;
            LoadStaticsBlock(bx, by, dataX, dataY);
            *freeSlot = {true, bx, by};
        }
}

void RebuildTerrainAroundCentre()
{
    TerrainState& t = g_terrain;
    ScrollCellGrid(t.centreX, t.centreY, t.wrapWidth, t.wrapHeight);
    LoadStaticsWindow();
    const bool wrap = IsCentreInsideWrapBand();
    for (int32_t y = t.centreY - kLandRadius; y <= t.centreY + kLandRadius; ++y)
        for (int32_t x = t.centreX - kLandRadius; x <= t.centreX + kLandRadius; ++x)
            if (!HasLandAt(x, y))
            {
                if (wrap)
                    CreateLandTile(x, y);
                else
                    CreateLandTileOutsideWrap(x, y);
            }
    // Under land that rises more than 16 over the centre the player is underground: what lies above is cut.
    int32_t landZ = 0;
    for (const CWorldObject* object = GetCellHead(t.centreX, t.centreY); object != nullptr;
         object = object->GetNext())
        if (object->IsLand() && object->GetX() == static_cast<int16_t>(t.centreX) &&
            object->GetY() == static_cast<int16_t>(t.centreY))
        {
            landZ = object->GetZ();
            break;
        }
    // With the centre at 0, land at 20 turns the cut-off on at 16, while land at 16 leaves it off.
    // CStretchedLandTile::Draw leaves out the triangles that reach above it.
    const int32_t cutoff = t.centreZ + 16;
    if (cutoff < landZ)
        SetTerrainCutoff(true, cutoff);
    else
        SetTerrainCutoff(false, 0);
}

void CreateLandTile(int32_t x, int32_t y)
{
    const TerrainState& t = g_terrain;
    const int32_t wx = WrapOnce(x, t.wrapWidth);
    const int32_t wy = WrapOnce(y, t.wrapHeight);
    uint16_t graphic = kMissingLandGraphic;
    if (IsInsideFacet(wx, wy))
    {
        int8_t z = 0;
        // ReadMapCell fills graphic before the season lookup uses it. The z it reads is dropped,
        // as MakeLandTile takes the altitudes from the corners.
        graphic = ReadMapCell(wx, wy, graphic, z) ? GetSeasonGraphic(graphic) : kMissingLandGraphic;
    }
    MakeLandTile(x, y, graphic, wx, wy);
}

void CreateLandTileOutsideWrap(int32_t x, int32_t y)
{
    const TerrainState& t = g_terrain;
    uint16_t graphic = kOutsideWrapLandGraphic;
    // Only the part right of the band and within its height shows its own land graphics; the rest,
    // including the band itself, gets the filler graphic.
    if (!(x < t.wrapWidth || x >= t.width || y < 0 || y >= t.wrapHeight))
    {
        int8_t z = 0;
        graphic = ReadMapCell(x, y, graphic, z) ? GetSeasonGraphic(graphic) : kMissingLandGraphic;
    }
    MakeLandTile(x, y, graphic, x, y);
}

int32_t GetStaticsWindowStartX()
{
    return g_terrain.windowX;
}
int32_t GetStaticsWindowStartY()
{
    return g_terrain.windowY;
}
std::span<const StaticsWindowSlot> GetStaticsWindowSlots()
{
    return g_terrain.slots;
}

std::span<const uint8_t> GetMapBlock(int32_t block)
{
    if (block < 0 || block >= g_terrain.widthBlocks * g_terrain.heightBlocks)
    {
        LogError("map block %d is outside facet %d; skipped", block, g_terrain.facet);
        return {};
    }
    const std::span<const uint8_t> data = GetTerrainSource().GetMapBlock(g_terrain.facet, block);
    // The result is either empty or exactly kMapBlockBytes long: a longer record is cut and a
    // shorter one dropped whole.
    return data.size() >= kMapBlockBytes ? data.first(kMapBlockBytes) : std::span<const uint8_t>{};
}

std::span<const uint8_t> GetStaticsBlock(int32_t block)
{
    if (block < 0 || block >= g_terrain.widthBlocks * g_terrain.heightBlocks)
    {
        LogError("statics block %d is outside facet %d; skipped", block, g_terrain.facet);
        return {};
    }
    return GetTerrainSource().GetStaticsBlock(g_terrain.facet, block);
}

int32_t GetLandZ(int32_t x, int32_t y)
{
    if (g_terrain.width <= 0 || g_terrain.height <= 0)
        return 0;
    // A true modulo: coordinates any distance outside the facet still land on one of its cells.
    const int32_t wx = PositiveModulo(x, g_terrain.width);
    // The full facet size is used here, not the wrap band: with a height of 100, y = 100 reads row
    // 0 and y = -1 row 99.
    const int32_t wy = PositiveModulo(y, g_terrain.height);
    const int32_t blockNumber = BlockNumberOfCell(wx, wy);
    const std::span<const uint8_t> block = GetMapBlock(blockNumber);
    if (g_mapBlockCheckEnabled && !block.empty())
        CheckMapBlock(blockNumber, block);
    uint16_t graphic = 0;
    int8_t z = 0;
    return ReadBlockCell(block, wx, wy, graphic, z) ? z : 0;
}

std::array<int32_t, 4> GetCornerZ(int32_t x, int32_t y)
{
    if (!IsInsideFacet(x, y))
        return {0, 0, 0, 0};
    // In the last column x + 1 equals the facet's width, so GetLandZ takes the two right-hand
    // altitudes from column 0.
    return {GetLandZ(x, y), GetLandZ(x + 1, y), GetLandZ(x + 1, y + 1), GetLandZ(x, y + 1)};
}

int32_t GetLandSlope(int32_t x, int32_t y, uint8_t threshold, int32_t& steepness)
{
    const int32_t a = GetLandZ(x, y);
    const int32_t b = GetLandZ(x + 1, y + 1);
    const int32_t c = GetLandZ(x, y + 1);
    const int32_t d = GetLandZ(x + 1, y);
    const int32_t t = threshold;
    steepness = std::abs(b - a) + std::abs(c - d);
    // a and b lie on one diagonal of the cell, c and d on the other. With a = 0, c = d = 5, b = 10
    // and threshold 2 the result is 1 and the steepness 10. Raising c to 6 gives 0, because the
    // second diagonal then differs, but by no more than the threshold. Level ground gives 0 too;
    // steepness is set on every path.
    if (b - a > t)
        return c == d ? 1 : (c - d > t ? 2 : 0);
    if (a - b > t)
    {
        if (c == d)
            return 5;
        if (c - d > t)
            return 4;
        return d - c > t ? 6 : 0;
    }
    if (d - c > t)
        return 7;
    return c - d > t ? 3 : 0;
}

uint16_t GetLandGraphic(int32_t x, int32_t y)
{
    if (!IsInsideFacet(x, y))
        return kMissingLandGraphic;
    uint16_t graphic = 0;
    int8_t z = 0;
    return ReadMapCell(x, y, graphic, z) ? GetSeasonGraphic(graphic) : kMissingLandGraphic;
}

int32_t WrapDistance(int32_t ax, int32_t ay, int32_t bx, int32_t by)
{
    const int32_t band = g_terrain.wrapWidth;
    const bool aInside = ax < band;
    const bool bInside = bx < band;
    // Wrapping does not join the band to the land beside it, so two such points count as far apart
    // however close their columns are.
    if (aInside != bInside)
        return 9999;
    int32_t dx = std::abs(ax - bx);
    int32_t dy = std::abs(ay - by);
    if (aInside)
    {
        // The shorter way round counts: in a band of 100, columns 2 and 97 are 95 apart one way
        // and 5 the other, which gives 5. Both points must lie in the band, or the difference
        // could fall below 0.
        dx = std::min(dx, band - dx);
        dy = std::min(dy, g_terrain.wrapHeight - dy);
    }
    return std::max(dx, dy);
}
