// The pieces of an area outside a set of covers: together with the covers they make up the area, no pixel
// twice, and bands that leave the same stretches open come as one piece.
#include "render/RectangleCover.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace
{

std::vector<Rectangle> Pieces(const Rectangle& area, const std::vector<Rectangle>& covers)
{
    std::vector<Rectangle> pieces;
    ForEachUncoveredPiece(area, covers, [&](const Rectangle& piece) { pieces.push_back(piece); });
    return pieces;
}

constexpr int32_t kSide = 64;

bool Inside(const Rectangle& r, int32_t x, int32_t y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

bool Covered(const std::vector<Rectangle>& covers, int32_t x, int32_t y)
{
    return std::any_of(covers.begin(), covers.end(),
                       [&](const Rectangle& cover) { return Inside(cover, x, y); });
}

// How often the pieces hold each pixel of a 64 x 64 field; a piece outside it or empty fails the test.
std::vector<int> HeldCounts(const Rectangle& area, const std::vector<Rectangle>& covers)
{
    std::vector<int> held(kSide * kSide, 0);
    for (const Rectangle& piece : Pieces(area, covers))
    {
        EXPECT_FALSE(piece.IsEmpty());
        for (int32_t y = piece.top; y < piece.bottom; ++y)
            for (int32_t x = piece.left; x < piece.right; ++x)
            {
                EXPECT_TRUE(x >= 0 && y >= 0 && x < kSide && y < kSide);
                if (x >= 0 && y >= 0 && x < kSide && y < kSide)
                    ++held[size_t(y * kSide + x)];
            }
    }
    return held;
}

void ExpectExactPieces(const Rectangle& area, const std::vector<Rectangle>& covers, const char* what)
{
    const std::vector<int> held = HeldCounts(area, covers);
    for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < kSide; ++x)
            ASSERT_EQ(held[size_t(y * kSide + x)], Inside(area, x, y) && !Covered(covers, x, y) ? 1 : 0)
                << what << " at " << x << "," << y;
}

TEST(RectangleCover, PiecesAreTheAreaLessTheCovers)
{
    struct Case
    {
        const char* what;
        Rectangle area;
        std::vector<Rectangle> covers;
        size_t pieces;
    };
    const Case cases[] = {
        {"no cover", {4, 4, 60, 60}, {}, 1},
        {"a cover outside", {4, 4, 30, 30}, {{40, 40, 50, 50}}, 1},
        {"a hole in the middle", {0, 0, 40, 40}, {{10, 10, 20, 20}}, 4}, // above, left, right, below
        {"the whole area", {8, 8, 16, 16}, {{0, 0, 64, 64}}, 0},
        {"across the left edge", {10, 0, 40, 40}, {{0, 5, 20, 15}}, 3},
        {"two overlapping", {0, 0, 50, 50}, {{5, 5, 25, 25}, {15, 15, 35, 35}}, 8},
        {"two side by side, same rows", {0, 0, 50, 20}, {{5, 5, 15, 15}, {20, 5, 30, 15}}, 5},
        {"touching edges", {0, 0, 30, 30}, {{0, 0, 10, 30}, {10, 0, 20, 10}}, 2},
        {"an empty cover", {0, 0, 10, 10}, {{5, 5, 5, 9}}, 1},
        {"an empty area", {5, 5, 5, 40}, {{0, 0, 10, 10}}, 0},
    };
    for (const Case& c : cases)
    {
        ExpectExactPieces(c.area, c.covers, c.what);
        EXPECT_EQ(Pieces(c.area, c.covers).size(), c.pieces) << c.what;
    }
}

TEST(RectangleCover, ManyCoversAtRandomStillTileTheRest)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> at(-8, 70);
    for (int round = 0; round < 200; ++round)
    {
        std::vector<Rectangle> covers;
        const size_t count = size_t(round % 40); // past the most heeded, too
        for (size_t i = 0; i < count; ++i)
        {
            const int32_t x = at(random);
            const int32_t y = at(random);
            covers.push_back({x, y, x + at(random) / 3, y + at(random) / 3});
        }
        const Rectangle area{std::max(at(random), 0) / 2, std::max(at(random), 0) / 2, 64, 64};
        if (count <= kMaxCovers)
        {
            ExpectExactPieces(area, covers, "random");
            continue;
        }
        // Past the most heeded a cover may be left out: then more is held, but every uncovered pixel of the
        // area still once, and nothing outside it.
        const std::vector<int> held = HeldCounts(area, covers);
        for (int32_t y = 0; y < kSide; ++y)
            for (int32_t x = 0; x < kSide; ++x)
            {
                const int count = held[size_t(y * kSide + x)];
                ASSERT_TRUE(Inside(area, x, y) ? count == 1 || (Covered(covers, x, y) && count == 0)
                                               : count == 0)
                    << x << "," << y;
            }
    }
}

} // namespace
