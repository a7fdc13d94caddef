#include "render/Lighting.h"

#include "app/FileManager.h"
#include "app/Log.h"
#include "app/OptionTables.h"
#include "render/CellGrid.h"
#include "render/ColourTables.h"
#include "render/Projection.h"
#include "render/SpanRoutines.h"
#include "render/WorldObject.h"
#include "world/Mobile.h"
#include "world/StaticObject.h"
#include "world/TileData.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdio>
#include <vector>

namespace
{

constexpr int32_t kMaxGlobalLevel = 30;
constexpr int32_t kMaxLevel = 31;
constexpr int32_t kNoLight = 100;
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
std::bitset<kNoLight> g_reported;

bool IsListedLightGraphic(uint16_t graphic)
{
    return (graphic >= 15874 && graphic <= 15883) || (graphic >= 14612 && graphic <= 14633);
}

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

struct Light
{
    const CWorldObject* object;
    Rectangle rect;
    LightShape shape;
};

// The light's rectangle in view pixels: the shape centred over the owner's tile.
Rectangle LightRect(const CWorldObject& owner, const LightShape& shape)
{
    const int32_t x = owner.GetDiagonalKey() * kTileHalf - GetViewScrollX();
    const int32_t y = owner.GetDepthKey() * kTileHalf - kAltitudeStep * owner.GetZ() + 43 - GetViewScrollY();
    Rectangle r;
    r.left = x - shape.width / 2;
    r.top = y - shape.height / 2 - 22;
    r.right = r.left + shape.width;
    r.bottom = r.top + shape.height;
    return r;
}

// A light whose south-east neighbour holds something higher than it is shut in.
bool IsOccluded(const CWorldObject& owner)
{
    const int32_t x = owner.GetX() + 1;
    const int32_t y = owner.GetY() + 1;
    for (const CWorldObject* o = GetCellHead(x, y); o != nullptr; o = o->GetNext())
        if (o->GetX() == x && o->GetY() == y && o->GetZ() > owner.GetZ() + 4 && !o->IsMobile() &&
            !o->IsSlice() && !o->IsHidden() && (o->IsLand() || (o->GetTileFlags() & kSeeThroughFlag) == 0))
            return true;
    return false;
}

std::vector<Light> CollectLights()
{
    std::vector<Light> lights;
    for (int32_t cell = 0; cell < kGridCells; ++cell)
        for (const CWorldObject* o = CellHead(cell); o != nullptr; o = o->GetNext())
        {
            if (!o->IsStaticKind() || o->IsMobile() || o->IsHidden())
                continue;
            const auto& item = static_cast<const CStaticObject&>(*o);
            if ((o->GetTileFlags() & kLightSourceFlag) == 0 && !IsListedLightGraphic(item.GetGraphic()))
                continue;
            if (IsOccluded(*o))
                continue;
            const LightShape shape = GetLightShape(GetLightNumber(*o));
            if (shape.width <= 0)
                continue;
            lights.push_back({o, LightRect(*o, shape), shape});
        }
    return lights;
}

} // namespace

void SetGlobalLightLevel(int32_t level)
{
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
    const bool index = ReadWhole("lightidx.mul", g_index);
    const bool shapes = ReadWhole("light.mul", g_shapes);
    if (!index || !shapes)
    {
        LogError("\"lightidx.mul\" or \"light.mul\" is missing or empty; light sources give no light");
        FreeLightShapes();
        return false;
    }
    g_reported.reset();
    return true;
}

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

LightShape GetLightShape(int32_t number)
{
    if (number < 0 || number >= kNoLight)
        return {};
    const size_t at = static_cast<size_t>(number) * kIndexEntryBytes;
    const auto report = [number](const char* why)
    {
        if (!g_reported.test(static_cast<size_t>(number)))
            LogError("light %d %s; it gives no light", number, why);
        g_reported.set(static_cast<size_t>(number));
        return LightShape{};
    };
    if (at + kIndexEntryBytes > g_index.size())
        return g_index.empty() ? LightShape{} : report("lies past the end of \"lightidx.mul\"");
    const uint8_t* const e = g_index.data() + at;
    const auto offset =
        static_cast<int32_t>(e[0] | e[1] << 8 | e[2] << 16 | static_cast<uint32_t>(e[3]) << 24);
    const auto length =
        static_cast<int32_t>(e[4] | e[5] << 8 | e[6] << 16 | static_cast<uint32_t>(e[7]) << 24);
    const int32_t width = e[8] | e[9] << 8;
    const int32_t height = e[10] | e[11] << 8;
    if (offset < 0 || length <= 0)
        return {};
    if (static_cast<int64_t>(width) * height > length ||
        static_cast<size_t>(offset) + size_t(length) > g_shapes.size())
        return report("does not fit \"light.mul\"");
    return {width, height,
            std::span<const uint8_t>(g_shapes).subspan(static_cast<size_t>(offset),
                                                       static_cast<size_t>(width * height))};
}

int32_t GetInitialDarkness()
{
    if (g_playerMobile != nullptr && g_playerMobile->IsDead())
        return 0;
    const int32_t d = g_globalLevel - g_personalLevel;
    int32_t level = d;
    if (GetToggleOption(u"DarkNights") != 0 && g_globalLevel > kDarkNightsFrom)
    {
        const int32_t p = d * (d >> 1);
        level = p > 16 ? kDarkNightLevel : p;
    }
    return std::clamp(level, 0, kMaxLevel);
}

int32_t GetLightNumber(const CWorldObject& object)
{
    if (!object.IsStaticKind())
        return kNoLight;
    const auto& item = static_cast<const CStaticObject&>(object);
    const StaticTileData* const tile = GetStaticTileData(item.GetGraphic());
    if (tile != nullptr && (tile->flags & kLightFromQualityFlag) != 0)
        return tile->quality;
    return item.GetLightIndex();
}

void ApplyLighting(const Rectangle& rectangle, const CDrawTarget& target)
{
    if (rectangle.right <= rectangle.left || rectangle.bottom <= rectangle.top)
        return;
    const int32_t initial = GetInitialDarkness();
    const bool use565 = IsUse565();
    if (initial == 0 && !use565)
        return; // lights only take darkness away, and 5-5-5 stays as it is
    const std::vector<Light> lights = initial > 0 ? CollectLights() : std::vector<Light>{};
    std::array<int8_t, kBlockWidth * kBlockHeight> levels{};
    for (int32_t top = rectangle.top; top < rectangle.bottom; top += kBlockHeight)
        for (int32_t left = rectangle.left; left < rectangle.right; left += kBlockWidth)
        {
            const Rectangle block{left, top, std::min(left + kBlockWidth, rectangle.right),
                                  std::min(top + kBlockHeight, rectangle.bottom)};
            const int32_t width = block.right - block.left;
            levels.fill(static_cast<int8_t>(initial));
            for (const Light& light : lights)
            {
                const Rectangle over = IntersectRect(block, light.rect);
                if (over.right <= over.left || over.bottom <= over.top)
                    continue;
                for (int32_t y = over.top; y < over.bottom; ++y)
                    for (int32_t x = over.left; x < over.right; ++x)
                    {
                        int8_t& level =
                            levels[static_cast<size_t>((y - block.top) * kBlockWidth + (x - block.left))];
                        const auto amount = static_cast<int8_t>(light.shape.bytes[static_cast<size_t>(
                            (y - light.rect.top) * light.shape.width + (x - light.rect.left))]);
                        level = static_cast<int8_t>(std::clamp(level - amount, 0, kMaxLevel));
                    }
            }
            for (int32_t y = block.top; y < block.bottom; ++y)
            {
                int32_t count = width;
                int32_t skip = 0;
                uint16_t* const row = target.Run(block.left, y, count, skip);
                if (row == nullptr)
                    continue;
                const int8_t* const rowLevels = levels.data() + (y - block.top) * kBlockWidth + skip;
                for (int32_t i = 0; i < count; ++i)
                {
                    const auto& shade = g_shadeTable[static_cast<size_t>(rowLevels[i])];
                    const uint16_t p = row[i];
                    const int32_t red = shade[(p >> 10) & 31];
                    const int32_t green = shade[(p >> 5) & 31];
                    const int32_t blue = shade[p & 31];
                    // With use565 this pass also turns the view into 5-6-5 (green's lowest bit 0).
                    row[i] = static_cast<uint16_t>(use565 ? red << 11 | green << 6 | blue
                                                          : red << 10 | green << 5 | blue);
                }
            }
        }
}
