/*
 * Darkens a drawn stretch of the view for the time of day and lets light sources take that
 * darkness back. A pass works out one starting level, gathers the lights from the cell grid and
 * goes over the rectangle in bands of blocks. Blocks that no light reaches are shaded with the
 * starting level; the others get a map of levels, which each light lowers by its shape bytes
 * before the pixels are shaded. The coloured pass keeps one map per channel. Shapes are views into
 * the loaded light data, so that data must not be reloaded or freed during a pass.
 */
#include "render/Lighting.h"

#include "app/OptionTables.h"
#include "core/FileManager.h"
#include "core/Log.h"
#include "render/BackBuffer.h"
#include "render/CellGrid.h"
#include "render/CircleOfTransparency.h"
#include "render/ColourTables.h"
#include "render/MobileDrawing.h"
#include "render/Projection.h"
#include "render/ShadeRuns.h"
#include "render/SpanRoutines.h"
#include "render/WorldObject.h"
#include "world/Item.h"
#include "world/Mobile.h"
#include "world/StaticObject.h"
#include "world/TileData.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{

// The global level stops one short of kMaxLevel, the darkest level a pixel can have.
constexpr int32_t kMaxGlobalLevel = 30;
constexpr int32_t kMaxLevel = 31;
// Valid light numbers are 0 to 99. This one lies just past them, so FindLightShape answers it with
// an empty shape and the object gives no light.
constexpr int32_t kNoLight = 100;
// Worn and held lights count on these first layers.
constexpr size_t kWornLightLayers = 26;
// Level maps have this fixed row length even for a block cut short at the rectangle's right edge,
// so a map index is row x 64 + column.
constexpr int32_t kBlockWidth = 64;
constexpr int32_t kBlockHeight = 48;
constexpr size_t kIndexEntryBytes = 12;
constexpr uint32_t kLightSourceFlag = 0x800000;
constexpr uint32_t kLightFromQualityFlag = 0x10;
constexpr uint32_t kSeeThroughFlag = 0x4;
// Night past this global level is deeper with "DarkNights".
constexpr int32_t kDarkNightsFrom = 12;
constexpr int32_t kDarkNightLevel = 24;

int32_t g_globalLevel = 0;
int32_t g_personalLevel = 0;
std::vector<uint8_t> g_index;
std::vector<uint8_t> g_shapes;
// One bit per light number, set once its bad entry has been logged, since shapes are looked up
// again on each pass.
std::bitset<kNoLight> g_reported;

// These two ranges give light even without the tile flag. They are the same ranges that
// GetLightColour answers with 1 in its last group, and the coloured pass gives them light number
// 2.
bool IsListedLightGraphic(uint16_t graphic)
{
    return (graphic >= 15874 && graphic <= 15883) || (graphic >= 14612 && graphic <= 14633);
}

// An empty file counts as a failure like a missing one, and out is cleared first, so old bytes
// never survive a failed read.
bool ReadWhole(const char* name, std::vector<uint8_t>& out)
{
    out.clear();
    FILE* const file = FileManager::Open(name, "rb");
    if (file == nullptr)
        return false;
    uint8_t buffer[4096];
    for (size_t n = 0; (n = FileManager::Read(buffer, 1, sizeof buffer, file)) > 0;)
        out.insert(out.end(), buffer, buffer + n);
    FileManager::Close(file);
    return !out.empty();
}

// The object is the item that gives the light, from which the coloured pass takes the colour. The
// rectangle comes from its owner, which for a worn light is the mobile.
struct Light
{
    const CWorldObject* object;
    Rectangle rect;
    LightShape shape;
};

// The light's centre in view pixels: a mobile's anchor (with its step, or the player's global step), any
// other owner's tile.
void LightCentre(const CWorldObject& owner, int32_t& x, int32_t& y)
{
    if (owner.IsMobile())
    {
        const MobileAnchor anchor = GetMobileAnchor(static_cast<const CMobile&>(owner));
        x = anchor.x - GetViewScrollX();
        y = anchor.y - GetViewScrollY();
        return;
    }
    x = owner.GetDiagonalKey() * kTileHalf - GetViewScrollX();
    // Height is taken off, so a higher owner has its light further up the view.
    y = owner.GetDepthKey() * kTileHalf - kAltitudeStep * owner.GetZ() + 43 - GetViewScrollY();
}

// The light's rectangle in view pixels: the shape centred over its owner.
Rectangle LightRect(const CWorldObject& owner, const LightShape& shape)
{
    int32_t x = 0;
    int32_t y = 0;
    LightCentre(owner, x, y);
    Rectangle r;
    // A 100 x 80 shape centred at (400, 300) covers 350 to 450 across and 238 to 318 down, as 300
    // - 40 - 22 = 238. Right and bottom are derived from left and top, so an odd size loses no
    // pixel to the halving.
    r.left = x - shape.width / 2;
    r.top = y - shape.height / 2 - 22;
    r.right = r.left + shape.width;
    r.bottom = r.top + shape.height;
    return r;
}

// The light-giving items of a mobile's first 26 layers.
template <typename Visit> void ForEachWornLight(const CMobile& mobile, Visit visit)
{
    for (size_t layer = 0; layer < kWornLightLayers; ++layer)
        if (const CItem* const item = mobile.GetLayers()[layer]; item != nullptr && IsLightSource(*item))
            visit(*item);
}

// A light whose south-east neighbour holds something higher than it is shut in.
bool IsOccluded(const CWorldObject& owner)
{
    const int32_t x = owner.GetX() + 1;
    const int32_t y = owner.GetY() + 1;
    // The objects' own coordinates are compared, so anything else in the list is passed over. For
    // an owner at height 0 a neighbour at 5 blocks the light and one at 4 does not. Land blocks
    // whatever its flags; other objects block when they lack the see-through flag.
    for (const CWorldObject* o = GetCellHead(x, y); o != nullptr; o = o->GetNext())
        if (o->GetX() == x && o->GetY() == y && o->GetZ() > owner.GetZ() + 4 && !o->IsMobile() &&
            !o->IsSlice() && !o->IsHidden() && (o->IsLand() || (o->GetTileFlags() & kSeeThroughFlag) == 0))
            return true;
    return false;
}

std::vector<Light> CollectLights(bool coloured)
{
    std::vector<Light> lights;
    // A light of a member whose position and visibility are its owner's (the member itself, or the mobile
    // that wears or holds it).
    const auto add = [&](const CStaticObject& member, const CWorldObject& owner, bool worn)
    {
        // The number falls back to GetLightNumber in the plain pass, so a listed graphic can have
        // different shapes in the two passes.
        const int32_t number =
            coloured && IsListedLightGraphic(member.GetGraphic()) ? 2 : GetLightNumber(member, worn);
        const LightShape shape = GetLightShape(number);
        // An empty shape, whether from a missing entry or kNoLight, is dropped here, so later
        // steps see lights with a width above 0.
        if (shape.width > 0)
            lights.push_back({&member, LightRect(owner, shape), shape});
    };
    for (int32_t cell = 0; cell < kGridCells; ++cell)
        for (const CWorldObject* o = CellHead(cell); o != nullptr; o = o->GetNext())
        {
            if (!o->IsStaticKind() || o->IsSlice() || o->IsHidden())
                continue;
            if (o->IsMobile())
            {
                const auto& mobile = static_cast<const CMobile&>(*o);
                // The test depends on where the mobile stands and not on the item, so it is made
                // at most once per mobile, and not at all for one without lights.
                bool occluded = false;
                bool tested = false;
                ForEachWornLight(mobile,
                                 [&](const CItem& item)
                                 {
                                     if (!tested)
                                         occluded = IsOccluded(mobile);
                                     tested = true;
                                     if (!occluded)
                                         add(item, mobile, true);
                                 });
            }
            else if (const auto& item = static_cast<const CStaticObject&>(*o);
                     IsLightSource(item) && !IsOccluded(item))
                add(item, item, false);
        }
    return lights;
}

// The shape bytes of a light under row y of a rectangle inside the light's.
const int8_t* ShapeRow(const Light& light, const Rectangle& over, int32_t y)
{
    // Over must lie inside both the light's rectangle and the block. For a light 100 wide at (350,
    // 238), pixel (360, 240) is byte 2 x 100 + 10 = 210.
    return reinterpret_cast<const int8_t*>(light.shape.bytes.data()) +
           (y - light.rect.top) * light.shape.width + (over.left - light.rect.left);
}

// Lowers a row of levels by a light's amounts, each held to 0..31.
void LowerRow(int8_t* levels, const int8_t* amounts, int32_t count)
{
    // Shape bytes are signed. Level 20 less 25 is held at 0, while an amount of -15 darkens and is
    // held at 31 instead of 35. Since each light is clamped in turn, the order of the lights can
    // matter.
    for (int32_t i = 0; i < count; ++i)
        levels[i] = static_cast<int8_t>(std::clamp(levels[i] - amounts[i], 0, kMaxLevel));
}

// The same with the amounts looked up per shape byte.
void LowerRowByTable(int8_t* levels, const int8_t* bytes, const std::array<int8_t, 256>& amounts,
                     int32_t count)
{
    // The byte goes through uint8_t before it serves as an index; a negative one would otherwise
    // read before the table.
    for (int32_t i = 0; i < count; ++i)
        levels[i] = static_cast<int8_t>(
            std::clamp(levels[i] - amounts[static_cast<uint8_t>(bytes[i])], 0, kMaxLevel));
}

[[nodiscard]] bool IsLit(const Rectangle& block, const std::vector<Light>& lights)
{
    // Rectangles alone decide, not shape bytes. ShadeUnlitBlocks and the passes ask the same
    // question, so each block is shaded by one of the two and not darkened twice.
    return std::any_of(lights.begin(), lights.end(),
                       [&](const Light& light) { return !IntersectRect(block, light.rect).IsEmpty(); });
}

// The block of a band (the rectangle's rows top .. top + 48) that starts at left.
[[nodiscard]] Rectangle BlockAt(const Rectangle& rectangle, int32_t left, int32_t top)
{
    // A rectangle 100 wide from 0 gives the blocks 0 to 64 and 64 to 100.
    return {left, top, std::min(left + kBlockWidth, rectangle.right),
            std::min(top + kBlockHeight, rectangle.bottom)};
}

// The blocks of a band that no light reaches keep the one starting level: they are shaded row by row across
// the band, neighbours together, so the pixels are taken in memory order.
void ShadeUnlitBlocks(const Rectangle& rectangle, int32_t top, const std::vector<Light>& lights,
                      const CDrawTarget& target, int32_t level, bool use565)
{
    // Level 0 changes no colour, so there is work left only when the pixels still have to become
    // 5-6-5.
    if (level == 0 && !use565)
        return;
    std::vector<std::pair<int32_t, int32_t>> runs; // [left, right) of neighbouring unlit blocks
    for (int32_t left = rectangle.left; left < rectangle.right; left += kBlockWidth)
    {
        const Rectangle block = BlockAt(rectangle, left, top);
        if (IsLit(block, lights))
            continue;
        // Two unlit neighbours 0 to 64 and 64 to 128 become one run of 128 pixels, so a band
        // without lights is shaded in whole rows.
        if (!runs.empty() && runs.back().second == block.left)
            runs.back().second = block.right;
        else
            runs.emplace_back(block.left, block.right);
    }
    const int32_t bottom = std::min(top + kBlockHeight, rectangle.bottom);
    for (int32_t y = top; y < bottom; ++y)
        for (const auto& [left, right] : runs)
        {
            int32_t count = right - left;
            int32_t skip = 0;
            // The run may be cut to the target's memory. One level serves the whole run, so skip
            // needs no further use here, unlike in ShadeLitBlock.
            if (uint16_t* const row = target.Run(left, y, count, skip); row != nullptr)
                ShadeRunByLevel(row, count, level, use565);
        }
}

// Shades every row of a lit block by its map through shadeRow(row, offset of the row's first pixel in the
// map, count).
template <typename ShadeRow>
void ShadeLitBlock(const Rectangle& block, const CDrawTarget& target, ShadeRow shadeRow)
{
    for (int32_t y = block.top; y < block.bottom; ++y)
    {
        int32_t count = block.Width();
        int32_t skip = 0;
        // The skip moves the map index along with the pixels, so that the levels stay under the
        // pixels they belong to when the left side is cut.
        if (uint16_t* const row = target.Run(block.left, y, count, skip); row != nullptr)
            shadeRow(row, (y - block.top) * kBlockWidth + skip, count);
    }
}

using BlockLevels = std::array<int8_t, kBlockWidth * kBlockHeight>;

// Lights a block by one level per pixel, each light lowering it by its shape bytes themselves: the
// one-channel pass, and the coloured pass where only white lights reach the block (its three channels would
// come out the same).
void LightBlockByOneLevel(const Rectangle& block, const std::vector<Light>& lights, int32_t initial,
                          const CDrawTarget& target, bool use565, BlockLevels& levels)
{
    // The map is reused from block to block, so it is refilled completely before any light lowers
    // it.
    levels.fill(static_cast<int8_t>(initial));
    for (const Light& light : lights)
    {
        const Rectangle over = IntersectRect(block, light.rect);
        if (over.IsEmpty())
            continue;
        // In a block at (128, 96), a light that starts at (150, 100) has its first level at index
        // 4 x 64 + 22 = 278.
        for (int32_t y = over.top; y < over.bottom; ++y)
            LowerRow(levels.data() + (y - block.top) * kBlockWidth + (over.left - block.left),
                     ShapeRow(light, over, y), over.Width());
    }
    ShadeLitBlock(block, target,
                  [&](uint16_t* row, int32_t at, int32_t count)
                  { ShadeRunByLevels(row, levels.data() + at, count, use565); });
}

} // namespace

void SetGlobalLightLevel(int32_t level)
{
    // The level is held to 0..30, so a caller may pass any number. Nothing is redrawn from here.
    g_globalLevel = std::clamp(level, 0, kMaxGlobalLevel);
}
int32_t GetGlobalLightLevel()
{
    return g_globalLevel;
}
void SetPersonalLightLevel(int32_t level)
{
    g_personalLevel = std::clamp(level, 0, kMaxLevel);
}
int32_t GetPersonalLightLevel()
{
    return g_personalLevel;
}

bool LoadLightShapes()
{
    // Both files are read before either is judged, and if one fails both are dropped, so an index
    // is never used without its shapes. An empty index is then passed over quietly by
    // FindLightShape, this log line being the one notice.
    const bool index = ReadWhole("lightidx.mul", g_index);
    const bool shapes = ReadWhole("light.mul", g_shapes);
    if (!index || !shapes)
    {
        LogError("\"lightidx.mul\" or \"light.mul\" is missing or empty; light sources give no light");
        FreeLightShapes();
        return false;
    }
    // New data deserves new messages, so numbers logged for the earlier files can be logged again.
    g_reported.reset();
    return true;
}

// Shapes handed out earlier point into g_shapes and must not be used after this.
void FreeLightShapes()
{
    g_index.clear();
    g_shapes.clear();
}

void SetLightShapesForTests(std::span<const uint8_t> index, std::span<const uint8_t> shapes)
{
    g_index.assign(index.begin(), index.end());
    g_shapes.assign(shapes.begin(), shapes.end());
    g_reported.reset();
}

namespace
{

// The shape of a light number; a bad entry is logged once when drawing (report), quietly passed over when
// only its rectangle is wanted.
LightShape FindLightShape(int32_t number, bool reportBadEntries)
{
    // This test also keeps the number within the bitset's 100 bits.
    if (number < 0 || number >= kNoLight)
        return {};
    const size_t at = static_cast<size_t>(number) * kIndexEntryBytes;
    const auto report = [number, reportBadEntries](const char* why)
    {
        if (reportBadEntries && !g_reported.test(static_cast<size_t>(number)))
        {
            LogError("light %d %s; it gives no light", number, why);
            g_reported.set(static_cast<size_t>(number));
        }
        return LightShape{};
    };
    if (at + kIndexEntryBytes > g_index.size())
        return g_index.empty() ? LightShape{} : report("lies past the end of \"lightidx.mul\"");
    const uint8_t* const e = g_index.data() + at;
    // The top byte is widened to unsigned before the shift, since a set high bit would not fit a
    // signed int. The result can still come out negative, which the test below treats as an entry
    // without a light.
    const auto offset =
        static_cast<int32_t>(e[0] | e[1] << 8 | e[2] << 16 | static_cast<uint32_t>(e[3]) << 24);
    const auto length =
        static_cast<int32_t>(e[4] | e[5] << 8 | e[6] << 16 | static_cast<uint32_t>(e[7]) << 24);
    const int32_t width = e[8] | e[9] << 8;
    const int32_t height = e[10] | e[11] << 8;
    // An entry without data is normal and returns quietly; the reports are kept for entries that
    // claim data they do not have.
    if (offset < 0 || length <= 0)
        return {};
    // Two 16-bit sizes can multiply to more than an int holds, hence the 64-bit product. Once it
    // is known to be at most length, the plain product below cannot overflow. A length larger than
    // width x height is accepted and the rest ignored.
    if (static_cast<int64_t>(width) * height > length ||
        static_cast<size_t>(offset) + size_t(length) > g_shapes.size())
        return report("does not fit \"light.mul\"");
    return {width, height,
            std::span<const uint8_t>(g_shapes).subspan(static_cast<size_t>(offset),
                                                       static_cast<size_t>(width * height))};
}

} // namespace

LightShape GetLightShape(int32_t number)
{
    return FindLightShape(number, true);
}

// The starting level of the plain pass: the global level less the personal one, held to 0..31. A
// dead player sees without darkness whatever the levels are.
int32_t GetInitialDarkness()
{
    if (g_playerMobile != nullptr && g_playerMobile->IsDead())
        return 0;
    const int32_t d = g_globalLevel - g_personalLevel;
    int32_t level = d;
    if (GetToggleOption(u"DarkNights") != 0 && g_globalLevel > kDarkNightsFrom)
    {
        // The shift drops the half: a difference of 5 gives 5 x 2 = 10, and 6 gives 6 x 3 = 18,
        // which is over 16 and becomes 24. At global level 12 or below the plain difference stays.
        const int32_t p = d * (d >> 1);
        level = p > 16 ? kDarkNightLevel : p;
    }
    return std::clamp(level, 0, kMaxLevel);
}

int32_t GetLightNumber(const CWorldObject& object, bool worn)
{
    if (!object.IsStaticKind())
        return kNoLight;
    const auto& item = static_cast<const CStaticObject&>(object);
    const StaticTileData* const tile = GetStaticTileData(item.GetGraphic());
    // The quality flag is asked first and wins for worn and placed items alike. Otherwise a worn
    // item takes its number from the tile data, and a placed one from its own light index.
    if (tile != nullptr && (tile->flags & kLightFromQualityFlag) != 0)
        return tile->quality;
    if (worn)
        return tile != nullptr ? tile->light : kNoLight;
    return item.GetLightIndex();
}

bool IsLightSource(const CStaticObject& member)
{
    // This says that an object may give light, not that it has a shape: an item that passes can
    // still end up with an empty one and be dropped by CollectLights.
    return (member.GetTileFlags() & kLightSourceFlag) != 0 || IsListedLightGraphic(member.GetGraphic());
}

// Marks the light's area for redrawing where its owner stands now. A light that moves or goes out
// therefore needs a call while the old position still holds. Bad entries are not logged from here.
void InvalidateLightRect(const CWorldObject& member, const CWorldObject& owner, bool worn)
{
    const LightShape shape = FindLightShape(GetLightNumber(member, worn), false);
    if (shape.width > 0)
        InvalidateScreenRect(LightRect(owner, shape));
}

void CMobile::InvalidateLights() const
{
    // A mobile outside the grid is not met by CollectLights, so it has no lit area to redraw.
    if (!IsInGrid())
        return;
    ForEachWornLight(*this, [this](const CItem& item) { InvalidateLightRect(item, *this, true); });
    if (IsPlayer() && IsCircleTransOn())
        InvalidateScreenRect(GetCircleTrans().bounds);
}

void ApplyLighting(const Rectangle& rectangle, const CDrawTarget& target)
{
    if (rectangle.right <= rectangle.left || rectangle.bottom <= rectangle.top)
        return;
    const int32_t initial = GetInitialDarkness();
    const bool use565 = IsUse565();
    if (initial == 0 && !use565)
        return; // lights only take darkness away, and 5-5-5 stays as it is
    // At level 0 no light could lower anything, so the grid is not searched. The empty list makes
    // each block unlit, and the pass then just converts the pixels.
    const std::vector<Light> lights = initial > 0 ? CollectLights(false) : std::vector<Light>{};
    // One map serves all blocks; LightBlockByOneLevel refills it each time.
    BlockLevels levels{};
    for (int32_t top = rectangle.top; top < rectangle.bottom; top += kBlockHeight)
    {
        ShadeUnlitBlocks(rectangle, top, lights, target, initial, use565);
        for (int32_t left = rectangle.left; left < rectangle.right; left += kBlockWidth)
            if (const Rectangle block = BlockAt(rectangle, left, top); IsLit(block, lights))
                LightBlockByOneLevel(block, lights, initial, target, use565, levels);
    }
}

namespace
{

// The four curves are indexed by a shape byte held to 0..31. They start at 0 and do not exceed 31,
// so a byte of 0 or below lowers nothing through them.
constexpr std::array<uint8_t, 32> kCurveA = {0,  1,  2,  4,  6,  8,  11, 14, 17, 20, 23, 26, 29, 30, 31, 31,
                                             31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31};
constexpr std::array<uint8_t, 32> kCurveB = {0, 0, 0, 0, 0, 0,  0,  0,  1,  1,  2,  2,  3,  3,  4,  4,
                                             5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 17, 19, 21, 23, 25, 27};
constexpr std::array<uint8_t, 32> kCurveC = {0, 0, 0, 0, 0, 0, 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
                                             1, 2, 3, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28};
constexpr std::array<uint8_t, 32> kCurveD = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                             0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};

bool InRange(uint16_t g, uint16_t lo, uint16_t hi)
{
    return g >= lo && g <= hi;
}

} // namespace

// The coloured pass has its own rule for dark nights. The threshold 12 itself counts here, and the
// difference must reach it as well: global 12 with personal 0 gives 30, with personal 1 it gives
// the plain 11.
int32_t GetInitialColoredDarkness()
{
    if (g_playerMobile != nullptr && g_playerMobile->IsDead())
        return 0;
    const int32_t d = g_globalLevel - g_personalLevel;
    if (GetToggleOption(u"DarkNights") != 0 && g_globalLevel >= kDarkNightsFrom && d >= kDarkNightsFrom)
        return 30;
    return std::clamp(d, 0, kMaxLevel);
}

// 666 stands for no colour of its own: ColourAmounts has no case for it, so such a light lowers
// all three channels alike. Within an else-if chain the first match wins, while a later group
// overrides an earlier one. No graphic is matched by two groups now, so an added range that
// overlaps one would make their order matter.
int32_t GetLightColour(uint16_t g)
{
    int32_t colour = 666;
    if (g == 4012)
        colour = 30;
    else if (g == 4017)
        colour = 60;
    else if (g == 5703)
        colour = 61;
    else if (g == 6587 || g == 7979)
        colour = 40;
    // The gaps between ranges count: 6570 is in neither neighbouring range and keeps 666.
    if (InRange(g, 2555, 2580))
        colour = 30;
    else if (InRange(g, 2581, 2601) || InRange(g, 2842, 2856))
        colour = 666;
    else if (InRange(g, 3553, 3562))
        colour = 31;
    else if (InRange(g, 6217, 6224) || InRange(g, 6227, 6234))
        colour = 61;
    else if (InRange(g, 6522, 6569) || InRange(g, 6571, 6582))
        colour = 60;
    else if (InRange(g, 7885, 7890))
        colour = 1;
    if (g == 8148 || g == 3948)
        colour = 2;
    if (InRange(g, 3629, 3632))
        colour = 62;
    else if (InRange(g, 3633, 3635))
        colour = 40;
    else if (InRange(g, 3676, 3690))
        colour = 6;
    else if (InRange(g, 4846, 4941) || InRange(g, 12394, 12955) || InRange(g, 13371, 13420) ||
             InRange(g, 13639, 13644))
        colour = 31;
    else if (InRange(g, 14612, 14633))
        colour = 1;
    else if (InRange(g, 14662, 14692) || InRange(g, 14695, 14714))
        colour = 6;
    else if (InRange(g, 14732, 14751))
        colour = 31;
    else if (InRange(g, 15874, 15883))
        colour = 1;
    else if (InRange(g, 15911, 15930))
        colour = 31;
    return colour;
}

namespace
{

// The amounts by which a light's colour lowers the red, green and blue levels where its shape byte is s.
void ColourAmounts(int32_t colour, int32_t s, int32_t (&amounts)[3])
{
    // The curves are read at the held value, but s itself stays signed. A negative byte therefore
    // still darkens in the channels that use s or s >> 1, and does nothing in those that use a
    // curve.
    const auto at = static_cast<size_t>(std::clamp(s, 0, kMaxLevel));
    const int32_t a = kCurveA[at];
    const int32_t b = kCurveB[at];
    const int32_t c = kCurveC[at];
    const int32_t d = kCurveD[at];
    int32_t red = s;
    int32_t green = s;
    int32_t blue = s;
    switch (colour)
    {
    case 1:
        red = 0;
        green = c;
        blue = 0;
        break;
    case 2:
        red = s >> 1;
        green = s >> 1;
        blue = s;
        break;
    case 6:
        red = d;
        green = 0;
        blue = c;
        break;
    // A shape byte of 20 gives a = 31, so red is lowered by 31, green by 15 and blue by 0: blue
    // stays as dark as it was and the light looks orange.
    case 30:
        red = a;
        green = a >> 1;
        blue = 0;
        break;
    case 31:
        red = c;
        green = c >> 1;
        blue = 0;
        break;
    case 40:
        red = s;
        green = 0;
        blue = 0;
        break;
    case 60:
        red = c;
        green = c;
        blue = 0;
        break;
    case 61:
        red = b;
        green = b;
        blue = 0;
        break;
    case 62:
        red = b;
        green = b;
        blue = b;
        break;
    // Any colour without a case keeps the byte for all three channels, which is what GetColourRule
    // recognises as white.
    default:
        break;
    }
    amounts[0] = red;
    amounts[1] = green;
    amounts[2] = blue;
}

// A colour's amounts per shape byte and channel, and whether it is white (every channel lowered by the byte
// itself).
struct ColourRule
{
    int32_t colour = 0;
    bool white = true;
    std::array<std::array<int8_t, 256>, 3> amounts{};
};

// The rule of a colour, worked out the first time it is asked for: a rule never changes.
const ColourRule& GetColourRule(int32_t colour)
{
    // Callers keep references to rules while others are added. The list moves its pointers when it
    // grows, but not the rules they point to.
    static std::vector<std::unique_ptr<ColourRule>> rules; // a rule stays where it is as the list grows
    for (const auto& rule : rules)
        if (rule->colour == colour)
            return *rule;
    auto rule = std::make_unique<ColourRule>();
    rule->colour = colour;
    for (int32_t byte = 0; byte < 256; ++byte)
    {
        // The table is indexed by the raw byte, but the amounts are worked out from its signed
        // value: index 255 holds the amounts for -1. LowerRowByTable looks up by the same raw
        // byte.
        const auto s = static_cast<int8_t>(byte);
        int32_t three[3];
        ColourAmounts(colour, s, three);
        for (size_t c = 0; c < 3; ++c)
        {
            rule->amounts[c][static_cast<size_t>(byte)] = static_cast<int8_t>(three[c]);
            // White is found by trying all 256 bytes, not by a list of colours, so it remains true
            // to ColourAmounts if a case there is changed.
            rule->white = rule->white && three[c] == s;
        }
    }
    rules.push_back(std::move(rule));
    return *rules.back();
}

} // namespace

// Does for one pixel what the coloured pass does by table, with the same amounts and the same
// limits, so the two agree.
void LowerByColour(int32_t colour, int32_t s, int32_t (&levels)[3])
{
    int32_t amounts[3];
    ColourAmounts(colour, s, amounts);
    for (int c = 0; c < 3; ++c)
        levels[c] = std::clamp(levels[c] - amounts[c], 0, kMaxLevel);
}

void ApplyColoredLighting(const Rectangle& rectangle, const CDrawTarget& target)
{
    if (rectangle.right <= rectangle.left || rectangle.bottom <= rectangle.top)
        return;
    const int32_t initial = GetInitialColoredDarkness();
    const bool use565 = IsUse565();
    if (initial == 0 && !use565)
        return;
    const std::vector<Light> lights = initial > 0 ? CollectLights(true) : std::vector<Light>{};
    // Runs parallel to lights: rules[l] belongs to lights[l]. Looking the rules up once here
    // spares a search for each block.
    std::vector<const ColourRule*> rules(lights.size());
    for (size_t l = 0; l < lights.size(); ++l)
        rules[l] =
            &GetColourRule(GetLightColour(static_cast<const CStaticObject*>(lights[l].object)->GetGraphic()));
    std::array<BlockLevels, 3> levels{};
    for (int32_t top = rectangle.top; top < rectangle.bottom; top += kBlockHeight)
    {
        ShadeUnlitBlocks(rectangle, top, lights, target, initial, use565);
        for (int32_t left = rectangle.left; left < rectangle.right; left += kBlockWidth)
        {
            const Rectangle block = BlockAt(rectangle, left, top);
            if (!IsLit(block, lights))
                continue;
            bool onlyWhite = true;
            // A coloured light stops the short way only if it reaches this block. Elsewhere the
            // three maps would be equal, so one is enough.
            for (size_t l = 0; l < lights.size(); ++l)
                onlyWhite = onlyWhite && (rules[l]->white || IntersectRect(block, lights[l].rect).IsEmpty());
            if (onlyWhite)
            {
                // The first channel's map serves as the single one. That is harmless, as all three
                // are filled again before a coloured block uses them.
                LightBlockByOneLevel(block, lights, initial, target, use565, levels[0]);
                continue;
            }
            for (auto& channel : levels)
                channel.fill(static_cast<int8_t>(initial));
            for (size_t l = 0; l < lights.size(); ++l)
            {
                const Light& light = lights[l];
                const Rectangle over = IntersectRect(block, light.rect);
                if (over.IsEmpty())
                    continue;
                for (int32_t y = over.top; y < over.bottom; ++y)
                {
                    // The same index holds for the three channel maps, which share one layout. The
                    // shape row is likewise read once per channel.
                    const int32_t at = (y - block.top) * kBlockWidth + (over.left - block.left);
                    const int8_t* const bytes = ShapeRow(light, over, y);
                    // A white light in a mixed block still has to lower all three maps; it takes
                    // its bytes directly and needs no table.
                    for (size_t c = 0; c < 3; ++c)
                        if (rules[l]->white)
                            LowerRow(levels[c].data() + at, bytes, over.Width());
                        else
                            LowerRowByTable(levels[c].data() + at, bytes, rules[l]->amounts[c], over.Width());
                }
            }
            ShadeLitBlock(block, target,
                          [&](uint16_t* row, int32_t at, int32_t count)
                          {
                              ShadeRunByChannelLevels(row, levels[0].data() + at, levels[1].data() + at,
                                                      levels[2].data() + at, count, use565);
                          });
        }
    }
}
