// Light levels over a known scene: the darkness the view starts from, a light source's shape taking it
// away, and sources that give no light (shut in, or a number past the light files).
#include "render/Lighting.h"

#include "WorldModelFixture.h"
#include "app/OptionTables.h"
#include "render/DrawTarget.h"
#include "render/Projection.h"
#include "render/SpanRoutines.h"
#include "world/TileData.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr uint16_t kLamp = 0x300;
constexpr uint16_t kBlock = 0x301;
constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;
constexpr uint16_t kWhite = 0x7FFF;

class LightingTest : public WorldModelTest
{
protected:
    void SetUp() override
    {
        WorldModelTest::SetUp();
        m_source.staticTiles[kLamp] = StaticTileInfo{tileflag::kLightSource, 2, 1, 0};
        m_source.staticTiles[kBlock] = StaticTileInfo{0x40, 20, 1, 0};
        EnterWorld();
        CentreViewScrollOn(100, 100, 0);
        // Light 0: a 4 x 4 shape that takes away 10 levels.
        std::vector<uint8_t> index = {0, 0, 0, 0, 16, 0, 0, 0, 4, 0, 4, 0};
        SetLightShapesForTests(index, std::vector<uint8_t>(16, 10));
        m_pixels.assign(size_t{kWidth} * kHeight, kWhite);
    }
    void TearDown() override
    {
        SetGlobalLightLevel(0);
        SetPersonalLightLevel(0);
        SetToggleOption(u"DarkNights", 0);
        FreeLightShapes();
        WorldModelTest::TearDown();
    }
    void Light() { ApplyLighting({0, 0, kWidth, kHeight}, CDrawTarget(m_pixels.data(), kWidth, kHeight)); }
    [[nodiscard]] uint16_t At(int32_t x, int32_t y) const
    {
        return m_pixels[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)];
    }
    // The view pixel inside a lamp's shape: centre (diagonal x 22, depth x 22 - 4z + 43), the shape's top
    // 2 + 22 above it.
    static void ShapeCentre(const CWorldObject& lamp, int32_t& x, int32_t& y)
    {
        x = lamp.GetDiagonalKey() * kTileHalf - GetViewScrollX();
        y = lamp.GetDepthKey() * kTileHalf - 4 * lamp.GetZ() + 43 - GetViewScrollY() - 22;
    }
    CStaticObject* Lamp(uint8_t number, int32_t x = 100, int32_t y = 100)
    {
        CStaticObject* const lamp = NewStaticObject(kLamp);
        lamp->SetLightIndex(number);
        lamp->PlaceInWorld(x, y, 0);
        return lamp;
    }
    static uint16_t Grey(int32_t v) { return static_cast<uint16_t>(v << 10 | v << 5 | v); }

    std::vector<uint16_t> m_pixels;
};

TEST_F(LightingTest, TheDarknessTheViewStartsFrom)
{
    struct Case
    {
        int32_t global;
        int32_t personal;
        bool darkNights;
        int32_t level;
    };
    const Case cases[] = {
        {20, 10, false, 10}, // the difference
        {20, 0, true, 24},   // 20 x (20 >> 1) = 200 > 16
        {20, 10, true, 24},  // 10 x 5 = 50 > 16
        {13, 10, true, 3},   // 3 x 1 = 3
        {12, 0, true, 12},   // not above 12: the difference
        {5, 10, false, 0},   // held to 0
    };
    for (const Case& c : cases)
    {
        SetGlobalLightLevel(c.global);
        SetPersonalLightLevel(c.personal);
        SetToggleOption(u"DarkNights", c.darkNights ? 1 : 0);
        EXPECT_EQ(GetInitialDarkness(), c.level) << c.global << " " << c.personal << " " << c.darkNights;
    }
    g_playerMobile->SetDead(true);
    EXPECT_EQ(GetInitialDarkness(), 0) << "the dead see unshaded";
}

TEST_F(LightingTest, ALampTakesItsShapeOutOfTheDark)
{
    SetGlobalLightLevel(20);
    SetPersonalLightLevel(10);
    const CStaticObject* const lamp = Lamp(0);
    int32_t x = 0;
    int32_t y = 0;
    ShapeCentre(*lamp, x, y);
    Light();
    // Level 10 everywhere: 31 x 22 / 32 = 21; under the shape 10 - 10 = 0 leaves white.
    EXPECT_EQ(At(5, 5), Grey(21));
    EXPECT_EQ(At(x, y), kWhite);
    EXPECT_EQ(At(x - 2, y - 2), kWhite) << "the shape's top-left";
    EXPECT_EQ(At(x - 3, y), Grey(21)) << "left of the shape";
    EXPECT_EQ(At(x + 2, y), Grey(21)) << "right of the shape";
}

TEST_F(LightingTest, ShutInLightsAndNumbersPastTheFilesGiveNoLight)
{
    SetGlobalLightLevel(20);
    SetPersonalLightLevel(10);
    // Something 20 high on the south-east neighbour shuts the lamp in.
    const CStaticObject* const shut = Lamp(0);
    NewStaticObject(kBlock)->PlaceInWorld(101, 101, 10);
    // Light 5 lies past the one-entry index: unlit, with one log line for both lamps.
    const CStaticObject* const past = Lamp(5, 98, 99);
    const CStaticObject* const past2 = Lamp(5, 99, 98);
    testing::internal::CaptureStderr();
    Light();
    Light();
    const std::string log = testing::internal::GetCapturedStderr();
    int32_t x = 0;
    int32_t y = 0;
    for (const CStaticObject* lamp : {shut, past, past2})
    {
        ShapeCentre(*lamp, x, y);
        EXPECT_NE(At(x, y), kWhite);
    }
    size_t lines = 0;
    for (size_t at = log.find("light 5"); at != std::string::npos; at = log.find("light 5", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << log;
    EXPECT_EQ(GetLightShape(100).width, 0) << "100 and above is no light";
}

TEST_F(LightingTest, WornAndHeldLightsShineFromTheirWearer)
{
    // A torch: a light source whose tile-data light field is shape 0; its own light index (5) lies past
    // the one-entry index, so only the light field can light it. A candle's light field is 100: no light.
    constexpr uint16_t kTorch = 0x310;
    constexpr uint16_t kCandle = 0x311;
    m_source.staticTiles[kTorch] = StaticTileInfo{tileflag::kLightSource, 2, 1, 0};
    m_source.staticTiles[kCandle] = StaticTileInfo{tileflag::kLightSource, 2, 1, 0};
    const std::vector<StaticTileData> saved = g_staticTileData;
    g_staticTileData[kTorch].light = 0;
    g_staticTileData[kCandle].light = 100;
    SetGlobalLightLevel(20);
    SetPersonalLightLevel(10);
    auto* const carrier = static_cast<CMobile*>(UpdateObjectFromServer(Item(0x20, 400, 103, 100)));
    auto* const wearer = static_cast<CMobile*>(UpdateObjectFromServer(Item(0x21, 400, 100, 104)));
    ASSERT_TRUE(carrier != nullptr && wearer != nullptr);
    CItem* const torch = UpdateObjectFromServer(Item(0x40000001, kTorch, 102, 102));
    CItem* const candle = UpdateObjectFromServer(Item(0x40000002, kCandle, 102, 103));
    ASSERT_TRUE(torch != nullptr && candle != nullptr);
    torch->SetDirection(5);
    ASSERT_TRUE(torch->EquipOn(carrier, 2));
    ASSERT_TRUE(candle->EquipOn(wearer, 5));
    EXPECT_EQ(GetLightNumber(*torch, true), 0);
    EXPECT_EQ(GetLightNumber(*torch), 5) << "lying in the world it would use its own index";
    Light();
    // A mobile's light centre is its anchor: x = (x - y + K) x 22 + 1, y = (x + y) x 22 - 4 z + 20 (no
    // step under way); the 4 x 4 shape then covers x - 2 .. x + 1 and y - 24 .. y - 21.
    const auto centre = [](const CMobile& m, int32_t& x, int32_t& y)
    {
        x = m.GetDiagonalKey() * 22 + 1 - GetViewScrollX();
        y = (m.GetX() + m.GetY()) * 22 - 4 * m.GetZ() + 20 - GetViewScrollY();
    };
    int32_t x = 0;
    int32_t y = 0;
    centre(*carrier, x, y);
    EXPECT_EQ(At(x, y - 22), kWhite) << "the held torch lights around its carrier";
    EXPECT_EQ(At(x - 2, y - 24), kWhite) << "the shape's top-left";
    EXPECT_EQ(At(x - 3, y - 22), Grey(21)) << "left of the shape";
    centre(*wearer, x, y);
    EXPECT_EQ(At(x, y - 22), Grey(21)) << "light field 100 gives no light";

    // A wearer out of the grid takes its lights with it.
    carrier->RemoveFromGrid();
    m_pixels.assign(m_pixels.size(), kWhite);
    Light();
    centre(*carrier, x, y);
    EXPECT_EQ(At(x, y - 22), Grey(21));
    g_staticTileData = saved;
}

TEST_F(LightingTest, With565TheLightPassConvertsTheView)
{
    SetUse565(true);
    m_pixels.assign(m_pixels.size(), static_cast<uint16_t>(31 << 10 | 16 << 5 | 1));
    Light();
    EXPECT_EQ(At(5, 5), 31 << 11 | 16 << 6 | 1) << "unlit, only converted";
    SetGlobalLightLevel(20);
    SetPersonalLightLevel(10);
    m_pixels.assign(m_pixels.size(), kWhite);
    Light();
    EXPECT_EQ(At(5, 5), 21 << 11 | 21 << 6 | 21);
    SetUse565(false);
}

TEST_F(LightingTest, ColouredLightsLowerEachChannelByTheirRule)
{
    struct Case
    {
        uint16_t graphic;
        int32_t colour;
    };
    // Later rules override earlier ones: 3948 is 2, 3629 is 62 (fourth rule), 14612 is 1, others white.
    const Case colours[] = {{4012, 30}, {6587, 40}, {2560, 30}, {2590, 666},
                            {3948, 2},  {3629, 62}, {14612, 1}, {100, 666}};
    for (const Case& c : colours)
        EXPECT_EQ(GetLightColour(c.graphic), c.colour) << c.graphic;
    // s = 20: curve A 31, C 6 (16..20 give 1, 2, 3, 4, 6); colour 30 lowers red by A, green by A >> 1.
    int32_t levels[3] = {30, 30, 30};
    LowerByColour(30, 20, levels);
    EXPECT_EQ(levels[0], 0);
    EXPECT_EQ(levels[1], 15);
    EXPECT_EQ(levels[2], 30);
    int32_t green[3] = {30, 30, 30};
    LowerByColour(1, 20, green);
    EXPECT_EQ(green[1], 24) << "curve C at 20 is 6";

    // A red lamp (colour 40) at level 10: under its shape red keeps all of its 31, green and blue go to 21.
    constexpr uint16_t kRedLamp = 6587;
    m_source.staticTiles[kRedLamp] = StaticTileInfo{tileflag::kLightSource, 2, 1, 0};
    SetGlobalLightLevel(20);
    SetPersonalLightLevel(10);
    EXPECT_EQ(GetInitialColoredDarkness(), 10);
    CStaticObject* const lamp = NewStaticObject(kRedLamp);
    lamp->SetLightIndex(0);
    lamp->PlaceInWorld(100, 100, 0);
    ApplyColoredLighting({0, 0, kWidth, kHeight}, CDrawTarget(m_pixels.data(), kWidth, kHeight));
    int32_t x = 0;
    int32_t y = 0;
    ShapeCentre(*lamp, x, y);
    EXPECT_EQ(At(x, y), 31 << 10 | 21 << 5 | 21);
    EXPECT_EQ(At(5, 5), Grey(21));
    SetToggleOption(u"DarkNights", 1);
    SetPersonalLightLevel(0);
    EXPECT_EQ(GetInitialColoredDarkness(), 30) << "dark nights: 20 and 20 are 12 or more";
}

TEST_F(LightingTest, InTheColouredPassWhiteLightsLowerEveryChannelAlike)
{
    // 2590 is white and 6587 red (colour 40); at level 10 a white shape of 10 leaves white, a red one lifts
    // red alone: alone, side by side, and with the red lamp's shape over the white one's.
    constexpr uint16_t kWhiteLamp = 2590;
    constexpr uint16_t kRedLamp = 6587;
    m_source.staticTiles[kWhiteLamp] = StaticTileInfo{tileflag::kLightSource, 2, 1, 0};
    m_source.staticTiles[kRedLamp] = StaticTileInfo{tileflag::kLightSource, 2, 1, 0};
    SetGlobalLightLevel(20);
    SetPersonalLightLevel(10);
    const auto colouredPass = [&]
    {
        m_pixels.assign(m_pixels.size(), kWhite);
        ApplyColoredLighting({0, 0, kWidth, kHeight}, CDrawTarget(m_pixels.data(), kWidth, kHeight));
    };
    const auto place = [](uint16_t graphic, int32_t x, int32_t y)
    {
        CStaticObject* const lamp = NewStaticObject(graphic);
        lamp->SetLightIndex(0);
        lamp->PlaceInWorld(x, y, 0);
        return lamp;
    };
    const auto centre = [](const CWorldObject& lamp)
    {
        std::pair<int32_t, int32_t> at;
        ShapeCentre(lamp, at.first, at.second);
        return at;
    };
    CStaticObject* const white = place(kWhiteLamp, 100, 100);
    const auto [x, y] = centre(*white);
    colouredPass();
    EXPECT_EQ(At(x, y), kWhite);
    EXPECT_EQ(At(x - 3, y), Grey(21));
    const std::vector<uint16_t> alone = m_pixels;
    m_pixels.assign(m_pixels.size(), kWhite);
    Light();
    EXPECT_EQ(m_pixels, alone) << "the same as the one-channel pass";

    CStaticObject* const red = place(kRedLamp, 101, 100);
    const auto [rx, ry] = centre(*red);
    colouredPass();
    EXPECT_EQ(At(x, y), kWhite);
    EXPECT_EQ(At(rx, ry), 31 << 10 | 21 << 5 | 21);
    red->RemoveFromWorld();

    // On the white lamp's own place: the red shape takes 10 more from red only, which is already 0.
    CStaticObject* const over = place(kRedLamp, 100, 100);
    colouredPass();
    EXPECT_EQ(At(x, y), kWhite);
    EXPECT_EQ(At(x + 2, y), Grey(21)) << "right of both shapes";
    over->RemoveFromWorld();
    white->RemoveFromWorld();
}

} // namespace
