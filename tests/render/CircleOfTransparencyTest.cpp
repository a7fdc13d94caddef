// The circle of transparency: its settings, the blend by squared distance, and the pixels of art drawn
// through it at its centre, inside, at its rim and past it.
#include "render/CircleOfTransparency.h"

#include "render/BackBuffer.h"
#include "render/DrawTarget.h"
#include "render/ImageFormats.h"
#include "render/SpanRoutines.h"
#include "render/TestImages.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

class CircleOfTransparencyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_backBuffer.ResizeGameArea(640, 480);
        ResetCircleTrans();
    }
    void TearDown() override
    {
        ResetCircleTrans();
        SetDrawTarget(nullptr, 0, 0);
    }
};

TEST_F(CircleOfTransparencyTest, RadiusCentreAndDivision)
{
    EXPECT_EQ(GetCircleTrans().radius, 64);
    EXPECT_EQ(GetCircleTrans().centreX, 320);
    EXPECT_EQ(GetCircleTrans().centreY, 240);
    EXPECT_EQ(GetCircleTrans().shift, 12) << "4096 = 1 << 12";
    SetCircleTransRadius(60);
    EXPECT_EQ(GetCircleTrans().radiusSquared, 3600);
    EXPECT_EQ(GetCircleTrans().shift, 0) << "3600 is divided";
    SetCircleTransRadius(1);
    EXPECT_EQ(GetCircleTrans().radius, 2);
    SetCircleTransRadius(1000);
    EXPECT_EQ(GetCircleTrans().radius, 256);
    SetCircleTransCentre(5000, 5000);
    EXPECT_EQ(GetCircleTrans().centreX, 639);
    EXPECT_EQ(GetCircleTrans().centreY, 479);
    EXPECT_EQ(GetCircleTrans().bounds.left, 639 - 257);
    SetCircleTransCentre(-3, -3);
    EXPECT_EQ(GetCircleTrans().centreX, 0);
}

TEST_F(CircleOfTransparencyTest, BlendBySquaredDistance)
{
    SetCircleTransRadius(4); // 16: by a shift of 4
    const uint16_t s = 31 << 10 | 16 << 5 | 0;
    const uint16_t d = 0 << 10 | 0 << 5 | 31;
    EXPECT_EQ(BlendThroughCircle(s, d, 0), d) << "the centre shows what lies behind";
    EXPECT_EQ(BlendThroughCircle(s, d, 16), s) << "the rim is opaque";
    // q = 4: red 4 x 31 / 16 = 7, green 4 x 16 / 16 = 4, blue 12 x 31 / 16 = 23.
    EXPECT_EQ(BlendThroughCircle(s, d, 4), 7 << 10 | 4 << 5 | 23);
    SetCircleTransRadius(3); // 9: by division; q = 4: red 124 / 9 = 13, green 64 / 9 = 7, blue 155 / 9 = 17
    EXPECT_EQ(BlendThroughCircle(s, d, 4), 13 << 10 | 7 << 5 | 17);
}

TEST_F(CircleOfTransparencyTest, PixelsAtTheEdge)
{
    // A 12 x 1 art row of red over a blue buffer, the circle of radius 4 centred on column 5 of that row.
    constexpr uint16_t kRed = 31 << 10;
    constexpr uint16_t kBlue = 31;
    const std::vector<uint8_t> bytes =
        testimages::StaticArtBytes(12, {{testimages::ArtRun{0, std::vector<uint16_t>(12, kRed)}}});
    const testimages::ExactBuffer record(bytes);
    const std::optional<StaticArtImage> image = ReadStaticArt(record.Span());
    ASSERT_TRUE(image.has_value());
    std::vector<uint16_t> pixels(16 * 4, kBlue);
    SetDrawTarget(pixels.data(), 16, 4);
    SetCircleTransCentre(5, 2);
    SetCircleTransRadius(4);
    DrawArtThroughCircle(CopyRow, &*image, {0, 0, 16, 4}, 0, 2);
    const auto at = [&](int32_t x) { return pixels[static_cast<size_t>(2 * 16 + x)]; };
    EXPECT_EQ(at(5), kBlue) << "invisible at the centre";
    EXPECT_EQ(at(9), kRed) << "distance 4 = the radius: unchanged";
    EXPECT_EQ(at(10), kRed) << "outside";
    EXPECT_EQ(at(0), kRed);
    // Distance 2: q = 4, red 4 x 31 / 16 = 7, blue 12 x 31 / 16 = 23.
    EXPECT_EQ(at(3), 7 << 10 | 23);
    EXPECT_EQ(at(7), 7 << 10 | 23);
    EXPECT_EQ(pixels[static_cast<size_t>(1 * 16 + 5)], kBlue) << "rows outside the art are untouched";
}

} // namespace
