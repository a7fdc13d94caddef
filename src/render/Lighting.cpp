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

std::vector<Light> CollectLights(bool coloured)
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
            const int32_t number =
                coloured && IsListedLightGraphic(item.GetGraphic()) ? 2 : GetLightNumber(*o);
            const LightShape shape = GetLightShape(number);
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
    const std::vector<Light> lights = initial > 0 ? CollectLights(false) : std::vector<Light>{};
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

namespace
{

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

int32_t GetInitialColoredDarkness()
{
    if (g_playerMobile != nullptr && g_playerMobile->IsDead())
        return 0;
    const int32_t d = g_globalLevel - g_personalLevel;
    if (GetToggleOption(u"DarkNights") != 0 && g_globalLevel >= kDarkNightsFrom && d >= kDarkNightsFrom)
        return 30;
    return std::clamp(d, 0, kMaxLevel);
}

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

void LowerByColour(int32_t colour, int32_t s, int32_t (&levels)[3])
{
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
    default:
        break;
    }
    levels[0] = std::clamp(levels[0] - red, 0, kMaxLevel);
    levels[1] = std::clamp(levels[1] - green, 0, kMaxLevel);
    levels[2] = std::clamp(levels[2] - blue, 0, kMaxLevel);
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
    std::vector<int32_t> colours;
    for (const Light& light : lights)
        colours.push_back(GetLightColour(static_cast<const CStaticObject*>(light.object)->GetGraphic()));
    std::array<std::array<int8_t, 3>, kBlockWidth * kBlockHeight> levels{};
    for (int32_t top = rectangle.top; top < rectangle.bottom; top += kBlockHeight)
        for (int32_t left = rectangle.left; left < rectangle.right; left += kBlockWidth)
        {
            const Rectangle block{left, top, std::min(left + kBlockWidth, rectangle.right),
                                  std::min(top + kBlockHeight, rectangle.bottom)};
            const auto start = static_cast<int8_t>(initial);
            levels.fill({start, start, start});
            for (size_t l = 0; l < lights.size(); ++l)
            {
                const Light& light = lights[l];
                const Rectangle over = IntersectRect(block, light.rect);
                if (over.right <= over.left || over.bottom <= over.top)
                    continue;
                for (int32_t y = over.top; y < over.bottom; ++y)
                    for (int32_t x = over.left; x < over.right; ++x)
                    {
                        auto& level =
                            levels[static_cast<size_t>((y - block.top) * kBlockWidth + (x - block.left))];
                        const auto amount = static_cast<int8_t>(light.shape.bytes[static_cast<size_t>(
                            (y - light.rect.top) * light.shape.width + (x - light.rect.left))]);
                        int32_t three[3] = {level[0], level[1], level[2]};
                        LowerByColour(colours[l], amount, three);
                        level = {static_cast<int8_t>(three[0]), static_cast<int8_t>(three[1]),
                                 static_cast<int8_t>(three[2])};
                    }
            }
            const int32_t width = block.right - block.left;
            for (int32_t y = block.top; y < block.bottom; ++y)
            {
                int32_t count = width;
                int32_t skip = 0;
                uint16_t* const row = target.Run(block.left, y, count, skip);
                if (row == nullptr)
                    continue;
                const auto* const rowLevels = levels.data() + (y - block.top) * kBlockWidth + skip;
                for (int32_t i = 0; i < count; ++i)
                {
                    const uint16_t p = row[i];
                    const int32_t red = g_shadeTable[static_cast<size_t>(rowLevels[i][0])][(p >> 10) & 31];
                    const int32_t green = g_shadeTable[static_cast<size_t>(rowLevels[i][1])][(p >> 5) & 31];
                    const int32_t blue = g_shadeTable[static_cast<size_t>(rowLevels[i][2])][p & 31];
                    row[i] = static_cast<uint16_t>(use565 ? red << 11 | green << 6 | blue
                                                          : red << 10 | green << 5 | blue);
                }
            }
        }
}
