// A stretched cell's image, once filled, is copied as the fill itself would draw: under any clip, at any
// place, into memory that ends inside it, for quads whose triangles overlap or fold over each other, and it
// is filled again whenever what it was filled from changes.
#include "render/LandQuadImage.h"

#include "TestImages.h"
#include "render/ColourTables.h"
#include "render/DrawTarget.h"
#include "render/TexturedTriangle.h"

#include <array>
#include <gtest/gtest.h>
#include <span>
#include <vector>

namespace
{

constexpr int32_t kWidth = 120;
constexpr int32_t kHeight = 200;
constexpr uint16_t kBackground = 0x7C1F;

// Every texel different, some with the top bit set (which is no part of the colour).
std::vector<uint8_t> Speckled()
{
    return testimages::Texture64([](uint32_t u, uint32_t v)
                                 { return (u * 37 + v * 1031 + u * v * 7) & 0xFFFF; });
}

// A cell's quad as stretched land places it, relative to its box's left edge and base row: corners z at the
// top, right, bottom and left, split along 0-2 or 1-3.
struct Quad
{
    std::array<int32_t, 4> z;
    bool alongTopToBottom;
    std::array<int32_t, 4> lights;
};

void QuadTriangles(const Quad& q, TriangleVertex (&triangles)[2][3], int32_t (&lights)[2][3])
{
    const TriangleVertex points[4] = {{22, -4 * q.z[0] - 1, 1},
                                      {46, -4 * q.z[1] + 22, 2},
                                      {23, -4 * q.z[2] + 45, 3},
                                      {0, -4 * q.z[3] + 22, 4}};
    const int split[2][3] = {{0, 1, 2}, {2, 3, 0}};
    const int other[2][3] = {{0, 1, 3}, {1, 2, 3}};
    for (size_t t = 0; t < 2; ++t)
        for (size_t i = 0; i < 3; ++i)
        {
            const auto corner = static_cast<size_t>(q.alongTopToBottom ? split[t][i] : other[t][i]);
            triangles[t][i] = points[corner];
            lights[t][i] = q.lights[corner];
        }
}

class LandQuadImageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        BuildRenderTables();
        m_texels = Speckled();
    }
    void TearDown() override { SetDrawTarget(nullptr, 0, 0); }

    // The target over the whole picture, or over its rows from firstRow only (memory that starts inside
    // the image).
    static CDrawTarget Target(std::vector<uint16_t>& pixels, int32_t firstRow)
    {
        const size_t start = static_cast<size_t>(firstRow) * kWidth;
        return {std::span(pixels).subspan(start), -static_cast<ptrdiff_t>(start), kWidth};
    }

    std::vector<uint8_t> m_texels;
};

TEST_F(LandQuadImageTest, TheCopyIsTheFillsPicture)
{
    const Quad quads[] = {
        {{0, 0, 8, 0}, false, {0, 7, 15, 3}},  // the bottom raised into the top triangle
        {{8, 0, 0, 0}, false, {15, 0, 4, 9}},  // the top raised
        {{0, 5, -3, 2}, true, {2, 11, 6, 14}}, // uneven, split top to bottom
        {{0, 0, 20, 0}, true, {5, 5, 5, 5}},   // the bottom corner folded above the top
        {{-6, 9, 3, -2}, false, {0, 15, 0, 15}},
    };
    struct Place
    {
        int32_t x;
        int32_t y;
        Rectangle clip;
        int32_t firstRow; // of the memory
    };
    const Place places[] = {
        {30, 90, {0, 0, kWidth, kHeight}, 0},   // whole
        {30, 90, {40, 0, kWidth, kHeight}, 0},  // cut on the left
        {30, 90, {0, 0, 60, kHeight}, 0},       // on the right
        {30, 90, {0, 100, kWidth, kHeight}, 0}, // at the top
        {30, 90, {0, 0, kWidth, 110}, 0},       // at the bottom
        {30, 90, {45, 95, 60, 120}, 0},         // inside
        {30, 90, {100, 0, kWidth, 10}, 0},      // elsewhere
        {-12, 15, {0, 0, kWidth, kHeight}, 0},  // past the picture's left and top
        {100, 170, {0, 0, kWidth, kHeight}, 0}, // past its right and bottom
        {30, 90, {0, 0, kWidth, kHeight}, 100}, // memory starting inside the image
        {30, 90, {0, 0, kWidth, kHeight}, 180}, // memory starting below it
    };
    for (size_t q = 0; q < std::size(quads); ++q)
    {
        TriangleVertex triangles[2][3];
        int32_t lights[2][3];
        QuadTriangles(quads[q], triangles, lights);
        for (const bool grey : {false, true})
            for (const uint8_t drawn : {uint8_t{1}, uint8_t{2}, uint8_t{3}})
            {
                CLandQuadImage image;
                image.Make({m_texels.data(), 0, grey, drawn, GetLandQuadImageGeneration()}, m_texels,
                           triangles, lights);
                for (size_t p = 0; p < std::size(places); ++p)
                {
                    const Place& place = places[p];
                    std::vector<uint16_t> expected(size_t{kWidth} * kHeight, kBackground);
                    SetDrawTarget(Target(expected, place.firstRow));
                    for (size_t t = 0; t < 2; ++t)
                    {
                        if ((drawn >> t & 1) == 0)
                            continue;
                        TriangleVertex placed[3];
                        for (size_t i = 0; i < 3; ++i)
                            placed[i] = {triangles[t][i].x + place.x, triangles[t][i].y + place.y,
                                         triangles[t][i].corner};
                        (grey ? FillTexturedTriangleGrey : FillTexturedTriangle)(m_texels, 0, placed,
                                                                                 lights[t], place.clip);
                    }
                    std::vector<uint16_t> copied(size_t{kWidth} * kHeight, kBackground);
                    SetDrawTarget(Target(copied, place.firstRow));
                    image.Draw(place.x, place.y, place.clip);
                    EXPECT_EQ(copied, expected)
                        << "quad " << q << " grey " << grey << " drawn " << int{drawn} << " place " << p;
                }
            }
    }
}

TEST_F(LandQuadImageTest, ItHoldsOnlyWhatItWasFilledFrom)
{
    const std::vector<uint8_t> other = Speckled();
    const CLandQuadImage::Key key{m_texels.data(), 0, false, 3, GetLandQuadImageGeneration()};
    TriangleVertex triangles[2][3];
    int32_t lights[2][3];
    QuadTriangles({{0, 0, 8, 0}, false, {0, 0, 0, 0}}, triangles, lights);
    CLandQuadImage image;
    EXPECT_FALSE(image.Holds(key)) << "nothing filled yet";
    image.Make(key, m_texels, triangles, lights);
    EXPECT_TRUE(image.Holds(key));
    CLandQuadImage::Key changed = key;
    changed.texels = other.data();
    EXPECT_FALSE(image.Holds(changed)) << "another texture";
    changed = key;
    changed.grey = true;
    EXPECT_FALSE(image.Holds(changed)) << "grey";
    changed = key;
    changed.drawnTriangles = 1;
    EXPECT_FALSE(image.Holds(changed)) << "a triangle cut off";
    ForgetLandQuadImages();
    changed = key;
    changed.generation = GetLandQuadImageGeneration();
    EXPECT_FALSE(image.Holds(changed)) << "the terrain source changed";
    image.Forget();
    EXPECT_FALSE(image.Holds(key)) << "the cell was made again";
}

} // namespace
