// The textured triangle fill of sloped land, against small pictures worked out by hand from the fill's
// rules: the left edge one pixel left of its line, pixels xl .. xr - 1 on each row, rows top to bottom
// inclusive, texture coordinates stepped across the row and the light level through the shade table.
#include "render/TexturedTriangle.h"

#include "TestImages.h"
#include "render/ColourTables.h"
#include "render/DrawTarget.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

constexpr int32_t kWidth = 10;
constexpr int32_t kHeight = 10;
constexpr uint16_t kBackground = 0x7C1F;

// A 64 x 64 texture whose texel (u, v) has blue u >> 1 and green v >> 1.
std::vector<uint8_t> Gradient()
{
    return testimages::Texture64([](uint32_t u, uint32_t v) { return (v >> 1) << 5 | (u >> 1); });
}

std::vector<uint8_t> Uniform(uint16_t colour, size_t texelCount = 64 * 64)
{
    std::vector<uint8_t> texels;
    for (size_t i = 0; i < texelCount; ++i)
    {
        texels.push_back(static_cast<uint8_t>(colour));
        texels.push_back(static_cast<uint8_t>(colour >> 8));
    }
    return texels;
}

class TexturedTriangleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        BuildRenderTables();
        m_pixels.assign(size_t{kWidth} * kHeight, kBackground);
        SetDrawTarget(m_pixels.data(), kWidth, kHeight);
    }
    void TearDown() override { SetDrawTarget(nullptr, 0, 0); }

    void Fill(const std::vector<uint8_t>& texels, const TriangleVertex (&v)[3], int32_t light = 0,
              Rectangle clip = {0, 0, kWidth, kHeight})
    {
        const int32_t lights[3] = {light, light, light};
        FillTexturedTriangle(texels, 0, v, lights, clip);
    }
    // The picture as rows of '.' (untouched) and 'x'.
    [[nodiscard]] std::vector<std::string> Mask(int32_t rows) const
    {
        std::vector<std::string> out;
        for (int32_t y = 0; y < rows; ++y)
        {
            std::string row;
            for (int32_t x = 0; x < kWidth; ++x)
                row += m_pixels[static_cast<size_t>(y * kWidth + x)] == kBackground ? '.' : 'x';
            out.push_back(row);
        }
        return out;
    }
    [[nodiscard]] uint16_t At(int32_t x, int32_t y) const
    {
        return m_pixels[static_cast<size_t>(y * kWidth + x)];
    }

    std::vector<uint16_t> m_pixels;
};

TEST_F(TexturedTriangleTest, UpwardTriangleMatchesItsPicture)
{
    // Top (4, 0), right (8, 4), left (0, 4): the long edge runs top to left, x = 4 - y, drawn from 3 - y;
    // the short edge top to right, x = 4 + y, drawn up to 3 + y. Row 4 runs from -1, clipped at 0.
    Fill(Uniform(0x7FFF), {{4, 0, 1}, {8, 4, 2}, {0, 4, 4}});
    const std::vector<std::string> expected = {
        "...x......", "..xxx.....", ".xxxxx....", "xxxxxxx...", "xxxxxxxx..", "..........",
    };
    EXPECT_EQ(Mask(6), expected);
}

TEST_F(TexturedTriangleTest, RightTriangleMatchesItsPicture)
{
    // (0, 0), (8, 8), (0, 8): the long edge is x = 0, drawn from -1 (clipped to 0); the short one x = y,
    // drawn up to y - 1, so row 0 is empty and row y holds y pixels.
    Fill(Uniform(0x7FFF), {{0, 0, 1}, {8, 8, 3}, {0, 8, 4}});
    const std::vector<std::string> expected = {
        "..........", "x.........", "xx........", "xxx.......", "xxxx......",
        "xxxxx.....", "xxxxxx....", "xxxxxxx...", "xxxxxxxx..", "..........",
    };
    EXPECT_EQ(Mask(10), expected);
}

TEST_F(TexturedTriangleTest, TextureCoordinatesStepAcrossTheRow)
{
    // The right triangle's row 8 runs from xl = -1 (u 0, corner 4) to xr = 8 (u 63, corner 3):
    // step = (63 x 4096) x (4096 / 10) >> 12 = 63 x 409 = 25767; pixel x has u = 25767 (x + 1) >> 12 = 6,
    // 12, 18, 25, 31, 37, 44, 50 and blue u >> 1. The row's v is 63 throughout: green 31.
    Fill(Gradient(), {{0, 0, 1}, {8, 8, 3}, {0, 8, 4}});
    const int32_t blues[8] = {3, 6, 9, 12, 15, 18, 22, 25};
    for (int32_t x = 0; x < 8; ++x)
        EXPECT_EQ(At(x, 8), (31 << 5) | blues[x]) << "x " << x;
}

TEST_F(TexturedTriangleTest, LightLevelShadesEveryChannel)
{
    // Level 10: each channel v x (32 - 10) / 32, so 31 -> 21 and 16 -> 11.
    Fill(Uniform(static_cast<uint16_t>(31 << 10 | 16 << 5 | 31)), {{4, 0, 1}, {8, 4, 2}, {0, 4, 4}}, 10);
    EXPECT_EQ(At(4, 2), (21 << 10) | (11 << 5) | 21);
}

TEST_F(TexturedTriangleTest, ClipFlatTrianglesAndShortTextures)
{
    // Rows are drawn inside the clip's [top, bottom) and columns inside [left, right).
    Fill(Uniform(0x7FFF), {{4, 0, 1}, {8, 4, 2}, {0, 4, 4}}, 0, {2, 1, 6, 3});
    const std::vector<std::string> clipped = {
        "..........",
        "..xxx.....",
        "..xxxx....",
        "..........",
    };
    EXPECT_EQ(Mask(4), clipped);
    m_pixels.assign(m_pixels.size(), kBackground);
    Fill(Uniform(0x7FFF), {{0, 3, 1}, {8, 3, 2}, {4, 3, 3}});
    Fill(Uniform(0x7FFF, 64 * 64 - 1), {{4, 0, 1}, {8, 4, 2}, {0, 4, 4}});
    EXPECT_EQ(Mask(10), std::vector<std::string>(10, "..........")) << "a flat triangle, a short texture";
}

} // namespace
